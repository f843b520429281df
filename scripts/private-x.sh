# Sourced by the scripts that run the game in a real window: a private X
# server, and the end of the game and the server when the script ends. The
# caller keeps the process ids in $game_pid and $xvfb_pid.

# Starts Xvfb on a display number no other X server holds (Xvfb picks it and
# tells through a file in WORK) and exports DISPLAY; fails when it did not start.
vv_start_private_x() {
  local work=$1
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(cat "$work/display")"
}

# Ends the game and the server, those that were started.
vv_stop_game_and_x() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  return 0
}
