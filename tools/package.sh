#!/usr/bin/env bash
# Makes the packages a Windows user installs, in build/dist/:
#   TestQuillmere-<version>-x64-setup.exe   the per-user installer (installer/)
#   TestQuillmere-<version>-portable.zip    both editions, TestQuillmere-x64.exe
#                                           and TestQuillmere-x86.exe, each with its
#                                           console companion (.com), and README.txt
# The version is project()'s in CMakeLists.txt. Builds what it needs in
# build/win64 and build/win32, configured as tools/test.sh configures them,
# and checks that the zip holds those five files and nothing else.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLMERE_BUILD_DIR:-$root/build}

"$root/tools/install-deps.sh"
source "$root/tools/build-dirs.sh"
configure_build win64
configure_build win32
ninja -C "$build/win64" --quiet TestQuillmere installer
ninja -C "$build/win32" --quiet TestQuillmere

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/win64/CMakeCache.txt")
setup=TestQuillmere-$version-x64-setup.exe
zip=TestQuillmere-$version-portable.zip
dist=$build/dist
rm -rf "$dist"
mkdir -p "$dist"
cp "$build/win64/dist/$setup" "$dist/"

# The zip's files lie at its top: Windows unpacks it into a folder of its name.
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
files=(TestQuillmere-x64.exe TestQuillmere-x64.com TestQuillmere-x86.exe TestQuillmere-x86.com README.txt)
cp "$build/win64/release/TestQuillmere-x64.exe" "$build/win64/release/TestQuillmere-x64.com" \
    "$build/win32/release/TestQuillmere-x86.exe" "$build/win32/release/TestQuillmere-x86.com" \
    "$build/win64/dist/README.txt" "$staging/"
(cd "$staging" && cmake -E tar cf "$dist/$zip" --format=zip "${files[@]}")

listed=$(cd "$staging" && cmake -E tar tf "$dist/$zip" | sort | tr '\n' ' ')
expected=$(printf '%s\n' "${files[@]}" | sort | tr '\n' ' ')
if [[ "$listed" != "$expected" ]]; then
    echo "$zip holds: $listed; expected: $expected" >&2
    exit 1
fi
echo "$dist/$setup"
echo "$dist/$zip"
