#!/usr/bin/env bash
# The Debian package end to end: pack the programs already built, list the package, check it with
# lintian, unpack it into a temporary root and run what it installed there as a user would: the version,
# a first database in the user's data folder, a short script, and the desktop program up to its sign-in.
#   package_test.sh BUILD_DIR VERSION
# Exits 77 (skipped) when dpkg-deb is not installed.
set -euo pipefail
build="$1"
version="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed: skipped"; exit 77; }
work="$(mktemp -d)"
clgl_pid=""
cleanup() {
  [ -z "$clgl_pid" ] || kill "$clgl_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

deb="$("$root/scripts/package.sh" --no-build --build-dir "$build" --output "$work/out")"
[ "$(basename "$deb")" = "clgl_${version}_$(dpkg --print-architecture).deb" ] || fail "package named $deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "control Version $(dpkg-deb -f "$deb" Version)"

# what it holds
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/bin/clgl /usr/bin/clgl-admin /usr/share/applications/clgl.desktop /usr/share/clgl/默认.lmk \
  /usr/share/man/man1/clgl-admin.1.gz /usr/share/man/man1/clgl.1.gz /usr/share/doc/clgl/copyright \
  /usr/share/doc/clgl/changelog.gz /usr/share/icons/hicolor/scalable/apps/clgl.svg; do
  grep -qxF "$f" "$work/contents" || fail "$f not in the package"
done
for size in 16 22 24 32 48 64 128 256; do
  grep -qxF "/usr/share/icons/hicolor/${size}x${size}/apps/clgl.png" "$work/contents" || fail "icon $size missing"
done
if [ -d "$root/docs/guide" ]; then
  grep -q '^/usr/share/doc/clgl/guide/' "$work/contents" || fail "the user guide is not in the package"
fi
depends="$(dpkg-deb -f "$deb" Depends)"
for p in libqt6widgets6 libqt6sql6-sqlite libqt6sql6-psql libsodium23; do
  grep -q "\b$p\b" <<<"$depends" || fail "Depends lacks $p: $depends"
done

# lintian: no errors (warnings are printed for the record)
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
lintian --fail-on error "$deb" || fail "lintian found errors"

# unpacked into a temporary root, run by a user whose data folder is in the work folder
dpkg-deb -x "$deb" "$work/root"
bin="$work/root/usr/bin"
export HOME="$work/home"
unset XDG_DATA_HOME CLGL_HOME CLGL_PASSWORD
mkdir -p "$HOME"
data="$HOME/.local/share/clgl"
[ "$("$bin/clgl-admin" --version)" = "clgl-admin $version" ] || fail "clgl-admin --version: $("$bin/clgl-admin" --version)"
[ "$(QT_QPA_PLATFORM= DISPLAY= "$bin/clgl" --version)" = "clgl $version" ] || fail "clgl --version"
"$bin/clgl-admin" init --admin boss --password 'Pw-1' >/dev/null
[ -s "$data/clgl.db" ] && [ -s "$data/set.ini" ] && [ -s "$data/默认.lmk" ] || fail "init did not write to $data"
[ -z "$(ls -A "$bin" | grep -v '^clgl\(-admin\)\?$')" ] || fail "files beside the installed programs: $(ls "$bin")"
cat >"$work/steps.json" <<'JSON'
[{"op": "warehouse.add", "args": {"name": "一号仓库"}},
 {"op": "project.create", "args": {"xmmc": "安装检查工程", "ssck": 1, "djsb": "AZ01", "kgrq": "2025-03-01", "mbid": 1}},
 {"op": "numbering.next", "args": {"table": "materin", "djsb": "AZ01"}}]
JSON
out="$("$bin/clgl-admin" run --user boss --password 'Pw-1' "$work/steps.json")" || fail "run: $out"
[ "$(grep -c '"ok":true' <<<"$out")" = 3 ] || fail "script: $out"

# the desktop program from the same folder, offscreen, until its sign-in window shows
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='clgl.windows.info=true' "$bin/clgl" >"$work/clgl.log" 2>&1 &
clgl_pid=$!
for _ in $(seq 1 300); do
  grep -q 'shown: frmLogin 用户登陆' "$work/clgl.log" && break
  kill -0 "$clgl_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q 'shown: frmLogin 用户登陆' "$work/clgl.log" || { cat "$work/clgl.log"; fail "the sign-in window did not show"; }
kill "$clgl_pid"
wait "$clgl_pid" 2>/dev/null || true
clgl_pid=""
echo "package $(basename "$deb"): contents, lintian, version, init, script and sign-in window checked"
