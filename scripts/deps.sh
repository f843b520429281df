#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo data need,
# when any is missing. Sourced by run.sh and test.sh.
VV_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libpng-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libfltk1.3-dev libgsm1-dev nlohmann-json3-dev
  espeak-ng sox xvfb xdotool xauth x11-utils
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
