#!/usr/bin/env bash
# Set-up, build and run in one step.
#   bash build.sh start   install the Debian packages, build everything, start the capture program
#   bash build.sh test    install the Debian packages, build everything, run the whole test suite
#   bash build.sh sanitize [address,undefined|thread]
#                         the same suite built with clang's sanitizers (address and undefined
#                         behaviour unless told), in build-sanitize/ (build-sanitize-thread/)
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
  # Clang also compiles every library no fuzz target links, for its errors only (no code), so
  # that a unit clang refuses cannot slip in unseen.
  cmake --build build-fuzz -j "$jobs" --target unfuzzed_libraries
}

# Every test of the suite, built with clang's sanitizers into a folder of its own. A report
# stops the process that makes it, so its test fails; every report is also kept in a file of
# the folder's sanitizer-reports/, and any report fails the run, also one of a program whose
# end no test looks at (a server a test stops).
# The thread mode ignores what Qt, libdbus and GLib do inside themselves, which it cannot see
# (testing/tsan-suppressions.txt says why).
# The leak check reads the thread-local blocks of loaded libraries by a guess about the C
# library's layout that fails on Debian 12's and crashes the check as a program ends; without
# following them it still scans the threads' stacks and their static thread-local data.
run_sanitized() {
  local sanitizers=${1:-address,undefined} dir=build-sanitize status=0
  [ "$sanitizers" = thread ] && dir=build-sanitize-thread
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_SANITIZE="$sanitizers" >/dev/null
  cmake --build "$dir" -j "$jobs"
  local reports="$top/$dir/sanitizer-reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  ASAN_OPTIONS=${ASAN_OPTIONS:-intercept_tls_get_addr=0:log_path=$reports/asan} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:log_path=$reports/ubsan} \
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:suppressions=$top/testing/tsan-suppressions.txt:log_path=$reports/tsan} \
    dbus-run-session -- ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 || status=$?
  if [ -n "$(ls -A "$reports")" ]; then
    cat "$reports"/*
    echo "Sanitizer reports in $reports" >&2
    return 1
  fi
  return "$status"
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
  sanitize)
    run_sanitized "${2:-}"
    ;;
  *)
    echo "usage: bash build.sh start|test|sanitize [address,undefined|thread]" >&2
    exit 2
    ;;
esac
