#!/usr/bin/env bash
# Builds everything three ways (native, Windows x86_64, Windows i686), makes
# the packages (tools/package.sh) and runs every test: the core natively and
# under Wine, each under the ANSI code pages 936 and 1252, then the GUI tests
# under Wine on a private X display (the installer's among them); the fuzz
# targets replay their seed corpora and saved findings and explore for a
# fixed number of executions each (about 30 s in all).
# Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLMERE_BUILD_DIR:-$root/build}

"$root/tools/install-deps.sh"

source "$root/tools/build-dirs.sh"
for dir in native win64 win32; do
    configure_build "$dir"
done
for dir in native win64 win32; do
    echo "== building $dir"
    ninja -C "$build/$dir" --quiet
done

# The Windows tests below install and uninstall the installer (gui_installer).
echo "== packages"
"$root/tools/package.sh"

source "$root/tools/wine-session.sh"
trap wine_session_stop EXIT

status=0
echo "== native tests"
(cd "$build/native" && ctest --output-on-failure) || status=1

echo "== fuzz targets, a short fixed run each (tools/fuzz.sh SECONDS explores longer)"
"$root/tools/fuzz.sh" short || status=1

echo "== Windows tests under Wine"
wine_session_start "$build/win64"
(cd "$build/win64" && ctest --output-on-failure) || status=1

exit $status
