#!/usr/bin/python3
"""Draws the application icon, two overlapping application windows, as a
32x32 RGBA picture, and writes it as a 32-bit .ico with icoutils' icotool
(Pillow's own .ico writer stores PNG or a bitmap without its mask).

Usage: make_icon.py OUTPUT.ico   (needs Debian's python3-pil and icoutils)
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

SIZE = 32
OUTLINE = (40, 52, 72, 255)
TITLE_BACK = (52, 101, 164, 255)
TITLE_FRONT = (78, 154, 6, 255)
BODY = (246, 246, 242, 255)
BUTTON = (239, 41, 41, 255)


def window(draw, left, top, right, bottom, title):
    draw.rectangle([left, top, right, bottom], fill=BODY, outline=OUTLINE)
    draw.rectangle([left + 1, top + 1, right - 1, top + 5], fill=title)
    draw.rectangle([right - 5, top + 2, right - 3, top + 4], fill=BUTTON)
    for row in range(top + 9, bottom - 2, 4):
        draw.line([left + 3, row, right - 6, row], fill=(186, 189, 182, 255))


def main():
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    window(draw, 1, 2, 21, 19, TITLE_BACK)
    window(draw, 10, 11, 30, 29, TITLE_FRONT)
    with tempfile.TemporaryDirectory() as folder:
        png = os.path.join(folder, "icon.png")
        image.save(png)
        subprocess.run(["icotool", "-c", "-b", "32", "-o", sys.argv[1], png], check=True)


if __name__ == "__main__":
    main()
