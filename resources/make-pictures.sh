#!/usr/bin/env bash
# make-pictures.sh - regenerates Velmarin's pictures in this folder:
#   background.png       305x94  turquoise textured main-window panel, raised bevel
#   menu.png             67x85   the same panel look for the pop-up file menu
#   velmarin.png         32x32   program icon: tilted pale-yellow ruled notebook
#   velmarin-48.png      48x48   the same icon at 48 pixels
#   velmarin-256.png     256x256 the same icon at 256 pixels
#   velmarin-file.png    32x32   contact-file icon: a page with the notebook on it
#   velmarin-file-48.png 48x48   the same contact-file icon at 48 pixels
# Needs ImageMagick's convert and python3 (standard library only). The noise
# uses fixed seeds and PNG time stamps are left out, so every run gives the
# same files.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"

command -v convert >/dev/null || { echo "make-pictures.sh: ImageMagick 'convert' not found" >&2; exit 1; }
command -v python3 >/dev/null || { echo "make-pictures.sh: python3 not found" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# PNG output options: no metadata, no time chunks -> byte-for-byte repeatable.
png_opts=(-strip -define png:exclude-chunks=date,time)

# ---------------------------------------------------------------------------
# Panels: turquoise base, fine grey grain, 2-pixel raised bevel.
# ---------------------------------------------------------------------------
BASE='#3cc8c8'

# panel WIDTH HEIGHT SEED OUTFILE
panel() {
    local w=$1 h=$2 seed=$3 out=$4
    local r=$((w - 1)) b=$((h - 1))
    # Fine grain: neutral grey (gray50) plus Gaussian noise of about 3 levels
    # standard deviation, added to the base colour equally on R, G and B so
    # the grain changes lightness only, never the hue.
    convert -size "${w}x${h}" xc:gray50 -seed "$seed" -attenuate 0.15 \
        +noise Gaussian -colorspace Gray "$tmp/grain.png"
    # Bevel pixels are listed so that no pixel is painted twice:
    # outer ring  - top row and left column light, bottom row and right column dark;
    # inner ring  - the same one pixel further in, with a softer tint.
    convert -size "${w}x${h}" xc:"$BASE" \
        "$tmp/grain.png" -compose Mathematics \
        -define compose:args=0,1,1,-0.5 -composite \
        +antialias \
        -fill 'rgba(255,255,255,0.62)' \
        -draw "rectangle 0,0 $((r - 1)),0" \
        -draw "rectangle 0,1 0,$((b - 1))" \
        -fill 'rgba(255,255,255,0.32)' \
        -draw "rectangle 1,1 $((r - 2)),1" \
        -draw "rectangle 1,2 1,$((b - 2))" \
        -fill 'rgba(0,40,48,0.55)' \
        -draw "rectangle 0,$b $r,$b" \
        -draw "rectangle $r,0 $r,$((b - 1))" \
        -fill 'rgba(0,40,48,0.28)' \
        -draw "rectangle 1,$((b - 1)) $((r - 1)),$((b - 1))" \
        -draw "rectangle $((r - 1)),1 $((r - 1)),$((b - 2))" \
        -alpha off -type TrueColor "${png_opts[@]}" "PNG24:$out"
}

panel 305 94 7 background.png
panel 67 85 11 menu.png

# ---------------------------------------------------------------------------
# Icons: drawn as vector graphics (MVG) in a 256-unit square, rendered at
# four times the final size and reduced with a box filter for clean edges.
# Stroke widths are chosen per size in real pixels so small icons stay crisp.
# ---------------------------------------------------------------------------

# mvg KIND SIZE OUTFILE.mvg   (KIND is "icon" or "file")
mvg() {
    python3 - "$1" "$2" "$3" <<'PYEOF'
import sys

kind, size, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
SS = 4                       # supersampling factor
UNIT = 256.0                 # design square

OUTLINE = '#23262e'          # dark outline
PAGE = '#fff3a8'             # pale yellow paper
COVER = '#e3c25c'            # deeper yellow of the back cover / page stack
RULE = '#7a8ea6'             # blue-grey ruling
MARGIN = '#e08a8a'           # soft red margin line
RING = '#8a929c'             # spiral wire
RING_HI = '#d6dbe0'          # wire highlight


def notebook(px):
    """MVG for the notebook, centred on the origin, in 256 design units.

    px is how many real pixels the 256-unit square will cover, used to keep
    lines at sensible real widths whatever the final size.
    """
    u = UNIT / px            # design units per real pixel
    big = px >= 128
    small = px < 40
    sw = max(6.0, 1.15 * u) if not big else 6.0        # outline
    lw = max(2.6, 0.85 * u) if not big else 3.0        # ruling
    off = max(8.0, 1.6 * u)                            # page-stack depth
    w, h = 150.0, 194.0
    x0, y0, x1, y1 = -w / 2, -h / 2 + 6, w / 2, h / 2 + 6
    rad = 12.0 if big else 8.0
    m = []
    m.append("stroke-linejoin round")
    m.append("stroke-linecap round")
    # back cover, showing as a thick stack of pages down and to the right
    m.append(f"fill '{COVER}' stroke '{OUTLINE}' stroke-width {sw:.2f}")
    m.append(f"roundrectangle {x0 + off:.2f},{y0 + off:.2f} {x1 + off:.2f},{y1 + off:.2f} {rad},{rad}")
    # front page
    m.append(f"fill '{PAGE}' stroke '{OUTLINE}' stroke-width {sw:.2f}")
    m.append(f"roundrectangle {x0:.2f},{y0:.2f} {x1:.2f},{y1:.2f} {rad},{rad}")
    # ruled lines
    if big:
        nlines = 9
    elif small:
        nlines = 4
    else:
        nlines = 5
    top, bottom = y0 + 52, y1 - 22
    step = (bottom - top) / (nlines - 1)
    lx0, lx1 = x0 + 16, x1 - 16
    m.append(f"fill none stroke '{RULE}' stroke-width {lw:.2f}")
    for i in range(nlines):
        y = top + i * step
        m.append(f"line {lx0:.2f},{y:.2f} {lx1:.2f},{y:.2f}")
    # margin line on the larger sizes
    if not small:
        mx = x0 + 36
        m.append(f"fill none stroke '{MARGIN}' stroke-width {lw:.2f}")
        m.append(f"line {mx:.2f},{y0 + 34:.2f} {mx:.2f},{y1 - 10:.2f}")
    # spiral binding across the top edge: punched holes and wire loops
    rings = 7 if big else (4 if small else 5)
    span = w - 44
    rw = max(7.0, 1.3 * u) if not big else 8.0
    hole_r = max(5.0, 1.0 * u) if not big else 6.0
    for i in range(rings):
        cx = x0 + 22 + span * i / (rings - 1)
        hy = y0 + 18
        m.append(f"fill '{OUTLINE}' stroke none")
        m.append(f"circle {cx:.2f},{hy:.2f} {cx + hole_r:.2f},{hy:.2f}")
        m.append(f"fill none stroke '{OUTLINE}' stroke-width {rw + sw * 0.9:.2f}")
        m.append(f"line {cx:.2f},{hy:.2f} {cx:.2f},{y0 - 16:.2f}")
        m.append(f"fill none stroke '{RING}' stroke-width {rw:.2f}")
        m.append(f"line {cx:.2f},{hy:.2f} {cx:.2f},{y0 - 16:.2f}")
        if big:
            m.append(f"fill none stroke '{RING_HI}' stroke-width {rw * 0.35:.2f}")
            m.append(f"line {cx - rw * 0.15:.2f},{hy - 4:.2f} {cx - rw * 0.15:.2f},{y0 - 12:.2f}")
    return m


def tilted_notebook(px):
    m = ["push graphic-context", "rotate -11"]
    m += notebook(px)
    m.append("pop graphic-context")
    return m


def page_with_notebook():
    """MVG for the contact-file icon: a page with a folded corner and the
    notebook on it, in 256 design units (origin top-left)."""
    u = UNIT / size
    sw = max(6.0, 1.1 * u)
    fold = 64.0
    x0, y0, x1, y1 = 42.0, 14.0, 214.0, 242.0
    m = ["stroke-linejoin round", "stroke-linecap round"]
    m.append(f"fill '#fbfbf6' stroke '#4c525c' stroke-width {sw:.2f}")
    m.append(f"polygon {x0},{y0} {x1 - fold},{y0} {x1},{y0 + fold} {x1},{y1} {x0},{y1}")
    # folded corner
    m.append(f"fill '#d9dde2' stroke '#4c525c' stroke-width {sw:.2f}")
    m.append(f"polygon {x1 - fold},{y0} {x1 - fold},{y0 + fold} {x1},{y0 + fold}")
    # notebook, shrunk onto the lower part of the page
    k = 0.70
    m += ["push graphic-context", "translate 124,146", f"scale {k},{k}"]
    m += tilted_notebook(size * k)
    m.append("pop graphic-context")
    return m


s = size * SS / UNIT
lines = [f"viewbox 0 0 {size * SS} {size * SS}",
         "push graphic-context", f"scale {s:.6f},{s:.6f}"]
if kind == "icon":
    # Leave a pixel of clear space round the small icons, whose outlines
    # are relatively thicker.
    fit = 0.97 if size >= 128 else 0.92
    lines += ["push graphic-context", "translate 126,130", f"scale {fit},{fit}"]
    lines += tilted_notebook(size * fit)
    lines.append("pop graphic-context")
else:
    lines += page_with_notebook()
lines.append("pop graphic-context")
with open(out, "w") as f:
    f.write("\n".join(lines) + "\n")
PYEOF
}

# render KIND SIZE OUTFILE
render() {
    local kind=$1 size=$2 out=$3
    local big=$((size * 4))
    mvg "$kind" "$size" "$tmp/$kind-$size.mvg"
    # The drawing is passed inline: ImageMagick's usual security policy
    # refuses to read "@file" arguments.
    convert -size "${big}x${big}" xc:none -draw "$(cat "$tmp/$kind-$size.mvg")" \
        -filter Box -resize "${size}x${size}" \
        "${png_opts[@]}" "PNG32:$out"
}

render icon 32 velmarin.png
render icon 48 velmarin-48.png
render icon 256 velmarin-256.png
render file 32 velmarin-file.png
render file 48 velmarin-file-48.png

echo "make-pictures.sh: pictures written to $here"
