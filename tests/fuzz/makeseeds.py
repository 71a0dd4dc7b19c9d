#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (tests/fuzz/<target>/seed-*), from the same
kinds of input the tests use. Run again after changing it; found reproducers sit beside the
seeds as crash-* files and are never rewritten here."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(here, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def frame(proto, letter, payload):
    body = bytes([ord(letter)]) + payload
    head = b"\x7e\x7e" + proto + struct.pack(">H", len(body) + 1)
    whole = head + body
    bcc = 0
    for b in whole:
        bcc ^= b
    return whole + bytes([bcc])


def answer(letter, payload):
    return frame(b"01", letter, payload)


def command(letter, payload):
    return frame(b"10", letter, payload)


# Answers: OK, refusal, monitor, memory read, a bad check byte, junk before a frame.
ok = answer("T", b"OK\x01\x07\x00")
put("answer", "ok", ok)
put("answer", "refused", answer("T", b"NG\x01\x07\x00"))
put("answer", "monitor", answer("m", b"\x03OK\x01\x07"))
values = b"".join(struct.pack("<f", v) for v in (25.5, 40.0, 1.0, 2.0, 3.0, 4.0))
put("answer", "memory", answer("r", b"OK\x01\x07" + bytes([54, 6]) + values))
put("answer", "counter", answer("r", b"OK\x01\x07" + bytes([5, 2]) + struct.pack("<ff", 120, 99)))
bad = bytearray(ok)
bad[-1] ^= 0xFF
put("answer", "badbcc", bytes(bad))
put("answer", "junk-then-ok", b"\x00\x7e\x13garbage" + ok + ok[:5])

# Commands to the board: time, brightness, a 256 x 48 picture, a memory write, junk between.
put("commandassembler", "time", command("T", b"\x1a\x0c\x0c\x0c\x00\x00\x06"))
picture = bytes([1, 0, 0, 0xFF, 0xFF, 32, 6, 2, 5, 0, 5, 30, 0, 5]) + bytes(range(256)) * 12
put("commandassembler", "picture", command("A", picture))
put("commandassembler", "junk", b"\x7e\x00\x7e\x7e\x31" + command("B", b"\x05") + b"\xff" * 9)
put("commandassembler", "memory", command("w", bytes([5, 2]) + struct.pack("<ff", 1, 2)))
put("commandassembler", "length0", b"\x7e\x7e\x31\x30\x00\x00\x41\x00")

config = (
    "[SYSTEM]\r\nTxMode=1\r\nIP=192.168.0.100\r\nPort=5000\r\nComPort=1\r\nComSpeed=9600\r\n"
    "BrightMode=2\r\n[Bright]\r\nBright1=6,0,18,10\r\nBright2=18,0,6,3\r\n"
    "[Sch]\r\nSchFile=현장.sch\r\n[무재해1]\r\nStart=2017-03-15 오후 2:05:09\r\nTarget=365\r\n"
    "[센서1]\r\nUse=1\r\nTempOffset=-1.5\r\n[Font1]\r\nWidth=2\r\nHeight=16\r\nGap=14\r\n"
    "Image=숫자.bmp\r\n; 주석\r\nno equals sign\r\n[Unknown]\r\nKey = \"quoted value\" \r\n"
).encode("cp949")
put("config", "korean", config)
put("config", "lf-only", config.replace(b"\r\n", b"\n"))
put("inifile", "korean", config)
put("inifile", "odd", b"[A\r\n=x\r\n[B]]\r\nk==v\r\n\xb0\r\n[]\r\nk=\xff\xfe\r\n")

lines = []
for n in range(1, 41):
    gubun = n % 3
    lines.append(f"[Sch_{n}]\r\nGubun={gubun}\r\nItem={n % 10}\r\nFile=그림{n}.bmp\r\n"
                 f"Func={n % 8}\r\nSpeed=5\r\nDelay=30\r\n")
put("schedule", "forty", "".join(lines).encode("cp949"))
put("schedule", "bad-numbers", b"[Sch_1]\r\nGubun=x\r\nSpeed=0x10\r\nDelay=-7\r\nFile=" + b"a" * 300)

put("cp949", "korean", "전광판 전송 준비 중 데이타_1.bmp".encode("cp949"))
put("cp949", "broken", b"\xb0\xa1\xb0\x00\x81\x41\xc8\xfe\xff\x80\xa1")


def bmp(width, height, bits, pixel_rows, palette=b""):
    row_bytes = (width * bits + 31) // 32 * 4
    pixels = b"".join(r.ljust(row_bytes, b"\0") for r in pixel_rows)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    return header + info + palette + pixels


grey = b"".join(bytes([i, i, i, 0]) for i in range(16))
put("picture", "4bit-256x48",
    bmp(256, 48, 4, [bytes(((x + y) % 16) << 4 | ((x + y + 1) % 16) for x in range(128))
                     for y in range(48)], grey))
put("picture", "24bit-24x8", bmp(24, 8, 24, [bytes([0, y * 30, x * 10] * 1) * 24 for y in range(8)
                                             for x in [y]]))
put("picture", "1bit-16x8", bmp(16, 8, 1, [bytes([0xAA, 0x55])] * 8, b"\0\0\0\0\xff\xff\xff\0"))
put("picture", "8bit-8x8", bmp(8, 8, 8, [bytes(range(y, y + 8)) for y in range(8)],
                               b"".join(bytes([i, 255 - i, i, 0]) for i in range(256))))
put("picture", "32bit-8x8", bmp(8, 8, 32, [bytes([0, 200, 100, 255]) * 8] * 8))

# Data screens: a background file, a display-field file, a font side file and live values in
# one document (fuzz_datascreen reads all four), and one with numbers at the ends of int.
elements = "".join(
    "[Element_%d]\r\nTEXT=%s\r\nX=%d\r\nY=%d\r\nFontName=굴림체\r\nFontSize=%d\r\nBold=%d\r\n"
    "Color=%s\r\n" % (i, text, 10 * i, 4 * i, size, i % 2, color)
    for i, (text, size, color) in enumerate(
        [("무재해 달성", 10, "1,0,0"), ("현재 온도 ℃", 12, "0,1,0"), (" 12", 9, "1,1,0")], 1))
fields = "".join(
    "[Element_%d]\r\nUse=1\r\nX=%d\r\nY=%d\r\nFontType=%d\r\nColor=%s\r\nMemAddr=%d\r\n"
    "TotalLen=%d\r\nDotLen=%d\r\n" % (i + 3, 20 * i + 1, 17, i % 5 + 1, color, cell, total, dot)
    for i, (cell, total, dot, color) in enumerate(
        [(1, 4, 0, "1,0,0"), (5, 5, 0, "0,1,0"), (35, 2, 0, "1,1,0"), (40, 1, 0, "1,0,0"),
         (41, 5, 1, "1,1,0"), (42, 3, 2, "0,1,0"), (38, 3, 0, "1,0,0")]))
side = "[Font]\r\nWidth=2\r\nHeight=16\r\nGap=14\r\n"
live = "[Live]\r\nTemp=23.5\r\nHum=55.5\r\nAchieved=1234\r\nRate=12\r\nHour=0\r\nMinute=7\r\n"
# The first byte chooses the file: even a background file, odd display fields (and the size of
# the background they are drawn over).
put("datascreen", "background", b"\x00" + ("[Background]\r\nImage=배경.bmp\r\n" + elements)
    .encode("cp949"))
put("datascreen", "fields", b"\x01" + (fields + side + live).encode("cp949"))
put("datascreen", "fields-no-background", b"\x03" + (fields + side).encode("cp949"))
extremes = (
    b"[Element_1]\r\nTEXT=88\r\nX=2147483647\r\nY=-2147483648\r\nFontSize=2147483647\r\nUse=1\r\n"
    b"FontType=1\r\nMemAddr=41\r\nTotalLen=2147483647\r\nDotLen=-1\r\n[Element_2]\r\nTEXT=x\r\n"
    b"FontSize=-2147483648\r\nUse=1\r\nX=-2147483648\r\nMemAddr=4\r\nTotalLen=-2147483648\r\n"
    b"[Font]\r\nWidth=2147483647\r\nHeight=2147483647\r\nGap=-2147483648\r\n"
    b"[Live]\r\nTemp=1e300\r\nTarget=-2147483648\r\nHour=99\r\n")
put("datascreen", "extremes-background", b"\x00" + extremes)
put("datascreen", "extremes-fields", b"\x05" + extremes)
