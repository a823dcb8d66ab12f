#!/usr/bin/env bash
# The real program with no audio driver at all: it starts, runs its frames silently, and
# Escape still ends it with status 0.
# Usage: no_audio.sh <game binary> <sample_resources binary> <build dir>
set -u
game=$1 samples=$2
. "$(dirname "$0")/common.bash"

start_xvfb || exit 1
make_run_dir "$samples"
cd "$RUN_DIR" || exit 1
SDL_AUDIODRIVER=no-such-driver "$game" &
pid=$!

window=$(wait_for_window) || { echo "no window appeared"; kill $pid; exit 1; }
sleep 1
kill -0 $pid 2>/dev/null || { echo "the game ended by itself"; exit 1; }
press_key "$window" Escape

for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "still running after Escape"; kill $pid; exit 1; fi
wait $pid
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
echo "no audio: the game ran silently and quit with status 0"
