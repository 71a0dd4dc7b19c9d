#!/usr/bin/env python3
"""Writes the RLE test pictures and their golden PNGs, byte for byte by hand.

rle8.bmp and rle4.bmp use runs, absolute runs, delta and end-of-line escapes and an early end
of bitmap; the goldens give the picture they stand for, written from the pixel maps below
(top row first), not from any decoder. Pixels the escapes skip are black.
"""
import struct
import zlib
from pathlib import Path

# Black, red, lime, yellow; every other index is white, so that a pixel left holding whatever
# the heap held shows as white instead of passing for black.
PALETTE = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (255, 255, 0)]
COLOUR = {'.': 0, 'R': 1, 'G': 2, 'Y': 3}

# 8 x 6, rows stored bottom-up.
RLE8 = bytes([
    3, 1,                      # row 0: three red
    0, 3, 2, 3, 2, 0,          # absolute: lime, yellow, lime (padded to even)
    0, 0,                      # end of line: x 6, 7 skipped
    0, 2, 2, 1,                # delta to x 2 of row 2: rest of row 0, row 1, row 2 x 0..1 skipped
    2, 3,                      # row 2: yellow, yellow at x 2, 3
    0, 0,                      # end of line
    8, 2,                      # row 3: all lime
    0, 0,
    1, 1,                      # row 4: red at x 0
    0, 2, 3, 0,                # delta right by 3
    1, 3,                      # yellow at x 4
    0, 1,                      # end of bitmap: the rest of row 4 and row 5 skipped
])
RLE8_MAP = [
    "........",
    "R...Y...",
    "GGGGGGGG",
    "..YY....",
    "........",
    "RRRGYG..",
]

# 8 x 5, four bits a pixel, high nibble first.
RLE4 = bytes([
    5, 0x12,                   # row 0: red lime red lime red
    0, 3, 0x31, 0x20,          # absolute: yellow red lime (two bytes, already even)
    0, 0,
    2, 0x33,                   # row 1: yellow yellow
    0, 2, 3, 1,                # delta to x 5 of row 2
    3, 0x21,                   # lime red lime
    0, 0,
    0, 5, 0x12, 0x31, 0x20, 0, # row 3 absolute: red lime yellow red lime (three bytes, padded)
    0, 0,
    0, 1,                      # end of bitmap: row 4 skipped
])
RLE4_MAP = [
    "........",
    "RGYRG...",
    ".....GRG",
    "YY......",
    "RGRGRYRG",
]


def bmp(width, height, bits, compression, data):
    colours = PALETTE + [(255, 255, 255)] * ((1 << bits) - len(PALETTE))
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in colours)
    offset = 14 + 40 + len(palette)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression, len(data),
                       2835, 2835, len(colours), 0)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    return header + info + palette + data


def png(rows):
    raw = b''.join(b'\0' + b''.join(bytes(PALETTE[COLOUR[c]]) for c in row) for row in rows)

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))

    ihdr = struct.pack('>IIBBBBB', len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(raw)) +
            chunk(b'IEND', b''))


here = Path(__file__).resolve().parent
(here / 'rle8.bmp').write_bytes(bmp(8, 6, 8, 1, RLE8))
(here / 'rle8.png').write_bytes(png(RLE8_MAP))
(here / 'rle4.bmp').write_bytes(bmp(8, 5, 4, 2, RLE4))
(here / 'rle4.png').write_bytes(png(RLE4_MAP))
