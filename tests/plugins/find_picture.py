#!/usr/bin/python3
"""find_picture.py SCREEN_PNG PICTURE_PNG: exit 0 when PICTURE appears pixel for pixel, unscaled,
somewhere on SCREEN (a screenshot), printing where; 1 otherwise."""
import sys

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402


def rows(path):
    pixbuf = GdkPixbuf.Pixbuf.new_from_file(path)
    data, channels, stride = pixbuf.get_pixels(), pixbuf.get_n_channels(), pixbuf.get_rowstride()
    width = pixbuf.get_width()
    return [bytes(b for i, b in enumerate(data[y * stride: y * stride + width * channels]) if i % channels < 3)
            for y in range(pixbuf.get_height())]


screen, picture = rows(sys.argv[1]), rows(sys.argv[2])
for top in range(len(screen) - len(picture) + 1):
    start = screen[top].find(picture[0])
    while start >= 0:
        if start % 3 == 0 and all(screen[top + y][start:start + len(line)] == line for y, line in enumerate(picture)):
            print("found at x %d, y %d" % (start // 3, top))
            sys.exit(0)
        start = screen[top].find(picture[0], start + 1)
print("not on the screen")
sys.exit(1)
