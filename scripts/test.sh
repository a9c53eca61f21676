#!/usr/bin/env bash
# Builds everything and runs every test: the scripts' and the sources'
# checks, the core natively with the sanitizers and under the fuzzer, then
# the Windows program and its tests under Wine.
#
# The Wine tests run side by side in several Wine prefixes (ZUVEDE_PREFIXES
# sets how many), each on a private Xvfb display, never on the desktop's,
# whose window manager and mouse would disturb the frame, focus and cursor
# tests. ZUVEDE_DISPLAY=keep runs them in one prefix on the DISPLAY there is
# instead. The prefixes are 64-bit ones; ZUVEDE_WINEARCH=win32 makes them
# 32-bit. CTEST_ARGS narrows both test runs; ZUVEDE_FUZZ_SECONDS sets the
# fuzzing time.
#
#   scripts/test.sh --serve   builds the program, sets the prefixes up and
#                             keeps them until Enter, for ctest --preset win32
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$ZUVEDE_TOP"

zuvede_install
serve=false
[ "${1:-}" = --serve ] && serve=true

fuzz_pid=""
# The fuzzer runs beside the Wine tests; its verdict is awaited at the end.
fuzz_verdict() {
    [ -n "$fuzz_pid" ] || return 0
    local rc=0
    wait "$fuzz_pid" || rc=$?
    fuzz_pid=""
    if [ "$rc" -ne 0 ]; then
        tail -40 build/fuzz/fuzz.log
        echo "fuzzing the listing reader failed ($rc): a fault, or see build/fuzz/fuzz.log" >&2
        return 1
    fi
    echo "== fuzzing the listing reader: $(tail -1 build/fuzz/fuzz.log)"
}

if ! $serve; then
    echo "== shellcheck"
    shellcheck -x scripts/*.sh demo/*.sh .ci/run

    echo "== clang-format"
    find textfields winlib zuvede tests fixtures bench -type f \
        \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 clang-format --dry-run -Werror

    # ctuuninitvar: a field handed to concatRange or assignRange is written
    # whole there, which the whole-program check does not follow.
    echo "== cppcheck"
    cppcheck --quiet --error-exitcode=1 --std=c++17 --language=c++ \
        --enable=warning,performance,portability --inline-suppr \
        --suppress=ctuuninitvar \
        -I textfields -I winlib -I zuvede -I tests textfields winlib zuvede fixtures tests bench

    echo "== core, natively with AddressSanitizer and UBSan"
    zuvede_build native
    # CTEST_ARGS (for example '-R ReadListing') narrows both runs to some tests.
    # shellcheck disable=SC2086 # CTEST_ARGS are words
    ctest --preset native -j "$(nproc)" ${CTEST_ARGS:-}

    echo "== fuzzing the listing reader for ${ZUVEDE_FUZZ_SECONDS:-30} s, beside what follows"
    zuvede_build fuzz
    mkdir -p build/fuzz/corpus
    build/fuzz/listing_fuzz -max_total_time="${ZUVEDE_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
        -artifact_prefix=build/fuzz/ -print_final_stats=0 \
        build/fuzz/corpus tests/fuzz/corpus </dev/null >/dev/null 2>build/fuzz/fuzz.log &
    fuzz_pid=$!
fi

echo "== Windows program and tests under Wine"
zuvede_build win32
if why=$(zuvede_no_32bit); then
    # What needs no Wine still runs: the package's check.
    cmake -DBUILD_DIR="$ZUVEDE_TOP/build/win32" -P tests/check_package.cmake
    echo "== NOT RUN: the Windows program's tests under Wine: $why." >&2
    echo "   The program and its tests are built and the package is checked; run this" >&2
    echo "   script on a machine that runs 32-bit programs to test the program itself." >&2
    fuzz_verdict
    exit 0
fi

# The Wine tests run side by side, each in one of several prefixes of its
# own (lib.sh, zuvede_prefix_up); CTest hands them out (scripts/wine-run.sh).
count=$(zuvede_prefix_count)
prefixes=$ZUVEDE_TOP/build/win32/prefixes
prefix_dirs=()
for ((i = 0; i < count; i++)); do
    prefix_dirs+=("$prefixes/$i")
done
# shellcheck disable=SC2317 # run by the trap
stop_all() {
    local dir
    [ -n "$fuzz_pid" ] && kill "$fuzz_pid" 2>/dev/null
    for dir in "${prefix_dirs[@]}"; do
        zuvede_prefix_down "$dir" &
    done
    wait
}
trap stop_all EXIT
# Ended from outside (Ctrl-C, a time-out), it still stops what it started.
trap 'exit 130' INT TERM
echo "== setting up $count Wine prefixes"
zuvede_slowfs_build
pids=()
for dir in "${prefix_dirs[@]}"; do
    zuvede_prefix_up "$dir" &
    pids+=($!)
done
failed=0
for ((i = 0; i < count; i++)); do
    if ! wait "${pids[$i]}" || [ ! -f "${prefix_dirs[$i]}/env" ]; then
        echo "Wine prefix $i did not come up:" >&2
        sed 's/^/  /' "${prefix_dirs[$i]}/up.log" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] || exit 1
zuvede_prefix_resources "$prefixes/resources.json" "$count"
# CTest itself reads the test programs' lists of tests in prefix 0.
# shellcheck source=/dev/null
source "${prefix_dirs[0]}/env"
export WINEARCH=${ZUVEDE_WINEARCH:-win64}
export WINEDEBUG=${WINEDEBUG:-fixme-all,err-all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if $serve; then
    echo "== $count Wine prefixes are up; in another shell, for example:"
    echo "   ctest --preset win32 -j $((count + 1)) -R Again"
    echo "   Press Enter here to stop them."
    read -r _ || true
    exit 0
fi
echo "== Wine tests in $count prefixes side by side"
rc=0
# shellcheck disable=SC2086 # CTEST_ARGS are words
ctest --preset win32 -j "$((count + 1))" ${CTEST_ARGS:-} || rc=$?
fuzz_verdict || rc=1
exit "$rc"
