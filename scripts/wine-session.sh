# Sourced by the scripts that run Windows programs under wine. A wine prefix of the build
# folder's own, and one wine server with wine's services kept for the whole run, all
# started with their standard streams closed: started by the first program, they would hold
# the caller's output pipe (CTest's) open long after that program has ended.
#   wine_session_start BUILD_FOLDER;  wine_run PROGRAM.exe ARGS;  wine_session_stop
# Programs run without address randomisation: wine maps its shared page at a fixed address,
# which about one start in a few thousand otherwise finds taken, and then dies at once.

wine_run() {
  setarch "$(uname -m)" -R wine "$@"
}

wine_session_start() {
  export WINEPREFIX="$(cd "$1" && pwd)/wine"
  export WINEDEBUG=-all
  mkdir -p "$WINEPREFIX"
  # Refused (status 2) when this prefix's server runs already: that one is kept.
  wineserver -p </dev/null >/dev/null 2>&1 || true
  # Makes the prefix the first time, and starts wine's own services for this server every
  # time: left to the first program, they too would inherit its output.
  setarch "$(uname -m)" -R wineboot -i </dev/null >/dev/null 2>&1
}

wine_session_stop() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
}
