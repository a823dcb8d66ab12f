# common.bash - shared by the real-window tests: an Xvfb of our own and a run folder.
# Sourced, not run: the test programs are the *.sh files in this folder.

# Starts Xvfb on a free display and exports DISPLAY; stops it and removes $RUN_DIR on exit.
start_xvfb() {
    local n
    for n in $(seq 90 140); do
        if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$n"
        unset SDL_VIDEODRIVER  # the real window, whatever the caller set for other tests
        for _ in $(seq 1 50); do
            xdpyinfo >/dev/null 2>&1 && break
            sleep 0.1
        done
        if xdpyinfo >/dev/null 2>&1; then
            trap 'kill $XVFB_PID 2>/dev/null; wait $XVFB_PID 2>/dev/null; [ -n "${RUN_DIR:-}" ] && rm -rf "$RUN_DIR"' EXIT
            return 0
        fi
        kill "$XVFB_PID" 2>/dev/null
    done
    echo "no free display for Xvfb" >&2
    return 1
}

# A run folder as the play command makes it: the sample resources packed into res.dat,
# nothing loose. The packer is built beside the sample generator. Sets $RUN_DIR.
make_run_dir() {
    local samples=$1
    RUN_DIR=$(mktemp -d)
    "$samples" "$RUN_DIR/staging/res" >/dev/null
    "$(dirname "$samples")/archive_writer" "$RUN_DIR/res.dat" "$RUN_DIR/staging/res" >/dev/null
    rm -rf "$RUN_DIR/staging"
}

# Waits until the game's window is mapped; prints its id.
wait_for_window() {
    local id
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name 'QuorlinBrisvane' 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}

# Gives the game's window the input focus; the window is looked up afresh, since the one
# found at start may have been replaced.
focus_game() {
    local window
    window=$(xdotool search --onlyvisible --name 'QuorlinBrisvane' 2>/dev/null | head -n 1)
    [ -n "$window" ] || window=$1
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# Real key events (XTEST, to the focused window), not synthetic ones sent to a window.
key_down() { focus_game "$1"; xdotool keydown "$2"; }
key_up() { xdotool keyup "$2"; }

# A real key press: down, a pause longer than a frame, up.
press_key() {
    key_down "$1" "$2"
    sleep 0.12
    key_up "$1" "$2"
    sleep 0.12
}
