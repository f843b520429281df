#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo data need,
# when any is missing. Sourced by run.sh and test.sh. Every package is named
# here, none is assumed: scripts/fresh-machine-check.sh proves the list on a
# minimal Debian 12 root; run it after changing this list.
VV_PACKAGES=(
  # compilers and build tools (clang compiles the fuzz targets)
  build-essential cmake ninja-build pkg-config git clang libclang-rt-dev
  # libraries
  libsdl2-dev libpng-dev libfreetype-dev libfltk1.3-dev libgsm1-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the built-in fonts are rendered from DejaVu Sans Condensed Bold
  fonts-dejavu-core fonts-dejavu-extra
  # espeak-ng records the demo's speech; sox converts and measures sounds
  espeak-ng sox
  # the launcher's window test and the idle-CPU measurement
  xvfb xdotool xauth x11-utils
  # xwd: the real-window run (scripts/play-in-xvfb.sh) captures the game's window
  x11-apps
)

vv_install_deps() {
  local missing=()
  for p in "${VV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}
