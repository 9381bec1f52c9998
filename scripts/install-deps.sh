#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Corvix needs to build, test and run; installs nothing when
# they are all there already. With --fuzz also clang, which only fuzz/run-all needs.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libcurl4-openssl-dev libsqlite3-dev zlib1g-dev
    xvfb xauth locales
)
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

# The tests format commands and exports under a comma-decimal locale to show that nothing sent
# to an instrument or written to a file follows the user's locale.
test_locale=de_DE.UTF-8
need_locale=0
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
    need_locale=1
fi

if [ ${#missing[@]} -eq 0 ] && [ "$need_locale" -eq 0 ]; then
    exit 0
fi
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then
    exec sudo "$0" "$@"
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Installing ${missing[*]} $test_locale needs root" >&2
    exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
    echo "Generating the locale $test_locale"
    localedef -i de_DE -f UTF-8 "$test_locale"
fi
