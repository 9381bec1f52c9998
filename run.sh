#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Corvix and opens it (under a virtual display when there is
# no display).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=${CORVIX_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVIX_BUILD_UI=ON
cmake --build "$build" -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/corvix" "$@"
fi
exec "$build/bin/corvix" "$@"
