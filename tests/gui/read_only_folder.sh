#!/bin/sh
# Runs a test with a folder that truly refuses writes: a small file system of
# its own, mounted read-only (file modes do not stop root, who runs the tests).
# The test makes it writable by creating the file DIR.writable beside it.
#   read_only_folder.sh DIR CMD...   runs CMD with QUILLMERE_READ_ONLY_FOLDER=DIR
# Without the right to mount, the test is skipped (exit code 77).
set -eu
dir=$1
shift
mkdir -p "$dir"
rm -f "$dir.writable"
if ! mount -t tmpfs -o size=4m tmpfs "$dir" 2>/dev/null; then
    echo "cannot mount a file system here: skipped"
    exit 77
fi
mount -o remount,ro "$dir"
(
    while [ ! -e "$dir.writable" ]; do sleep 0.1; done
    mount -o remount,rw "$dir"
) &
watcher=$!
status=0
QUILLMERE_READ_ONLY_FOLDER=$dir "$@" || status=$?
kill "$watcher" 2>/dev/null || true
umount "$dir" 2>/dev/null || umount -l "$dir"
rm -f "$dir.writable"
exit $status
