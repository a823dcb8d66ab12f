#!/usr/bin/env bash
# The real program in a real window: it starts, Escape ends it with status 0, and it leaves
# an 8-byte score.dat behind. Started in a folder with neither res.dat nor res/, its first
# line says so and names the play command, before the line of each failed load.
# Usage: smoke.sh <game binary> <sample_resources binary> <build dir>
set -u
game=$1 samples=$2
. "$(dirname "$0")/common.bash"

start_xvfb || exit 1
make_run_dir "$samples"
cd "$RUN_DIR" || exit 1
SDL_AUDIODRIVER=dummy "$game" &
pid=$!

window=$(wait_for_window) || { echo "no window appeared"; kill $pid; exit 1; }
sleep 0.5
# The window comes up before the pictures load; a slow (sanitized) build may still be
# loading at the first press, so press again until the loop sees one.
for _ in $(seq 1 40); do
    kill -0 $pid 2>/dev/null || break
    press_key "$window" Escape
    for _ in $(seq 1 5); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
done
for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "still running after Escape"; kill $pid; exit 1; fi
wait $pid
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
size=$(stat -c %s score.dat 2>/dev/null || echo missing)
[ "$size" = 8 ] || { echo "score.dat: $size"; exit 1; }

bare=$(mktemp -d)
(cd "$bare" && SDL_AUDIODRIVER=dummy exec "$game" 2>"$bare/err.txt") &
pid=$!
for _ in $(seq 1 100); do
    [ "$(wc -l <"$bare/err.txt" 2>/dev/null || echo 0)" -ge 2 ] && break
    sleep 0.1
done
kill $pid 2>/dev/null
wait $pid 2>/dev/null
first=$(sed -n 1p "$bare/err.txt") second=$(sed -n 2p "$bare/err.txt")
rm -rf "$bare"
case "$first" in
    "quorlin: no res.dat and no res/ folder in "*scripts/play*) ;;
    *) echo "no resources, first line: $first"; exit 1 ;;
esac
[ "$second" = "quorlin: could not load the picture res/image0.png" ] ||
    { echo "no resources, second line: $second"; exit 1; }
echo "smoke: window up, Escape quit with status 0, score.dat of 8 bytes; no resources said first"
