# Helpers for the end-to-end tests of the four views: where they lie, test files, reading the screen.
#
# Source it after lib.sh. Positions are client coordinates in the large
# layout (a screen 800 pixels wide or more, as the 1024 x 768 test screen is):
#
#   overview  0..512 x 0..511, texel (x, y) two pixels wide, row 0 at the bottom
#   grid      520..744 x 0..224, 14-pixel cells, index 0 top left, 15 top right
#   swatch    620..652 x 240..272
#   zoom      520..744 x 288..512, 14-pixel cells, cell (0, 0) top left
#
# Screen pictures are taken once and then read many pixels at a time:
# views_capture NAME leaves the client area as $E2E_TMP/NAME.ppm, and
# views_check_pixels / views_colours read it in one pass.

VIEWS_CLIENT_WIDTH=776
VIEWS_CLIENT_HEIGHT=532
VIEWS_CELL=14
VIEWS_GRID_X=520
VIEWS_ZOOM_X=520
VIEWS_ZOOM_Y=288
VIEWS_SWATCH_X=620
VIEWS_SWATCH_Y=240
VIEWS_SWATCH_SIZE=32

# The sixteen standard colours of a sixteen-colour screen, one "R G B" a line.
VIEWS_STANDARD_COLOURS="0 0 0
128 0 0
0 128 0
128 128 0
0 0 128
128 0 128
0 128 128
192 192 192
128 128 128
255 0 0
0 255 0
255 255 0
0 0 255
255 0 255
0 255 255
255 255 255"

# --- Where things are --------------------------------------------------------------------

# views_grid_cell INDEX: the centre of the palette grid's cell for INDEX, "X Y".
views_grid_cell() {
    echo "$((VIEWS_GRID_X + $1 % 16 * VIEWS_CELL + VIEWS_CELL / 2)) $(($1 / 16 * VIEWS_CELL + VIEWS_CELL / 2))"
}

# views_zoom_cell I J: the centre of zoom cell (I from the left, J from the top), "X Y".
views_zoom_cell() {
    echo "$((VIEWS_ZOOM_X + $1 * VIEWS_CELL + VIEWS_CELL / 2)) $((VIEWS_ZOOM_Y + $2 * VIEWS_CELL + VIEWS_CELL / 2))"
}

# views_overview_texel X Y: the two client pixels that show texel (X, Y) of
# the overview, "X1 Y1 X2 Y2". Rows 0 to 254 are two screen rows high (the
# overview is drawn 511 rows high, so row 255 gets one); pass Y below 255.
views_overview_texel() {
    echo "$((2 * $1)) $((509 - 2 * $2)) $((2 * $1 + 1)) $((510 - 2 * $2))"
}

# views_zoom_origin X Y: the zoom block a press on the overview at client
# (X, Y) chooses, "ORIGIN_X ORIGIN_Y"; zoom cell (i, j) then shows texel
# (ORIGIN_X + i, ORIGIN_Y + 15 - j).
views_zoom_origin() {
    local ox=$(($1 / 2 - 8)) oy=$((247 - $2 / 2))
    ox=$((ox < 0 ? 0 : ox > 240 ? 240 : ox))
    oy=$((oy < 0 ? 0 : oy > 240 ? 240 : oy))
    echo "$ox $oy"
}

# --- Files ---------------------------------------------------------------------------------

# views_make_texture FILE: a texture whose file byte k is k mod 251, so that
# neighbouring texels and rows all differ.
views_make_texture() {
    python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes(k % 251 for k in range(65536)))' "$1"
}

# views_texture_to_paint: GRASS.R8 (views_make_texture) in the work folder as
# $texture, a copy of it as it was in $original, and COLOURS.PAL (views_make_palette)
# named in the settings and read into VIEWS_PALETTE.
views_texture_to_paint() {
    texture="$E2E_WORK/GRASS.R8"
    original="$E2E_TMP/original.R8"
    views_make_texture "$texture"
    cp "$texture" "$original"
    views_make_palette "$E2E_WORK/COLOURS.PAL"
    views_read_palette "$E2E_WORK/COLOURS.PAL"
    e2e_settings "Palette Name" "$E2E_WORK/COLOURS.PAL"
}

# views_make_palette FILE: 256 different colours: entries 0 to 15 the sixteen
# standard colours in their order, entry 16 a dark grey (64, 64, 64) that
# lies between two of them, the rest spread over the colour cube.
views_make_palette() {
    VIEWS_STANDARD="$VIEWS_STANDARD_COLOURS" python3 -c '
import os, sys
colours = [tuple(map(int, line.split())) for line in os.environ["VIEWS_STANDARD"].splitlines()]
colours.append((64, 64, 64))
i = 17
while len(colours) < 256:
    candidate = ((i * 37) % 256, (i * 91 + 13) % 256, (255 - i) % 256)
    if candidate not in colours:
        colours.append(candidate)
    i += 1
open(sys.argv[1], "wb").write(bytes(c for colour in colours for c in colour))
' "$1"
}

# views_byte FILE OFFSET: the byte at OFFSET, in decimal.
views_byte() {
    od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '
}

# views_texel FILE X Y: texel (X, Y) of a texture file.
views_texel() {
    views_byte "$1" $(($3 * 256 + $2))
}

# views_read_palette FILE: sets VIEWS_PALETTE[i] to palette entry i as "R G B".
views_read_palette() {
    mapfile -t VIEWS_PALETTE < <(od -An -v -tu1 -w3 -N768 "$1" | awk '{print $1, $2, $3}')
    [ "${#VIEWS_PALETTE[@]}" = 256 ] || e2e_fail "$1 holds no 256 palette entries"
}

# --- The screen ----------------------------------------------------------------------------

# views_capture NAME: the screen now as $E2E_TMP/NAME.png, and its client
# area as $E2E_TMP/NAME.ppm, in client coordinates.
views_capture() {
    local ox oy
    read -r ox oy <<<"$(e2e_client_origin)"
    e2e_screenshot "$E2E_TMP/$1.png"
    /usr/bin/convert "$E2E_TMP/$1.png" -crop "${VIEWS_CLIENT_WIDTH}x${VIEWS_CLIENT_HEIGHT}+$ox+$oy" +repage \
        "$E2E_TMP/$1.ppm" || e2e_fail "could not cut the client area out of $E2E_TMP/$1.png"
}

# The reader of the client pictures, shared by the helpers below.
VIEWS_PICTURE_TOOL='
import sys

def read_ppm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]

width, height, pixels = read_ppm(sys.argv[2])

def pixel(x, y):
    if not (0 <= x < width and 0 <= y < height):
        sys.exit("pixel (%d, %d) lies outside the %d x %d client area" % (x, y, width, height))
    at = 3 * (y * width + x)
    return tuple(pixels[at:at + 3])

if sys.argv[1] == "check":
    wrong = []
    for line in sys.stdin:
        fields = line.split()
        if not fields:
            continue
        x, y, r, g, b = map(int, fields[:5])
        seen = pixel(x, y)
        if seen != (r, g, b):
            wrong.append("%s: client pixel (%d, %d) is %s, expected %s"
                         % (" ".join(fields[5:]), x, y, seen, (r, g, b)))
    for message in wrong[:12]:
        print(message)
    if len(wrong) > 12:
        print("... and %d more" % (len(wrong) - 12))
    sys.exit(1 if wrong else 0)

if sys.argv[1] in ("colours", "mean"):
    x0, y0, w, h = map(int, sys.argv[3:7])
    area = [pixel(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]
    if sys.argv[1] == "mean":
        print(*(round(sum(colour[c] for colour in area) / len(area)) for c in range(3)))
    else:
        counts = {}
        for colour in area:
            counts[colour] = counts.get(colour, 0) + 1
        for colour, count in sorted(counts.items(), key=lambda item: -item[1]):
            print(*colour, count)
'

# views_check_pixels NAME: reads lines "X Y R G B WHAT..." on stdin and checks
# each client pixel of the picture NAME; prints every mismatch, with its WHAT,
# and fails (status 1) when there is one.
views_check_pixels() {
    python3 -c "$VIEWS_PICTURE_TOOL" check "$E2E_TMP/$1.ppm"
}

# views_colours NAME X Y W H: the different colours in a client rectangle of
# the picture NAME, one "R G B COUNT" a line, the commonest first.
views_colours() {
    python3 -c "$VIEWS_PICTURE_TOOL" colours "$E2E_TMP/$1.ppm" "$2" "$3" "$4" "$5"
}

# views_mean_colour NAME X Y W H: the mean colour of a client rectangle of the
# picture NAME, "R G B" rounded.
views_mean_colour() {
    python3 -c "$VIEWS_PICTURE_TOOL" mean "$E2E_TMP/$1.ppm" "$2" "$3" "$4" "$5"
}

# views_expect_colour X Y INDEX WHAT: a line of the table views_check_pixels
# reads: client pixel (X, Y) shows palette entry INDEX.
views_expect_colour() {
    echo "$1 $2 ${VIEWS_PALETTE[$3]} $4"
}

# views_expected_views TEXTURE ZOOM_X ZOOM_Y SWATCH_INDEX: the table of what
# the four views show on a deep screen, for views_check_pixels: overview
# texels of TEXTURE, every grid cell, zoom cells of the block at (ZOOM_X,
# ZOOM_Y) and the swatch of SWATCH_INDEX.
views_expected_views() {
    local texel x y x1 y1 x2 y2 index cell i j point dx dy
    # Overview: near its corners and inside, both screen rows of each texel
    # (rows 250 and below, away from the one row drawn a pixel short).
    for texel in "0 0" "255 0" "0 250" "255 250" "100 155" "17 3" "200 128" "128 200" "31 77"; do
        read -r x y <<<"$texel"
        read -r x1 y1 x2 y2 <<<"$(views_overview_texel "$x" "$y")"
        index="$(views_texel "$1" "$x" "$y")"
        views_expect_colour "$x1" "$y1" "$index" "overview texel ($x, $y)"
        views_expect_colour "$x2" "$y2" "$index" "overview texel ($x, $y)"
    done
    # Grid: the centre of every cell, and the outer corners of a few.
    for index in $(seq 0 255); do
        views_expect_colour $(views_grid_cell "$index") "$index" "grid cell $index"
    done
    views_expect_colour 520 0 0 "top-left corner of grid cell 0"
    views_expect_colour 743 0 15 "top-right corner of grid cell 15"
    views_expect_colour 520 223 240 "bottom-left corner of grid cell 240"
    views_expect_colour 743 223 255 "bottom-right corner of grid cell 255"
    views_expect_colour 534 14 17 "top-left corner of grid cell 17"
    # Zoom view: cell (i, j) shows texel (ZOOM_X + i, ZOOM_Y + 15 - j).
    for cell in "0 0" "15 0" "0 15" "15 15" "8 7" "3 11"; do
        read -r i j <<<"$cell"
        x=$(($2 + i)) y=$(($3 + 15 - j))
        views_expect_colour $(views_zoom_cell "$i" "$j") "$(views_texel "$1" "$x" "$y")" \
            "zoom cell ($i, $j), texel ($x, $y)"
    done
    # Swatch: its corners and centre.
    for point in "0 0" "31 0" "0 31" "31 31" "16 16"; do
        read -r dx dy <<<"$point"
        views_expect_colour $((VIEWS_SWATCH_X + dx)) $((VIEWS_SWATCH_Y + dy)) "$4" "swatch pixel (+$dx, +$dy)"
    done
}

# views_wait_for_client_pixel X Y "R G B" WHAT: e2e_wait_for_client_pixel
# with WHAT, the thing that should show the colour, named in the failure.
views_wait_for_client_pixel() {
    e2e_wait_until "$4 to show ($3) at client pixel ($1, $2)" e2e_client_pixel_is "$1" "$2" "$3"
}

# views_drag_paint "R G B" X1 Y1 X2 Y2 ...: presses at the first client
# point, moves to each further one in turn and releases at the last, waiting
# at every point until it shows the colour painted, so that each point gets
# a motion event of its own however quickly the events come.
views_drag_paint() {
    local colour="$1"
    shift
    e2e_pointer_to "$1" "$2"
    xdotool mousedown 1
    while :; do
        views_wait_for_client_pixel "$1" "$2" "$colour" "the zoom cell painted by the drag"
        shift 2
        [ $# -ge 2 ] || break
        e2e_pointer_to "$1" "$2"
    done
    xdotool mouseup 1
}
