#!/bin/sh
# The real log-off, only in a throwaway Wine prefix (it ends every process of
# the prefix). The test program is told it runs on Windows 98, so the request
# takes the helper path: the file manager's logic starts VELKSB95 L F, which
# must end a program left running in the prefix.
#   logoff.sh TOOLS-DIR BIN-DIR
TOOLS="$1"; BIN="$2"
DIR=$(mktemp -d /tmp/velk_logoff.XXXXXX) || exit 1
PREFIX="$DIR/prefix"
cleanup() {
    (VELK_WINEPREFIX="$PREFIX" . "$TOOLS/wine-env"; wineserver -k 2>/dev/null)
    rm -rf "$DIR"
}
trap cleanup EXIT INT TERM
"$TOOLS/wine-prefix" "$PREFIX" || exit 1
(VELK_WINEPREFIX="$PREFIX" . "$TOOLS/wine-env"
 wine reg add 'HKCU\Software\Wine\AppDefaults\system_tests.exe' /v Version /d win98 /f >/dev/null 2>&1)

"$TOOLS/wine-exec" "$PREFIX" "$BIN/execchild.exe" sleep 60000 &
SLEEPER=$!
sleep 2
kill -0 $SLEEPER 2>/dev/null || { echo "the sleeping program did not start"; exit 1; }

MARK="$DIR/mark.txt"
VELK_LOGOFF_MARK="Z:$(echo "$MARK" | tr / '\\')" VELK_THROWAWAY_PREFIX=1 \
    "$TOOLS/wine-exec" "$PREFIX" "$BIN/system_tests.exe" --gtest_brief=1 --gtest_filter='ThrowawayPrefix.*'
[ "$(cat "$MARK" 2>/dev/null)" = "helper started" ] || { echo "no helper was started: $(cat "$MARK" 2>/dev/null)"; exit 1; }

i=0
while kill -0 $SLEEPER 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 30 ] && { echo "the log-off did not end the running program"; kill $SLEEPER; exit 1; }
    sleep 1
done
echo "log-off ended the running program"
