#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need, and
# makes the locales the programs run under. Quick when everything is there already.
set -euo pipefail

packages=(
    cmake ninja-build g++ googletest libgtest-dev          # native build and tests
    clang libclang-rt-14-dev                               # fuzz targets (libFuzzer, sanitizers)
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix    # Windows builds
    gcc-mingw-w64-x86-64 gcc-mingw-w64-i686                # windres preprocesses with the plain gcc
    wine64 fonts-wine                                      # running the Windows programs
    xvfb x11-utils imagemagick xdotool fonts-wqy-microhei  # a display, screenshots, Chinese text
    locales                                                # zh_CN.UTF-8 and en_US.UTF-8
    nsis                                                   # the per-user installer (makensis)
)
# zh_CN.UTF-8 gives the programs code page 936; without it generated Wine also
# garbles non-ASCII file names and cannot start a program from such a folder.
# en_US.UTF-8 gives code page 1252 to the tests that need it.
locales=(zh_CN.UTF-8 en_US.UTF-8)

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"

# One query for all: a package that is not installed has no such line.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | sed -n 's/ install ok installed$//p' || true)
missing=()
for package in "${packages[@]}"; do
    [[ $'\n'$installed$'\n' == *$'\n'$package$'\n'* ]] || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# `locale -a` lists zh_CN.UTF-8 as zh_CN.utf8.
have=$(LC_ALL=C locale -a 2>/dev/null || true)
generate=()
for name in "${locales[@]}"; do
    [[ $'\n'$have$'\n' == *$'\n'${name%.UTF-8}.utf8$'\n'* ]] || generate+=("$name")
done
if [[ ${#generate[@]} -gt 0 ]]; then
    echo "Generating locales: ${generate[*]}"
    for name in "${generate[@]}"; do
        # Uncomments the line if /etc/locale.gen has it, adds it otherwise.
        if grep -Eq "^# *$name UTF-8" /etc/locale.gen 2>/dev/null; then
            $sudo sed -i -E "s/^# *($name UTF-8)/\1/" /etc/locale.gen
        elif ! grep -q "^$name UTF-8" /etc/locale.gen 2>/dev/null; then
            echo "$name UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
        fi
    done
    $sudo locale-gen >/dev/null
fi
