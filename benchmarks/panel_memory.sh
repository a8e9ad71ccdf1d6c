#!/usr/bin/env bash
# Peak memory of the preview drawing big panel.cfg files on the kit's
# 1212 x 348 bitmap: 500 and 2,000 lines of the four modules at their own
# size, and one vario10 line 16384 x 16384. Prints the largest resident size
# of the Wine process (/usr/bin/time -v) and the outcome of each; run by
# hand after a build, from the source tree:
#
#   benchmarks/panel_memory.sh [BUILD_DIR]
set -euo pipefail
build=$(readlink -f "${1:-build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/panel/Panel/panel.bmp" "$work/"
python3 - "$work" <<'EOF'
import sys
modules = ["airbrakelever", "airspeed160", "vario10", "altimeterkm"]
lines = ["%s,%d,%d" % (modules[i % 4], i * 37 % 1000, i * 53 % 300) for i in range(2000)]
def write(name, gauges):
    with open(sys.argv[1] + "/" + name + ".cfg", "w") as f:
        f.write("[Window00]\nfile=panel.bmp\n")
        f.writelines("gauge%02d=%s\n" % (i, line) for i, line in enumerate(gauges))
write("lines500", lines[:500])
write("lines2000", lines)
write("huge", ["vario10,0,0,16384,16384", "airspeed160,232,16"])
EOF
for name in lines500 lines2000 huge; do
  /usr/bin/time -v "$build/preview/gauge-preview" --panel-cfg "$work/$name.cfg" \
    --gauges "$build/modules" -o "$work/$name.png" >"$work/out" 2>"$work/err" || true
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/err")
  status=$(sed -n 's/.*Exit status: //p' "$work/err")
  printf '%-10s max RSS %6d MB, status %s\n' "$name" "$((rss / 1024))" "$status"
  grep -v '^\s' "$work/err" | grep -v '^Command' | head -3 || true
done
