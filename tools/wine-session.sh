# Shell functions to run a build's Windows programs under one Wine server.
# Source this file, then:
#   wine_session_start BUILD_DIR   creates the prefix if needed and starts a
#                                  server that stays for 10 s after the last program
#   wine_session_stop              waits for that server to go, or stops it by its pid

wine_session_start() {
    local build=$1
    export WINEPREFIX="$build/wineprefix"
    # The first run creates the prefix and lets its server go.
    "$build/wine_run.sh" cmd /c exit >/dev/null 2>&1 </dev/null
    /usr/lib/wine/wineserver64 -w
    /usr/lib/wine/wineserver64 -f -p10 >/dev/null 2>&1 </dev/null &
    WINE_SERVER_PID=$!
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
