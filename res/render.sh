#!/usr/bin/env bash
# Renders the artwork sources in res/svg into the files that the build embeds (res/art) and that
# windres will compile on Windows, and again at twice the size into res/art/2x (same names), which
# the Linux build embeds too for displays whose scale is 2. The renders are committed, so building
# never runs this script.
#
# Tools (only for re-rendering): rsvg-convert (Debian package librsvg2-bin), ImageMagick 6
# `convert` (imagemagick), and the fonts WenQuanYi Micro Hei (fonts-wqy-microhei) and DejaVu Serif
# (fonts-dejavu-core).
#
# Every button is drawn with an alpha channel and then flattened onto exactly the pixels it will
# cover on screen (the background artwork for the login window, the title strip for the game
# window); fully transparent pixels become the key colour RGB(255, 128, 255). Edges thus blend into
# what is really behind them, and no soft fringe is ever mixed with the key colour. The 2x set is
# drawn from the sources at twice the size, not scaled from the 1x set, and each of its buttons
# is flattened onto the 2x backdrop at twice its place, so it meets the 2x artwork pixel for pixel.
set -euo pipefail
cd "$(dirname "$0")"

KEY='rgb(255,128,255)'
SVG=svg
OUT=art
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# Deterministic PNGs: no time stamps or other ancillary text, so a re-render without changes
# leaves git clean.
PNG_OPTS=(-strip -define png:exclude-chunks=date,time,tEXt,zTXt,iTXt)

# svg_to_png SOURCE STATE WIDTH HEIGHT TARGET: STATE "normal" or "hover" selects the root class.
svg_to_png() {
    local src=$1 state=$2 w=$3 h=$4 dst=$5
    sed "0,/class=\"normal\"/s//class=\"$state\"/" "$SVG/$src.svg" >"$TMP/in.svg"
    rsvg-convert -w "$w" -h "$h" "$TMP/in.svg" -o "$dst"
}

# keyed RGBA BACKDROP TARGET: flattens the RGBA render onto its backdrop and writes a 24-bit
# bottom-up BI_RGB bitmap whose untouched pixels are the key colour.
keyed() {
    local rgba=$1 backdrop=$2 dst=$3
    local size
    size=$(identify -format '%wx%h' "$rgba")
    convert "$backdrop" -alpha off "$rgba" -composite -alpha off "$TMP/flat.png"
    convert "$rgba" -alpha extract -threshold 0 "$TMP/mask.png"
    convert -size "$size" "xc:$KEY" "$TMP/flat.png" "$TMP/mask.png" -composite \
        -alpha off -type TrueColor "BMP3:$dst"
}

# render_set SCALE OUT: every file of the set at SCALE times the layouts' sizes, into OUT. The
# lists below give the sizes and places in the windows' own (logical) pixels.
render_set() {
    local s=$1 out=$2
    mkdir -p "$out"

    # --- the login screen's artwork (PNG 170) and the login window over it ---
    rsvg-convert -z "$s" "$SVG/background.svg" -o "$TMP/background.png"
    convert "$TMP/background.png" "${PNG_OPTS[@]}" "PNG32:$out/login_background.png"

    # The login window's own background: nothing but the key colour, so the artwork shows through.
    convert -size $((29 * s))x$((30 * s)) "xc:$KEY" -type TrueColor "BMP3:$out/login_keyfill.bmp"

    # name width height x y: the bitmap's size and where the login window draws it.
    local name w h x y top state
    while read -r name w h x y; do
        convert "$TMP/background.png" -background black -flatten \
            -crop "$((w * s))x$((h * s))+$((x * s))+$((y * s))" +repage "$TMP/backdrop.png"
        for state in normal hover; do
            svg_to_png "$name" "$state" $((w * s)) $((h * s)) "$TMP/btn.png"
            keyed "$TMP/btn.png" "$TMP/backdrop.png" "$out/${name}_${state}.bmp"
        done
    done <<'LIST'
login_close 27 27 972 163
login_minimize 26 26 945 171
login_guide 134 48 364 196
login_pay 107 48 498 196
login_home 106 48 605 196
login_service 112 48 711 196
login_forum 123 48 823 196
LIST

    # --- the game window's title strip and what lies on it ---
    rsvg-convert -w $((65 * s)) -h $((38 * s)) "$SVG/title_strip.svg" -o "$TMP/strip.png"
    convert "$TMP/strip.png" -alpha off -type TrueColor "BMP3:$out/game_title_strip.bmp"

    # name width height top (top as the window lays the control out)
    while read -r name w h top; do
        strip_backdrop "$s" "$w" "$h" "$top"
        for state in normal hover; do
            svg_to_png "$name" "$state" $((w * s)) $((h * s)) "$TMP/btn.png"
            keyed "$TMP/btn.png" "$TMP/backdrop.png" "$out/${name}_${state}.bmp"
        done
    done <<'LIST'
game_close 31 28 1
game_minimize 30 28 1
game_maximize 32 28 1
game_restore 32 28 1
game_tray 32 28 1
game_settings 52 24 5
game_forum 52 24 5
game_home 52 24 5
game_pay 52 24 5
game_service 52 24 5
LIST

    strip_backdrop "$s" 33 33 4
    rsvg-convert -w $((33 * s)) -h $((33 * s)) "$SVG/icon.svg" -o "$TMP/icon33.png"
    keyed "$TMP/icon33.png" "$TMP/backdrop.png" "$out/game_icon.bmp"

    # --- the upgrade's progress window: its panel and the bar's two parts, opaque ---
    while read -r name w h; do
        rsvg-convert -w $((w * s)) -h $((h * s)) "$SVG/$name.svg" -o "$TMP/$name.png"
        convert "$TMP/$name.png" -alpha off -type TrueColor "BMP3:$out/$name.bmp"
    done <<'LIST'
progress_panel 360 96
progress_track 8 12
progress_fill 8 12
LIST

    # --- the program icon: icon_N.png is the icon for N logical pixels ---
    local size
    for size in 16 24 32 48; do
        rsvg-convert -w $((size * s)) -h $((size * s)) "$SVG/icon.svg" -o "$TMP/icon.png"
        convert "$TMP/icon.png" "${PNG_OPTS[@]}" "PNG32:$out/icon_$size.png"
    done
}

# strip_backdrop SCALE WIDTH HEIGHT TOP: the strip as it lies behind a control at that height.
strip_backdrop() {
    local s=$1
    convert "$TMP/strip.png" -crop "1x$(($3 * s))+0+$(($4 * s))" +repage \
        -scale "$(($2 * s))x$(($3 * s))!" "$TMP/backdrop.png"
}

render_set 1 "$OUT"
render_set 2 "$OUT/2x"
# Windows takes the icon as one file, at the 1x sizes.
convert "$OUT"/icon_{16,24,32,48}.png "$OUT/velkora.ico"

echo "rendered into res/$OUT and res/$OUT/2x"
