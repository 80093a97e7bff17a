// PNG writing for the support library on Windows, through the system's own imaging codecs
// (Windows Imaging Component), where the cross build has no libpng. Only the writing half of
// imaging/png_io.h is here: the library never reads a PNG.
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <vector>

#include "imaging/file_bytes.h"
#include "imaging/png_io.h"

namespace qm {

namespace {

// Releases a COM interface when it goes out of scope.
template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  Interface** Out() { return &pointer_; }
  Interface* operator->() const { return pointer_; }
  Interface* Get() const { return pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// COM for the calling thread while it is needed, undone as often as it was done.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // A thread already in another apartment model still has COM.
  bool Ready() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

bool Fail(const char* step, HRESULT result, std::string& error) {
  char code[16];
  wsprintfA(code, "%08lX", static_cast<unsigned long>(result));
  error = std::string("PNG encoding failed at ") + step + " (0x" + code + ")";
  return false;
}

}  // namespace

bool EncodePng(const Bitmap& bitmap, std::vector<std::uint8_t>& out, std::string& error) {
  if (bitmap.Empty()) {
    error = "the picture is empty";
    return false;
  }
  ComScope com;
  if (!com.Ready()) return Fail("COM start-up", E_FAIL, error);
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()));
  if (FAILED(hr)) return Fail("the imaging factory", hr, error);
  ComPtr<IStream> stream;
  if (FAILED(hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()))) return Fail("the stream", hr, error);
  ComPtr<IWICBitmapEncoder> encoder;
  if (FAILED(hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out()))) {
    return Fail("the encoder", hr, error);
  }
  if (FAILED(hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache))) {
    return Fail("the encoder's stream", hr, error);
  }
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> properties;
  if (FAILED(hr = encoder->CreateNewFrame(frame.Out(), properties.Out())) ||
      FAILED(hr = frame->Initialize(properties.Get())) ||
      FAILED(hr = frame->SetSize(static_cast<UINT>(bitmap.Width()), static_cast<UINT>(bitmap.Height())))) {
    return Fail("the frame", hr, error);
  }
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(hr = frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat24bppBGR) {
    return Fail("the pixel format", FAILED(hr) ? hr : E_FAIL, error);
  }
  // The picture is stored bottom-up; the encoder takes rows top-down, one call per row.
  const ConstPixelView view = bitmap.View();
  const UINT rowBytes = static_cast<UINT>(3 * bitmap.Width());
  for (int y = 0; y < bitmap.Height(); ++y) {
    if (FAILED(hr = frame->WritePixels(1, rowBytes, rowBytes, const_cast<BYTE*>(view.Row(y))))) {
      return Fail("the pixels", hr, error);
    }
  }
  if (FAILED(hr = frame->Commit()) || FAILED(hr = encoder->Commit())) return Fail("the commit", hr, error);
  HGLOBAL memory = nullptr;
  if (FAILED(hr = GetHGlobalFromStream(stream.Get(), &memory))) return Fail("the result", hr, error);
  STATSTG stat{};
  if (FAILED(hr = stream->Stat(&stat, STATFLAG_NONAME))) return Fail("the result's size", hr, error);
  const auto size = static_cast<std::size_t>(stat.cbSize.QuadPart);
  const void* bytes = GlobalLock(memory);
  if (bytes == nullptr) return Fail("the result's memory", E_FAIL, error);
  std::vector<std::uint8_t> encoded(size);
  std::memcpy(encoded.data(), bytes, size);
  GlobalUnlock(memory);
  out = std::move(encoded);
  return true;
}

bool WritePngFile(const std::string& path, const Bitmap& bitmap, std::string& error) {
  std::vector<std::uint8_t> bytes;
  return EncodePng(bitmap, bytes, error) && WriteFileBytes(path, bytes, error);
}

}  // namespace qm
