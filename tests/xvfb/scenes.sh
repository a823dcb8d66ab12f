#!/usr/bin/env bash
# The real program in a real window, driven by key events: title, select, dialogue, play.
# A screenshot of each scene goes into the build folder; each must differ from the one
# before, and the pad trace must show the keys reaching the game. Escape ends it with 0.
# Usage: scenes.sh <game binary> <sample_resources binary> <build dir>
set -u
game=$1 samples=$2 build=$3
. "$(dirname "$0")/common.bash"

shots="$build/xvfb_scenes"
mkdir -p "$shots"
rm -f "$shots"/*.png

start_xvfb || exit 1
make_run_dir "$samples"
cd "$RUN_DIR" || exit 1
trace="$RUN_DIR/pads.txt"
QUORLIN_INPUT_TRACE="$trace" SDL_AUDIODRIVER=dummy "$game" &
pid=$!

fail() {
    echo "scenes: $*"
    kill $pid 2>/dev/null
    exit 1
}

window=$(wait_for_window) || fail "no window appeared"

# Takes a screenshot of the screen once the scene had time to draw, again until it differs
# from the previous scene's (for the first, until it shows anything but black), and keeps
# it as $shots/<n>-<name>.png. The same pixels give the same file, so files compare byte
# for byte.
shot_count=0
previous=""
take_shot() {
    local name=$1 file
    shot_count=$((shot_count + 1))
    file="$shots/$shot_count-$name.png"
    for _ in $(seq 1 30); do
        kill -0 $pid 2>/dev/null || fail "the game ended before the $name screen"
        sleep 0.4
        /usr/bin/import -window root "$file" 2>/dev/null || continue
        if [ -z "$previous" ]; then
            # The window is up before the pictures load.
            [ "$(identify -format '%[max]' "$file" 2>/dev/null)" != "0" ] && break
        else
            cmp -s "$previous" "$file" || break
        fi
        rm -f "$file"
    done
    [ -f "$file" ] || fail "the $name screen never differed from the one before"
    previous=$file
    echo "scenes: $name screen in $file"
}

take_shot title
press_key "$window" z                   # the story
take_shot select
press_key "$window" z                   # Sayle
take_shot dialogue
press_key "$window" z                   # the next line
take_shot dialogue-line
# Button 2 held skips one line per frame, through the last line into play.
key_down "$window" x
sleep 1.5
key_up "$window" x
take_shot play
key_down "$window" Left
sleep 0.5
key_up "$window" Left
take_shot play-walked

# The pad trace holds every non-zero pad word the game read: Z, X and Left reached it.
for word in 10 20 2; do
    grep -qx "$word" "$trace" || fail "pad word $word never reached the game"
done

for _ in $(seq 1 10); do
    kill -0 $pid 2>/dev/null || break
    press_key "$window" Escape 2>/dev/null
    for _ in $(seq 1 5); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
done
if kill -0 $pid 2>/dev/null; then fail "still running after Escape"; fi
wait $pid
status=$?
[ "$status" -eq 0 ] || { echo "scenes: exit status $status"; exit 1; }
echo "scenes: title, select, dialogue and play shown; Escape quit with status 0"
