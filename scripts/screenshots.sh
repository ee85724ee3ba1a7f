#!/usr/bin/env bash
# Renders the manager's windows to PNG files under build/screenshots, on a
# virtual display, so the interface can be looked at without Windows: the
# main window, and every window of the gallery program in English and in
# German (the main window with disks also in Japanese), and the main window
# and a few dialogs in Arabic (laid out right to left), at 96 dpi and at
# 144 dpi (each dpi in a Wine prefix of its own).
#
#   bash scripts/screenshots.sh [window ...]    # default: every gallery window
set -euo pipefail
source "$(dirname "$0")/common.sh"
norvaxa_build
unset DISPLAY
source "$ROOT/scripts/xdisplay.sh"
export OSTRA_STATE_DIR='C:\ostra-screenshots'
OUT="$BUILD/screenshots"
mkdir -p "$OUT"

GALLERY_WINDOWS=("$@")
if [ ${#GALLERY_WINDOWS[@]} -eq 0 ]; then
  GALLERY_WINDOWS=(main-empty main-disks about busy adddisk adddisk-filled adddisk-failed adddiskmore msg-error msg-warning
    msg-info msg-confirm msg-optout createimage createimage-filled createimage-failed mountimage mountimage-filled
    mountimage-failed unmountimage unmountimage-filled unmountimage-failed tempfolder tempfolder-filled
    tempfolder-failed)
  # The main window with its list's context menu open, and the tray menu
  # with its disk submenu open (two disks, against the stand-in engine).
  GALLERY_WINDOWS+=(main-context-menu tray-menu)
  GALLERY_WINDOWS+=(update-checking update-found update-none update-error)
  GALLERY_WINDOWS+=(settings settings-filled apps apps-filled)
fi
# Language section and the locale Wine gives the system's own texts (box buttons).
LANGUAGES=("English:en_US.UTF-8:en" "German:de_DE.UTF-8:de" "Arabic:ar_SA.UTF-8:ar")
# Arabic shows the right-to-left layout; these windows are enough to see it.
# The context and tray menus are left out: Wine 8 draws a right-to-left
# popup item that has a picture as an empty line.
RTL_WINDOWS=(main-disks adddisk-filled adddiskmore about msg-confirm settings-filled apps-filled)
# The main window with disks also in these, whose scripts need other fonts.
MAIN_WINDOW_LANGUAGES=("Japanese:ja_JP.UTF-8:ja")

# A prefix for one dpi. No window manager runs on the virtual display: Wine
# draws the frames itself and manages no window.
prepare_prefix() {
  local prefix="$1" dpi="$2"
  norvaxa_private_wine "$prefix"
  # Wine as Debian packs it does not read the folder fonts-wine fills
  # (Tahoma, Marlett for the caption buttons); the prefix's font folder it does.
  mkdir -p "$prefix/drive_c/windows/Fonts"
  ln -sf /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/"
  local run="$BUILD/wine-run.sh"
  # Tahoma has no Japanese glyphs. Windows links it to MS UI Gothic for them,
  # and so does Wine, by that file name: a Japanese font stands in under it.
  if [ -f /usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf ]; then
    ln -sf /usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf "$prefix/drive_c/windows/Fonts/MSGOTHIC.TTC"
    "$run" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d 'VL PGothic' /f >/dev/null 2>&1 || true
  fi
  "$run" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 || true
  "$run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  # Wine 8 takes the dpi from the user's desktop settings, falling back on
  # the current hardware profile's font settings; both are set.
  "$run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$run" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
}

# Opens one gallery window and crops its rectangle from the screen. What the
# gallery reports on its error output (why a window could not be set up) is
# shown with the window's name. Now and then a gallery ends at once with no
# word of its own (Wine did not start it); such a window gets one more try.
shoot_gallery() {
  local errors="$OUT/.errors"
  if ! shoot_gallery_once "$@" && [ ! -s "$errors" ]; then
    echo "  trying $1 ($2) once more" >&2
    shoot_gallery_once "$@" || true
  fi
}

# Returns non-zero when no picture was taken.
shoot_gallery_once() {
  local window="$1" language="$2" locale="$3" file="$4"
  local rect="$OUT/.rect" errors="$OUT/.errors"
  rm -f "$rect" "$errors"
  (cd "$OUT" && LANG="$locale" LC_ALL="$locale" "$BUILD/wine-run.sh" "$BUILD/bin/NorvaxaGallery.exe" \
    "$window" "$language" .rect >/dev/null 2>"$errors") &
  local pid=$!
  for _ in $(seq 1 100); do
    [ -s "$rect" ] && break
    # A gallery that ended early will write no rectangle.
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  local shot=
  if [ -s "$rect" ] && kill -0 "$pid" 2>/dev/null; then
    read -r x y w h <"$rect"
    sleep 0.3
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$file"
    echo "written: $file"
    shot=1
  fi
  local status=0
  wait "$pid" || status=$?
  if [ -z "$shot" ] && [ -s "$rect" ]; then
    # The rectangle came just as the gallery ended.
    echo "no window: $window ($language): the gallery ended before the picture was taken" >&2
  elif [ -z "$shot" ]; then
    echo "no window: $window ($language), gallery exit code $status" >&2
  elif [ "$status" -ne 0 ]; then
    echo "gallery failed after the picture: $window ($language), exit code $status" >&2
  fi
  # The shell that starts Wine warns of locales this machine lacks: not the
  # gallery's error.
  sed -i '/setlocale: LC_ALL: cannot change locale/d' "$errors"
  if [ "$status" -ne 0 ] || [ -z "$shot" ]; then
    sed 's/^/  /' "$errors" >&2
  fi
  [ -n "$shot" ]
}

shoot_main_window() {
  local file="$1"
  "$BUILD/wine-run.sh" "$BUILD/bin/NorvaxaRamDisk.exe" >/dev/null 2>&1 &
  local pid=$!
  # The window takes a moment to come up under Wine.
  for _ in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Norvaxa RAM Disk"'; then break; fi
    sleep 0.2
  done
  sleep 1
  local wid
  wid="$(xwininfo -root -tree | awk '/"Norvaxa RAM Disk"/ {print $1; exit}')"
  import -window "${wid:-root}" "$file"
  echo "written: $file"
  kill "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

for dpi in 96 144; do
  prefix="$BUILD/shotprefix"
  [ "$dpi" = 96 ] || prefix="$BUILD/shotprefix$dpi"
  prepare_prefix "$prefix" "$dpi"
  for entry in "${LANGUAGES[@]}"; do
    IFS=: read -r language locale tag <<<"$entry"
    for window in "${GALLERY_WINDOWS[@]}"; do
      if [ "$tag" = ar ] && [[ " ${RTL_WINDOWS[*]} " != *" $window "* ]]; then continue; fi
      shoot_gallery "$window" "$language" "$locale" "$OUT/$window-$tag-$dpi.png"
    done
  done
  if [[ " ${GALLERY_WINDOWS[*]} " == *" main-disks "* ]]; then
    for entry in "${MAIN_WINDOW_LANGUAGES[@]}"; do
      IFS=: read -r language locale tag <<<"$entry"
      shoot_gallery main-disks "$language" "$locale" "$OUT/main-disks-$tag-$dpi.png"
    done
  fi
  if [ $# -eq 0 ] && [ "$dpi" = 96 ]; then
    shoot_main_window "$OUT/main-window.png"
  fi
  wineserver -k 2>/dev/null || true
done
