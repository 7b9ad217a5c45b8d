#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, when one is missing.
set -euo pipefail

packages=(
  g++ cmake pkg-config make
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri
  liblzo2-dev liblua5.1-0-dev libpugixml-dev libvorbis-dev libogg-dev
  libjpeg62-turbo-dev libdw-dev libstb-dev
  libfreetype-dev fonts-dejavu-core
  xvfb xauth
  libxtst6
  clang-14 libclang-rt-14-dev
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

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
