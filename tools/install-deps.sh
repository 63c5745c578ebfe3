#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and run.
# Only what is missing is installed; sudo is used when not root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libsdl2-dev libx11-dev libepoxy-dev libglm-dev libbullet-dev libassimp-dev
  libfreetype-dev libfontconfig-dev libstb-dev libwebp-dev nlohmann-json3-dev
  libopenal-dev libsndfile1-dev lame libmp3lame-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-unifont fonts-noto-cjk
  xvfb xauth libgl1-mesa-dri x11-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "[deps] installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
