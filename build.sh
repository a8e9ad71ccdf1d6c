#!/usr/bin/env bash
# Builds the four gauge modules into build/modules/, the stand-in host, the
# preview and the release package build/dist/*.zip, installing the build
# tools first where they are missing (no Wine is needed to build). Extra
# arguments go to CMake, e.g.
#   ./build.sh -DVARIO10_RELEASE_DATE=2001-06-01
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
PACKAGE_SET=build ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake "$@"
cmake --build build --target user_programs
ls -l build/modules/*.gau build/modules/*_face.bmp build/panel/Panel/* build/standin_host/standin_host.exe build/preview/gauge_preview.exe build/dist/*.zip
