#!/usr/bin/env bash
# Installs, as root on Debian 12, every package that building, running and
# testing need; does nothing when all are there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config g++ clang libclang-rt-14-dev
  libgtk2.0-dev libglib2.0-dev libcrypt-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-mono xvfb xdotool x11-apps x11-utils imagemagick
  locales iproute2 util-linux procps
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
