#!/usr/bin/env bash
# The Qt image plugin, read through QImageReader as Qt programs read images.
#   bash test_qt_plugin.sh CONVERT READ_WITH_QT PLUGIN_FOLDER SAMPLE_DIR
# PLUGIN_FOLDER holds imageformats/ with the plugin in it; "" for Qt's own, where it is installed.
source "$(dirname "$0")/fixture.sh"
plugin_fixture "$1" "$4"
QT_PLUGIN_PATH="$3" QT_QPA_PLATFORM=offscreen "$2" "$PLUGIN_WORK/GRASS.R8" "$PLUGIN_EXPECTED"
