#!/usr/bin/env bash
# Peak memory of the real game in a real window: runs it under its own Xvfb with random key
# presses for a while, then prints its peak resident size (VmHWM) and where the resident
# memory lies (smaps_rollup, the largest mappings). Random keys may choose the title's quit:
# the game is then started again, and each run's peak is printed.
# Usage: window_memory.sh <game binary> <sample_resources binary> [seconds, default 300]
# SEED sets the key sequence.
set -u
game=$(realpath "$1") samples=$(realpath "$2") seconds=${3:-300}
. "$(dirname "$0")/../tests/xvfb/common.bash"

start_xvfb || exit 1
make_run_dir "$samples"
cd "$RUN_DIR" || exit 1

keys=(Left Right Up Down z z z x Return)
end=$((SECONDS + seconds))
RANDOM=${SEED:-1}
peak=0
while [ $SECONDS -lt $end ]; do
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$game" &
    pid=$!
    window=$(wait_for_window) || { echo "no window appeared"; kill $pid; exit 1; }
    xdotool mousemove --window "$window" 20 20 2>/dev/null
    xdotool windowfocus --sync "$window" 2>/dev/null
    started=$SECONDS run_peak=0
    while [ $SECONDS -lt $end ] && kill -0 $pid 2>/dev/null; do
        key=${keys[RANDOM % ${#keys[@]}]}
        xdotool keydown "$key"
        sleep "0.$((RANDOM % 5))$((RANDOM % 10))"
        xdotool keyup "$key"
        hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
        [ -n "$hwm" ] && run_peak=$hwm
    done
    [ "$run_peak" -gt "$peak" ] && peak=$run_peak
    if ! kill -0 $pid 2>/dev/null; then
        echo "run of $((SECONDS - started)) s ended by the game: peak $run_peak kB"
        wait $pid 2>/dev/null
        continue
    fi
    echo "run of $((SECONDS - started)) s: peak $run_peak kB"
    grep -E 'VmHWM|VmRSS' "/proc/$pid/status"
    grep -E '^(Rss|Anonymous|Shared|Private)' "/proc/$pid/smaps_rollup"
    echo "largest resident mappings (kB):"
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6 ? $6 : "[anon]") }
         /^Rss:/ { rss[name] += $2 }
         END { for (n in rss) printf "%8d %s\n", rss[n], n }' "/proc/$pid/smaps" | sort -rn | head -15
    xdotool key Escape
    for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
done
echo "peak over every run: $peak kB"
