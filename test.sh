#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Corvix and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=${CORVIX_BUILD_DIR:-build}
jobs=${CORVIX_JOBS:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVIX_WERROR=ON -DCORVIX_BUILD_UI=ON
cmake --build "$build" -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$jobs"
