#!/usr/bin/env bash
# The real program with no display to show its window on: DISPLAY unset, or naming a display
# no X server answers. It says so in one line and ends at once with a non-zero status, and
# writes no score.dat. Once it played on unseen for ever.
# Usage: no_display.sh <game binary> <sample_resources binary> <build dir>
set -u
game=$1

RUN_DIR=$(mktemp -d)
trap 'rm -rf "$RUN_DIR"' EXIT
cd "$RUN_DIR" || exit 1

# A display number with no server behind it.
free=""
for n in $(seq 150 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { free=":$n"; break; }
done

failed=0
# case | DISPLAY ("-": unset) | the reason the line gives
while IFS='|' read -r name display reason; do
    args=(-u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER -u DISPLAY)
    [ "$display" = - ] || args+=("DISPLAY=$display")
    # The limit only tells a hang from an answer.
    env "${args[@]}" SDL_AUDIODRIVER=dummy timeout 20 "$game" >out.txt 2>err.txt
    status=$?
    expected="quorlin: could not open a window: $reason"
    if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
        echo "$name: exit status $status"; failed=1
    elif [ "$(cat err.txt)" != "$expected" ] || [ -s out.txt ]; then
        echo "$name: said"; cat out.txt err.txt; echo "instead of: $expected"; failed=1
    elif [ -e score.dat ]; then
        echo "$name: wrote score.dat"; failed=1
    else
        echo "$name: one line, status $status"
    fi
done <<CASES
DISPLAY unset|-|DISPLAY is not set
DISPLAY names no server|$free|no X server answers at DISPLAY=$free
CASES
exit $failed
