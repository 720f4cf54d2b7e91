#!/bin/sh
# Runs a command on the GUI tests' X display: with_display.sh STATE_DIR CMD...
set -eu
state=$1
shift
DISPLAY=$(cat "$state/display")
export DISPLAY
exec "$@"
