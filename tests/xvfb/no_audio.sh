#!/usr/bin/env bash
# The real program with no sound device: it says once that it runs silently, and nothing of
# the sound libraries' own complaints reaches the player; it runs its frames, and Escape
# still ends it with status 0.
# Usage: no_audio.sh <game binary> <sample_resources binary> <build dir>
set -u
game=$1 samples=$2
. "$(dirname "$0")/common.bash"

start_xvfb || exit 1
make_run_dir "$samples"
cd "$RUN_DIR" || exit 1
# ALSA reads this in place of its own configuration, fails, and complains in many lines.
printf 'broken {\n' >broken.conf

silent="quorlin: no sound device could be opened; the game runs silently"
failed=0
# case | environment of the game
while IFS='|' read -r name environment; do
    # shellcheck disable=SC2086 # the environment is a list of words
    env $environment "$game" >out.txt 2>err.txt &
    pid=$!
    if ! window=$(wait_for_window); then
        echo "$name: no window appeared"; kill $pid; failed=1; continue
    fi
    sleep 1
    if ! kill -0 $pid 2>/dev/null; then echo "$name: the game ended by itself"; failed=1; continue; fi
    press_key "$window" Escape
    for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then echo "$name: still running after Escape"; kill $pid; failed=1; continue; fi
    wait $pid
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "$name: exit status $status"; failed=1
    elif [ "$(cat err.txt)" != "$silent" ] || [ -s out.txt ]; then
        echo "$name: said"; cat out.txt err.txt; echo "instead of: $silent"; failed=1
    else
        echo "$name: ran silently, said so once, quit with status 0"
    fi
done <<CASES
no such driver|SDL_AUDIODRIVER=no-such-driver
ALSA finds no device|SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$RUN_DIR/broken.conf
CASES
exit $failed
