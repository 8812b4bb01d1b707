#!/usr/bin/env python3
"""Draws the plug-in's bitmaps (icons and the tester data page picture) as 24-bit BMP files.

Run once from this folder; the generated files are committed. Every picture is drawn from
rectangles and a small pixel font, so that the same script always gives the same bytes.
"""
import struct
import sys
from pathlib import Path

# A pixel font, five rows high; '#' is ink.
GLYPHS = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "C": [".##", "#..", "#..", "#..", ".##"],
    "E": ["###", "#..", "##.", "#..", "###"],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "L": ["#..", "#..", "#..", "#..", "###"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "N": ["#..#", "##.#", "#.##", "#..#", "#..#"],
    "O": [".#.", "#.#", "#.#", "#.#", ".#."],
    "P": ["##.", "#.#", "##.", "#..", "#.."],
    "Q": [".#.", "#.#", "#.#", "##.", ".##"],
    "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "S": [".##", "#..", ".#.", "..#", "##."],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"],
    "V": ["#.#", "#.#", "#.#", "#.#", ".#."],
}

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)
LIGHT = (192, 192, 192)
RED = (255, 0, 0)


class Canvas:
    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        self.pixels = [[background] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, left, top, width, height, colour):
        for y in range(top, top + height):
            for x in range(left, left + width):
                self.put(x, y, colour)

    def frame(self, left, top, width, height, colour):
        for x in range(left, left + width):
            self.put(x, top, colour)
            self.put(x, top + height - 1, colour)
        for y in range(top, top + height):
            self.put(left, y, colour)
            self.put(left + width - 1, y, colour)

    def text(self, label, left, top, colour):
        x = left
        for letter in label:
            glyph = GLYPHS[letter]
            for row, line in enumerate(glyph):
                for column, cell in enumerate(line):
                    if cell == "#":
                        self.put(x + column, top + row, colour)
            x += len(glyph[0]) + 1

    def bmp(self):
        """The picture as a BMP file: BITMAPINFOHEADER, 24 bits, rows bottom-up, padded to 4 bytes."""
        row_size = (self.width * 3 + 3) & ~3
        rows = b""
        for y in range(self.height - 1, -1, -1):
            row = b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in self.pixels[y])
            rows += row + b"\0" * (row_size - len(row))
        header = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
        file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(rows), 0, 0, 14 + len(header))
        return file_header + header + rows


def text_width(label):
    return sum(len(GLYPHS[letter][0]) + 1 for letter in label) - 1


def family_icon(label, colour, white):
    """A 32 x 16 test-family icon: a labelled plate, coloured or in the white form."""
    canvas = Canvas(32, 16, WHITE)
    plate, ink = (WHITE, colour) if white else (colour, WHITE)
    canvas.fill(1, 2, 30, 12, plate)
    canvas.frame(1, 2, 30, 12, colour if white else BLACK)
    canvas.text(label, (32 - text_width(label)) // 2, 5, ink)
    return canvas


def item_icon(white):
    """A 16 x 16 test item: a sheet with a tick."""
    canvas = Canvas(16, 16, WHITE)
    canvas.fill(3, 1, 10, 14, WHITE if white else (255, 255, 200))
    canvas.frame(3, 1, 10, 14, GREY if white else BLACK)
    tick = (0, 160, 0)
    for x, y in [(5, 8), (6, 9), (7, 10), (8, 9), (9, 8), (10, 7), (11, 6)]:
        canvas.put(x, y, tick)
        canvas.put(x, y - 1, tick)
    return canvas


def group_icon(white):
    """A 16 x 16 group: a folder."""
    canvas = Canvas(16, 16, WHITE)
    body = WHITE if white else (240, 200, 80)
    edge = GREY if white else (150, 110, 20)
    canvas.fill(1, 3, 6, 2, body)
    canvas.frame(1, 3, 6, 2, edge)
    canvas.fill(1, 5, 14, 9, body)
    canvas.frame(1, 5, 14, 9, edge)
    return canvas


def plugin_icon(size):
    """The plug-in's own icon: a blue plate with a yellow "V"."""
    canvas = Canvas(size, size, WHITE)
    scale = size // 16
    canvas.fill(0, 0, size, size, (0, 60, 160))
    canvas.frame(0, 0, size, size, BLACK)
    yellow = (255, 220, 0)
    for row in range(5):
        for column, cell in enumerate(GLYPHS["V"][row]):
            if cell == "#":
                canvas.fill((5 + column * 2) * scale, (3 + row * 2) * scale, 2 * scale, 2 * scale, yellow)
    return canvas


def mti_page():
    """The tester data page picture, 32 x 34 on pure red (the page's mask colour)."""
    canvas = Canvas(32, 34, RED)
    canvas.fill(3, 4, 26, 26, LIGHT)
    canvas.frame(3, 4, 26, 26, BLACK)
    canvas.fill(6, 7, 20, 9, (0, 80, 0))
    canvas.text("MV", 9, 9, (0, 255, 0))
    canvas.fill(8, 20, 5, 5, GREY)
    canvas.fill(19, 20, 5, 5, GREY)
    canvas.frame(8, 20, 5, 5, BLACK)
    canvas.frame(19, 20, 5, 5, BLACK)
    return canvas


def question_icon():
    """The yes/no prompt's icon, 32 x 33: a white question mark on a blue speech bubble."""
    canvas = Canvas(32, 33, WHITE)
    blue = (0, 70, 200)
    # The bubble: a rounded plate with a tail at its lower left.
    canvas.fill(3, 1, 26, 24, blue)
    canvas.fill(1, 3, 30, 20, blue)
    canvas.fill(2, 2, 28, 22, blue)
    for step in range(7):
        canvas.fill(7, 25 + step, 7 - step, 1, blue)
    mark = [
        ".###.",
        "#...#",
        "....#",
        "...#.",
        "..#..",
        ".....",
        "..#..",
    ]
    for row, line in enumerate(mark):
        for column, cell in enumerate(line):
            if cell == "#":
                canvas.fill(9 + column * 3, 2 + row * 3, 3, 3, WHITE)
    return canvas


def warning_icon():
    """The pretest prompt's icon, 31 x 32: a black exclamation mark on a yellow triangle."""
    canvas = Canvas(31, 32, WHITE)
    yellow = (255, 210, 0)
    for row in range(28):
        half = row // 2 + 1
        canvas.fill(15 - half, 2 + row, 2 * half + 1, 1, yellow)
        canvas.put(15 - half, 2 + row, BLACK)
        canvas.put(15 + half, 2 + row, BLACK)
    canvas.fill(1, 29, 29, 1, BLACK)
    canvas.fill(14, 9, 3, 12, BLACK)
    canvas.fill(14, 23, 3, 3, BLACK)
    return canvas


FAMILIES = {
    "mv": ("MV", (200, 0, 0)),
    "pe": ("PE", (0, 130, 0)),
    "elc": ("ELC", (0, 90, 200)),
    "enc": ("ENC", (120, 0, 160)),
    "alc": ("ALC", (200, 100, 0)),
    "cur": ("CUR", (0, 140, 140)),
    "plc": ("PLC", (160, 0, 90)),
    "iso": ("ISO", (90, 90, 0)),
    "seq": ("SEQ", (60, 60, 60)),
}

# File name: picture. resources.qrc gives each file its resource name.
PICTURES = {
    "vorn-16x16.bmp": lambda: plugin_icon(16),
    "vorn-32x32.bmp": lambda: plugin_icon(32),
    "item-16x16.bmp": lambda: item_icon(False),
    "item-16x16-wht.bmp": lambda: item_icon(True),
    "group-16x16.bmp": lambda: group_icon(False),
    "group-16x16-wht.bmp": lambda: group_icon(True),
    "tab-mtidata.bmp": mti_page,
    "mbox-question.bmp": question_icon,
    "mbox-warning.bmp": warning_icon,
}
for key, (label, colour) in FAMILIES.items():
    PICTURES[f"{key}-32x16.bmp"] = (lambda l=label, c=colour: family_icon(l, c, False))
for key in ("seq", "pe", "plc"):
    label, colour = FAMILIES[key]
    PICTURES[f"{key}-32x16-wht.bmp"] = (lambda l=label, c=colour: family_icon(l, c, True))


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    for name, draw in sorted(PICTURES.items()):
        (folder / name).write_bytes(draw().bmp())
        print(name)


if __name__ == "__main__":
    main()
