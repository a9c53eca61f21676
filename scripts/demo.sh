#!/usr/bin/env bash
# Runs the program under Wine on a bundled demo installation: four drives
# with Gerber data, and stand-ins for the listing tool and the converter.
#
#   scripts/demo.sh              with a display: opens the dialog for you
#   scripts/demo.sh --headless   (also without a display) walks the main road
#                                itself at 96 and at 192 DPI, saves a
#                                screenshot of each step and checks that no
#                                text of the dialog is cut
#   --dpi N                      only at N DPI (may be given more than once)
#   --docs                       headless, then copies the two dialog
#                                screenshots into docs/
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$ZUVEDE_TOP"

headless=no
docs=no
dpis=()
while [ $# -gt 0 ]; do
    case $1 in
    --headless) headless=yes ;;
    --docs) headless=yes docs=yes ;;
    --dpi)
        if ! [[ ${2:-} =~ ^[0-9]+$ ]] || [ "$2" -lt 96 ] || [ "$2" -gt 480 ]; then
            echo "demo: --dpi takes a number from 96 to 480" >&2
            exit 2
        fi
        dpis+=("$2")
        shift
        ;;
    *)
        echo "usage: scripts/demo.sh [--headless] [--dpi N]... [--docs]" >&2
        exit 2
        ;;
    esac
    shift
done
[ -z "${DISPLAY:-}" ] && headless=yes
if [ ${#dpis[@]} -eq 0 ]; then
    if [ "$headless" = yes ]; then dpis=(96 192); else dpis=(96); fi
fi
if [ "$docs" = yes ] && [[ " ${dpis[*]} " != *" 96 "* || " ${dpis[*]} " != *" 192 "* ]]; then
    echo "demo: --docs needs the runs at 96 and at 192 DPI" >&2
    exit 2
fi

[ "$headless" = yes ] && export ZUVEDE_SCREENSHOTS=1
zuvede_install
zuvede_build win32
if why=$(zuvede_no_32bit); then
    echo "demo: the program cannot run under Wine here: $why." >&2
    exit 1
fi

build=$ZUVEDE_TOP/build/win32
demo=$build/demo
bash demo/make-drives.sh "$demo/drives"
drives=("g:$demo/drives/g" "h:$demo/drives/h" "i:$demo/drives/i" "j:$demo/drives/j")

trap zuvede_wine_stop EXIT
if [ "$headless" = yes ]; then
    # Room for the screens the boxes must fit: 1366 x 768 at 96 DPI, 1920 x
    # 1080 at 192 DPI.
    ZUVEDE_SCREEN_SIZE=1920x1080 zuvede_display own
fi

# A fresh working folder with the stand-in tools, made the current directory.
# It is C:\Konvert of the prefix, as on a user's machine: the messages and
# screenshots name that folder.
fresh_work() {
    work=$demo/wineprefix/drive_c/Konvert
    rm -rf "$work"
    mkdir -p "$work"
    cp "$build/fixtures/command.com" "$build/fixtures/ctllist.exe" "$build/fixtures/pce2epn.exe" \
        "$work"
    cd "$work"
}

# The prefix at $1 DPI. Wine 8 reads the user's value (HKCU\Control
# Panel\Desktop) and falls back on the machine's; both are set. Every process
# reads it as it starts, so the server and the desktop start anew; an idle
# window process starts the session's services and desktop, which then hold
# /dev/null and not the output of the program that follows.
set_dpi() {
    local key
    for key in 'HKCU\Control Panel\Desktop' \
        'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
        wine reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    done
    wineserver -k 2>/dev/null || true
    wineserver -w
    wineserver -p
    zuvede_wine_keep_alive "$build/fixtures/childprobe.exe"
}

# Wine draws the system's own texts (the "Ja"/"Nein" of a question, the
# menus) in its locale: German, as on the users' machines.
zuvede_german_locale

zuvede_wine_start "$demo/wineprefix" keep "${drives[@]}"

if [ "$headless" = no ]; then
    set_dpi "${dpis[0]}"
    fresh_work
    wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
    echo "Drives G: to J: hold the demo data (${dpis[0]} DPI). Close the dialog to end."
    wine "$build/bin/zuvede.exe" || true
    echo
    echo "The converted .epn files are in $work:"
    find "$work" -name '*.epn' -printf '  %P\n' | sort | head -40
    exit 0
fi

program=$(winepath -w "$build/bin/zuvede.exe" 2>/dev/null)
failed=()

# Walks the main road at $1 DPI; screenshots in $demo/$1/, the dialog alone
# (with pieces selected) in $demo/zuvede-$1dpi.png.
walk() {
    local dpi=$1
    local shots=$demo/$dpi
    rm -rf "$shots"
    mkdir -p "$shots"
    # Xvfb has no window manager: a Wine desktop of its own draws the
    # captions. It is the screen the boxes must fit: a small laptop's at 96
    # DPI, a full HD one's at higher resolutions.
    local w=1366 h=768
    if [ "$dpi" -gt 96 ]; then
        w=1920 h=1080
    fi
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Demo /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Demo /d "${w}x$h" /f >/dev/null 2>&1
    set_dpi "$dpi"
    fresh_work
    echo "== $dpi DPI"
    local cutlines=$shots/cut.txt
    : >"$cutlines"
    coproc DRIVER { wine "$build/fixtures/demodriver.exe" "$program" 2>&1; }
    # shellcheck disable=SC2153 # DRIVER_PID comes with the coproc
    local driver_pid=$DRIVER_PID line name x y fw fh
    while IFS= read -r line <&"${DRIVER[0]}"; do
        line=${line%$'\r'}
        case $line in
        SHOT\ *)
            read -r _ name x y fw fh <<<"$line"
            xwd -root -silent -display "$DISPLAY" >"$shots/screen.xwd"
            convert "xwd:$shots/screen.xwd" -crop "${w}x$h+0+0" +repage -strip "$shots/$name.png"
            case $name in
            4-auswahl) crop=$demo/zuvede-${dpi}dpi.png ;;
            7-frage) crop=$demo/frage-${dpi}dpi.png ;;
            8-bericht) crop=$demo/bericht-${dpi}dpi.png ;;
            9-laengster-bericht) crop=$demo/laengster-bericht-${dpi}dpi.png ;;
            *) crop= ;;
            esac
            if [ -n "$crop" ]; then
                convert "xwd:$shots/screen.xwd" -crop "${fw}x$fh+$x+$y" +repage -strip "$crop"
            fi
            rm -f "$shots/screen.xwd"
            echo "screenshot: $shots/$name.png"
            echo ok >&"${DRIVER[1]}"
            ;;
        REPORT\ *) echo "$line" ;;
        CUT\ *)
            echo "$line" | tee -a "$cutlines" >&2
            ;;
        *) echo "$line" ;;
        esac
    done
    local rc=0
    wait "$driver_pid" || rc=$?
    cd "$demo"

    echo "Files produced in $work:"
    find "$work" -name '*.epn' -printf '  %P\n' | sort | head -5
    local count
    count=$(find "$work" -name '*.epn' | wc -l)
    echo "  ... $count .epn files in all"
    if [ -s "$cutlines" ]; then
        echo "demo: text cut at $dpi DPI (see above, and $cutlines)" >&2
        failed+=("$dpi DPI: text cut")
    fi
    if [ "$rc" -ne 0 ] || [ "$count" -ne 83 ]; then
        failed+=("$dpi DPI: driver $rc, $count files, 83 expected")
    fi
}

rm -f "$demo"/*.png
for dpi in "${dpis[@]}"; do
    walk "$dpi"
done
if [ ${#failed[@]} -gt 0 ]; then
    printf 'demo: FAILED (%s)\n' "${failed[@]}" >&2
    exit 1
fi
if [ "$docs" = yes ]; then
    local_shots=()
    for name in zuvede frage bericht laengster-bericht; do
        local_shots+=("$demo/$name-96dpi.png" "$demo/$name-192dpi.png")
    done
    cp "${local_shots[@]}" "$ZUVEDE_TOP/docs/"
    echo "docs: ${local_shots[*]##*/}"
fi
echo "demo: OK"
