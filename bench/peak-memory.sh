#!/usr/bin/env bash
# Peak memory of the program with a generated project open and the material picker shown, on SQLite
# and (with CLGL_BENCH_PG="host=… port=… user=… password=…") on PostgreSQL.
#   bench/peak-memory.sh [--build DIR] [generate options, e.g. --materials 50000 --receipts 1000000 --issues 500000]
# --build names the build folder whose bin/ holds clgl-admin and clgl_memory (default: the checkout's build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
if [ "${1:-}" = "--build" ]; then
  [ $# -ge 2 ] || { echo "--build needs a folder" >&2; exit 2; }
  build="$(cd "$2" && pwd)"
  shift 2
fi
bin="$build/bin"
for tool in clgl-admin clgl_memory; do
  [ -x "$bin/$tool" ] || { echo "$bin/$tool not found: build it or name the build folder with --build" >&2; exit 2; }
done
export QT_QPA_PLATFORM=offscreen
export CLGL_PASSWORD="Bench-pass9"
gen=("$@")
run() { # HOME-DIR ENGINE
  "$bin/clgl-admin" --home "$1" generate --user admin "${gen[@]}" >/dev/null
  echo "== $2"
  "$bin/clgl_memory" --home "$1" --user admin
}
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
"$bin/clgl-admin" --home "$home/sqlite" init --admin admin --password "$CLGL_PASSWORD" >/dev/null
run "$home/sqlite" sqlite
if [ -n "${CLGL_BENCH_PG:-}" ]; then
  declare -A pg
  for kv in $CLGL_BENCH_PG; do pg[${kv%%=*}]="${kv#*=}"; done
  db="clgl_memory_$$"
  export PGPASSWORD="${pg[password]}"
  psql -h "${pg[host]}" -p "${pg[port]}" -U "${pg[user]}" -d postgres -qc "CREATE DATABASE $db"
  "$bin/clgl-admin" --home "$home/pg" init --network "${pg[host]}:${pg[port]}" --database "$db" \
    --login "${pg[user]}" --db-password "${pg[password]}" --admin admin --password "$CLGL_PASSWORD" >/dev/null
  run "$home/pg" postgres
  psql -h "${pg[host]}" -p "${pg[port]}" -U "${pg[user]}" -d postgres -q \
    -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true
fi
