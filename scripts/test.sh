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
# What does not wait on another step runs beside the others: the Wine prefix
# that the test prefixes are copied from is made while the checks and the
# builds run, and the native core's build, tests and fuzzing run beside the
# Windows build and the Wine tests; their output follows the Wine tests'.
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

prefixes=$ZUVEDE_TOP/build/win32/prefixes
prefix_dirs=()
# A step that runs beside the others, in a process group of its own that
# stop_all ends with whatever the step started; its pid in beside_pid.
beside() {
    set -m
    "$@" &
    beside_pid=$!
    set +m
}
template_pid=""
native_pid=""
# shellcheck disable=SC2317 # run by the trap
stop_all() {
    local pid dir
    for pid in $template_pid $native_pid; do
        kill -- "-$pid" 2>/dev/null || true
    done
    [ -z "$template_pid" ] || WINEPREFIX=$prefixes/template wineserver -k 2>/dev/null || true
    for dir in "${prefix_dirs[@]}"; do
        zuvede_prefix_down "$dir" &
    done
    wait
}
trap stop_all EXIT
# Ended from outside (Ctrl-C, a time-out), it still stops what it started.
trap 'exit 130' INT TERM

wine=true
why=""
if why=$(zuvede_no_32bit); then
    wine=false
fi
if $wine; then
    mkdir -p "$prefixes"
    beside zuvede_wine_template "$prefixes/template" >"$prefixes/template.log" 2>&1
    template_pid=$beside_pid
fi

# The native core: its build, its tests with the sanitizers, and the fuzzer
# over the listing reader. Its builds yield the processor to the Windows
# build and the Wine tests; its tests and the fuzzer do not, so that the
# fuzzer's time is its own.
# shellcheck disable=SC2317 # run by beside
native_steps() {
    echo "== core, natively with AddressSanitizer and UBSan"
    ZUVEDE_NICE=10 zuvede_build native
    # CTEST_ARGS (for example '-R ReadListing') narrows both runs to some tests.
    # shellcheck disable=SC2086 # CTEST_ARGS are words
    ctest --preset native -j "$(nproc)" ${CTEST_ARGS:-}

    echo "== fuzzing the listing reader for ${ZUVEDE_FUZZ_SECONDS:-30} s"
    ZUVEDE_NICE=10 zuvede_build fuzz
    mkdir -p build/fuzz/corpus
    local rc=0
    build/fuzz/listing_fuzz -max_total_time="${ZUVEDE_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
        -artifact_prefix=build/fuzz/ -print_final_stats=0 \
        build/fuzz/corpus tests/fuzz/corpus </dev/null >/dev/null 2>build/fuzz/fuzz.log || rc=$?
    if [ "$rc" -ne 0 ]; then
        tail -40 build/fuzz/fuzz.log
        echo "fuzzing the listing reader failed ($rc): a fault, or see build/fuzz/fuzz.log" >&2
        return 1
    fi
    echo "== fuzzing the listing reader: $(tail -1 build/fuzz/fuzz.log)"
}

# The native steps' verdict, their output first.
native_verdict() {
    [ -n "$native_pid" ] || return 0
    local rc=0
    wait "$native_pid" || rc=$?
    native_pid=""
    cat build/native-steps.log
    if [ "$rc" -ne 0 ]; then
        echo "the native core's build, tests or fuzzing failed ($rc): see above" >&2
        return 1
    fi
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

    echo "== core natively and the fuzzer, beside what follows (build/native-steps.log)"
    mkdir -p build
    beside native_steps >build/native-steps.log 2>&1
    native_pid=$beside_pid
fi

echo "== Windows program and tests under Wine"
zuvede_build win32
if ! $wine; then
    # What needs no Wine still runs: the package's check.
    cmake -DBUILD_DIR="$ZUVEDE_TOP/build/win32" -P tests/check_package.cmake
    echo "== NOT RUN: the Windows program's tests under Wine: $why." >&2
    echo "   The program and its tests are built and the package is checked; run this" >&2
    echo "   script on a machine that runs 32-bit programs to test the program itself." >&2
    native_verdict
    exit 0
fi

# The Wine tests run side by side, each in one of several prefixes of its
# own (lib.sh, zuvede_prefix_up), copies of one made beside the builds; CTest
# hands them out (scripts/wine-run.sh).
count=$(zuvede_prefix_count)
for ((i = 0; i < count; i++)); do
    prefix_dirs+=("$prefixes/$i")
done
echo "== setting up $count Wine prefixes"
zuvede_slowfs_build
template_rc=0
wait "$template_pid" || template_rc=$?
template_pid=""
if [ "$template_rc" -ne 0 ]; then
    echo "The Wine prefix to copy did not come up:" >&2
    sed 's/^/  /' "$prefixes/template.log" >&2
    exit 1
fi
export ZUVEDE_WINE_TEMPLATE=$prefixes/template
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
native_verdict || rc=1
exit "$rc"
