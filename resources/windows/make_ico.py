#!/usr/bin/env python3
"""Makes a Windows .ico file from the generated icon artwork at build time.

Usage: make_ico.py OUTPUT.ico INPUT.bmp [INPUT.bmp ...]

Each input is an uncompressed 24-bit BMP (one size of the icon, square) in which pure white
is transparent, as the asset generator draws them. Every input becomes one 32-bit image of
the icon with an alpha channel and the matching one-bit mask.
"""
import struct
import sys

WHITE = (255, 255, 255)


def read_bmp(path):
    """Returns (width, height, rows of (b, g, r) tuples top-down)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits, compression = struct.unpack_from("<HI", data, 28)
    if bits != 24 or compression != 0:
        raise ValueError(f"{path}: not an uncompressed 24-bit BMP")
    bottom_up = height > 0
    height = abs(height)
    stride = (width * 3 + 3) // 4 * 4
    if offset + stride * height > len(data):
        raise ValueError(f"{path}: pixel data is cut short")
    rows = []
    for y in range(height):
        start = offset + stride * (height - 1 - y if bottom_up else y)
        row = data[start:start + 3 * width]
        rows.append([tuple(row[3 * x:3 * x + 3]) for x in range(width)])
    return width, height, rows


def icon_image(width, height, rows):
    """The BITMAPINFOHEADER, colour and mask of one icon image (bottom-up, as icons are)."""
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    mask_stride = (width + 31) // 32 * 4
    for y in reversed(range(height)):
        mask_row = bytearray(mask_stride)
        for x, (b, g, r) in enumerate(rows[y]):
            transparent = (r, g, b) == WHITE
            colour += bytes((0, 0, 0, 0)) if transparent else bytes((b, g, r, 255))
            if transparent:
                mask_row[x // 8] |= 0x80 >> (x % 8)
        mask += mask_row
    return header + bytes(colour) + bytes(mask)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("usage: make_ico.py OUTPUT.ico INPUT.bmp [INPUT.bmp ...]\n")
        return 2
    images = []
    for path in argv[2:]:
        width, height, rows = read_bmp(path)
        if width != height or not 0 < width <= 256:
            raise ValueError(f"{path}: an icon image is square and at most 256 pixels")
        images.append((width, icon_image(width, height, rows)))
    images.sort(key=lambda item: item[0])
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, image in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for _, image in images:
        out += image
    with open(argv[1], "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
