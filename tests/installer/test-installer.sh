#!/usr/bin/env bash
# Installs and uninstalls the Windows installer silently under Wine and checks
# what each leaves behind: the files in Program Files, the logon entry, the
# Add/Remove Programs entry, the engine's driver and the user's data file.
#
#   test-installer.sh INSTALLER BUILD SCRIPT LANGDIR VERSION
#
# Run by CTest (installer_test) in the Wine prefix that scripts/test.sh set up;
# NORVAXA_TEST_NAME gives the stand-in engine a state folder of its own.
# Two installers are tried: the build's own, and one made here from the same
# script with stand-in driver files, so both ways of the driver step are seen.
set -uo pipefail

if [ $# -ne 5 ]; then
  echo "usage: test-installer.sh INSTALLER BUILD SCRIPT LANGDIR VERSION" >&2
  exit 2
fi
INSTALLER="$1"
BUILD="$2"
SCRIPT="$3"
LANGDIR="$4"
VERSION="$5"
WINE_RUN="$BUILD/wine-run.sh"
: "${WINEPREFIX:?run through scripts/test.sh (it sets up the Wine prefix)}"

PRODUCT="Norvaxa RAM Disk"
INSTALL_DIR="$WINEPREFIX/drive_c/Program Files/$PRODUCT"
WIN_INSTALL_DIR="C:\\Program Files\\$PRODUCT"
RUN_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\NorvaxaRamDisk'
DATA_DIR="$WINEPREFIX/drive_c/ProgramData/Norvaxa/Tarnwell"
DATA_FILE="$DATA_DIR/Tarnwell.xml"
WORK="${NORVAXA_TEST_STATE:-$BUILD/teststate}/installer_test.work"

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1" >&2; }
# check DESCRIPTION COMMAND...: passes when the command succeeds.
check() {
  local what="$1"
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
# expect DESCRIPTION EXPECTED ACTUAL
expect() {
  if [ "$2" == "$3" ]; then
    pass "$1"
  else
    fail "$1: expected [$2], got [$3]"
  fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

# A registry value's data as reg.exe prints it, or nothing when it is missing.
reg_value() {
  "$WINE_RUN" reg query "$1" /v "$2" 2>/dev/null </dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
reg_key_exists() {
  "$WINE_RUN" reg query "$1" >/dev/null 2>&1 </dev/null
}
driver_state() {
  "$WINE_RUN" "$BUILD/bin/ostractl.exe" driver 2>&1 </dev/null | tr -d '\r'
}
lng_count() {
  find "$1" -maxdepth 1 -name '*.lng' 2>/dev/null | wc -l
}

# The user's data file may be another test's: it is kept and put back.
saved_data=""
if [ -f "$DATA_FILE" ]; then
  saved_data="$WORK/Tarnwell.xml.saved"
fi
rm -rf "$WORK"
mkdir -p "$WORK"
if [ -n "$saved_data" ]; then cp -p "$DATA_FILE" "$saved_data"; fi
restore_data() {
  if [ -n "$saved_data" ]; then cp -p "$saved_data" "$DATA_FILE"; else rm -f "$DATA_FILE"; fi
}
trap restore_data EXIT

if [ ! -f "$INSTALLER" ]; then
  fail "the installer $INSTALLER was not built (is makensis installed? scripts/setup.sh installs it)"
  finish
fi

# The same script with stand-in driver files.
mkdir -p "$WORK/driver"
printf 'stand-in driver\n' >"$WORK/driver/kaldrex.sys"
printf '; stand-in setup information\n' >"$WORK/driver/kaldport.inf"
DRIVER_INSTALLER="$WORK/NorvaxaRamDisk-Setup-driver.exe"
if ! makensis -V1 "-DVERSION=$VERSION" "-DBINDIR=$BUILD/bin" "-DLANGDIR=$LANGDIR" \
  "-DDRIVERDIR=$WORK/driver" "-DOUTFILE=$DRIVER_INSTALLER" "$SCRIPT"; then
  fail "makensis could not make the installer with driver files"
  finish
fi

languages=$(lng_count "$LANGDIR")
# Waits for the uninstaller's copy in the temporary folder, which does the
# work after the started uninstaller has ended.
wait_for_removal() {
  local i
  for ((i = 0; i < 600; i++)); do
    if [ ! -e "$INSTALL_DIR" ] && ! reg_key_exists "$UNINSTALL_KEY"; then return 0; fi
    sleep 0.2
  done
  return 1
}

# try NAME INSTALLER WITH_DRIVER(yes|no)
try() {
  local name="$1" installer="$2" with_driver="$3"
  echo "== $name"
  # A clean machine: no earlier installation, no driver.
  rm -rf "$INSTALL_DIR"
  "$WINE_RUN" reg delete "$RUN_KEY" /v "$PRODUCT" /f >/dev/null 2>&1 </dev/null
  "$WINE_RUN" reg delete "$UNINSTALL_KEY" /f >/dev/null 2>&1 </dev/null
  "$WINE_RUN" "$BUILD/bin/ostractl.exe" reset >/dev/null 2>&1 </dev/null

  local rc=0
  "$WINE_RUN" "$installer" /S </dev/null || rc=$?
  expect "$name: silent installation ends with 0" 0 "$rc"

  local f
  for f in NorvaxaRamDisk.exe ostra.dll Uninstall.exe; do
    check "$name: $f installed" test -f "$INSTALL_DIR/$f"
  done
  check "$name: NorvaxaRamDisk.exe is the build's" cmp -s "$BUILD/bin/NorvaxaRamDisk.exe" "$INSTALL_DIR/NorvaxaRamDisk.exe"
  check "$name: ostra.dll is the build's" cmp -s "$BUILD/bin/ostra.dll" "$INSTALL_DIR/ostra.dll"
  expect "$name: every language file in Languages" "$languages" "$(lng_count "$INSTALL_DIR/Languages")"
  for f in kaldrex.sys kaldport.inf; do
    if [ "$with_driver" == yes ]; then
      check "$name: $f installed" test -f "$INSTALL_DIR/$f"
    else
      check "$name: no $f" test ! -e "$INSTALL_DIR/$f"
    fi
  done

  expect "$name: logon entry" "\"$WIN_INSTALL_DIR\\NorvaxaRamDisk.exe\" /hide" "$(reg_value "$RUN_KEY" "$PRODUCT")"
  expect "$name: DisplayName" "$PRODUCT" "$(reg_value "$UNINSTALL_KEY" DisplayName)"
  expect "$name: DisplayVersion" "$VERSION" "$(reg_value "$UNINSTALL_KEY" DisplayVersion)"
  expect "$name: Publisher" "Norvaxa" "$(reg_value "$UNINSTALL_KEY" Publisher)"
  expect "$name: UninstallString" "\"$WIN_INSTALL_DIR\\Uninstall.exe\"" "$(reg_value "$UNINSTALL_KEY" UninstallString)"
  local quiet
  quiet="$(reg_value "$UNINSTALL_KEY" QuietUninstallString)"
  expect "$name: QuietUninstallString" "\"$WIN_INSTALL_DIR\\Uninstall.exe\" /S" "$quiet"

  # The program's /install ran only with driver files to install.
  if [ "$with_driver" == yes ]; then
    expect "$name: driver installed by the program" "installed \"$PRODUCT\"" "$(driver_state)"
  else
    expect "$name: no driver installation tried" "not installed" "$(driver_state)"
  fi

  # The user's data file, as the program would have written it.
  mkdir -p "$DATA_DIR"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<Tarnwell>%s</Tarnwell>\n' "$name" >"$WORK/data.xml"
  cp "$WORK/data.xml" "$DATA_FILE"

  # Uninstall the way Add/Remove Programs does it silently: the registered
  # QuietUninstallString.
  local exe="${quiet#\"}"
  exe="${exe%%\"*}"
  rc=0
  "$WINE_RUN" "$exe" /S </dev/null || rc=$?
  expect "$name: silent uninstallation ends with 0" 0 "$rc"
  if wait_for_removal; then
    pass "$name: installation folder and Add/Remove Programs entry removed"
  else
    fail "$name: after two minutes still there: $(find "$INSTALL_DIR" 2>/dev/null | tr '\n' ' ')$(reg_key_exists "$UNINSTALL_KEY" && echo " $UNINSTALL_KEY")"
  fi
  check "$name: logon entry removed" test -z "$(reg_value "$RUN_KEY" "$PRODUCT")"
  check "$name: data file kept as it was" cmp -s "$WORK/data.xml" "$DATA_FILE"
  expect "$name: no driver left" "not installed" "$(driver_state)"
}

try "build installer" "$INSTALLER" "$([ -f "$BUILD/bin/kaldrex.sys" ] && echo yes || echo no)"
try "installer with driver files" "$DRIVER_INSTALLER" yes
finish
