#!/bin/sh
# Regenerates the Tirvane PNG/ICO images from the SVG sources next to this script.
# Needs ImageMagick 6 or 7 (`convert`); uses rsvg-convert (librsvg) when installed.
# Run from anywhere: sh assets/make_images.sh
set -e
cd "$(dirname "$0")"

# Rasterise an SVG at an exact square size. librsvg (rsvg-convert) is preferred
# because it follows the SVG pixel grid exactly; ImageMagick's built-in SVG
# renderer is the fallback (8x supersampled, then box-filtered down).
render() { # svg size output
    if command -v rsvg-convert >/dev/null 2>&1; then
        rsvg-convert -w "$2" -h "$2" -o "$3.tmp.png" "$1"
        convert "$3.tmp.png" -strip -define png:exclude-chunk=all -depth 8 "PNG32:$3"
        rm -f "$3.tmp.png"
    else
        convert -background none -density 576 "$1" -filter box -resize "$2x$2" -strip -define png:exclude-chunk=all -depth 8 "PNG32:$3"
    fi
}

# Application icon.
render tirvane.svg 256 tirvane-256.png
render tirvane.svg 32 tirvane.png
# The window icon as it is on screen: raw RGBA pixels need no image decoder at start-up.
convert tirvane.png -depth 8 RGBA:tirvane-32.rgba
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
render tirvane.svg 16 "$tmp/i16.png"
render tirvane.svg 48 "$tmp/i48.png"
convert "$tmp/i16.png" tirvane.png "$tmp/i48.png" tirvane-256.png tirvane.ico

# Button glyphs: 32x16 strips, left half normal, right half disabled (greyed).
for g in enter exit calendar; do
    render "$g.svg" 16 "$tmp/$g-n.png"
    convert "$tmp/$g-n.png" \( +clone -alpha extract \) \
        \( -clone 0 -alpha off -colorspace Gray +level 40%,80% \) \
        -delete 0 +swap -alpha off -compose CopyOpacity -composite \
        -channel A -evaluate multiply 0.8 +channel "$tmp/$g-d.png"
    convert "$tmp/$g-n.png" "$tmp/$g-d.png" -background none +append +repage \
        -define png:exclude-chunk=all -strip -depth 8 "PNG32:$g.png"
done
