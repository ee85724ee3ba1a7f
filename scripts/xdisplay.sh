# Sourced: makes sure DISPLAY names a working X display, starting a virtual
# one (Xvfb) when there is none. Needs common.sh; the virtual display ends
# with the script.
norvaxa_display_works() {
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}
if ! norvaxa_display_works; then
  n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  NORVAXA_XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do
    norvaxa_display_works && break
    sleep 0.1
  done
  norvaxa_display_works || { echo "cannot start a virtual X display" >&2; exit 1; }
  norvaxa_at_exit "kill $NORVAXA_XVFB_PID 2>/dev/null"
fi
