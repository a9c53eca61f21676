# shellcheck shell=bash
# Shared by the project's scripts: packages, builds, and a private Wine.
# Sourced, not run.

ZUVEDE_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Debian packages the build and the tests need, by the command each brings.
zuvede_packages() {
    local missing=()
    command -v cmake >/dev/null || missing+=(cmake)
    command -v ninja >/dev/null || missing+=(ninja-build)
    command -v g++ >/dev/null || missing+=(g++)
    command -v clang++ >/dev/null || missing+=(clang)
    # The fuzzer's runtime comes with libclang-rt-VERSION-dev, which clang
    # only recommends; VERSION is the major version of the clang there is.
    if command -v clang++ >/dev/null &&
        ! compgen -G "$(clang++ -print-runtime-dir)/libclang_rt.fuzzer*.a" >/dev/null; then
        missing+=("libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev")
    fi
    command -v cppcheck >/dev/null || missing+=(cppcheck)
    command -v shellcheck >/dev/null || missing+=(shellcheck)
    command -v clang-format >/dev/null || missing+=(clang-format)
    [ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
    command -v i686-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-i686)
    command -v Xvfb >/dev/null || missing+=(xvfb)
    # The demo's German locale, made with localedef from these sources.
    [ -f /usr/share/i18n/locales/de_DE ] || missing+=(locales)
    # Screenshots, for the demo only.
    if [ -n "${ZUVEDE_SCREENSHOTS:-}" ]; then
        command -v xwd >/dev/null || missing+=(x11-apps)
        { command -v convert >/dev/null && convert -version 2>/dev/null | grep -q ImageMagick; } ||
            missing+=(imagemagick)
    fi
    # The 32-bit program runs in a 64-bit prefix (WoW64) by default; the
    # 32-bit loader stays for ZUVEDE_WINEARCH=win32.
    if ! command -v wine >/dev/null || ! dpkg -s wine32:i386 >/dev/null 2>&1 ||
        ! dpkg -s wine64 >/dev/null 2>&1; then
        missing+=(wine wine32:i386 wine64)
    fi
    # The slow drive (fixtures/slowfs.c), a FUSE 3 file system built natively.
    command -v gcc >/dev/null || missing+=(gcc)
    command -v pkg-config >/dev/null || missing+=(pkg-config)
    command -v fusermount3 >/dev/null || missing+=(fuse3)
    [ -f /usr/include/fuse3/fuse.h ] || missing+=(libfuse3-dev)
    if [ ${#missing[@]} -gt 0 ]; then
        printf '%s\n' "${missing[@]}"
    fi
}

# Installs what is missing when run as root; otherwise names the command and
# stops. A second round installs what only the first made known: the
# fuzzer's runtime for the version of a clang that came in the first.
zuvede_install() {
    local missing
    mapfile -t missing < <(zuvede_packages)
    [ ${#missing[@]} -eq 0 ] && return 0
    local cmd="dpkg --add-architecture i386 && apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    if [[ " ${missing[*]} " == *" clang "* ]]; then
        cmd+=" && apt-get install -y --no-install-recommends libclang-rt-\$(clang++ -dumpversion | cut -d. -f1)-dev"
    fi
    if [ "$(id -u)" != 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo sh -c '$cmd'" >&2
        exit 1
    fi
    dpkg --add-architecture i386
    apt-get update -qq
    for _ in 1 2; do
        echo "Installing: ${missing[*]}"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
        mapfile -t missing < <(zuvede_packages)
        [ ${#missing[@]} -eq 0 ] && return 0
    done
    echo "Still not found after installing: ${missing[*]}" >&2
}

# Why this machine cannot run the 32-bit program under Wine, printed, or
# nothing (and false) when it can. Wine runs a 32-bit program's code on the
# processor itself, in the processor's 32-bit mode; some virtual machines'
# kernels have no such mode and refuse every 32-bit Linux program ("Exec
# format error"), Wine's own 32-bit loader among them. An emulator
# registered for such programs (qemu-i386) starts them, but each Wine
# process then takes about a minute to start: far beyond the tests' waits.
zuvede_no_32bit() {
    local loader=/lib/ld-linux.so.2 entry
    for entry in /proc/sys/fs/binfmt_misc/*; do
        if [ -f "$entry" ] && grep -qx enabled "$entry" 2>/dev/null &&
            grep -q '^interpreter .*qemu-i386' "$entry" 2>/dev/null; then
            echo "32-bit programs run here only through the emulator $(sed -n 's/^interpreter //p' "$entry")"
            return 0
        fi
    done
    # Without the loader the Wine steps themselves say what is missing.
    [ -x "$loader" ] || return 1
    local rc=0
    "$loader" --version >/dev/null 2>&1 || rc=$?
    if [ "$rc" -eq 126 ]; then
        echo "this machine's kernel does not run 32-bit programs ($loader: Exec format error)"
        return 0
    fi
    return 1
}

# Runs what follows in the German locale, de_DE.UTF-8, and makes it where
# the system has none (as root; otherwise it says how and goes on as it is).
# Wine takes its language from the locale's name even where the locale is
# missing, but then it cannot write a file name with an umlaut; and it does
# not hand LOCPATH on to the programs it starts, so the locale must be the
# system's.
zuvede_german_locale() {
    if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
        if [ "$(id -u)" != 0 ]; then
            echo "No German locale: the system's own texts stay English. Make it with:" >&2
            echo "  sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8" >&2
            return 0
        fi
        localedef -i de_DE -f UTF-8 de_DE.UTF-8
    fi
    export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
}

# Configures (once, with Ninja when there is one) and builds a preset. A
# warning fails the build of the project's own code (ZUVEDE_WERROR=OFF
# before a script lets it pass). ZUVEDE_NICE (0 unless given) is the build's
# niceness, for one that yields the processor to others.
zuvede_build() {
    local preset=$1
    local dir=$ZUVEDE_TOP/build/$preset
    local werror=-DZUVEDE_WERROR=${ZUVEDE_WERROR:-ON}
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        if command -v ninja >/dev/null; then
            cmake --preset "$preset" -G Ninja -S "$ZUVEDE_TOP" "$werror" >/dev/null
        else
            cmake --preset "$preset" -S "$ZUVEDE_TOP" "$werror" >/dev/null
        fi
    elif ! grep -qx "ZUVEDE_WERROR:BOOL=${ZUVEDE_WERROR:-ON}" "$dir/CMakeCache.txt"; then
        cmake "$werror" "$dir" >/dev/null
    fi
    (cd "$ZUVEDE_TOP" && nice -n "${ZUVEDE_NICE:-0}" cmake --build --preset "$preset" -j "$(nproc)")
}

# The fixture drives of the tests and the demo, each a folder mapped to a letter.
ZUVEDE_TEST_DRIVES="a m n o p q r s t"

_zuvede_xvfb_pid=""
_zuvede_wine_prefix=""

zuvede_wine_stop() {
    if [ -n "$_zuvede_wine_prefix" ]; then
        WINEPREFIX=$_zuvede_wine_prefix wineserver -k 2>/dev/null || true
        # Its processes are gone before the slow drive is unmounted.
        WINEPREFIX=$_zuvede_wine_prefix wineserver -w 2>/dev/null || true
        _zuvede_wine_prefix=""
    fi
    zuvede_slowfs_unmount
    if [ -n "$_zuvede_xvfb_pid" ]; then
        kill "$_zuvede_xvfb_pid" 2>/dev/null || true
        wait "$_zuvede_xvfb_pid" 2>/dev/null || true
        _zuvede_xvfb_pid=""
    fi
}

# Starts Xvfb on a free display and exports DISPLAY. Always a private one:
# on a desktop, its window manager and the mouse would move frames, focus and
# cursor under the tests. ZUVEDE_DISPLAY=keep uses the DISPLAY there is
# instead (when there is one), unless $1 is "own" rather than "any".
# ZUVEDE_SCREEN_SIZE (WIDTHxHEIGHT) sets its size, 1024x768 unless given.
zuvede_display() {
    if [ "${ZUVEDE_DISPLAY:-}" = keep ] && [ -n "${DISPLAY:-}" ] && [ "${1:-}" != own ]; then
        return 0
    fi
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${ZUVEDE_SCREEN_SIZE:-1024x768}x24" -nolisten tcp 3>"$fifo" \
        >/dev/null 2>&1 &
    _zuvede_xvfb_pid=$!
    local display=""
    # Xvfb writes its display number once it takes connections.
    read -r display <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$display" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$display"
}

# The environment of Wine prefix $1: WINEPREFIX, and WINEARCH from
# ZUVEDE_WINEARCH (win64 unless given), exported with the quiet debug
# channels and no Mono or Gecko installer dialogs.
zuvede_wine_env() {
    local arch=${ZUVEDE_WINEARCH:-win64}
    if [ "$arch" != win64 ] && [ "$arch" != win32 ]; then
        echo "ZUVEDE_WINEARCH is win64 or win32, not $arch" >&2
        return 1
    fi
    export WINEARCH=$arch
    export WINEPREFIX=$1
    export WINEDEBUG=${WINEDEBUG:-fixme-all,err-all}
    # No Mono or Gecko installer dialogs in a fresh prefix.
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
}

# A Wine prefix at $1, made anew, its server ended: the one that
# zuvede_wine_start copies where ZUVEDE_WINE_TEMPLATE names it. Making a
# prefix takes wineboot some seconds of the processor; a copy takes none.
zuvede_wine_template() {
    zuvede_wine_env "$1" || return 1
    wineserver -k 2>/dev/null || true
    rm -rf "$1"
    mkdir -p "$1"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    [ -d "$1/dosdevices" ]
}

# Copies the Wine prefix $1 (one with no server running) to $2: the system's
# programs and libraries (a gigabyte, which Wine only reads) as hard links,
# everything else, the registry and the settings among it, as files of its own.
zuvede_wine_copy() {
    local from=$1 to=$2 file
    mkdir -p "$to"
    cp -al "$from/." "$to/"
    # Debian's Wine keeps the name of the prefix's server folder in it: the
    # copy makes its own.
    rm -f "$to/wineserver"
    find "$to" -type f ! \( -name '*.dll' -o -name '*.exe' -o -name '*.drv' -o -name '*.sys' \
        -o -name '*.nls' -o -name '*.ocx' -o -name '*.cpl' -o -name '*.acm' -o -name '*.tlb' \
        -o -name '*.vxd' -o -name '*.ax' -o -name '*.com' \) -print0 |
        while IFS= read -r -d '' file; do
            cp -p "$file" "$file.copy"
            mv -f "$file.copy" "$file"
        done
}

# A Wine prefix at $1, made anew unless $2 is "keep" (a copy of
# ZUVEDE_WINE_TEMPLATE where that is set), with the drives "letter:dir" that
# follow mapped into it before its wineserver starts. It is a 64-bit prefix,
# where the 32-bit program runs as on 64-bit Windows, unless
# ZUVEDE_WINEARCH=win32 asks for a 32-bit one; a kept prefix of the other
# kind is made anew.
zuvede_wine_start() {
    local prefix=$1 keep=$2
    shift 2
    zuvede_wine_env "$prefix" || return 1
    local arch=$WINEARCH
    _zuvede_wine_prefix=$prefix
    # A server still running for this prefix (ours) would not see new drives.
    wineserver -k 2>/dev/null || true
    if [ "$keep" != keep ] ||
        { [ -f "$prefix/system.reg" ] && ! grep -qx "#arch=$arch" "$prefix/system.reg"; }; then
        rm -rf "$prefix"
    fi
    if [ ! -d "$prefix/dosdevices" ] && [ -n "${ZUVEDE_WINE_TEMPLATE:-}" ]; then
        zuvede_wine_copy "$ZUVEDE_WINE_TEMPLATE" "$prefix"
    elif [ ! -d "$prefix/dosdevices" ]; then
        mkdir -p "$prefix"
        wineboot -i >/dev/null 2>&1
    fi
    wineserver -w
    local map letter dir
    for map in "$@"; do
        letter=${map%%:*}
        dir=${map#*:}
        # "letter:!dir": a drive whose folder is missing, like a drive that is not ready.
        if [ "${dir:0:1}" = "!" ]; then
            dir=${dir:1}
        else
            mkdir -p "$dir"
        fi
        ln -sfn "$dir" "$prefix/dosdevices/$letter:"
    done
    # Drive letters are read when the wineserver starts: start it now, and
    # keep it running so that every test's start is quick.
    wineserver -p
}

# A program that crashes ends at once with a backtrace on its error output,
# rather than waiting in Wine's crash dialog until a test's time-out.
zuvede_wine_no_crash_dialog() {
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        </dev/null >/dev/null 2>&1
}

# Keeps one idle Wine process with a window running while tests run. Wine's
# service processes and its desktop start with the first process (and the
# first window) of a session and inherit its output; started here, they hold
# /dev/null rather than the pipe of a test runner that would wait for them.
# $1 is the probe child of the fixtures; it writes a file in the prefix once
# its window exists, and this waits for that file, at most
# ZUVEDE_WINE_START_SECONDS (60) seconds.
zuvede_wine_keep_alive() {
    local ready=$_zuvede_wine_prefix/keep-alive.ready
    local seconds=${ZUVEDE_WINE_START_SECONDS:-60}
    rm -f "$ready"
    # The prefix's drive Z: is the root of the file system.
    wine "$1" window "ready=Z:${ready//\//\\}" sleep=86400000 </dev/null >/dev/null 2>&1 &
    local pid=$! tenths=0
    while [ ! -f "$ready" ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "The keep-alive Wine process ended before its window came up." >&2
            return 1
        fi
        if [ "$tenths" -ge $((seconds * 10)) ]; then
            echo "The keep-alive Wine process had no window after $seconds s." >&2
            return 1
        fi
        sleep 0.1
        tenths=$((tenths + 1))
    done
}

# The Wine prefixes the tests run in side by side. Each is a folder of its
# own under build/win32/prefixes/ID with its wineserver, Xvfb display,
# fixture drives and slow drive; CTest hands each Wine test one of them
# (scripts/wine-run.sh). A prefix holds one test at a time, since its tests
# share its drives.

# How many: ZUVEDE_PREFIXES when set. Else as many as the waiting tests
# fill: a Wine test mostly waits (for Wine's process starts, the program's
# windows, the slow drive) and takes about a quarter of a core: four a core,
# at most 12 (past that the longest tests alone set the time) and as many as
# the free memory holds at 512 MB each, but at least 4.
zuvede_prefix_count() {
    local n=${ZUVEDE_PREFIXES:-}
    # Two prefixes on one display would take the focus from each other.
    if [ "${ZUVEDE_DISPLAY:-}" = keep ] && [ -n "${DISPLAY:-}" ]; then
        n=1
    fi
    if [ -z "$n" ]; then
        n=$(($(nproc) * 4))
        [ "$n" -gt 12 ] && n=12
        local memory
        memory=$(awk '/^MemAvailable:/ { print int($2 / 524288) }' /proc/meminfo 2>/dev/null) ||
            memory=""
        [ -n "$memory" ] && [ "$n" -gt "$memory" ] && n=$memory
        [ "$n" -lt 4 ] && n=4
    fi
    echo "$n"
}

# The resource file that tells CTest which prefixes there are ($1 of them).
zuvede_prefix_resources() {
    local file=$1 count=$2 i sep=""
    {
        printf '{"version": {"major": 1, "minor": 0}, "local": [{"wine": ['
        for ((i = 0; i < count; i++)); do
            printf '%s{"id": "%d", "slots": 1}' "$sep" "$i"
            sep=", "
        done
        printf ']}]}\n'
    } >"$file.new"
    mv "$file.new" "$file"
}

# Sets up prefix folder $1 and leaves it running: its display, slow drive,
# Wine prefix with the fixture drives, wineserver and keep-alive process.
# Writes $1/env, the variables a test of the prefix runs with, and $1/pids,
# what zuvede_prefix_down stops. Runs in a subshell of its own, so that
# several come up at once; the processes it starts outlive it. Its output is
# in $1/up.log.
zuvede_prefix_up() {
    local dir=$1
    mkdir -p "$dir"
    rm -f "$dir/env" "$dir/pids"
    (
        set -euo pipefail
        # Whatever fails, what came up is written down for zuvede_prefix_down.
        # shellcheck disable=SC2064 # the folder as it is now
        trap "zuvede_prefix_pids $(printf %q "$dir")" EXIT
        zuvede_display any
        local drives=() letter
        for letter in $ZUVEDE_TEST_DRIVES; do
            rm -rf "$dir/drives/$letter"
            drives+=("$letter:$dir/drives/$letter")
        done
        drives+=("u:!$dir/drives/not-ready")
        # V: the slow drive, empty, delay 0; W: its backing folder. The tests
        # set the delay through ZUVEDE_SLOW_DELAY_FILE.
        zuvede_slowfs_mount "$dir/slowdrive"
        drives+=("${zuvede_slow_drives[@]}")
        zuvede_wine_start "$dir/wine" new "${drives[@]}"
        zuvede_wine_keep_alive "$ZUVEDE_TOP/build/win32/fixtures/childprobe.exe"
        zuvede_wine_no_crash_dialog
        {
            printf 'export WINEPREFIX=%q\n' "$WINEPREFIX"
            printf 'export DISPLAY=%q\n' "$DISPLAY"
            printf 'export ZUVEDE_SLOW_DELAY_FILE=%q\n' "$ZUVEDE_SLOW_DELAY_FILE"
        } >"$dir/env.new"
        mv "$dir/env.new" "$dir/env"
    ) </dev/null >"$dir/up.log" 2>&1
}

# Writes what a prefix's set-up started (in its subshell) to $1/pids.
zuvede_prefix_pids() {
    {
        printf '_zuvede_xvfb_pid=%q\n' "$_zuvede_xvfb_pid"
        printf '_zuvede_wine_prefix=%q\n' "$_zuvede_wine_prefix"
        printf '_zuvede_slowfs_pid=%q\n' "$_zuvede_slowfs_pid"
        printf '_zuvede_slowfs_mnt=%q\n' "$_zuvede_slowfs_mnt"
    } >"$1/pids"
}

# Stops what zuvede_prefix_up started for $1.
zuvede_prefix_down() {
    [ -f "$1/pids" ] || return 0
    (
        # shellcheck source=/dev/null
        source "$1/pids"
        zuvede_wine_stop
    )
    rm -f "$1/pids" "$1/env"
}

# The slow drive: fixtures/slowfs.c, a FUSE file system that passes a backing
# folder through and waits on every look-up for the milliseconds its delay
# file holds (the root and its .windows-label and .windows-serial, which Wine
# reads at each process start, answer at once). Built natively, not in the
# Windows build.
ZUVEDE_SLOWFS=$ZUVEDE_TOP/build/slowfs/slowfs

zuvede_slowfs_build() {
    local source=$ZUVEDE_TOP/fixtures/slowfs.c
    if [ -x "$ZUVEDE_SLOWFS" ] && [ "$ZUVEDE_SLOWFS" -nt "$source" ]; then
        return 0
    fi
    mkdir -p "$(dirname "$ZUVEDE_SLOWFS")"
    local flags
    flags=$(pkg-config --cflags --libs fuse3)
    # shellcheck disable=SC2086 # the flags are words
    gcc -O2 -Wall -Wextra -Werror -o "$ZUVEDE_SLOWFS.new" "$source" $flags
    mv "$ZUVEDE_SLOWFS.new" "$ZUVEDE_SLOWFS"
}

_zuvede_slowfs_pid=""
_zuvede_slowfs_mnt=""

# Mounts the slow drive under folder $1: the file system at $1/mnt over the
# backing folder $1/backing (emptied), with the delay file $1/delay (0 ms).
# Sets zuvede_slow_drives to the drive maps for zuvede_wine_start, V: the
# slow drive and W: its backing folder, fast, and exports
# ZUVEDE_SLOW_DELAY_FILE, the delay file's Windows path (Z: is the root).
# Fails, saying why, when the file system does not come up.
zuvede_slowfs_mount() {
    local dir=$1
    zuvede_slowfs_build
    if [ ! -c /dev/fuse ]; then
        echo "slow drive: there is no /dev/fuse" >&2
        return 1
    fi
    # A mount that a killed run left behind.
    if findmnt -rn -M "$dir/mnt" >/dev/null 2>&1; then
        fusermount3 -u -z "$dir/mnt" 2>/dev/null || umount -l "$dir/mnt" 2>/dev/null || true
    fi
    if findmnt -rn -M "$dir/mnt" >/dev/null 2>&1; then
        echo "slow drive: $dir/mnt is still mounted and cannot be unmounted" >&2
        return 1
    fi
    rm -rf "$dir/backing"
    mkdir -p "$dir/backing" "$dir/mnt"
    echo 0 >"$dir/delay"
    "$ZUVEDE_SLOWFS" "$dir/backing" "$dir/mnt" "$dir/delay" </dev/null >"$dir/slowfs.log" 2>&1 &
    _zuvede_slowfs_pid=$!
    _zuvede_slowfs_mnt=$dir/mnt
    local tenths=0
    until findmnt -rn -M "$dir/mnt" >/dev/null 2>&1 && stat "$dir/mnt/." >/dev/null 2>&1; do
        if ! kill -0 "$_zuvede_slowfs_pid" 2>/dev/null; then
            local rc=0
            wait "$_zuvede_slowfs_pid" || rc=$?
            _zuvede_slowfs_pid=""
            echo "slow drive: slowfs ended with $rc before the mount came up:" >&2
            sed 's/^/  /' "$dir/slowfs.log" >&2
            return 1
        fi
        if [ "$tenths" -ge 100 ]; then
            echo "slow drive: $dir/mnt not mounted after 10 s" >&2
            sed 's/^/  /' "$dir/slowfs.log" >&2
            return 1
        fi
        sleep 0.1
        tenths=$((tenths + 1))
    done
    zuvede_slow_drives=("v:$dir/mnt" "w:$dir/backing")
    export ZUVEDE_SLOW_DELAY_FILE="Z:${dir//\//\\}\\delay"
}

# Unmounts the slow drive mounted by zuvede_slowfs_mount and waits for its
# file system's end (a busy mount is detached and the process ended after 10 s).
zuvede_slowfs_unmount() {
    [ -n "$_zuvede_slowfs_pid" ] || return 0
    if ! fusermount3 -u "$_zuvede_slowfs_mnt" 2>/dev/null; then
        fusermount3 -u -z "$_zuvede_slowfs_mnt" 2>/dev/null || true
    fi
    local tenths=0
    while kill -0 "$_zuvede_slowfs_pid" 2>/dev/null && [ "$tenths" -lt 100 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    kill "$_zuvede_slowfs_pid" 2>/dev/null || true
    wait "$_zuvede_slowfs_pid" 2>/dev/null || true
    _zuvede_slowfs_pid=""
}
