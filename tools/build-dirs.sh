# The build directories of tools/test.sh and tools/package.sh, configured the
# same way by both. Source this file with root and build set, then:
#   configure_build native|win64|win32
configure_build() {
    local name=$1 toolchain=()
    case "$name" in
        win64) toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake") ;;
        win32) toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake") ;;
    esac
    cmake -G Ninja -S "$root" -B "$build/$name" -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_WARNINGS_AS_ERRORS=ON \
        "${toolchain[@]}" >/dev/null
}
