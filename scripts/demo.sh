#!/usr/bin/env bash
# Runs the program under Wine on a bundled demo installation: four drives
# with Gerber data, and stand-ins for the listing tool and the converter.
#
#   scripts/demo.sh              with a display: opens the dialog for you
#   scripts/demo.sh --headless   (also without a display) walks the main road
#                                itself and saves a screenshot of each step
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ZUVEDE_TOP"

headless=no
if [ "${1:-}" = --headless ] || [ -z "${DISPLAY:-}" ]; then
    headless=yes
fi

[ "$headless" = yes ] && export ZUVEDE_SCREENSHOTS=1
zuvede_install
zuvede_build win32

build=$ZUVEDE_TOP/build/win32
demo=$build/demo
bash demo/make-drives.sh "$demo/drives"
work=$demo/work
rm -rf "$work"
mkdir -p "$work"
cp "$build/fixtures/command.com" "$build/fixtures/ctllist.exe" "$build/fixtures/pce2epn.exe" "$work"

trap zuvede_wine_stop EXIT
if [ "$headless" = yes ]; then
    zuvede_display own
fi
zuvede_wine_start "$demo/wineprefix" keep \
    "g:$demo/drives/g" "h:$demo/drives/h" "i:$demo/drives/i" "j:$demo/drives/j"
cd "$work"

if [ "$headless" = no ]; then
    wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
    echo "Drives G: to J: hold the demo data. Close the dialog to end."
    wine "$build/bin/zuvede.exe" || true
    echo
    echo "The converted .epn files are in $work:"
    find "$work" -name '*.epn' -printf '  %P\n' | sort | head -40
    exit 0
fi

rm -f "$demo"/*.png
# Xvfb has no window manager: a Wine desktop of its own draws the captions.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Demo /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Demo /d 640x480 /f >/dev/null 2>&1
program=$(winepath -w "$build/bin/zuvede.exe" 2>/dev/null)
coproc DRIVER { wine "$build/fixtures/demodriver.exe" "$program" 2>&1; }
driver_pid=$DRIVER_PID
while IFS= read -r line <&"${DRIVER[0]}"; do
    line=${line%$'\r'}
    case $line in
    SHOT\ *)
        name=${line#SHOT }
        xwd -root -silent -display "$DISPLAY" | convert xwd:- -crop 640x480+0+0 +repage "$demo/$name.png"
        echo "screenshot: $demo/$name.png"
        echo ok >&"${DRIVER[1]}"
        ;;
    *) echo "$line" ;;
    esac
done
rc=0
wait "$driver_pid" || rc=$?

echo
echo "Files produced in $work:"
find "$work" -name '*.epn' -printf '  %P\n' | sort | head -20
count=$(find "$work" -name '*.epn' | wc -l)
echo "  ... $count .epn files in all"
if [ "$rc" -ne 0 ] || [ "$count" -ne 77 ]; then
    echo "demo: FAILED (driver $rc, $count files, 77 expected)" >&2
    exit 1
fi
echo "demo: OK"
