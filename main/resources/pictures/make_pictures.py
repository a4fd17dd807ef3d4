#!/usr/bin/env python3
"""Draws Quillora's small pictures (plain shapes, no outside artwork) as PNG files and writes
pictures.qrc. Run it in this folder after changing a drawing."""
import math
import struct
import zlib

class Canvas:
    def __init__(self, w, h, colour=(255, 255, 255, 0)):
        self.w, self.h = w, h
        self.px = [list(colour) for _ in range(w * h)]

    def put(self, x, y, c, a=1.0):
        if 0 <= x < self.w and 0 <= y < self.h:
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = round(p[i] * (1 - a) + c[i] * a)
            p[3] = max(p[3], round(255 * a))

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = [round(top[i] * (1 - t) + bottom[i] * t) for i in range(3)]
            for x in range(self.w):
                self.put(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d < r + 0.5:
                    self.put(x, y, c, min(1.0, r + 0.5 - d))

    def quill(self, x0, y0, length, c):
        # a feather: a slanted leaf shape with a shaft
        for i in range(length):
            t = i / length
            width = math.sin(math.pi * min(1.0, t * 1.2)) * length * 0.12
            cx, cy = x0 + i * 0.7, y0 - i * 0.7
            self.disc(cx, cy, max(0.6, width), c)
        for i in range(length // 3):
            self.put(int(x0 - i * 0.7), int(y0 + i * 0.7), (60, 40, 20))

    def save(self, name):
        raw = b''.join(b'\x00' + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(kind, data):
            return (struct.pack('>I', len(data)) + kind + data +
                    struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
        with open(name, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n')
            f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0)))
            f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
            f.write(chunk(b'IEND', b''))


def icon(name, colour):
    c = Canvas(32, 32)
    c.disc(16, 16, 15, colour)
    c.quill(9, 24, 20, (255, 255, 255))
    c.save(name)


files = {}
# Every other picture (splash, background, about box, click pictures, navigation bar, hint)
# is drawn by the program itself (main/shell/windows/ShellPictures.cpp), sharp at any pixel
# density.
icon('2134.png', (24, 64, 120))
files['2134'] = '2134.png'
icon('2135.png', (90, 150, 210))
files['2135'] = '2135.png'
with open('pictures.qrc', 'w') as f:
    f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/pictures">\n')
    for alias, name in files.items():
        f.write(f'    <file alias="{alias}">{name}</file>\n')
    f.write('</qresource>\n</RCC>\n')
