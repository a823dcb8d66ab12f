#!/usr/bin/env bash
# The README's play command itself, on a fresh build folder and a fresh run folder: it
# builds, packs the sample resources into the run folder's res.dat, and the title comes up
# in a real window; Escape ends the game with status 0, and the run folder holds the
# archive and an 8-byte score.dat, nothing loose, with no resource failing to load. Run
# again over loose files an older play command left in run/res and an archive older than
# its generator, it moves the files out of the run folder and packs the archive afresh.
# Usage: play.sh <game binary> <sample_resources binary> <build dir>
set -u
build=$3
play="$(cd "$(dirname "$0")/../.." && pwd)/scripts/play"
. "$(dirname "$0")/common.bash"

start_xvfb || exit 1
RUN_DIR=$(mktemp -d "$build/play_test.XXXXXX")     # removed on exit
export QUORLIN_BUILD_DIR=$RUN_DIR/build QUORLIN_RUN_DIR=$RUN_DIR/run
run=$QUORLIN_RUN_DIR
out=$RUN_DIR/out.txt

fail() {
    echo "play: $*"
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    [ -f "$out" ] && tail -n 40 "$out"
    exit 1
}

# Runs the play command until its title is drawn, then ends the game with Escape.
play_to_title() {
    SDL_AUDIODRIVER=dummy "$play" >"$out" 2>&1 &
    pid=$!
    # The first run builds first: wait as long as the command runs.
    local window="" shot=$RUN_DIR/title.png drawn=""
    while kill -0 $pid 2>/dev/null; do
        window=$(xdotool search --onlyvisible --name 'QuorlinBrisvane' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.5
    done
    [ -n "$window" ] || fail "no window appeared"
    # The window comes up before the pictures load: the title is drawn when the screen
    # shows anything but black.
    for _ in $(seq 1 60); do
        kill -0 $pid 2>/dev/null || fail "the game ended before its title"
        if import -window root "$shot" 2>/dev/null &&
            [ "$(identify -format '%[max]' "$shot" 2>/dev/null)" != 0 ]; then
            drawn=1
            break
        fi
        sleep 0.5
    done
    [ -n "$drawn" ] || fail "the title was never drawn"
    for _ in $(seq 1 20); do
        kill -0 $pid 2>/dev/null || break
        press_key "$window" Escape
        for _ in $(seq 1 5); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    done
    kill -0 $pid 2>/dev/null && fail "still running after Escape"
    wait $pid
    local status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "exit status $status"
    [ "$(stat -c %s "$run/score.dat" 2>/dev/null)" = 8 ] || fail "no 8-byte score.dat"
    [ "$(ls -A "$run" | tr '\n' ' ')" = "res.dat score.dat " ] ||
        fail "the run folder holds: $(ls -A "$run" | tr '\n' ' ')"
    grep -q '^quorlin: ' "$out" && fail "the game complained"
}

says() { grep -q "$1" "$out" || fail "never said: $1"; }

play_to_title
says "^First build of the game in"
says "^Writing the sample pictures, sounds and text into"
echo "play: first run built, packed run/res.dat and quit from the title with status 0"

mkdir "$run/res"
echo "a picture of the player's own" >"$run/res/image0.png"
touch -d '2 hours ago' "$run/res.dat"
before=$(stat -c %Y "$run/res.dat")
play_to_title
grep -q "^First build" "$out" && fail "built afresh on the second run"
says "^Moved the loose resources of .*/run/res to .*/run-res-old/"
[ "$(cat "$RUN_DIR/run-res-old/image0.png" 2>/dev/null)" = "a picture of the player's own" ] ||
    fail "the loose files were not kept"
[ "$(stat -c %Y "$run/res.dat")" -gt "$before" ] || fail "an archive older than its generator was kept"
echo "play: second run moved the old loose files aside and packed the archive afresh"
