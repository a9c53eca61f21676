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
    [ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
    command -v i686-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-i686)
    command -v Xvfb >/dev/null || missing+=(xvfb)
    # Screenshots, for the demo only.
    if [ -n "${ZUVEDE_SCREENSHOTS:-}" ]; then
        command -v xwd >/dev/null || missing+=(x11-apps)
        { command -v convert >/dev/null && convert -version 2>/dev/null | grep -q ImageMagick; } ||
            missing+=(imagemagick)
    fi
    if ! command -v wine >/dev/null || ! dpkg -s wine32:i386 >/dev/null 2>&1; then
        missing+=(wine wine32:i386)
    fi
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
    local round
    for round in 1 2; do
        echo "Installing: ${missing[*]}"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
        mapfile -t missing < <(zuvede_packages)
        [ ${#missing[@]} -eq 0 ] && return 0
    done
    echo "Still not found after installing: ${missing[*]}" >&2
}

# Configures (once, with Ninja when there is one) and builds a preset.
zuvede_build() {
    local preset=$1
    local dir=$ZUVEDE_TOP/build/$preset
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        if command -v ninja >/dev/null; then
            cmake --preset "$preset" -G Ninja -S "$ZUVEDE_TOP" >/dev/null
        else
            cmake --preset "$preset" -S "$ZUVEDE_TOP" >/dev/null
        fi
    fi
    (cd "$ZUVEDE_TOP" && cmake --build --preset "$preset" -j "$(nproc)")
}

# The fixture drives of the tests and the demo, each a folder mapped to a letter.
ZUVEDE_TEST_DRIVES="a m n o p q r s t"

_zuvede_xvfb_pid=""
_zuvede_wine_prefix=""

zuvede_wine_stop() {
    if [ -n "$_zuvede_wine_prefix" ]; then
        WINEPREFIX=$_zuvede_wine_prefix wineserver -k 2>/dev/null || true
        _zuvede_wine_prefix=""
    fi
    if [ -n "$_zuvede_xvfb_pid" ]; then
        kill "$_zuvede_xvfb_pid" 2>/dev/null || true
        wait "$_zuvede_xvfb_pid" 2>/dev/null || true
        _zuvede_xvfb_pid=""
    fi
}

# Starts Xvfb on a free display and exports DISPLAY. Always a private one:
# on a desktop, its window manager and the mouse would move frames, focus and
# cursor under the tests. ZUVEDE_DISPLAY=keep uses the DISPLAY there is
# instead (when there is one); "own" as $1 starts one whatever is asked.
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

# A Wine prefix at $1, made anew unless $2 is "keep", with the drives
# "letter:dir" that follow mapped into it before its wineserver starts.
zuvede_wine_start() {
    local prefix=$1 keep=$2
    shift 2
    export WINEPREFIX=$prefix
    export WINEDEBUG=${WINEDEBUG:-fixme-all,err-all}
    # No Mono or Gecko installer dialogs in a fresh prefix.
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
    _zuvede_wine_prefix=$prefix
    # A server still running for this prefix (ours) would not see new drives.
    wineserver -k 2>/dev/null || true
    if [ "$keep" != keep ]; then
        rm -rf "$prefix"
    fi
    if [ ! -d "$prefix/dosdevices" ]; then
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
