#!/bin/sh
# Starts or stops a private X display: the GUI tests' and, when there is no
# display, tools/run.sh's.
#   display.sh start STATE_DIR   starts Xvfb on a free display number, records
#                                its number and process id in STATE_DIR
#   display.sh stop STATE_DIR    stops that Xvfb by its process id
set -eu
action=$1
state=$2
mkdir -p "$state"
case "$action" in
start)
    if [ -f "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null; then
        exit 0
    fi
    n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    echo ":$n" >"$state/display"
    i=0
    until [ -e "/tmp/.X11-unix/X$n" ]; do
        i=$((i + 1))
        if [ $i -gt 100 ] || ! kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null; then
            echo "Xvfb did not start on :$n" >&2
            cat "$state/xvfb.log" >&2
            exit 1
        fi
        sleep 0.1
    done
    echo "Xvfb :$n, process $(cat "$state/xvfb.pid")"
    ;;
stop)
    if [ -f "$state/xvfb.pid" ]; then
        pid=$(cat "$state/xvfb.pid")
        kill "$pid" 2>/dev/null || true
        i=0
        while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$state/xvfb.pid"
    fi
    ;;
*)
    echo "usage: display.sh start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
