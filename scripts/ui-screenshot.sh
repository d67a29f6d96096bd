#!/usr/bin/env bash
# scripts/ui-screenshot.sh [-o DIR] [-t SECONDS] PROGRAM [ARGS...]
#
# Runs a UI program on SDL2 in a private X server (Xvfb, a screen of $VELMORA_SCREEN or 1280x800),
# ends it SECONDS (default 5) after its window showed its first frame and keeps the last frame read
# back from its native window as DIR/final.png (DIR default: ./ui-screenshots). The program's log
# goes to DIR/program.log. A program that ends by itself before then (a scripted walk writing its own
# pictures) ends the script with its exit status.
set -euo pipefail

usage() {
  echo "usage: $0 [-o DIR] [-t SECONDS] PROGRAM [ARGS...]" >&2
  exit 2
}

out=ui-screenshots
seconds=5
while getopts "o:t:h" option; do
  case $option in
    o) out=$OPTARG ;;
    t) seconds=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
[[ $seconds =~ ^[0-9]+([.][0-9]+)?$ ]] || usage
if ! command -v Xvfb >/dev/null; then
  echo "ui-screenshot: Xvfb is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

mkdir -p "$out"
out=$(realpath "$out")
rm -f "$out/final.png" "$out/shown"
screen=${VELMORA_SCREEN:-1280x800}

# Xvfb picks a free display and writes its number. -noreset: by default the server starts over when
# its last client leaves, and SDL2 opens and closes the display more than once as it starts, so a
# connection could arrive while the server resets and be refused.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$display_file" 2>"$out/xvfb.log" &
xvfb=$!
program=
cleanup() {
  [ -n "$program" ] && kill -KILL "$program" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$display_file"
}
trap cleanup EXIT
# A loaded machine can take many seconds to start the server: up to 60 s.
for _ in $(seq 1200); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "ui-screenshot: Xvfb did not start (see $out/xvfb.log)" >&2; exit 1; }
  sleep 0.05
done
display=$(tr -d '[:space:]' <"$display_file")
[ -n "$display" ] || { echo "ui-screenshot: Xvfb gave no display" >&2; exit 1; }

DISPLAY=":$display" SDL_VIDEODRIVER=x11 VELMORA_UI_BACKEND=sdl VELMORA_UI_SCALE=1 \
  VELMORA_UI_LAST_FRAME="$out/final.png" VELMORA_UI_SHOWN="$out/shown" "$@" >"$out/program.log" 2>&1 &
program=$!
# A program that ends by itself (a scripted walk) ends the script with its own status.
ended_by_itself() {
  if kill -0 "$program" 2>/dev/null; then
    return 0
  fi
  status=0
  wait "$program" || status=$?
  program=
  echo "ui-screenshot: the program ended by itself with status $status (see $out/program.log)" >&2
  exit "$status"
}
# The time counts from the first frame shown: a loaded machine can take many seconds to start the
# program, and ending it before its window is up keeps no frame. Up to 120 s.
for _ in $(seq 2400); do
  [ -e "$out/shown" ] && break
  ended_by_itself
  sleep 0.05
done
for _ in $(seq "$(awk -v s="$seconds" 'BEGIN { print int(s * 20) }')"); do
  ended_by_itself
  sleep 0.05
done
# SDL2 turns SIGTERM into a request to close: the runtime saves the last frame and the loop ends.
kill -TERM "$program" 2>/dev/null || true
for _ in $(seq 100); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$program" 2>/dev/null && kill -KILL "$program" 2>/dev/null
wait "$program" 2>/dev/null || true
program=

if [ ! -s "$out/final.png" ]; then
  echo "ui-screenshot: no last frame (see $out/program.log)" >&2
  exit 1
fi
echo "$out/final.png"
