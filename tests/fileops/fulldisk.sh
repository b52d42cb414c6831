#!/bin/sh
# Runs the full-disk tests of fileops_tests on a small tmpfs mounted for the
# run. Without the right to mount (not root), the tests run unmounted and
# report themselves skipped.
#   fulldisk.sh WINE-EXEC PREFIX PROGRAM.exe
WINE_EXEC="$1"; PREFIX="$2"; PROGRAM="$3"
DIR=$(mktemp -d /tmp/velk_fulldisk.XXXXXX) || exit 1
MOUNTED=
cleanup() {
    [ -n "$MOUNTED" ] && umount "$DIR" 2>/dev/null
    rmdir "$DIR" 2>/dev/null
}
trap cleanup EXIT INT TERM
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1m tmpfs "$DIR" 2>/dev/null; then
    MOUNTED=1
    VELK_FULLDISK_DIR="Z:$(echo "$DIR" | tr / '\\')"
    export VELK_FULLDISK_DIR
fi
"$WINE_EXEC" "$PREFIX" "$PROGRAM" --gtest_brief=1 --gtest_filter='FileOpFullDisk.*'
