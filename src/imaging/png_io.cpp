// PNG encoding through libpng.
#include "imaging/png_io.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "imaging/file_bytes.h"

namespace qm {

namespace {

// Where libpng's output and error text go. libpng reports errors with longjmp, so everything
// it can jump over is plain data, and nothing it calls back into lets an exception escape.
struct PngSink {
  std::vector<std::uint8_t> bytes;
  char message[200] = "";
};

void OnPngError(png_structp png, png_const_charp text) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", text);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    sink->bytes.insert(sink->bytes.end(), data, data + length);
  } catch (...) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

void OnPngFlush(png_structp) {}

// Only trivially destructible locals live here, as setjmp requires.
bool EncodeRows(const Bitmap& bitmap, PngSink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
  if (png == nullptr) {
    std::snprintf(sink.message, sizeof sink.message, "cannot start the PNG encoder");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(sink.message, sizeof sink.message, "cannot start the PNG encoder");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, OnPngWrite, OnPngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()),
               static_cast<png_uint_32>(bitmap.Height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Our pixels are blue, green, red; libpng swaps them to the file's red-first order.
  png_set_bgr(png);
  const ConstPixelView view = bitmap.View();
  for (int y = 0; y < view.height; ++y) png_write_row(png, view.Row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const Bitmap& bitmap, std::vector<std::uint8_t>& out, std::string& error) {
  if (bitmap.Empty()) {
    error = "cannot encode an empty picture";
    return false;
  }
  PngSink sink;
  if (!EncodeRows(bitmap, sink)) {
    error = std::string("PNG encoding failed: ") + sink.message;
    return false;
  }
  out = std::move(sink.bytes);
  return true;
}

bool WritePngFile(const std::string& path, const Bitmap& bitmap, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!EncodePng(bitmap, bytes, error)) return false;
  return WriteFileBytes(path, bytes, error);
}

bool DecodePng(const std::uint8_t* data, std::size_t size, Bitmap& out, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, data, size) == 0) {
    error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_BGR;
  Bitmap picture;
  if (!Bitmap::SizeAllowed(static_cast<int>(image.width), static_cast<int>(image.height)) ||
      !Bitmap::Create(static_cast<int>(image.width), static_cast<int>(image.height), picture)) {
    png_image_free(&image);
    error = "picture too large";
    return false;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  std::vector<std::uint8_t> rows(rowBytes * image.height);
  const png_color black{0, 0, 0};
  if (png_image_finish_read(&image, &black, rows.data(), 0, nullptr) == 0) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  for (int y = 0; y < picture.Height(); ++y) {
    std::copy_n(rows.data() + rowBytes * y, rowBytes, picture.View().Row(y));
  }
  out = std::move(picture);
  return true;
}

bool ReadPngFile(const std::string& path, Bitmap& out, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(path, Bitmap::kMaxBytes, bytes, error)) return false;
  return DecodePng(bytes.data(), bytes.size(), out, error);
}

}  // namespace qm
