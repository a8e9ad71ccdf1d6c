#!/usr/bin/env bash
# Installs, as root, the packages for building (build) or also testing (test).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
case "${1:-test}" in
  build) PACKAGE_SET=build ensure_packages "${BUILD_PACKAGES[@]}" ;;
  test) PACKAGE_SET=test ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac
