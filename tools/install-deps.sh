#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need.
# Quick when everything is there already.
set -euo pipefail

packages=(
    cmake ninja-build g++ googletest                       # native build and tests
    clang libclang-rt-14-dev                               # fuzz targets (libFuzzer, sanitizers)
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix    # Windows builds
    gcc-mingw-w64-x86-64 gcc-mingw-w64-i686                # windres preprocesses with the plain gcc
    wine64 fonts-wine                                      # running the Windows programs
    xvfb x11-utils imagemagick xdotool fonts-wqy-microhei  # a display, screenshots, Chinese text
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
