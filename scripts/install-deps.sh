#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Beatfall need, skipping what is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config g++ clang libclang-rt-14-dev clang-format
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libmpg123-dev libsoxr-dev libmp3lame-dev libcurl4-openssl-dev libsqlite3-dev
  nlohmann-json3-dev libaubio-dev libimgui-dev libcpp-httplib-dev libstb-dev
  fonts-roboto fonts-droid-fallback
  timidity fluid-soundfont-gm aubio-tools
  googletest libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
