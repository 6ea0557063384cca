#!/usr/bin/env bash
# Makes the icon font kept in the repository (app/assets/fonts/MaterialIcons-Regular.ttf): Debian's
# Material Icons font cut down to the code points of the names the program knows
# (app/widgets/theme/material_icons.cpp), each glyph as it is in the full font. The full font is
# nearly all read into memory once it is registered; the cut one is a fifteenth of its size.
# Its family is renamed "Nuvarel Icons" (MaterialIcons::kFontFamily): under the full font's own
# family name the font database could pick the system's full file, where the system has it, instead.
# Run it again after adding a name to the table. Needs Debian's fonttools and
# fonts-material-design-icons-iconfont packages.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source_font=${1:-/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf}
table=$here/app/widgets/theme/material_icons.cpp
codepoints=$(sed -n 's/^    {"[a-z_0-9]*", 0x\([0-9a-f]*\)},\{0,1\}$/U+\1/p' "$table" | sort -u | paste -sd, -)
[ -n "$codepoints" ] || { echo "no code points found in $table" >&2; exit 1; }
# No layout features: the icons are drawn by code point, never by the ligatures of their names.
output=$here/app/assets/fonts/MaterialIcons-Regular.ttf
pyftsubset "$source_font" --unicodes="$codepoints" --layout-features='' --notdef-outline --output-file="$output"
python3 - "$output" <<'PY'
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
for record in font["name"].names:
    text = record.toUnicode()
    text = text.replace("Material Icons", "Nuvarel Icons").replace("MaterialIcons", "NuvarelIcons")
    record.string = text
font.save(sys.argv[1])
PY
