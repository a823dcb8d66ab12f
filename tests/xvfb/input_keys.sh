#!/usr/bin/env bash
# Real key events through the X server reach the pad word and the key test: the arrows and Z
# show in the pad words the game reads (traced through QUORLIN_INPUT_TRACE), and Escape ends
# the program with status 0.
# Usage: input_keys.sh <game binary> <sample_resources binary> <build dir>
set -u
game=$1 samples=$2
. "$(dirname "$0")/common.bash"

start_xvfb || exit 1
make_run_dir "$samples"
cd "$RUN_DIR" || exit 1
QUORLIN_INPUT_TRACE="$RUN_DIR/pad.txt" SDL_AUDIODRIVER=dummy "$game" &
pid=$!

# A real key event (XTEST, as a keyboard would send it) to the focused window, with the
# pointer inside it: down, a pause of a few frames, up.
press_real_key() {
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
    sleep 0.1
}

window=$(wait_for_window) || { echo "no window appeared"; kill $pid; exit 1; }
# The trace file appears with the first frame that reads the pad: keys pressed before that,
# while the game still loads, would come and go within one pump pass.
for _ in $(seq 1 300); do [ -e pad.txt ] && break; sleep 0.1; done
[ -e pad.txt ] || { echo "the game never read the pad"; kill $pid; exit 1; }
sleep 0.2
xdotool mousemove --window "$window" 20 20 2>/dev/null
xdotool windowfocus --sync "$window" 2>/dev/null
for key in Left Right Up Down z; do press_real_key "$key"; done
press_real_key Escape

for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "still running after Escape"; kill $pid; exit 1; fi
wait $pid
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }

# Every bit must have shown up in some frame's pad word.
seen=0
while read -r word; do seen=$((seen | 0x$word)); done < pad.txt
for pair in Down:1 Left:2 Right:4 Up:8 Z:10; do
    name=${pair%%:*} bit=$((0x${pair##*:}))
    (( seen & bit )) || { echo "$name never reached the pad word"; cat pad.txt; exit 1; }
done
echo "input_keys: arrows and Z reached the pad word, Escape quit with status 0"
