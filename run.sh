#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Corvix, starts the simulated instrument on loopback and
# opens Corvix on it (under a virtual display when there is no display).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=${CORVIX_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVIX_BUILD_UI=ON
cmake --build "$build" -j "$(nproc)"

port=${CORVIX_SIM_PORT:-18610}
log=$(mktemp)
"$build/bin/corvix-sim" --port "$port" --preset "${CORVIX_SIM_PRESET:-classic}" >"$log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 50); do
    grep -q "listening on" "$log" && break
    kill -0 "$sim" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
done
echo "Simulated instrument: $(head -n 1 "$log")"

run=("$build/bin/corvix" --device "net:127.0.0.1:$port" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x800x24" "${run[@]}"
else
    "${run[@]}"
fi
