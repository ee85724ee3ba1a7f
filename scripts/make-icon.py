#!/usr/bin/env python3
"""Draws the program's icon (a memory module) and writes it as a .ico with
16, 32 and 48 pixel images. Run again only to change the artwork."""
import struct
import sys


def draw(n):
    px = [[(0, 0, 0, 0)] * n for _ in range(n)]
    s = n / 32.0

    def rect(x0, y0, x1, y1, c):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                if 0 <= x < n and 0 <= y < n:
                    px[y][x] = c

    board = (30, 110, 70, 255)
    edge = (16, 70, 44, 255)
    chip = (35, 35, 40, 255)
    gold = (222, 176, 60, 255)
    rect(1, 9, 31, 24, edge)
    rect(2, 10, 30, 23, board)
    for i in range(4):
        rect(4 + i * 6.7, 12, 9 + i * 6.7, 19, chip)
    for i in range(10):
        rect(3 + i * 2.8, 23, 4.6 + i * 2.8, 27, gold)
    rect(15, 23, 17, 27, (0, 0, 0, 0))
    return px


def image(n):
    px = draw(n)
    header = struct.pack('<IiiHHIIiiII', 40, n, n * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b''.join(bytes(b for (r, g, bl, a) in px[y] for b in (bl, g, r, a)) for y in reversed(range(n)))
    mask_row = ((n + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(n)):
        bits = bytearray(mask_row)
        for x in range(n):
            if px[y][x][3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + rows + bytes(mask)


def main(path):
    sizes = [16, 32, 48]
    images = [image(n) for n in sizes]
    out = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'src/res/NorvaxaRamDisk.ico')
