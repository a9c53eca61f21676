#!/usr/bin/env bash
# Runs a Windows program of the tests under Wine: CTest's launcher for them
# (CMAKE_CROSSCOMPILING_EMULATOR). A test runs in the Wine prefix that CTest
# gave it (resource "wine", see scripts/test.sh), with that prefix's display,
# drives and slow drive; anything else (CTest reading a program's list of
# tests) runs in prefix 0. Without prefixes set up, the program runs in the
# environment it is given.
set -euo pipefail

program=$1
# The prefixes lie in the build tree, beside the folder of the test programs.
prefixes=$(cd "$(dirname "$program")/.." && pwd)/prefixes
prefix=0
given=false
if [ "${CTEST_RESOURCE_GROUP_COUNT:-0}" -gt 0 ]; then
    # "id:3,slots:1"
    spec=${CTEST_RESOURCE_GROUP_0_WINE:-}
    prefix=${spec#id:}
    prefix=${prefix%%,*}
    given=true
fi
env_file=$prefixes/$prefix/env
if [ -f "$env_file" ]; then
    # shellcheck source=/dev/null
    source "$env_file"
elif $given; then
    echo "wine-run: Wine prefix $prefix is not set up ($env_file is missing):" >&2
    echo "  run scripts/test.sh, or scripts/test.sh --serve and then ctest" >&2
    exit 1
fi
exec wine "$@"
