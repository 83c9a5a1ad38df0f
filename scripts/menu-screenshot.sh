#!/usr/bin/env bash
# The program started from a desktop menu: unpacks the package into a scratch root, lays out a light
# IceWM desktop under Xvfb whose start menu is read from the .desktop files (the package's among the
# system's), opens "办公" in the menu and starts the program from its entry, as a warehouse keeper would.
# Writes docs/package-menu.png (the menu open) and docs/package-started.png (the sign-in window).
#   scripts/menu-screenshot.sh [PACKAGE.deb]     (default: scripts/package.sh builds one)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deb="${1:-$("$root/scripts/package.sh")}"
work="$(mktemp -d)"
pids=()
cleanup() {
  # the program ends with its display
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

dpkg-deb -x "$deb" "$work/root"
# a Chinese desktop: the locale made in the scratch folder, the system's own left as it is
mkdir -p "$work/locale"
localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8"
export LOCPATH="$work/locale" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 LANGUAGE=zh_CN
export HOME="$work/home" PATH="$work/root/usr/bin:$PATH"
export XDG_DATA_DIRS="$work/root/usr/share:/usr/share" XDG_CONFIG_HOME="$HOME/.config"
unset CLGL_HOME XDG_DATA_HOME QT_QPA_PLATFORM
mkdir -p "$HOME/.icewm"
# the first database in the user's folder, as the README's first step after installing says
clgl-admin init --admin boss --password 'Pw-1' >/dev/null

icons="$work/root/usr/share/icons/hicolor/48x48/apps:$work/root/usr/share/icons/hicolor/32x32/apps:$work/root/usr/share/icons/hicolor/16x16/apps"
cat >"$HOME/.icewm/preferences" <<PREFS
Theme="icedesert/default.theme"
IconPath="$icons:/usr/share/icons/hicolor"
TaskBarShowWorkspaces=0
TaskBarShowMailboxStatus=0
TaskBarShowCPUStatus=0
TaskBarShowNetStatus=0
TaskBarShowMEMStatus=0
ShowProgramsMenu=0
ShowSettingsMenu=0
ShowFocusModeMenu=0
ShowThemesMenu=0
ShowHelp=0
ShowRun=0
ShowWindowList=0
NormalFontNameXft="WenQuanYi Micro Hei:size=11"
TitleFontNameXft="WenQuanYi Micro Hei:size=11:bold"
MenuFontNameXft="WenQuanYi Micro Hei:size=11"
NormalTaskBarFontNameXft="WenQuanYi Micro Hei:size=10"
ActiveTaskBarFontNameXft="WenQuanYi Micro Hei:size=10:bold"
PREFS
# a light background over the theme's own
cat >"$HOME/.icewm/prefoverride" <<'PREFS'
DesktopBackgroundColor="rgb:dc/e6/ee"
DesktopBackgroundImage=""
PREFS
# the start menu: the desktop entries of the system and of the package, sorted into their categories
icewm-menu-fdo >"$HOME/.icewm/menu"
: >"$HOME/.icewm/toolbar"
# the place of "办公" among the menu's top-level entries, and the program's entry inside it
office=$(awk '/^menu "办公"/ {print n + 0; exit} /^(menu|prog|separator)/ && depth == 0 {n++} /\{$/ {depth++} /^\}$/ {depth--}' "$HOME/.icewm/menu")
[ -n "$office" ] && grep -q '^prog "青杉工程项目材料管理" clgl clgl$' "$HOME/.icewm/menu" ||
  { cat "$HOME/.icewm/menu"; echo "the menu entry is missing"; exit 1; }

display=":$((150 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
icewmbg >/dev/null 2>&1 &
pids+=($!)
icewm >/dev/null 2>&1 &
pids+=($!)
sleep 2

# the start button at the left of the task bar, down to "办公", into it, and the program's entry
xdotool mousemove 20 788 click 1
sleep 0.7
for _ in $(seq "$office"); do xdotool key Down; sleep 0.1; done
xdotool key Right
sleep 0.3
xdotool key Down
sleep 0.7
mkdir -p "$root/docs"
import -window root -crop 640x300+0+500 "PNG24:$root/docs/package-menu.png"
xdotool key Return
# the sign-in window of the program the menu started
for _ in $(seq 150); do xdotool search --name '^用户登陆$' >/dev/null 2>&1 && break; sleep 0.2; done
xdotool search --name '^用户登陆$' >/dev/null || { echo "the sign-in window did not show"; exit 1; }
sleep 1.5
import -window root "PNG24:$root/docs/package-started.png"
echo "docs/package-menu.png and docs/package-started.png written"
