#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need.
# Only what is missing is installed; running it again does nothing.
set -euo pipefail

packages=(
    cmake
    ninja-build
    g++
    pkg-config
    qt6-base-dev
    libqt6sql6-sqlite
    # the second database engine, and the throwaway server its tests run on
    libqt6sql6-psql
    postgresql
    libsqlite3-dev
    qt6-serialport-dev
    # Qt's own dialogs in Russian
    qt6-translations-l10n
    # the overview's charts; Debian's package does not pull the OpenGL files its CMake
    # configuration asks for
    qt6-charts-dev
    libqt6opengl6-dev
    libboost-dev
    libboost-date-time-dev
    zlib1g-dev
    libsodium-dev
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    clang-format
    # make fuzz: clang and its libFuzzer runtime
    clang
    libclang-rt-14-dev
    # the tests read written workbooks back with unzip
    unzip
    # ... and the overview's PDF with pdftotext
    poppler-utils
    # make deb: icons, package dependencies, package check
    librsvg2-bin
    dpkg-dev
    lintian
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
