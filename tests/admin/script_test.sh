#!/usr/bin/env bash
# The scripting entry end to end: init a local database, run a script, check the JSON lines.
set -euo pipefail
admin="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$admin" --home "$home" init --admin boss --password 'Pw-1' >/dev/null
cat >"$home/s.json" <<'JSON'
[{"op": "numbering.next", "args": {"table": "materin", "djsb": "0A01"}},
 {"op": "numbering.next", "args": {"table": "no_such"}},
 {"op": "no.such.op"}]
JSON
out=$("$admin" --home "$home" run --user boss --password 'Pw-1' "$home/s.json" || true)
echo "$out"
line1=$(sed -n 1p <<<"$out")
grep -q '"op":"numbering.next"' <<<"$line1"
grep -q '"ok":true' <<<"$line1"
grep -Eq '"docNo":"0A01IN[0-9]{8}0001"' <<<"$line1"
sed -n 2p <<<"$out" | grep -q '"ok":false'
sed -n 3p <<<"$out" | grep -q 'unknown operation'
# a wrong password is refused before any operation runs
if "$admin" --home "$home" run --user boss --password 'wrong' "$home/s.json" >/dev/null 2>&1; then
  echo "wrong password accepted"; exit 1
fi
# the password from the environment or from the first line of standard input
out=$(CLGL_PASSWORD='Pw-1' "$admin" --home "$home" run --user boss "$home/s.json" || true)
sed -n 1p <<<"$out" | grep -q '"ok":true'
out=$(printf 'Pw-1\n[{"op": "numbering.next", "args": {"table": "materin", "djsb": "0A01"}}]' |
  "$admin" --home "$home" run --user boss --password-stdin - || true)
sed -n 1p <<<"$out" | grep -q '"ok":true'
# a script that is neither an array nor an object with an "operations" array runs nothing: exit 2
for bad in '{"steps": [{"op": "numbering.next"}]}' '{"operations": {"op": "x"}}' '42' '"x"'; do
  set +e
  out=$(printf '%s' "$bad" | "$admin" --home "$home" run --user boss --password 'Pw-1' - 2>/dev/null)
  rc=$?
  set -e
  [ "$rc" = 2 ] || { echo "script $bad: exit $rc"; exit 1; }
  [ -z "$out" ] || { echo "script $bad printed $out"; exit 1; }
done
# a script longer than 64 MB is refused before it is read whole
set +e
head -c 70000000 /dev/zero | tr '\0' ' ' | "$admin" --home "$home" run --user boss --password 'Pw-1' - >/dev/null 2>&1
rc=$?
set -e
[ "$rc" = 2 ] || { echo "long script: exit $rc"; exit 1; }
# init builds under a temporary name: a half-built file from a killed init is no obstacle
fresh=$(mktemp -d)
touch "$fresh/clgl.db.building"
"$admin" --home "$fresh" init --admin boss --password 'Pw-1' >/dev/null
[ -s "$fresh/clgl.db" ] && [ ! -e "$fresh/clgl.db.building" ]
rm -rf "$fresh"
# set.ini is readable by its owner only
[ "$(stat -c %a "$home/set.ini")" = "600" ]
# backup and restore: a verified backup that never overwrites, restored into a new database that set.ini
# then names; the old database file stays
"$admin" --home "$home" backup --user boss --password 'Pw-1' --file "$home/b1.db" | grep -q '数据库备份成功!'
if "$admin" --home "$home" backup --user boss --password 'Pw-1' --file "$home/b1.db" >/dev/null 2>&1; then
  echo "backup overwrote an existing file"; exit 1
fi
if "$admin" --home "$home" backup --user boss --password 'wrong' --folder "$home" >/dev/null 2>&1; then
  echo "backup without a sign-in"; exit 1
fi
old_set=$(cat "$home/set.ini")
"$admin" --home "$home" restore --file "$home/b1.db" | grep -q '数据库已恢复'
[ "$(cat "$home/set.ini")" != "$old_set" ]
[ -f "$home/clgl.db" ]
{ "$admin" --home "$home" run --user boss --password 'Pw-1' "$home/s.json" || true; } | sed -n 1p | grep -q '"ok":true'
if "$admin" --home "$home" restore --file "$home/s.json" >/dev/null 2>&1; then
  echo "restore took a file that is no backup"; exit 1
fi
# generate: whole numbers only, refused before anything is written; then a small project in the database
for bad in '1e3' '-5' '12x' '' ' 7' '99999999999' '0'; do
  set +e
  msg=$("$admin" --home "$home" generate --user boss --password 'Pw-1' --materials "$bad" 2>&1 >/dev/null)
  rc=$?
  set -e
  [ "$rc" = 2 ] || { echo "generate --materials '$bad': exit $rc"; exit 1; }
  grep -q 'whole number' <<<"$msg" && grep -q 'usage:' <<<"$msg"
done
if "$admin" --home "$home" generate --user boss --password 'Pw-1' --materials 5 --colour 2 >/dev/null 2>&1; then
  echo "generate took an unknown option"; exit 1
fi
if "$admin" --home "$home" generate --user boss --password 'wrong' --materials 5 >/dev/null 2>&1; then
  echo "generate without a sign-in"; exit 1
fi
gen=$("$admin" --home "$home" generate --user boss --password 'Pw-1' --materials 30 --receipts 200 --issues 100 \
  --seed 2 2>/dev/null)
grep -Eq '^生成工程[0-9]+ xmid [0-9]+ ssck [0-9]+ mbid [0-9]+ djsb G[0-9]{3}$' <<<"$gen"
# init on an empty PostgreSQL database writes the matching set.ini, and the scripting entry reaches it
if [ -n "${CLGL_TEST_PG:-}" ]; then
  db="clgl_admin_$$"
  psql "$CLGL_TEST_PG dbname=postgres" -qc "CREATE DATABASE $db" >/dev/null
  trap 'psql "$CLGL_TEST_PG dbname=postgres" -qc "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1; rm -rf "$home"' EXIT
  get() { tr ' ' '\n' <<<"$CLGL_TEST_PG" | sed -n "s/^$1=//p"; }
  net="$home/net"; mkdir -p "$net"
  "$admin" --home "$net" init --network "$(get host):$(get port)" --database "$db" --login "$(get user)" \
    --db-password "$(get password)" --admin boss --password 'Pw-2' >/dev/null
  grep -q '^driver={SQL server};server=' "$net/set.ini"
  ! grep -q "$(get password)" "$net/set.ini"
  [ "$(psql "$CLGL_TEST_PG dbname=$db" -tAc "SELECT count(*) FROM stcd")" -gt 50 ]
  netout=$("$admin" --home "$net" run --user boss --password 'Pw-2' "$home/s.json" || true)
  sed -n 1p <<<"$netout" | grep -q '"ok":true'
  "$admin" --home "$net" backup --user boss --password 'Pw-2' --folder "$net" >/dev/null
  dump=$(ls "$net"/"$db"-*.backup)
  restored=$("$admin" --home "$net" restore --file "$dump" | sed -n 's/^数据库已恢复: //p')
  trap 'for d in "$db" "$restored"; do psql "$CLGL_TEST_PG dbname=postgres" -qc "DROP DATABASE IF EXISTS \"$d\" WITH (FORCE)" >/dev/null 2>&1; done; rm -rf "$home"' EXIT
  [ -n "$restored" ]
  [ "$(psql "$CLGL_TEST_PG dbname=$restored" -tAc "SELECT count(*) FROM stcd")" -gt 50 ]
  { "$admin" --home "$net" run --user boss --password 'Pw-2' "$home/s.json" || true; } | sed -n 1p | grep -q '"ok":true'
fi
echo "admin script test passed"
