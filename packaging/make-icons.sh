#!/usr/bin/env bash
# Draws the menu icons of the hicolor theme from the program's own icon (src/ui/widgets/icons/clgl.svg).
# Run after the icon changes; the PNG files are kept in packaging/icons/ so that packaging needs no drawing.
set -euo pipefail
cd "$(dirname "$0")"
svg=../src/ui/widgets/icons/clgl.svg
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/${size}x${size}"
  # drawn at four times the size and scaled down; shapes without a stroke of their own get none (the
  # converter's own renderer would outline them)
  sed 's|<svg |<svg stroke="none" |' "$svg" |
    convert -background none -density $((72 * size * 4 / 64)) svg:- -resize "${size}x${size}" \
      -define png:exclude-chunks=date,time -strip "PNG32:icons/${size}x${size}/clgl.png"
done
