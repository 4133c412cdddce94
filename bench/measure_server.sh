#!/usr/bin/env bash
# Load test of ballista-server on loopback: starts the server on a free port,
# holds ROOMS rooms of two bot players, relays inputs in ACTIVE of them at
# RATE a second each for SECONDS, prints the figures, and stops the server.
# Usage: bench/measure_server.sh BUILD_DIR [ROOMS] [ACTIVE] [RATE] [SECONDS]
set -euo pipefail
build="$(realpath "$1")"
rooms="${2:-5000}"
active="${3:-1000}"
rate="${4:-10}"
seconds="${5:-20}"
log="$(mktemp)"
# Two connections a room, and the server's own.
ulimit -n "$(ulimit -Hn)"
"$build/ballista-server" --bind 127.0.0.1 --port 0 --max-per-address 4 --idle-timeout 600 \
  2>"$log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$log"' EXIT
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/.*listening on \[127\.0\.0\.1\]:\([0-9]*\).*/\1/p' "$log")"
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { cat "$log" >&2; exit 1; }
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/server_load/server_load" "$port" "$server" "$rooms" "$active" "$rate" "$seconds"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
kill -TERM "$server"
wait "$server"
echo "server log: $(grep -c 'created by' "$log") rooms created, $(grep -c refused "$log") refusals"
