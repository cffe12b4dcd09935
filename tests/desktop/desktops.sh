# SPDX-License-Identifier: MIT
# The desktops of the desktop matrix: their servers, window managers and
# compositors, started headless, and what the tests do on each (find the
# program's windows, send keys as a user types them, take screenshots from
# the server itself). Sourced by matrix.sh once `work` (a folder removed at
# exit) is set; every process started here is ended by stop_desktop.
#
# A desktop is named SERVER-MANAGER[-N]: x11-none, x11-openbox, x11-i3,
# x11-xfwm4, x11-mutter (Xvfb, one screen); x11two-openbox, x11two-i3 (Xorg
# with the dummy driver, two RandR screens); sway, sway-2, weston, weston-2
# (Wayland, one or two outputs); xwayland-sway (the X11 program on sway's
# XWayland); mutter-wayland, kwin-wayland.

support=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)
desktop_pids=()
caller_runtime=${XDG_RUNTIME_DIR:-}

# The sizes of the screens, first to last.
one_screen=1920x1080
two_screens=(1920x1080 1280x1024)
sway_outputs=(1280x720 1920x1080)

# Why the desktop cannot be started here (empty when it can): a missing
# program names its Debian package.
desktop_missing() {  # desktop
  # What every desktop's checks use: screenshots compared, the tool's pages.
  local need=(convert:imagemagick compare:imagemagick)
  case $1 in
    x11-*) need+=(Xvfb:xvfb xdotool:xdotool import:imagemagick xwininfo:x11-utils xprop:x11-utils) ;;
    x11two-*) need+=(Xorg:xserver-xorg-core xrandr:x11-xserver-utils xdotool:xdotool import:imagemagick
                     xwininfo:x11-utils xprop:x11-utils) ;;
    sway* | xwayland-sway) need+=(sway:sway swaymsg:sway grim:grim wtype:wtype python3:python3) ;;
    weston*) need+=(weston:weston weston-screenshooter:weston) ;;
    mutter-wayland) need+=(mutter:mutter dbus-run-session:dbus) ;;
    kwin-wayland) need+=(kwin_wayland:kwin-wayland dbus-run-session:dbus) ;;
  esac
  case $1 in
    *-openbox) need+=(openbox:openbox) ;;
    *-i3) need+=(i3:i3-wm) ;;
    x11-xfwm4) need+=(xfwm4:xfwm4) ;;
    x11-mutter) need+=(mutter:mutter dbus-run-session:dbus) ;;
    xwayland-sway) need+=(Xwayland:xwayland xdotool:xdotool xwininfo:x11-utils) ;;
  esac
  local item
  for item in "${need[@]}"; do
    command -v "${item%%:*}" >/dev/null || { echo "${item%%:*} is not installed (${item#*:})"; return; }
  done
  if [[ $1 == x11two-* ]]; then
    [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
      { echo "the dummy video driver is not installed (xserver-xorg-video-dummy)"; return; }
    [ "$(id -u)" -eq 0 ] || { echo "Xorg on the dummy driver needs root here"; return; }
  fi
}

# Each in a session of its own, so that stop_desktop ends it with all it
# started (the bus and compositor under dbus-run-session).
run_bg() {  # log command...: started in the background, ended by stop_desktop
  local log=$1
  shift
  setsid "$@" >"$log" 2>&1 &
  desktop_pids+=($!)
}

wait_for() {  # tries command every 0.1 s, up to 10 s
  local _
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# --- X11 ---------------------------------------------------------------

start_xvfb() {
  local fifo=$work/xvfb.display
  Xvfb -displayfd 3 -screen 0 "${one_screen}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  desktop_pids+=($!)
  wait_for test -s "$fifo" || return 1
  export DISPLAY=:$(head -1 "$fifo")
  wait_for xdpyinfo
}

# An Xorg with the dummy driver and the project's own configuration; two
# RandR outputs side by side, DUMMY0 (primary) and DUMMY1.
start_xorg_two() {
  local fifo=$work/xorg.display
  Xorg -displayfd 3 -config "$support/xorg/dummy.conf" -noreset -nolisten tcp \
    -logfile "$work/xorg.log" -novtswitch -sharevts 3>"$fifo" >"$work/xorg.out" 2>&1 &
  desktop_pids+=($!)
  wait_for test -s "$fifo" || return 1
  export DISPLAY=:$(head -1 "$fifo")
  wait_for xrandr || return 1
  local x=0 output=0 size
  for size in "${two_screens[@]}"; do
    add_x_output "DUMMY$output" "$size" "$x" || return 1
    x=$((x + ${size%x*}))
    output=$((output + 1))
  done
  xrandr --output DUMMY0 --primary
}

add_x_output() {  # output WxH x: a mode of that size on the output, placed at x,0
  local w=${2%x*} h=${2#*x} name="tvx$2"
  xrandr --newmode "$name" 100 "$w" $((w + 8)) $((w + 16)) $((w + 24)) "$h" $((h + 1)) $((h + 2)) $((h + 3)) 2>/dev/null
  xrandr --addmode "$1" "$name" && xrandr --output "$1" --mode "$name" --pos "${3}x0"
}

start_x_manager() {  # none | openbox | i3 | xfwm4 | mutter
  case $1 in
    none) return 0 ;;
    openbox) run_bg "$work/wm.log" openbox --sm-disable ;;
    i3)
      printf 'font pango:DejaVu Sans 8\nfocus_follows_mouse no\n' >"$work/i3.conf"
      run_bg "$work/wm.log" i3 -c "$work/i3.conf" ;;
    xfwm4) run_bg "$work/wm.log" xfwm4 --compositor=off --sm-client-disable ;;
    mutter) run_bg "$work/wm.log" dbus-run-session mutter --x11 --replace ;;
  esac
  # A manager stands once it owns the screen's WM_S0 selection, or has set
  # its own window on the root.
  wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || return 1
  sleep 0.3
}

# --- Wayland -----------------------------------------------------------

# Compositors refuse to run as root (sway) or want a runtime folder of
# their own: they run as the unprivileged user nobody, in a runtime folder
# of that user; the program and the tools, run as the caller, connect to
# its socket.
wayland_user() {
  if [ "$(id -u)" -eq 0 ]; then echo "setpriv --reuid=65534 --regid=65534 --clear-groups"; fi
}

wayland_runtime() {
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  [ "$(id -u)" -ne 0 ] || chown 65534:65534 "$XDG_RUNTIME_DIR"
}

wayland_socket() {  # waits for the compositor's socket and sets WAYLAND_DISPLAY
  wait_for sh -c "ls '$XDG_RUNTIME_DIR' | grep -qx 'wayland-[0-9a-z]*'" || return 1
  export WAYLAND_DISPLAY
  WAYLAND_DISPLAY=$(ls "$XDG_RUNTIME_DIR" | grep -x 'wayland-[0-9a-z]*' | head -1)
}

start_sway() {  # outputs [xwayland]
  wayland_runtime
  {
    echo "output * bg #203040 solid_color"
    echo "xwayland ${2:-disable}"
    echo "default_border normal"
    echo "focus_follows_mouse no"
  } >"$work/sway.conf"
  # shellcheck disable=SC2046
  run_bg "$work/sway.log" env HOME="$XDG_RUNTIME_DIR" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 $(wayland_user) sway -c "$work/sway.conf"
  wayland_socket || return 1
  export SWAYSOCK
  wait_for sh -c "ls '$XDG_RUNTIME_DIR'/sway-ipc.*.sock" || return 1
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -1)
  wait_for swaymsg -t get_outputs || return 1
  # A keyboard that stays: without a device the seat has no keyboard, and
  # each wtype's own virtual one would come and go before a client has
  # bound it, its keys lost.
  run_bg "$work/keyboard.log" wtype -s 86400000
  local i
  for ((i = 1; i < $1; i++)); do swaymsg create_output >/dev/null; done
  local x=0 n=1 size
  for size in "${sway_outputs[@]:0:$1}"; do
    swaymsg output "HEADLESS-$n" mode "$size" position "$x" 0 >/dev/null
    x=$((x + ${size%x*}))
    n=$((n + 1))
  done
  if [ "${2:-disable}" = enable ]; then
    # sway takes the first display it can lock and bind (XWayland itself
    # starts with the first X client); its lock file holds sway's process id,
    # which is that of the command started, as env and setpriv exec.
    local lock
    lock=$(poll_lock "${desktop_pids[0]}") || return 1
    lock=${lock#/tmp/.X}
    export DISPLAY=:${lock%-lock}
    # A client reaches a display through its abstract socket first: where
    # another server already holds that name (sway binds the file socket
    # only), the clients would reach that server instead.
    wait_for sh -c 'xdpyinfo -queryExtensions | grep -q XWAYLAND' || {
      echo "XWayland's display $DISPLAY is answered by another X server here" >>"$work/sway.log"
      return 1
    }
  fi
}

# The X lock file that holds the process id; sway leaves the lock of each
# display it could not bind, so the last of them is the one it took.
poll_lock() {  # pid
  local _ file found
  for _ in $(seq 100); do
    found=
    for file in $(ls /tmp/.X*-lock 2>/dev/null | sort -V); do
      [ "$(tr -cd '0-9' <"$file" 2>/dev/null)" = "$1" ] && found=$file
    done
    [ -z "$found" ] || { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

start_weston() {  # outputs
  # Weston 10's headless backend makes one output.
  [ "$1" -eq 1 ] || { echo "weston's headless backend makes one output only" >"$work/weston.log"; return 1; }
  wayland_runtime
  local width=${one_screen%x*} height=${one_screen#*x}
  # shellcheck disable=SC2046
  run_bg "$work/weston.log" env HOME="$XDG_RUNTIME_DIR" $(wayland_user) weston --backend=headless-backend.so \
    --width="$width" --height="$height" --use-pixman --debug --idle-time=0 \
    --no-config
  wayland_socket
}

# Compositors that no tool here can ask about their windows or send keys
# to: the program is started on them, and what is seen is whether it runs.
start_mutter_wayland() {
  wayland_runtime
  # shellcheck disable=SC2046
  run_bg "$work/mutter.log" env HOME="$XDG_RUNTIME_DIR" $(wayland_user) dbus-run-session -- mutter \
    --headless --virtual-monitor "$one_screen" --wayland --no-x11
  wayland_socket
}

# KWin's binary carries a file capability (cap_sys_resource) that a
# container may not grant, and then it cannot be started at all: a copy
# without it runs, as the caller.
start_kwin_wayland() {
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
  run_bg "$work/kwin.log" env HOME="$XDG_RUNTIME_DIR" dbus-run-session -- "$work/kwin_wayland" \
    --virtual --width "${one_screen%x*}" --height "${one_screen#*x}" --socket wayland-tvx
  wayland_socket
}

start_desktop() {  # desktop: the server and its manager; false when either did not start
  case $1 in
    x11-*) start_xvfb && start_x_manager "${1#x11-}" ;;
    x11two-*) start_xorg_two && start_x_manager "${1#x11two-}" ;;
    sway) start_sway 1 ;;
    sway-2) start_sway 2 ;;
    xwayland-sway) start_sway 1 enable ;;
    weston) start_weston 1 ;;
    weston-2) start_weston 2 ;;
    mutter-wayland) start_mutter_wayland ;;
    kwin-wayland) start_kwin_wayland ;;
    *) return 1 ;;
  esac
}

stop_desktop() {
  local pid
  for pid in "${desktop_pids[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null; done
  for pid in "${desktop_pids[@]}"; do wait "$pid" 2>/dev/null; done
  desktop_pids=()
  # The next desktop starts from the caller's environment.
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
  export XDG_RUNTIME_DIR=$caller_runtime
  [ -n "$caller_runtime" ] || unset XDG_RUNTIME_DIR
}

# --- what a test does on the desktop -------------------------------------
# Windows are named by an id of the server (an X window, a sway container);
# `kind` is x11, sway or weston, set by the matrix from the desktop's name.

# The program's shown top-level windows, one a line: id, title.
program_windows() {  # pid
  case $kind in
    x11)
      local id
      for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        echo "$id $(xdotool getwindowname "$id" 2>/dev/null)"
      done ;;
    sway) sway_views "$1" | awk -F'\t' '{print $1, $2}' ;;
  esac
}

window_titled() {  # pid title: the id of the shown window with exactly that title
  program_windows "$1" | awk -v t="$2" '{id = $1; $1 = ""; if (substr($0, 2) == t) {print id; exit}}'
}

# sway's views of a process: id, title, x, y, width, height, focused,
# fullscreen, visible; tab-separated.
sway_views() {  # pid
  swaymsg -t get_tree 2>/dev/null | python3 -c '
import json, sys
pid = int(sys.argv[1])
def walk(n):
    if n.get("pid") == pid and n.get("type") in ("con", "floating_con"):
        r = n["rect"]
        print("\t".join(str(v) for v in (n["id"], n.get("name") or "", r["x"], r["y"], r["width"],
              r["height"], int(n["focused"]), n.get("fullscreen_mode", 0), int(bool(n.get("visible"))))))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))' "$1"
}

# x y width height of a window on the desktop.
window_rect() {  # id
  case $kind in
    x11) xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
           /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}' ;;
    sway) swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if str(n["id"]) == sys.argv[1]:
        r = n["rect"]; print(r["x"], r["y"], r["width"], r["height"]); sys.exit()
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))' "$1" ;;
  esac
}

# The screens as the server lists them: x y width height, one a line.
screen_rects() {
  case $kind in
    x11) xrandr --listmonitors 2>/dev/null | sed -n 's/.* \([0-9]*\)\/[0-9]*x\([0-9]*\)\/[0-9]*+\([0-9]*\)+\([0-9]*\).*/\3 \4 \1 \2/p'
         [ -n "$(xrandr --listmonitors 2>/dev/null | sed -n 2p)" ] ||
           xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print 0, 0, s[1], s[2]}' ;;
    sway) swaymsg -t get_outputs | python3 -c '
import json, sys
for o in json.load(sys.stdin):
    if o.get("active"): r = o["rect"]; print(r["x"], r["y"], r["width"], r["height"])' ;;
    weston | wayland) echo "0 0 ${one_screen%x*} ${one_screen#*x}" ;;
  esac
}

focused_window() {
  case $kind in
    x11) xdotool getwindowfocus 2>/dev/null ;;
    sway) swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("focused"): print(n["id"]); sys.exit()
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))' ;;
  esac
}

# The program's window that is in front of its others (the top of the
# stacking order among the ids given).
front_window() {  # id...
  case $kind in
    x11)
      local top stack
      # With a manager: its own list, bottom to top; without: the root's
      # children, which xwininfo lists top first.
      stack=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -o '0x[0-9a-f]*' | tac)
      [ -n "$stack" ] || stack=$(xwininfo -root -children | grep -o '^ *0x[0-9a-f]*' | tr -d ' ')
      for top in $stack; do
        local id
        for id in "$@"; do [ $((top)) -eq $((id)) ] && { echo "$id"; return; }; done
      done ;;
  esac
}

# Keys as xdotool names them (alt+p, Return, Escape), to the window that has
# the keyboard, as a user types them.
send_keys() {  # key...
  case $kind in
    x11) xdotool key --delay 80 "$@" ;;
    sway)
      local key
      for key in "$@"; do
        if [[ $key == alt+* ]]; then wtype -M alt -k "${key#alt+}" -m alt; else wtype -k "$key"; fi
        sleep 0.08
      done ;;
    *) return 1 ;;
  esac
}

type_text() {  # text
  case $kind in
    x11) xdotool type --delay 30 "$1" ;;
    sway) wtype -d 30 "$1" ;;
    *) return 1 ;;
  esac
}

can_type() { [ "$kind" = x11 ] || [ "$kind" = sway ]; }

minimise_window() {  # id; false where the desktop has no minimising
  case $kind in
    x11) [ "$manager" != none ] && [ "$manager" != sway ] && xdotool windowminimize "$1" ;;
    *) return 1 ;;
  esac
}

# Whether the window is shown: mapped and viewable, not iconified.
window_shown() {  # id
  case $kind in
    x11) xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' &&
           ! xprop -id "$1" _NET_WM_STATE WM_STATE 2>/dev/null | grep -qE '_NET_WM_STATE_HIDDEN|Iconic' ;;
    sway) sway_views "$program_pid" | awk -F'\t' -v id="$1" '$1 == id && $9 == 1 {f = 1} END {exit !f}' ;;
  esac
}

screenshot() {  # file.png
  case $kind in
    x11) if [ -n "${WAYLAND_DISPLAY:-}" ]; then grim "$1" 2>/dev/null; else import -window root "$1" 2>/dev/null; fi ;;
    sway) grim "$1" 2>/dev/null ;;
    weston) (cd "$work" && rm -f wayland-screenshot*.png && weston-screenshooter >/dev/null 2>&1 &&
             mv "$(ls -t wayland-screenshot*.png | head -1)" "$1") ;;
    *) return 1 ;;
  esac
}
