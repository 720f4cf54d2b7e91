# Shell functions to run a build's Windows programs under one Wine server.
# Source this file, then:
#   wine_session_start BUILD_DIR [SECONDS]
#                          creates the prefix if needed and starts a server
#                          that stays SECONDS (default 10) after the last
#                          program. When a server already runs for the prefix
#                          (other programs use it), that one serves these
#                          programs too: nothing waits for it, and the programs
#                          using it are named.
#   wine_session_stop      waits up to 30 s for our server to go, then stops
#                          it by its pid; leaves a shared one alone
#   wine_session_leave     leaves our server to go by itself, SECONDS after
#                          the last program, without waiting for it
#   wine_prefix_programs   the programs running in $WINEPREFIX besides Wine's
#                          own services, one "PID PATH" a line

wine_session_start() {
    local build=$1 persist=${2:-10}
    export WINEPREFIX="$build/wineprefix"
    WINE_SERVER_PID=
    if [[ ! -f "$WINEPREFIX/.prefix-ready" ]]; then
        # The first run creates the prefix; the server it started goes a few
        # seconds later, unless someone made the prefix at the same moment.
        "$build/wine_run.sh" cmd /c exit >/dev/null 2>&1 </dev/null
        timeout 10 /usr/lib/wine/wineserver64 -w 2>/dev/null || true
    fi
    /usr/lib/wine/wineserver64 -f -p"$persist" >/dev/null 2>&1 </dev/null &
    WINE_SERVER_PID=$!
    # A second server for a prefix ends at once: the first one serves.
    sleep 0.2
    if ! kill -0 "$WINE_SERVER_PID" 2>/dev/null; then
        WINE_SERVER_PID=
        local others
        others=$(wine_prefix_programs)
        if [[ -n "$others" ]]; then
            echo "Other programs use the Wine prefix $WINEPREFIX; these run beside them:" >&2
            sed 's/^/  process /' <<<"$others" >&2
        fi
    fi
    # Warm-up: Wine's own services start now, away from the test runner's output.
    "$build/wine_run.sh" cmd /c exit >/dev/null 2>&1 </dev/null
}

wine_session_stop() {
    [[ -n "${WINE_SERVER_PID:-}" ]] || return 0
    local i
    for ((i = 0; i < 300; i++)); do
        kill -0 "$WINE_SERVER_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill "$WINE_SERVER_PID" 2>/dev/null || true
    WINE_SERVER_PID=
}

wine_session_leave() {
    # Stopping the server by its pid would leave Wine's services behind.
    WINE_SERVER_PID=
}

wine_prefix_programs() {
    local file pid command
    # Every process whose environment names this prefix, in one pass.
    for file in $(grep -lzx "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${file#/proc/}
        pid=${pid%/environ}
        command=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || continue
        case "$command" in
            "" | *wineserver* | *'\windows\system32\'* | *'\windows\syswow64\'*) continue ;;
        esac
        echo "$pid ${command%% *}"
    done
}
