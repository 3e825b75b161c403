#!/usr/bin/env bash
# The gdk-pixbuf loader, read through GdkPixbuf as GTK programs read images.
#   bash test_pixbuf_loader.sh CONVERT LOADER SAMPLE_DIR MIME_XML
# LOADER and MIME_XML of the build tree; both "" for the installed loader and file types.
source "$(dirname "$0")/fixture.sh"
plugin_fixture "$1" "$3"
[ -z "$4" ] || plugin_texture_type "$4"
[ -z "$2" ] || plugin_sanitizer_in_host "$2" --module
env "${PLUGIN_HOST_ENV[@]}" /usr/bin/python3 "$(dirname "$0")/read_with_pixbuf.py" "$PLUGIN_WORK/GRASS.R8" "$PLUGIN_EXPECTED" ${2:+"$2"}
