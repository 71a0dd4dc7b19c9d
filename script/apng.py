#!/usr/bin/env python3
"""Joins PPM frames (P6, all of one size) into one animated PNG (APNG).
Usage: apng.py OUT.png DELAY_MS FRAME.ppm [FRAME.ppm ...]
A frame given as NAME.ppm@MS is shown MS milliseconds instead of DELAY_MS."""
import struct
import sys
import zlib


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not an 8-bit P6 picture")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + 3 * width * height]
    if len(pixels) != 3 * width * height:
        raise SystemExit(f"{path}: too short")
    return width, height, pixels


def chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body
            + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def main(argv):
    if len(argv) < 4:
        raise SystemExit(__doc__)
    out, delay, specs = argv[1], int(argv[2]), argv[3:]
    frames = []
    for spec in specs:
        path, _, ms = spec.partition("@")
        frames.append((read_ppm(path), int(ms) if ms else delay))
    width, height = frames[0][0][0], frames[0][0][1]
    png = [b"\x89PNG\r\n\x1a\n",
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)),
           chunk(b"acTL", struct.pack(">II", len(frames), 0))]
    sequence = 0
    for index, ((w, h, pixels), ms) in enumerate(frames):
        if (w, h) != (width, height):
            raise SystemExit("frames differ in size")
        png.append(chunk(b"fcTL", struct.pack(">IIIIIHHBB", sequence, w, h, 0, 0, ms, 1000, 0, 0)))
        sequence += 1
        rows = b"".join(b"\0" + pixels[y * 3 * w:(y + 1) * 3 * w] for y in range(h))
        data = zlib.compress(rows, 9)
        if index == 0:
            png.append(chunk(b"IDAT", data))
        else:
            png.append(chunk(b"fdAT", struct.pack(">I", sequence) + data))
            sequence += 1
    png.append(chunk(b"IEND", b""))
    with open(out, "wb") as f:
        f.write(b"".join(png))


if __name__ == "__main__":
    main(sys.argv)
