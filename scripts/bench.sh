#!/usr/bin/env bash
# Builds and runs the benchmarks under Wine; prints one line per figure,
# "ratio NAME VALUE aim LIMIT", each followed by the times it came from.
# They run on a private Xvfb display; ZUVEDE_DISPLAY=keep uses the DISPLAY
# there is instead. The Wine prefix is a 64-bit one; ZUVEDE_WINEARCH=win32
# makes it 32-bit.
#
#   scripts/bench.sh [listing] [dialog] [start]   only those (all by default)
#
# start: the program's start with the slow drive V: (its backing folder W:).
# ZUVEDE_DIALOG_FIGURES names some of the dialog's figures to measure only
# those (for example "report-wait frozen-share").
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$ZUVEDE_TOP"

benches=("$@")
[ ${#benches[@]} -eq 0 ] && benches=(listing dialog start)
for bench in "${benches[@]}"; do
    case $bench in
    listing | dialog | start) ;;
    *)
        echo "usage: scripts/bench.sh [listing] [dialog] [start]" >&2
        exit 2
        ;;
    esac
done

zuvede_install
zuvede_build win32
build=$ZUVEDE_TOP/build/win32
trap zuvede_wine_stop EXIT
zuvede_display any
zuvede_slowfs_mount "$build/slowdrive-bench"
zuvede_wine_start "$build/wine-bench" keep "${zuvede_slow_drives[@]}"
zuvede_wine_keep_alive "$build/fixtures/childprobe.exe"
zuvede_wine_no_crash_dialog
# Xvfb has no window manager: each time a framed window closes (the report, a
# message box), Wine would wait 2 s for one to withdraw it, and the dialog
# with it. The bench's windows are left to Wine itself, so that such a close
# costs what it costs where a window manager answers.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
work=$build/bench/work
rm -rf "$work"
mkdir -p "$work"
cd "$work"
for bench in "${benches[@]}"; do
    case $bench in
    listing) wine "$build/bench/bench_listing.exe" | tr -d '\r' ;;
    dialog)
        # shellcheck disable=SC2086 # the figures are words
        wine "$build/bench/bench_dialog.exe" "$(winepath -w "$build/fixtures")" \
            ${ZUVEDE_DIALOG_FIGURES:-} | tr -d '\r'
        ;;
    start) wine "$build/bench/bench_start.exe" "$(winepath -w "$build/bin/zuvede.exe")" | tr -d '\r' ;;
    esac
done
