#!/usr/bin/env bash
# Redraws the PNG icons from the scalable one; run after editing the SVG and commit the results.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/hicolor"
svg=scalable/apps/org.example.Rainquill.svg
for size in 48 256; do
    mkdir -p "${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" "$svg" -o "${size}x${size}/apps/org.example.Rainquill.png"
done
