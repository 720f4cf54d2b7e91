#!/usr/bin/env bash
# Builds TestQuillmere.exe and runs it under Wine.
# On your X display when DISPLAY is set; otherwise on a private Xvfb display,
# saving a screenshot of it and saying where. While one run's window is open,
# a second run brings that window to the front and ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLMERE_BUILD_DIR:-$root/build}/win64
workdir=${QUILLMERE_RUN_DIR:-$root/build/run}   # the state file Quillmere.xml goes here

"$root/tools/install-deps.sh"
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" >/dev/null
ninja -C "$build" --quiet TestQuillmere tray_host demo_icons

source "$root/tools/wine-session.sh"
# Texts as on the machines the program is made for: ANSI code page 936.
export LC_ALL=${QUILLMERE_LOCALE:-zh_CN.UTF-8}
export WINEPREFIX="$build/wineprefix"
winepath_of() { printf 'Z:%s' "${1//\//\\}"; }
# What the program's exit code 3 says: another copy ran, and is in front now.
another_copy_runs=3

# A run notes here its process, its display and the program's process.
running="$build/run.pid"
first_pid="" first_display="" first_program=""
[[ -f "$running" ]] && read -r first_pid first_display first_program <"$running" || true
if [[ -n "$first_pid" ]] && kill -0 "$first_pid" 2>/dev/null &&
    grep -q "run.sh" "/proc/$first_pid/cmdline" 2>/dev/null; then
    echo "TestQuillmere is already running from an earlier tools/run.sh (process $first_pid)."
    if [[ -n "$first_program" ]] && kill -0 "$first_program" 2>/dev/null; then
        # A second copy finds the first one's window, brings it forward and ends.
        status=0
        DISPLAY=$first_display timeout 30 "$build/wine_run.sh" "$build/TestQuillmere.exe" \
            >/dev/null 2>&1 </dev/null || status=$?
        if [[ $status -eq $another_copy_runs ]]; then
            echo "Its window is in front now${first_display:+ (display $first_display)}."
        else
            echo "Its window could not be brought forward (exit code $status)." >&2
        fi
    else
        echo "It is still starting; its window opens in a moment${first_display:+ on display $first_display}."
    fi
    exit 0
fi

pids=()
program=""
# The private display's number and process id are kept here (tests/gui/display.sh).
display_state="$build/run-display"
private_display=
cleanup() {
    local pid
    [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
    if [[ -n "$private_display" ]]; then "$root/tests/gui/display.sh" stop "$display_state"; fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # Our server goes by itself a second after the last program.
    wine_session_leave
    if [[ -f "$running" ]] && [[ $(cut -d' ' -f1 "$running") == "$$" ]]; then rm -f "$running"; fi
    return 0
}
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]] || ! xdpyinfo >/dev/null 2>&1; then
    private_display=1
    "$root/tests/gui/display.sh" start "$display_state" >/dev/null
    DISPLAY=$(cat "$display_state/display")
    export DISPLAY
    echo "No display: running on a private Xvfb display $DISPLAY"
fi
echo "$$ $DISPLAY" >"$running"

# The server stays a second after the last program, so that the script ends
# soon after the window closes.
wine_session_start "$build" 1
mkdir -p "$workdir"

# Wine draws its notification area without the toolbar the program reads, so
# a host of ours stands in for the shell's, and a few demo programs put their
# icons into it. On Windows the program reads the real shell.
wait_for_line() {   # FILE TEXT: waits up to 20 s for TEXT in FILE
    for _ in $(seq 200); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
    echo "gave up waiting for '$2' in $1" >&2
    return 1
}
demo="$workdir/demo"
mkdir -p "$demo"
rm -f "$demo"/*.log
"$build/wine_run.sh" "$build/tools/tray_host.exe" --log "$(winepath_of "$demo/host.log")" >/dev/null 2>&1 &
pids+=($!)
wait_for_line "$demo/host.log" ready
cp "$build/tools/demo_icons.exe" "$demo/BackupAgent.exe"
cp "$build/tools/demo_icons.exe" "$demo/NetHelper.exe"
"$build/wine_run.sh" "$demo/BackupAgent.exe" --log "$(winepath_of "$demo/backup.log")" \
    "Backup agent: last backup 10 minutes ago" "Backup agent: 2 files waiting" >/dev/null 2>&1 &
pids+=($!)
wait_for_line "$demo/backup.log" ready
# "网络连接正常" (network connection fine), written as UTF-16 escapes.
"$build/wine_run.sh" "$demo/NetHelper.exe" --log "$(winepath_of "$demo/net.log")" \
    '\u7f51\u7edc\u8fde\u63a5\u6b63\u5e38' >/dev/null 2>&1 &
pids+=($!)
wait_for_line "$demo/net.log" ready

cd "$workdir"
"$build/wine_run.sh" "$build/TestQuillmere.exe" &
program=$!
echo "$$ $DISPLAY $program" >"$running"
if [[ -z "$private_display" ]]; then
    status=0
    wait "$program" || status=$?
    program=""
    if [[ $status -eq $another_copy_runs ]]; then
        echo "TestQuillmere was already running in the Wine prefix $WINEPREFIX; its window is in front now."
    fi
else
    # The window is up once X knows it; then it has a moment to draw its rows.
    for _ in $(seq 200); do
        xdotool search --classname testquillmere.exe >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 3
    shot="$workdir/screenshot.png"
    import -window root "$shot"
    echo "Screenshot of the window: $shot"
fi
