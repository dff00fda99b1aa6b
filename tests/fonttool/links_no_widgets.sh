#!/bin/sh
# The tool links no Qt Widgets: nothing it does needs the controls or an application
# object. Usage: links_no_widgets.sh VELLOQUIN_FONT
set -eu
libraries=$(ldd "$1")
echo "$libraries"
case $libraries in
  *libQt6Widgets*) echo "velloquin-font links Qt Widgets"; exit 1 ;;
esac
