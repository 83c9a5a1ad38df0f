#!/usr/bin/env bash
# Starts a throw-away PostgreSQL server on loopback for the tests and prints the CLGL_TEST_PG text.
# usage: pg-test-server.sh start DIR PORT [CERT KEY] | stop DIR
# With CERT and KEY (PEM files) the server speaks TLS with that certificate; CLGL_PG_OPTS adds server
# settings ("-c log_statement=all").
set -euo pipefail
cmd="$1"; dir="$2"
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
run_as() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$cmd" in
start)
  port="$3"
  # take the next free port from the one asked for
  while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
  if [ -f "$dir/data/postmaster.pid" ]; then run_as "$bindir/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true; fi
  rm -rf "$dir"; mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  pw=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  printf '%s\n' "$pw" > "$dir/pw"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir/pw"
  run_as "$bindir/initdb" -D "$dir/data" -U clgl --pwfile="$dir/pw" --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
  opts="${CLGL_PG_OPTS:-}"
  if [ $# -ge 5 ]; then
    cp "$4" "$dir/data/server.crt"; cp "$5" "$dir/data/server.key"; chmod 600 "$dir/data/server.key"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir/data/server.crt" "$dir/data/server.key"
    opts="$opts -c ssl=on -c ssl_cert_file=server.crt -c ssl_key_file=server.key"
  fi
  run_as "$bindir/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200 $opts" start >/dev/null
  rm -f "$dir/pw"
  echo "host=127.0.0.1 port=$port user=clgl password=$pw"
  ;;
stop)
  [ -d "$dir/data" ] && run_as "$bindir/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true
  ;;
esac
