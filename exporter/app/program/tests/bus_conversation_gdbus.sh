#!/usr/bin/env bash
# The export conversation with the xelt server from the shell, through gdbus, on a private bus.
# Usage: bus_conversation_gdbus.sh <xelt_testserver>
set -uo pipefail
server=$1
top=$(mktemp -d)
trap 'kill "$daemon" 2>/dev/null; [ -n "${xelt:-}" ] && kill "$xelt" 2>/dev/null; rm -rf "$top"' EXIT
export HOME=$top XDG_DATA_HOME=$top/data VELMORA_REGISTRY_DIR=$top/reg QT_QPA_PLATFORM=offscreen
mkdir -p "$VELMORA_REGISTRY_DIR"

dbus-daemon --session --nofork --nopidfile --print-address >"$top/address" 2>/dev/null & daemon=$!
for _ in $(seq 100); do [ -s "$top/address" ] && break; sleep 0.05; done
read -r address <"$top/address"
export DBUS_SESSION_BUS_ADDRESS=$address

"$server" -automation & xelt=$!
for _ in $(seq 300); do
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner com.velmora.XELT 2>/dev/null | grep -q true && break
  sleep 0.1
done

passed=0 failed=0
check() {  # what, got, want
  if [ "$2" == "$3" ]; then passed=$((passed + 1)); echo "ok   $1"
  else failed=$((failed + 1)); echo "FAIL $1: got [$2], want [$3]"; fi
}
invoke() {  # path name flags args...
  local path=$1 name=$2 flags=$3; shift 3
  local list
  list=$(IFS=,; echo "$*")
  gdbus call --session --dest com.velmora.XELT --object-path "$path" \
    --method com.velmora.Automation.Object.Invoke "$name" 0 "$flags" "@av [$list]" 2>&1
}

obj=$(gdbus call --session --dest com.velmora.XELT --object-path /com/velmora/Automation/Factory \
  --method com.velmora.Automation.Factory.CreateObject XELT.ContactExport1 | sed -E "s/^\(objectpath '([^']*)',\)$/\1/")
check "object path" "${obj%/*}" /com/velmora/Automation/Object

# Every gdbus call is a connection of its own, and references are counted per connection: the
# object goes with the call that made it, and the server, started to serve, ends with it.
# The server hears of the closed connection a moment later, so a call may still find the object.
for _ in $(seq 300); do
  out=$(invoke "$obj" SourceName 2)
  grep -q -e 'com.velmora.Automation.Error' -e ServiceUnknown -e 'not provided by any' <<<"$out" && break
  sleep 0.1
done
check "an object goes with its client" "$(grep -c -e 'com.velmora.Automation.Error' -e ServiceUnknown -e 'not provided by any' <<<"$out")" 1
for _ in $(seq 300); do kill -0 "$xelt" 2>/dev/null || break; sleep 0.1; done
kill -0 "$xelt" 2>/dev/null && alive=yes || alive=no
check "server ends with the last reference" "$alive" no

# In debug mode the server stays; a wrong class and a member on a gone object are errors with
# their text.
"$server" -debugmode & xelt=$!
for _ in $(seq 300); do
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner com.velmora.XELT 2>/dev/null | grep -q true && break
  sleep 0.1
done
out=$(invoke "$obj" ErrorCode 2)
check "gone object" "$(grep -c 'com.velmora.Automation.Error.C80070057.I00000000000000000000000000000000: The object does not exist' <<<"$out")" 1
out=$(gdbus call --session --dest com.velmora.XELT --object-path /com/velmora/Automation/Factory \
  --method com.velmora.Automation.Factory.CreateObject XELT.NoSuchClass 2>&1)
check "unknown class" "$(grep -c 'GDBus.Error:com.velmora.Automation.Error.C80040154.I00000000000000000000000000000000: Class not registered' <<<"$out")" 1
check "ProgID in any case" "$(gdbus call --session --dest com.velmora.XELT --object-path /com/velmora/Automation/Factory \
  --method com.velmora.Automation.Factory.CreateObject xelt.contactexport1 | grep -c objectpath)" 1
kill "$xelt"; wait "$xelt" 2>/dev/null; xelt=
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
