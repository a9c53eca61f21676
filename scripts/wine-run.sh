#!/usr/bin/env bash
# Runs a Windows program of the tests under Wine: CTest's launcher for them
# (CMAKE_CROSSCOMPILING_EMULATOR). A test that CTest gave a Wine prefix
# (resource "wine", see scripts/test.sh) runs in that prefix, with its
# display and drives; anything else (CTest reading a program's list of
# tests, a run without the resource file) runs in the environment it is
# given.
set -euo pipefail

program=$1
prefix=""
if [ "${CTEST_RESOURCE_GROUP_COUNT:-0}" -gt 0 ]; then
    # "id:3,slots:1"
    spec=${CTEST_RESOURCE_GROUP_0_WINE:-}
    prefix=${spec#id:}
    prefix=${prefix%%,*}
fi
if [ -n "$prefix" ]; then
    # The prefixes lie in the build tree, beside the folder of the tests.
    env_file=$(cd "$(dirname "$program")/.." && pwd)/prefixes/$prefix/env
    if [ ! -f "$env_file" ]; then
        echo "wine-run: Wine prefix $prefix is not set up ($env_file); run scripts/test.sh" >&2
        exit 1
    fi
    # shellcheck source=/dev/null
    source "$env_file"
fi
exec wine "$@"
