#!/usr/bin/env bash
# Builds and runs the benchmarks under Wine; prints one line per figure,
# "ratio NAME VALUE aim LIMIT", each followed by the times it came from.
# They run on a private Xvfb display; ZUVEDE_DISPLAY=keep uses the DISPLAY
# there is instead.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ZUVEDE_TOP"

zuvede_install
zuvede_build win32
build=$ZUVEDE_TOP/build/win32
trap zuvede_wine_stop EXIT
zuvede_display
zuvede_wine_start "$build/wine-bench" keep
zuvede_wine_keep_alive "$build/fixtures/childprobe.exe"
zuvede_wine_no_crash_dialog
work=$build/bench/work
rm -rf "$work"
mkdir -p "$work"
cd "$work"
wine "$build/bench/bench_listing.exe" | tr -d '\r'
wine "$build/bench/bench_dialog.exe" "$(winepath -w "$build/fixtures")" | tr -d '\r'
