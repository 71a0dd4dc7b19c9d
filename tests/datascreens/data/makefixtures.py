#!/usr/bin/env python3
"""Writes the fixtures of the data screen tests.

font8x8.bmp, the digit font: 16 cells of 8 x 8 pixels (Width 1, Height 8) in
glyph-table order, then pixels the font must ignore: a white column block right of cell 15, two
white rows below row 7, and a near-white pixel (254, 255, 255) inside cell 8 that is not lit.

background.bmp, a rendered background of 256 x 48: a red frame and a green bar at the bottom."""
import struct

GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    ":": ["00000", "01100", "01100", "00000", "01100", "01100", "00000"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    "/": ["00001", "00010", "00010", "00100", "01000", "01000", "10000"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "p": ["00000", "11110", "10001", "10001", "11110", "10000", "10000"],
}
ORDER = "0123456789:.-/ap"
W, H = 16 * 8 + 8, 10

pixels = [[(0, 0, 0)] * W for _ in range(H)]
for g, ch in enumerate(ORDER):
    for row, bits in enumerate(GLYPHS[ch]):
        for col, bit in enumerate(bits):
            if bit == "1":
                pixels[row][g * 8 + 1 + col] = (255, 255, 255)
for y in range(H):
    for x in range(128, W):
        pixels[y][x] = (255, 255, 255)
for y in (8, 9):
    for x in range(W):
        pixels[y][x] = (255, 255, 255)
pixels[7][8 * 8 + 7] = (254, 255, 255)



def write_bmp(name, pixels):
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    body = b""
    for row in reversed(pixels):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        body += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(name, "wb") as f:
        f.write(header + info + body)


write_bmp("font8x8.bmp", pixels)

back = [[(0, 0, 0)] * 256 for _ in range(48)]
for x in range(256):
    back[0][x] = back[47][x] = (255, 0, 0)
for y in range(48):
    back[y][0] = back[y][255] = (255, 0, 0)
for y in (44, 45):
    for x in range(4, 252):
        back[y][x] = (0, 255, 0)
write_bmp("background.bmp", back)
