#!/usr/bin/env python3
"""Saves the picture of an X display's frame buffer (an XWD file, such as the one Xvfb keeps
with -fbdir) as a PNG, optionally cut to a rectangle.

Usage: xwd_to_png.py SCREEN.xwd OUT.png [LEFT TOP WIDTH HEIGHT]
Handles the true-colour layouts of 24- and 32-bit frame buffers.
"""
import struct
import sys
import zlib


def read_xwd(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack_from(">25I", data, 0)
    header_size, version = fields[0], fields[1]
    if version != 7:
        raise ValueError(f"{path}: not an XWD version 7 file")
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32):
        raise ValueError(f"{path}: {bits_per_pixel} bits per pixel is not handled")
    offset = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        start = offset + y * bytes_per_line
        line = data[start:start + width * step]
        row = bytearray(3 * width)
        for x in range(width):
            chunk = line[x * step:(x + 1) * step]
            value = int.from_bytes(chunk, "little" if order == "<" else "big")
            row[3 * x] = (value >> shifts[0]) & 0xFF
            row[3 * x + 1] = (value >> shifts[1]) & 0xFF
            row[3 * x + 2] = (value >> shifts[2]) & 0xFF
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    raw = b"".join(b"\x00" + row for row in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def main(argv):
    if len(argv) not in (3, 7):
        sys.stderr.write("usage: xwd_to_png.py SCREEN.xwd OUT.png [LEFT TOP WIDTH HEIGHT]\n")
        return 2
    width, height, rows = read_xwd(argv[1])
    if len(argv) == 7:
        left, top, w, h = (int(v) for v in argv[3:7])
        left, top = max(left, 0), max(top, 0)
        w, h = min(w, width - left), min(h, height - top)
        rows = [row[3 * left:3 * (left + w)] for row in rows[top:top + h]]
        width, height = w, h
    write_png(argv[2], width, height, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
