#!/usr/bin/env bash
# Registration and activation of the capture program from the shell, through gdbus, on a
# private bus: REGSERVER's activation file lets the bus start the program for a client.
# Usage: lumivox_activation_gdbus.sh <lumivox>
set -uo pipefail
program=$1
top=$(mktemp -d)
# Nothing reaches the bus of whoever runs the test.
unset DBUS_SESSION_BUS_ADDRESS
trap '[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && "$program" -shutdown >/dev/null 2>&1; kill "$daemon" 2>/dev/null; rm -rf "$top"' EXIT
export HOME=$top/home XDG_CONFIG_HOME=$top/home/.config XDG_DATA_HOME=$top/home/.local/share \
  XDG_CACHE_HOME=$top/home/.cache XDG_RUNTIME_DIR=$top/run VELMORA_REGISTRY_DIR=$top/reg QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$VELMORA_REGISTRY_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

passed=0 failed=0
check() {  # what, got, want
  if [ "$2" == "$3" ]; then passed=$((passed + 1)); echo "ok   $1"
  else failed=$((failed + 1)); echo "FAIL $1: got [$2], want [$3]"; fi
}
factory() {  # ProgID
  gdbus call --session --dest com.velmora.Lumivox --object-path /com/velmora/Automation/Factory \
    --method com.velmora.Automation.Factory.CreateObject "$1" 2>&1
}
owned() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner com.velmora.Lumivox 2>/dev/null | grep -c true
}

# Registration needs no window system.
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$program" -regserver
check "registration" "$?" 0
service=$XDG_DATA_HOME/dbus-1/services/com.velmora.Lumivox.service
check "activation file" "$(grep -c "^Exec=$program -automation\$" "$service")" 1

# The bus starts after the registration, with the same environment, so the program it starts
# finds the same home and registry.
dbus-daemon --session --nofork --nopidfile --print-address >"$top/address" 2>/dev/null & daemon=$!
for _ in $(seq 100); do [ -s "$top/address" ] && break; sleep 0.05; done
read -r address <"$top/address"
export DBUS_SESSION_BUS_ADDRESS=$address

check "none runs" "$(owned)" 0
check "a client's request starts the program" "$(factory Lumivox.Capture | grep -c "objectpath '/com/velmora/Automation/Object/")" 1
check "the program runs on" "$(owned)" 1
check "an unknown class" \
  "$(factory Lumivox.NoSuchClass | grep -c 'com.velmora.Automation.Error.C80040154.I00000000000000000000000000000000: Class not registered')" 1
check "a ProgID in any case" "$(factory lumivox.contactlist | grep -c objectpath)" 1

"$program" -shutdown
for _ in $(seq 100); do [ "$(owned)" == 0 ] && break; sleep 0.1; done
check "shut down" "$(owned)" 0

"$program" -unregserver
check "unregistration" "$?" 0
[ -e "$service" ] && gone=no || gone=yes
check "activation file removed" "$gone" yes
check "no program is started any more" "$(factory Lumivox.Capture | grep -c objectpath)" 0

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
