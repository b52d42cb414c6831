#!/bin/sh
# The release zip: its contents, its text files (Shift-JIS, CR LF), and VELK
# started from the unpacked folder in an empty Wine prefix, then closed.
# Usage: release_test.sh ROOT BIN_DIR
ROOT="$1"; BIN="$2"
WORK=$(mktemp -d /tmp/velk_release.XXXXXX)
PREFIX="$WORK/prefix"
cleanup() {
    (VELK_WINEPREFIX="$PREFIX" . "$ROOT/tools/wine-env"; wineserver -k 2>/dev/null) || true
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM
fail() { echo "FAIL: $*"; exit 1; }

ZIP=$("$ROOT/tools/release" --no-build "$WORK/velkano.zip")
[ -f "$ZIP" ] || fail "no zip made"

LIST=$(unzip -Z1 "$ZIP" | grep -v '/$' | sort | tr '\n' ' ')
WANT="Velkano/README.TXT Velkano/VELK.INI Velkano/VELK.KEY Velkano/VELK.SRC Velkano/VELK.exe Velkano/VELKC.exe Velkano/VELKSB95.exe "
[ "$LIST" = "$WANT" ] || fail "zip holds: $LIST"

mkdir "$WORK/unpacked"
(cd "$WORK/unpacked" && unzip -q "$ZIP")
APP="$WORK/unpacked/Velkano"
cmp -s "$APP/VELK.KEY" "$BIN/VELK.KEY" || fail "VELK.KEY is not the build's"
tr -d '\r' <"$ROOT/sample/VELK.SRC" >"$WORK/sample.src"
tr -d '\r' <"$APP/VELK.SRC" | cmp -s - "$WORK/sample.src" || fail "VELK.SRC is not the sample's"
for f in VELK.SRC VELK.INI README.TXT; do
    iconv -f CP932 -t UTF-8 "$APP/$f" >"$WORK/$f.utf8" || fail "$f is not Shift-JIS"
    # Kana and kanji begin with the bytes E3 to E9 in UTF-8.
    LC_ALL=C grep -q "$(printf '[\343-\351]')" "$WORK/$f.utf8" || fail "$f has no Japanese text"
    [ "$(grep -c "$(printf '\r')\$" "$APP/$f")" = "$(wc -l <"$APP/$f")" ] || fail "$f has lines without CR LF"
done
# Every key the settings reader knows is in the sample with a comment above it.
KEYS=$(sed -n 's/.*\(str\|num\|flag\)("\([A-Za-z0-9]*\)".*/\2/p; s/.*Read[A-Za-z]*("[A-Z]*", "\([A-Za-z0-9]*\)".*/\1/p' \
    "$ROOT/src/mainwindow/configmng.cpp" | sort -u)
COLOURS=$(sed -n 's/^ *{"\([A-Za-z]*\)", &TCustData::.*/\1/p' "$ROOT/src/mainwindow/configmng.cpp")
for k in $KEYS $COLOURS; do
    grep -B1 "^;\?$k=" "$WORK/VELK.INI.utf8" | head -1 | grep -q '^;' || fail "VELK.INI lacks a commented $k"
done

# A prefix of its own, with nothing of the build in it.
"$ROOT/tools/wine-prefix" "$PREFIX" || fail "no Wine prefix"
VELK_WINEPREFIX="$PREFIX" . "$ROOT/tools/wine-env"
wineserver -p
cp "$BIN/waitvelk.exe" "$WORK/"
touch -d '2001-01-01 00:00' "$APP/VELK.INI"
(cd "$APP" && wine VELK.exe >"$WORK/velk.out" 2>&1) &
VELK=$!
wine "$WORK/waitvelk.exe" 120 >"$WORK/wait.out" 2>&1
WAITED=$?
cat "$WORK/wait.out"
[ $WAITED = 0 ] || { kill $VELK 2>/dev/null; fail "VELK did not start and close (waitvelk: $WAITED)"; }
wait $VELK || true
# Closing writes the window's place back into the settings file beside it.
[ "$(stat -c %Y "$APP/VELK.INI")" -gt 978307200 ] || fail "VELK did not use the VELK.INI beside it"
iconv -f CP932 -t UTF-8 "$APP/VELK.INI" | grep -q 'ウィンドウの左端' || fail "the comments of VELK.INI were lost"
echo "release zip unpacked and VELK started and closed from it"
