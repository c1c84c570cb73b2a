#!/usr/bin/env python3
"""Draws the HUSHWARDEN wordmark: a 720 x 448 RGBA PNG whose alpha holds the letters as coverage.

"HUSH" sits over "WARDEN", both set in a bold pixel face (two-cell stems, one-cell bars) and
left-aligned, the upper word in larger cells. The background art stamps the alpha into the
editor's header with its own ink and glow, so the colour here is plain white.

Standard library only, so the artwork can be made again anywhere:
    python3 tools/wordmark/make_wordmark.py src/look/art/wordmark.png
"""
import struct
import sys
import zlib

WIDTH, HEIGHT = 720, 448

GLYPHS = {
    "H": ["##..##", "##..##", "##..##", "######", "##..##", "##..##", "##..##"],
    "U": ["##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."],
    "S": [".#####", "##....", "##....", ".####.", "....##", "....##", "#####."],
    "W": ["##....##", "##....##", "##....##", "##.##.##", "##.##.##", "########", ".##..##."],
    "A": [".####.", "##..##", "##..##", "######", "##..##", "##..##", "##..##"],
    "R": ["#####.", "##..##", "##..##", "#####.", "##.##.", "##..##", "##..##"],
    "D": ["#####.", "##..##", "##..##", "##..##", "##..##", "##..##", "#####."],
    "E": ["######", "##....", "##....", "#####.", "##....", "##....", "######"],
    "N": ["##..##", "###.##", "######", "##.###", "##..##", "##..##", "##..##"],
}

# (word, cell size in pixels, top edge); both words start at LEFT.
LINES = [("HUSH", 26, 64), ("WARDEN", 16, 272)]
LEFT = 9
GAP_CELLS = 1


def draw(alpha):
    for word, cell, top in LINES:
        x = LEFT
        for letter in word:
            rows = GLYPHS[letter]
            for r, row in enumerate(rows):
                for c, mark in enumerate(row):
                    if mark != "#":
                        continue
                    for y in range(top + r * cell, top + (r + 1) * cell):
                        start = y * WIDTH + x + c * cell
                        alpha[start:start + cell] = b"\xff" * cell
            x += (len(rows[0]) + GAP_CELLS) * cell
        if x - GAP_CELLS * cell > WIDTH:
            raise SystemExit("the word %s does not fit" % word)


def png(alpha):
    raw = bytearray()
    for y in range(HEIGHT):
        raw.append(0)  # no filter
        for x in range(WIDTH):
            raw += bytes((255, 255, 255, alpha[y * WIDTH + x]))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: make_wordmark.py OUT.png")
    alpha = bytearray(WIDTH * HEIGHT)
    draw(alpha)
    with open(sys.argv[1], "wb") as out:
        out.write(png(alpha))


if __name__ == "__main__":
    main()
