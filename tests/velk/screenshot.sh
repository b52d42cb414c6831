#!/bin/sh
# VELK under a virtual X server: two panes, the second listing a folder of
# Japanese names only. The screenshot is kept as build/velk-test-screenshot.png
# and must show that pane's rows: white file names and green folder names
# on the black pane.
# Usage: screenshot.sh TOOLS_DIR BIN_DIR BUILD_DIR
TOOLS="$1"; BIN="$2"; OUT="$3"
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: screenshot test skipped"; exit 0; }
command -v import >/dev/null || { echo "ImageMagick is not installed: screenshot test skipped"; exit 0; }
set -e
PREFIX="$OUT/wineprefix-x11"
"$TOOLS/wine-prefix-x11" "$PREFIX"
VELK_WINEPREFIX="$PREFIX" . "$TOOLS/wine-env"
WORK=$(mktemp -d)
trap 'kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/一" "$WORK/見本/写真" "$WORK/見本/書類"
for f in 日本語の名前.txt 売上一覧.csv 議事録.doc; do echo x >"$WORK/見本/$f"; done
cp "$BIN/VELK.exe" "$BIN/VELKC.exe" "$WORK/"
printf '#INIT\r\n{\r\n}\r\n' >"$WORK/E.SRC"
printf '[CONFIG]\r\nSTARTDIV=2\r\nDIVMODE=1\r\n[POSITION]\r\nX=0\r\nY=0\r\nW=800\r\nH=600\r\n' >"$WORK/VELK.INI"
(cd "$WORK" && wine VELKC.exe /SE.SRC /BE.KEY >/dev/null)
# A wineserver left from an earlier run is tied to its display, which is
# gone: wait until it has ended.
wineserver -w
N=90
while [ -e "/tmp/.X$N-lock" ] || [ -e "/tmp/.X11-unix/X$N" ]; do N=$((N + 1)); done
Xvfb ":$N" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=":$N"
# Wine gives up on a display that does not answer yet.
for i in $(seq 1 100); do [ -S "/tmp/.X11-unix/X$N" ] && break; sleep 0.1; done
sleep 0.5
W=$(echo "Z:$WORK" | tr / '\\')
(cd "$WORK" && wine VELK.exe "/KEY=$W\\E.KEY" "/DIR1=$W\\一" "/DIR2=$W\\見本" 2>"$WORK/velk.err") &
VELK=$!
SHOT="$OUT/velk-test-screenshot.png"
# The second pane: the right half below the bars and the header; shot
# again until its rows show (a cold prefix starts slowly) or time is up.
count() { echo "$HIST" | grep -i "$1" | sed 's/^ *\([0-9]*\):.*/\1/' | head -1; }
for i in $(seq 1 30); do
    sleep 1
    import -display ":$N" -window root "$SHOT"
    HIST=$(convert "$SHOT" -crop 390x440+405+150 +repage -format %c histogram:info:-)
    WHITE=$(count '#FFFFFF'); GREEN=$(count '#00FF00')
    [ "${WHITE:-0}" -gt 100 ] && [ "${GREEN:-0}" -gt 30 ] && break
    kill -0 $VELK 2>/dev/null || { echo "VELK ended early:"; grep -v "Read access" "$WORK/velk.err"; break; }
done
echo "screenshot: $SHOT"
for i in 1 2 3; do
    kill -0 $VELK 2>/dev/null || break
    wine taskkill /IM VELK.exe >/dev/null 2>&1 || true
    sleep 1
done
kill -0 $VELK 2>/dev/null && wine taskkill /F /IM VELK.exe >/dev/null 2>&1
wait $VELK || true
wineserver -w
echo "file name pixels: ${WHITE:-0}, folder name pixels: ${GREEN:-0}"
[ "${WHITE:-0}" -gt 100 ] && [ "${GREEN:-0}" -gt 30 ] || { echo "the second pane shows no rows"; exit 1; }
