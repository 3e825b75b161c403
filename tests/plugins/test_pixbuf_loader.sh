#!/usr/bin/env bash
# The gdk-pixbuf loader of the build tree, read through GdkPixbuf as GTK programs read images.
#   bash test_pixbuf_loader.sh CONVERT LOADER SAMPLE_DIR MIME_XML
source "$(dirname "$0")/fixture.sh"
plugin_fixture "$1" "$3"
plugin_texture_type "$4"
/usr/bin/python3 "$(dirname "$0")/read_with_pixbuf.py" "$PLUGIN_WORK/GRASS.R8" "$PLUGIN_EXPECTED" "$2"
