#!/usr/bin/python3
"""Reads a texture through GdkPixbuf, as GTK programs do, and compares it with a PNG of it.

read_with_pixbuf.py TEXTURE EXPECTED_PNG [LOADER]
With LOADER (a built gdk-pixbuf module) a loaders cache of that module alone is made and used;
without, the system's cache, where the installed loader is registered. The texture is read by
file name, so its type is told as every GTK program tells it. A short file must be refused.
"""
import os
import subprocess
import sys
import tempfile

texture, expected_png = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
if len(sys.argv) > 3:
    query = os.environ["GDK_PIXBUF_QUERY_LOADERS"]  # fixture.sh finds it
    cache = os.path.join(work, "loaders.cache")
    with open(cache, "w") as out:
        subprocess.run([query, sys.argv[3]], stdout=out, check=True)
    os.environ["GDK_PIXBUF_MODULE_FILE"] = cache

import gi  # noqa: E402  (the module file must be named before GdkPixbuf loads)

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, GLib  # noqa: E402


def rgb_rows(pixbuf):
    """The pixbuf's pixels as RGB bytes, row after row, without the row padding or alpha."""
    data = pixbuf.get_pixels()
    channels, stride = pixbuf.get_n_channels(), pixbuf.get_rowstride()
    rows = bytearray()
    for y in range(pixbuf.get_height()):
        row = data[y * stride: y * stride + pixbuf.get_width() * channels]
        rows += bytes(b for i, b in enumerate(row) if i % channels < 3)
    return bytes(rows)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


formats = [f.get_name() for f in GdkPixbuf.Pixbuf.get_formats()]
if "r8" not in formats:
    fail("no r8 loader among " + ", ".join(formats))
shown = GdkPixbuf.Pixbuf.new_from_file(texture)
expected = GdkPixbuf.Pixbuf.new_from_file(expected_png)
if (shown.get_width(), shown.get_height()) != (256, 256):
    fail("the texture reads as %d x %d" % (shown.get_width(), shown.get_height()))
if rgb_rows(shown) != rgb_rows(expected):
    fail("the texture's pixels differ from " + expected_png)

short = os.path.join(work, "SHORT.R8")
with open(texture, "rb") as whole, open(short, "wb") as out:
    out.write(whole.read(65535))
try:
    loader = GdkPixbuf.PixbufLoader.new_with_type("r8")
    with open(short, "rb") as data:
        loader.write(data.read())
    loader.close()
    fail("a file of 65535 bytes was read as a texture")
except GLib.Error as error:
    if "65535 bytes, not 65536" not in error.message:
        fail("the short file's message does not say what is wrong: " + error.message)
print("ok: %s reads as %s through GdkPixbuf; a short file is refused" % (texture, expected_png))
