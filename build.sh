#!/usr/bin/env bash
# Set-up, build and run in one step.
#   bash build.sh start   install the Debian packages, build everything, start the capture program
#   bash build.sh test    install the Debian packages, build everything, run the whole test suite
set -euo pipefail

mode=${1:-start}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$top"
jobs=$(nproc 2>/dev/null || echo 2)

install_packages() {
  local wanted missing=()
  mapfile -t wanted < <(grep -v '^\s*#' debian-packages.txt | sed '/^\s*$/d')
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$jobs"
}

run_tests() {
  # A private session bus for the whole run; the automation tests start their own beside it.
  dbus-run-session -- ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
  # The fuzz targets again, as real libFuzzer runs with the address and undefined-behaviour
  # sanitizers, a few seconds each.
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzzers
  ctest --test-dir build-fuzz --output-on-failure -L fuzz -j "$jobs"
}

install_packages
case "$mode" in
  start)
    build
    # The bus starts the exporter for an export only through its per-user activation file.
    data="${XDG_DATA_HOME:-}"
    [[ "$data" == /* ]] || data="$HOME/.local/share"
    service="$data/dbus-1/services/com.velmora.XELT.service"
    [ -f "$service" ] || build/exporter/app/program/xelt -regserver
    exec build/capture/app/lumivox
    ;;
  test)
    build
    run_tests
    ;;
  *)
    echo "usage: bash build.sh start|test" >&2
    exit 2
    ;;
esac
