#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop matrix: the real program on each desktop, started headless on
# its own server, checked as a user sees it (the windows the server shows,
# keys typed to whatever has the keyboard, screenshots from the server).
#   matrix.sh PROGRAM TOOL EXAMPLES DESKTOP...
# Prints one row a desktop and check: PASS, FAIL, SKIP (with the reason),
# XFAIL (a known fault, with the reason, see expected_fail) or XPASS (a
# known fault no longer seen: take it off the list). Exits 1 on a FAIL, 77
# when every row was skipped, else 0. TAVOLUX_DESKTOP_SHOTS=DIR keeps the
# screenshots; TAVOLUX_DESKTOP_CHECKS names the checks to run.
set -uo pipefail
program=$(realpath "$1") tool=$(realpath "$2") examples=$(realpath "$3")
shift 3
work=$(mktemp -d /tmp/tavolux-desktops.XXXXXX)
chmod 755 "$work"
trap 'stop_program; stop_desktop; rm -rf "$work"' EXIT
# shellcheck source=tests/desktop/desktops.sh
source "$(dirname "$0")/desktops.sh"
shots=${TAVOLUX_DESKTOP_SHOTS:-}
[ -z "$shots" ] || mkdir -p "$shots"

# Faults known today, each with what the user sees: desktop (a shell
# pattern) and check, then the reason.
expected_fail=(
  "x11-i3:console_front|i3 takes the full screen from the audience view when the console over it is given the focus: the audience sees it framed, i3's bar below"
  "x11two-i3:plug_console|on the one screen before the projector comes, i3 takes the full screen from the audience view as the console over it is given the focus"
  "x11two-i3:unplug_console|after the screen goes, i3 takes the full screen from the audience view as the console, now a window over it, is given the focus"
  "x11two-i3:hotplug_remove|after the screen goes, i3 takes the full screen from the audience view as the console, now a window over it, is given the focus"
  "sway-2:console_keys|on sway, with the machine loaded, the audience's output now and then stays black after Right (passes alone; seen once in the whole suite)"
  "sway:hotplug_add|on sway the views go to their outputs when one comes, but now and then one of them is not drawn: the new output (or the console's) shows the desktop's background"
  "sway:hidpi_present|at output scale 2 each canvas pel is drawn as 2 by 2 device pixels at the scale that fits the output's logical size: a 600 by 400 page shows 1200 by 800 on a 1280 by 720 output, its top and bottom cut off"
  "sway:console_front|on sway the console is shown but the audience view keeps the keyboard: sway gives no focus to a window mapped under a full-screen one, and Qt asks for no activation before any input came (sway's default makes an activation urgency only)"
)

talk=talk.tvx
talk_title="Tavolux! : Keeping bees in the city"
console_title="Tavolux! console"
dialog_title="Select presentation file"

program_pid=
program_env=()  # more of the program's environment, for one check
start_program() {  # argument...: the program in the examples, on this desktop's platform
  local platform=xcb
  [ "$kind" = x11 ] || platform=wayland
  (cd "$examples" && exec env QT_QPA_PLATFORM=$platform "${program_env[@]}" "$program" "$@" \
    >"$work/program.log" 2>&1) &
  program_pid=$!
}

stop_program() {
  [ -n "$program_pid" ] || return 0
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  program_pid=
}

program_running() { kill -0 "$program_pid" 2>/dev/null; }

# Waits up to seconds for command to succeed, printing its output.
poll() {  # seconds command...
  local tries=$(($1 * 10)) out
  shift
  while ((tries-- > 0)); do
    out=$("$@" 2>/dev/null) && [ -n "$out" ] && { echo "$out"; return 0; }
    sleep 0.1
  done
  return 1
}

window_count() { program_windows "$program_pid" | wc -l; }
count_is() { [ "$(window_count)" -eq "$1" ] && echo yes; }
gone() { program_running || echo yes; }

# The frame of the window mode, up and drawn; sets why and returns 1 when not.
main_window() {
  if [ "$kind" = weston ] || [ "$kind" = wayland ]; then
    sleep 2
    program_running || { why="the program ended: $(head -c 300 "$work/program.log")"; return 1; }
    why="running; $desktop cannot be asked for its windows"
    return 0
  fi
  main=$(poll 15 window_titled "$program_pid" "Tavolux!") ||
    { why="no window 'Tavolux!' ($(head -c 300 "$work/program.log"))"; return 1; }
  sleep 0.8
}

# A sheet of the talk (the first unless named by its exported file) as
# presenting shows it on a screen of that size: the largest whole scale
# that fits, centred on black.
expected_presenting() {  # width height file [sheet-NNN-nN]
  local page_w=600 page_h=400 scale
  scale=$(($1 / page_w < $2 / page_h ? $1 / page_w : $2 / page_h))
  local pages=$work/pages-$scale
  [ -d "$pages" ] || "$tool" export "$examples/$talk" -o "$pages" --scale "$scale" >/dev/null || return 1
  convert -size "$1x$2" xc:black "$pages/${4:-sheet-000-n1}.png" -gravity center -composite "$3"
}

# The screen's part of a screenshot against what it should show; the
# number of pels that differ.
pels_differing() {  # shot x y width height expected
  [ -s "$1" ] && convert "$1" -crop "$4x$5+$2+$3" +repage "$work/crop.png" 2>/dev/null || return 1
  # compare's status says whether the pictures differ; its count is the answer.
  local count
  count=$(compare -metric AE "$work/crop.png" "$6" /dev/null 2>&1)
  [[ $count =~ ^[0-9.e+]+$ ]] || return 1
  awk '{print int($1)}' <<<"$count"
}

keep_shot() {  # file name
  [ -z "$shots" ] || cp "$1" "$shots/$desktop-$2.png"
}

# --- the checks: each returns 0 (pass), 1 (fail) or 2 (skip), with why; 3
# is a failure that no known fault excuses (the program ended) ------------

# Where no window can be asked about, the screenshot shows the splash's red
# name.
check_window() {
  start_program
  main_window || return 1
  [ "$kind" = weston ] || return 0
  screenshot "$work/shot.png" || { why="no screenshot from $desktop"; return 2; }
  keep_shot "$work/shot.png" window
  local red
  red=$(convert "$work/shot.png" -alpha off -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' \
    -format '%[fx:int(mean*w*h)]' info:)
  [ "${red:-0}" -gt 1000 ] || { why="the screenshot shows no splash"; return 1; }
  why=""
}

open_menu_item() {  # the mnemonic of an item of the Presentation menu
  send_keys alt+p
  sleep 0.5
  send_keys "$1"
}

# The window started, and its file dialog opened by the menu's mnemonics.
file_dialog_by_keys() {
  can_type || { why="no way to send keys on $desktop headless"; return 2; }
  start_program
  main_window || return 1
  open_menu_item o
  poll 5 window_titled "$program_pid" "$dialog_title" >/dev/null ||
    { why="Alt+P, O showed no file dialog"; return 1; }
}
check_mnemonic() { file_dialog_by_keys; }

about_closes_on() {  # key
  can_type || { why="no way to send keys on $desktop headless"; return 2; }
  start_program
  main_window || return 1
  open_menu_item a
  poll 5 count_is 2 >/dev/null || { why="Alt+P, A showed no about box"; return 1; }
  sleep 0.5
  send_keys "$1"
  poll 3 count_is 1 >/dev/null || { why="$1 did not close the about box"; return 1; }
}
check_about_enter() { about_closes_on Return; }
check_about_escape() { about_closes_on Escape; }

check_file_dialog() {
  file_dialog_by_keys || return
  sleep 0.6
  type_text "$talk"
  sleep 0.2
  send_keys Return
  poll 5 window_titled "$program_pid" "$talk_title" >/dev/null ||
    { why="typing $talk and Return did not open it"; return 1; }
}

# Presenting on the last screen, asked by number: the screenshot of that
# screen is the page at the largest whole scale, centred on black, pel for
# pel (no title bar, border or other window over it).
check_present() {
  local screens count rect
  screens=$(screen_rects)
  count=$(wc -l <<<"$screens")
  rect=$(tail -1 <<<"$screens")
  read -r sx sy sw sh <<<"$rect"
  start_program --present --screen "$count" "$talk"
  sleep 2.5
  program_running || { why="the program ended: $(head -c 300 "$work/program.log")"; return 1; }
  screenshot "$work/shot.png" || { why="no screenshot from the server"; return 2; }
  keep_shot "$work/shot.png" present
  expected_presenting "$sw" "$sh" "$work/expected.png" || { why="no expected picture"; return 1; }
  local differ
  differ=$(pels_differing "$work/shot.png" "$sx" "$sy" "$sw" "$sh" "$work/expected.png") ||
    { why="the screenshot has no screen ${sw}x${sh}+$sx+$sy"; return 1; }
  [ "$differ" -eq 0 ] || { why="screen $count (${sw}x${sh}+$sx+$sy): $differ pels differ from the page presented"; return 1; }
}

# Whether the screen (x y width height) shows the picture: "yes" when every
# pel is the same; sets differ to the count of those that are not (where
# not run in a subshell).
screen_shows() {  # x y width height expected
  screenshot "$work/shot.png" || return 1
  differ=$(pels_differing "$work/shot.png" "$@") || return 1
  [ "$differ" -eq 0 ] && echo yes
}

# Presenting on the first screen, keys typed: after Right, Right and Left
# the screen shows each sheet in turn, pel for pel. On Wayland the steps
# after the first repaint only the rows of the page that change, so a row
# left out, or the margins, show here.
check_present_keys() {
  [ "$kind" != x11 ] || { why="the steps' partial repaint is Wayland's (on X tests/smoke presses Page Down)"; return 2; }
  can_type || { why="no way to send keys on $desktop headless"; return 2; }
  read -r sx sy sw sh <<<"$(screen_rects | head -1)"
  start_program --present --screen 1 "$talk"
  local step key sheet differ=
  for step in -:sheet-000-n1 Right:sheet-001-n2 Right:sheet-002-n3 Left:sheet-001-n2; do
    key=${step%%:*} sheet=${step#*:}
    [ "$key" = - ] || send_keys "$key"
    expected_presenting "$sw" "$sh" "$work/expected.png" "$sheet" || { why="no expected picture"; return 1; }
    if ! poll 10 screen_shows "$sx" "$sy" "$sw" "$sh" "$work/expected.png" >/dev/null; then
      program_running || { why="the program ended: $(head -c 300 "$work/program.log")"; return 1; }
      screen_shows "$sx" "$sy" "$sw" "$sh" "$work/expected.png" >/dev/null  # the count, once more
      keep_shot "$work/shot.png" present-keys
      why="after ${key/-/the start}, ${differ:-all} pels differ from $sheet"
      return 1
    fi
  done
  keep_shot "$work/shot.png" present-keys
}

console_windows() {  # sets audience and speaker, the two windows of -p -c
  start_program --present --console "$talk"
  if [ "$kind" = weston ] || [ "$kind" = wayland ]; then sleep 3; program_running; return; fi
  audience=$(poll 15 window_titled "$program_pid" "$talk_title") ||
    { why="no audience view ($(head -c 300 "$work/program.log"))"; return 1; }
  speaker=$(poll 5 window_titled "$program_pid" "$console_title") ||
    { why="no console window shown"; return 1; }
  sleep 1
}

screen_count() { screen_rects | wc -l; }

# The two windows found again by their titles: a window that changes from
# an ordinary window to a full-screen one may get a new id.
find_console_windows() {
  [ "$kind" = weston ] || [ "$kind" = wayland ] && return 0
  audience=$(poll 5 window_titled "$program_pid" "$talk_title") || { why="no audience view"; return 1; }
  speaker=$(poll 5 window_titled "$program_pid" "$console_title") || { why="no console window shown"; return 1; }
}

# One screen: the console is shown, in front of the audience's view, with
# the keyboard; on Weston, where no window can be asked about, the
# screenshot shows more than the presented page (Weston keeps full-screen
# windows above all others, so the console fills the screen there too).
check_console_front() {
  [ "$(screen_count)" -eq 1 ] || { why="two screens: see console_screen"; return 2; }
  console_windows || return 1
  if [ "$kind" = weston ] || [ "$kind" = wayland ]; then
    screenshot "$work/shot.png" || { why="no screenshot from $desktop"; return 2; }
    keep_shot "$work/shot.png" console
    read -r _ _ sw sh <<<"$(screen_rects | head -1)"
    expected_presenting "$sw" "$sh" "$work/expected.png"
    local differ
    differ=$(pels_differing "$work/shot.png" 0 0 "$sw" "$sh" "$work/expected.png") ||
      { why="the screenshot has no screen ${sw}x${sh}"; return 1; }
    [ "$differ" -gt 0 ] ||
      { why="only the audience view shows; the console cannot be seen"; return 1; }
    return 0
  fi
  screenshot "$work/shot.png" && keep_shot "$work/shot.png" console
  window_shown "$speaker" || { why="the console is not shown"; return 1; }
  if [ "$kind" = x11 ]; then
    local screen a
    screen=$(screen_rects | head -1)
    a=$(window_rect "$audience")
    [ "$a" = "$screen" ] || { why="the audience view at $a does not fill the screen $screen"; return 1; }
  fi
  if [ "$kind" = x11 ]; then
    local front
    front=$(front_window "$audience" "$speaker")
    [ "$front" = "$speaker" ] || { why="the audience view is in front of the console"; return 1; }
  fi
  local focus
  focus=$(focused_window)
  [ "$((focus))" -eq "$((speaker))" ] ||
    { why="the console has not the keyboard (focus on $focus)"; return 1; }
}

# Two screens: the audience fills its screen and the console the other.
check_console_screen() {
  [ "$(screen_count)" -ge 2 ] || { why="one screen: see console_front"; return 2; }
  [ "$kind" != weston ] && [ "$kind" != wayland ] ||
    { why="$desktop tells no client where its windows are"; return 2; }
  console_windows || return 1
  local screens a s
  screens=$(screen_rects)
  a=$(window_rect "$audience")
  s=$(window_rect "$speaker")
  grep -qxF -- "$a" <<<"$screens" || { why="the audience view at $a fills no screen"; return 1; }
  grep -qxF -- "$s" <<<"$screens" || { why="the console at $s fills no screen"; return 1; }
  [ "$a" != "$s" ] || { why="both views on the screen $a"; return 1; }
}

# Two screens: Right, typed to the window with the keyboard (the console),
# moves the audience's view to the second sheet, pel for pel.
check_console_keys() {
  [ "$(screen_count)" -ge 2 ] || { why="one screen: the console covers the audience view"; return 2; }
  can_type || { why="no way to send keys on $desktop headless"; return 2; }
  console_windows || return 1
  local screen
  screen=$(window_rect "$audience")
  grep -qxF -- "$screen" <<<"$(screen_rects)" || { why="the audience view at $screen fills no screen"; return 1; }
  send_keys Right
  sleep 1.5
  screenshot "$work/shot.png" || { why="no screenshot from the server"; return 2; }
  keep_shot "$work/shot.png" console-keys
  read -r sx sy sw sh <<<"$screen"
  expected_presenting "$sw" "$sh" "$work/expected.png" sheet-001-n2 || { why="no expected picture"; return 1; }
  local differ
  differ=$(pels_differing "$work/shot.png" "$sx" "$sy" "$sw" "$sh" "$work/expected.png") ||
    { why="the screenshot has no screen ${sw}x${sh}+$sx+$sy"; return 1; }
  [ "$differ" -eq 0 ] || { why="after Right, $differ pels of the audience's screen differ from the second sheet"; return 1; }
}

# Two screens named as a laptop's panel and a projector (RandR monitors
# eDP-1 on the second output, HDMI-1 on the first), the pointer on the
# projector: the audience's view fills the projector and the console the
# panel (the pointer's rule alone would do the opposite).
check_panel() {
  [[ $desktop == x11two-* ]] || { why="no RandR monitors to name on $desktop"; return 2; }
  xrandr --setmonitor HDMI-1 auto DUMMY0 >/dev/null 2>&1 && xrandr --setmonitor eDP-1 auto DUMMY1 >/dev/null 2>&1 ||
    { xrandr --delmonitor HDMI-1 >/dev/null 2>&1; why="xrandr --setmonitor refused"; return 2; }
  xdotool mousemove 200 200
  sleep 0.5
  console_windows
  local status=$? a s
  local projector="0 0 ${two_screens[0]%x*} ${two_screens[0]#*x}"
  local panel="${two_screens[0]%x*} 0 ${two_screens[1]%x*} ${two_screens[1]#*x}"
  if [ "$status" -eq 0 ]; then
    a=$(window_rect "$audience")
    s=$(window_rect "$speaker")
  fi
  xrandr --delmonitor eDP-1 >/dev/null 2>&1
  xrandr --delmonitor HDMI-1 >/dev/null 2>&1
  [ "$status" -eq 0 ] || return 1
  [ "$a" = "$projector" ] || { why="the audience view at $a, not on the projector at $projector"; return 1; }
  [ "$s" = "$panel" ] || { why="the console at $s, not on the panel at $panel"; return 1; }
}

# Two screens: X, typed to the console, swaps the screens: the audience's
# view fills the console's screen and the console the audience's.
check_swap() {
  [ "$(screen_count)" -ge 2 ] || { why="one screen: nothing to swap"; return 2; }
  [ "$kind" = x11 ] || { why="$desktop tells no client where its windows are"; return 2; }
  console_windows || return 1
  local a s
  a=$(window_rect "$audience")
  s=$(window_rect "$speaker")
  send_keys x
  sleep 1.5
  find_console_windows || return 1
  local a2 s2
  a2=$(window_rect "$audience")
  s2=$(window_rect "$speaker")
  [ "$a2" = "$s" ] && [ "$s2" = "$a" ] ||
    { why="after X the audience view is at $a2 (was $a), the console at $s2 (was $s)"; return 1; }
}

check_escape() {
  can_type || { why="no way to send keys on $desktop headless"; return 2; }
  console_windows || return 1
  send_keys Escape
  poll 5 gone >/dev/null || { why="Escape did not end the program"; return 1; }
  wait "$program_pid"
  local status=$?
  program_pid=
  [ "$status" -eq 0 ] || { why="the program ended with status $status"; return 1; }
}

check_minimise() {
  [ "$kind" = x11 ] && [ "$manager" != none ] ||
    { why="no minimising on $desktop"; return 2; }
  console_windows || return 1
  minimise_window "$speaker"
  sleep 1
  local hidden=0
  window_shown "$audience" || hidden=1
  window_shown "$speaker" && [ "$hidden" -eq 0 ] && { why="$manager did not minimise the console"; return 2; }
  [ "$hidden" -eq 0 ] || { why="minimising the console hid the audience view"; return 1; }
  # A click on the audience's view steps, and leaves the console minimised.
  local ax ay aw ah
  read -r ax ay aw ah <<<"$(window_rect "$audience")"
  xdotool mousemove $((ax + aw - 5)) $((ay + ah - 5)) click 1
  sleep 1
  window_shown "$speaker" && { why="a click on the audience view brought the minimised console back"; return 1; }
  # C, typed to the window with the keyboard now, brings the console back.
  send_keys c
  poll 5 window_shown_yes "$speaker" >/dev/null || { why="C did not bring the minimised console back"; return 1; }
  window_shown "$audience" || { why="the audience view is hidden once the console is back"; return 1; }
}
window_shown_yes() { window_shown "$1" && echo yes; }

# A screen plugged in or out while presenting with the console: on the
# two-screen X servers the second screen (the output DUMMY1) is switched
# off and on; on sway, with one output, an output is made (HEADLESS-2, as
# a projector plugged in). Sway 1.7 cannot take an output away at run time
# (disabling a headless output fails to commit, and unplug came later):
# there a screen that goes is not tried.
second_screen() {  # on | off
  case $desktop in
    x11two-*) if [ "$1" = on ]; then add_x_output DUMMY1 "${two_screens[1]}" "${two_screens[0]%x*}"
              else xrandr --output DUMMY1 --off; fi ;;
    sway) [ "$1" = on ] && swaymsg create_output >/dev/null &&
            swaymsg output HEADLESS-2 mode "${sway_outputs[1]}" position "${sway_outputs[0]%x*}" 0 >/dev/null ;;
    *) return 1 ;;
  esac
}
hotplug_desktop() { [[ $desktop == x11two-* || $desktop == sway ]]; }
sway_cannot_unplug="sway 1.7 cannot take an output away at run time (disabling a headless output fails to commit)"

# An output made on sway stays: the next rows start from a fresh sway with
# one output.
sway_afresh() {
  [ "$desktop" = sway ] || return 0
  stop_program
  stop_desktop
  start_desktop "$desktop"
}

# One screen, then a second comes: the audience view moves to it and the
# console takes the first, each filling its screen.
check_hotplug_add() {
  hotplug_desktop || { why="no screens to plug in on $desktop"; [ "$desktop" != sway-2 ] || why=$sway_cannot_unplug; return 2; }
  [ "$desktop" = sway ] || { second_screen off && sleep 1; }
  console_windows || { second_screen on; return 1; }
  local came
  second_screen on
  came=$(date +%s%3N)
  # The time from the screen's arrival to the audience's view filling it.
  local shown=
  poll 5 audience_fills_second >/dev/null && shown=$(($(date +%s%3N) - came))
  sleep 1
  program_running || { why="the program ended when the screen came"; sway_afresh; return 3; }
  find_console_windows || { sway_afresh; return 1; }
  local screens a s
  screens=$(screen_rects)
  a=$(window_rect "$audience")
  s=$(window_rect "$speaker")
  local differ=0 sx sy sw sh
  read -r sx sy sw sh <<<"$(sed -n 2p <<<"$screens")"
  if screenshot "$work/shot.png"; then
    keep_shot "$work/shot.png" hotplug-add
    # Where the screenshot shows the whole desktop, the new screen shows
    # the page presented, pel for pel.
    if [ "$kind" = sway ] && expected_presenting "$sw" "$sh" "$work/expected.png"; then
      differ=$(pels_differing "$work/shot.png" "$sx" "$sy" "$sw" "$sh" "$work/expected.png") || differ=-1
    fi
  fi
  sway_afresh
  # On sway the known fault is in the drawing alone: a view on the wrong
  # output is a failure no known fault excuses.
  local misplaced=1
  [ "$kind" != sway ] || misplaced=3
  [ "$a" = "$(sed -n 2p <<<"$screens")" ] ||
    { why="the audience view stays at $a, the new screen is $(sed -n 2p <<<"$screens")"; return "$misplaced"; }
  [ "$s" = "$(sed -n 1p <<<"$screens")" ] ||
    { why="the console at $s does not fill the first screen"; return "$misplaced"; }
  [ "$differ" -eq 0 ] || { why="the new screen shows $differ pels other than the page presented"; return 1; }
  why="the audience's view filled the new screen ${shown} ms after it came"
}

# Whether the audience's view fills the second screen.
audience_fills_second() {
  local a
  a=$(window_titled "$program_pid" "$talk_title")
  # xwininfo without an id waits for a click.
  [ -n "$a" ] && [ "$(window_rect "$a")" = "$(screen_rects | sed -n 2p)" ] && echo yes
}

# Two screens, then the second goes: the audience's view fills the screen
# that remains and the console is the one-screen console there, an
# ordinary window in front of it.
check_hotplug_remove() {
  [[ $desktop != sway* ]] || { why=$sway_cannot_unplug; return 2; }
  hotplug_desktop || { why="no screens to unplug on $desktop"; return 2; }
  console_windows || return 1
  second_screen off
  sleep 2
  program_running || { why="the program ended when the screen went"; second_screen on; return 3; }
  local remaining s
  remaining=$(screen_rects | head -1)
  find_console_windows || { second_screen on; return 1; }
  s=$(window_rect "$speaker")
  local a front
  a=$(window_rect "$audience")
  front=$(front_window "$audience" "$speaker")
  second_screen on
  window_shown "$speaker" || { why="the console is not shown after its screen went"; return 1; }
  read -r rx ry rw rh <<<"$remaining"
  read -r cx cy cw ch <<<"$s"
  ((cx >= rx && cy >= ry && cx + cw <= rx + rw && cy + ch <= ry + rh)) ||
    { why="the console at $s lies outside the remaining screen $remaining"; return 1; }
  [ "$a" = "$remaining" ] || { why="the audience view at $a does not fill the remaining screen $remaining"; return 1; }
  [ "$front" = "$speaker" ] || { why="the console is not in front of the audience view"; return 1; }
  # The one-screen console: an ordinary window, not a second full screen.
  [ "$s" != "$remaining" ] || { why="the console fills the remaining screen over the audience view"; return 1; }
}

# Screens plugged in and out as RandR monitors while presenting, on the
# two-screen server: a laptop's panel (the monitor eDP-1 on the first output)
# and a projector (HDMI-1, a monitor of no output, beside it), made and
# removed with xrandr as the talk goes on. Before the change Right and the
# digit 4 are typed, after it Return: the audience's view shows sheet 4 on
# the screen it ends on, pel for pel, and then B blacks it.
#   name|console (c) or not (-)|the projector at the start (on, off)|the
#   change (add, remove)|the audience's screen at the end (panel,
#   projector)|the console's at the end (panel, front: the one-screen
#   console in front, none)
monitor_rows=(
  "plug_console|c|off|add|projector|panel"
  "plug_alone|-|off|add|panel|none"
  "unplug_console|c|on|remove|panel|front"
  "unplug_alone|-|on|remove|panel|none"
)
panel_monitor() { echo "0 0 ${two_screens[0]%x*} ${two_screens[0]#*x}"; }
projector_monitor() { echo "${two_screens[0]%x*} 0 ${two_screens[1]%x*} ${two_screens[1]#*x}"; }

projector() {  # add | remove
  if [ "$1" = add ]; then
    local w=${two_screens[1]%x*} h=${two_screens[1]#*x}
    xrandr --setmonitor HDMI-1 "$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+${two_screens[0]%x*}+0" none
  else
    xrandr --delmonitor HDMI-1
  fi
}

# The panel alone: the second output off (it would be a monitor of its
# own), the desktop kept wide enough for the projector.
panel_only() {
  xrandr --output DUMMY1 --off &&
    xrandr --fb "$((${two_screens[0]%x*} + ${two_screens[1]%x*}))x${two_screens[0]#*x}" &&
    xrandr --setmonitor eDP-1 auto DUMMY0
}

monitors_back() {
  xrandr --delmonitor HDMI-1 >/dev/null 2>&1
  xrandr --delmonitor eDP-1 >/dev/null 2>&1
  add_x_output DUMMY1 "${two_screens[1]}" "${two_screens[0]%x*}" >/dev/null 2>&1
}

# The program's messages beyond Qt's notes on its own set-up.
program_complaints() {
  grep -v -e '^QStandardPaths:' -e '^$' "$work/program.log" | head -c 300
}

monitor_row() {  # row
  [[ $desktop == x11two-* ]] || { why="no RandR monitors to make on $desktop"; return 2; }
  local name console start change audience_at console_at
  IFS='|' read -r name console start change audience_at console_at <<<"$1"
  panel_only >/dev/null 2>&1 || { monitors_back; why="xrandr refused the panel's monitor"; return 2; }
  if [ "$start" = on ]; then projector add >/dev/null 2>&1 || { monitors_back; why="xrandr refused the projector"; return 2; }; fi
  local status=0
  monitor_row_run "$console" "$change" "$audience_at" "$console_at" "$start" || status=$?
  monitors_back
  return "$status"
}

monitor_row_run() {  # console change audience-at console-at projector-at-start
  if [ "$1" = c ]; then
    console_windows || return 1
  else
    # The pointer cannot reach a monitor of no output: the projector is
    # asked for by its number.
    local asked=()
    [ "$5" = off ] || asked=(--screen 2)
    start_program --present "${asked[@]}" "$talk"
    audience=$(poll 15 window_titled "$program_pid" "$talk_title") ||
      { why="no audience view ($(head -c 300 "$work/program.log"))"; return 1; }
    sleep 1
  fi
  # At the start the audience's view is on the projector when there is one.
  local first=panel
  [ "$5" = off ] || first=projector
  [ "$(window_rect "$audience")" = "$("$first"_monitor)" ] ||
    { why="at the start the audience view is at $(window_rect "$audience"), not on the $first"; return 1; }
  send_keys Right 4
  sleep 0.5
  projector "$2" >/dev/null 2>&1 || { why="xrandr refused to $2 the projector"; return 2; }
  sleep 2
  program_running || { why="the program ended as the screen came or went"; return 3; }
  audience=$(poll 5 window_titled "$program_pid" "$talk_title") || { why="no audience view after the change"; return 1; }
  local screen a s=""
  screen=$("$3"_monitor)
  a=$(window_rect "$audience")
  [ "$a" = "$screen" ] || { why="the audience view at $a, not on the $3 at $screen"; return 1; }
  if [ "$1" = c ]; then
    speaker=$(poll 5 window_titled "$program_pid" "$console_title") || { why="no console after the change"; return 1; }
    s=$(window_rect "$speaker")
    if [ "$4" = front ]; then
      read -r rx ry rw rh <<<"$screen"
      read -r cx cy cw ch <<<"$s"
      ((cx >= rx && cy >= ry && cx + cw <= rx + rw && cy + ch <= ry + rh)) && [ "$s" != "$screen" ] ||
        { why="the console at $s is no window inside the remaining screen $screen"; return 1; }
      [ "$(front_window "$audience" "$speaker")" = "$speaker" ] || { why="the console is behind the audience view"; return 1; }
    else
      [ "$s" = "$("$4"_monitor)" ] || { why="the console at $s does not fill the $4 at $("$4"_monitor)"; return 1; }
    fi
  fi
  # The digit typed before the change and Return after it: sheet 4.
  send_keys Return
  sleep 1.2
  read -r sx sy sw sh <<<"$screen"
  screenshot "$work/shot.png" || { why="no screenshot from the server"; return 2; }
  keep_shot "$work/shot.png" "$name"
  expected_presenting "$sw" "$sh" "$work/expected.png" sheet-003-n4 || { why="no expected picture"; return 1; }
  # A console in front covers part of the view: that part, with room for
  # its title bar and border, is left out of both pictures.
  local mask=""
  if [ "$4" = front ]; then
    read -r cx cy cw ch <<<"$s"
    mask="rectangle $((cx - sx - 40)),$((cy - sy - 40)) $((cx - sx + cw + 40)),$((cy - sy + ch + 40))"
    convert "$work/expected.png" -fill black -draw "$mask" "$work/expected.png"
    mask="rectangle $((cx - 40)),$((cy - 40)) $((cx + cw + 40)),$((cy + ch + 40))"
    convert "$work/shot.png" -fill black -draw "$mask" "$work/shot.png"
  fi
  local differ
  differ=$(pels_differing "$work/shot.png" "$sx" "$sy" "$sw" "$sh" "$work/expected.png") ||
    { why="the screenshot has no screen $screen"; return 1; }
  [ "$differ" -eq 0 ] || { why="after 4 and Return, $differ pels of the $3 differ from sheet 4"; return 1; }
  send_keys b
  sleep 1
  screenshot "$work/shot.png" || { why="no screenshot from the server"; return 2; }
  [ -z "$mask" ] || convert "$work/shot.png" -fill black -draw "$mask" "$work/shot.png"
  convert -size "${sw}x${sh}" xc:black "$work/expected.png"
  differ=$(pels_differing "$work/shot.png" "$sx" "$sy" "$sw" "$sh" "$work/expected.png") ||
    { why="the screenshot has no screen $screen"; return 1; }
  [ "$differ" -eq 0 ] || { why="after B, $differ pels of the $3 are not black"; return 1; }
  program_running || { why="the program ended"; return 3; }
  local said
  said=$(program_complaints)
  [ -z "$said" ] || { why="the program said: $said"; return 1; }
}

for row in "${monitor_rows[@]}"; do
  eval "check_${row%%|*}() { monitor_row '$row'; }"
done

# Scaled by 2 on one screen: the console lies wholly inside the screen.
check_hidpi_console() {
  [ "$(screen_count)" -eq 1 ] || { why="two screens: the console fills the other"; return 2; }
  [ "$kind" = x11 ] || [ "$kind" = sway ] || { why="$desktop tells no client where its windows are"; return 2; }
  program_env=(QT_SCALE_FACTOR=2)
  console_windows
  local status=$?
  program_env=()
  [ "$status" -eq 0 ] || return 1
  local sx sy sw sh cx cy cw ch
  read -r sx sy sw sh <<<"$(screen_rects | head -1)"
  read -r cx cy cw ch <<<"$(window_rect "$speaker")"
  screenshot "$work/shot.png" && keep_shot "$work/shot.png" hidpi-console
  ((cx >= sx && cy >= sy && cx + cw <= sx + sw && cy + ch <= sy + sh)) ||
    { why="the console at ${cw}x${ch}+$cx+$cy runs past the screen ${sw}x${sh}+$sx+$sy"; return 1; }
}

# Sway's output at scale 2 (a HiDPI laptop's panel): presenting shows the
# page at the largest whole scale that fits the output's device pixels,
# each canvas pel a whole block of them, pel for pel in sway's screenshot.
sway_hidpi_present() {
  [ "$desktop" = sway ] || { why="scaled outputs are tried on sway"; return 2; }
  local name
  name=$(swaymsg -t get_outputs | python3 -c 'import json, sys; print(json.load(sys.stdin)[0]["name"])')
  swaymsg output "$name" scale 2 >/dev/null || { why="sway did not scale $name"; return 2; }
  local sw=${sway_outputs[0]%x*} sh=${sway_outputs[0]#*x}
  start_program --present "$talk"
  sleep 2.5
  local status=0 differ
  if ! program_running; then
    why="the program ended: $(head -c 300 "$work/program.log")"; status=3
  elif ! screenshot "$work/shot.png"; then
    why="no screenshot from sway"; status=2
  else
    keep_shot "$work/shot.png" hidpi-present
    expected_presenting "$sw" "$sh" "$work/expected.png" || { why="no expected picture"; status=1; }
    if [ "$status" -eq 0 ]; then
      differ=$(pels_differing "$work/shot.png" 0 0 "$sw" "$sh" "$work/expected.png") ||
        { why="the screenshot is not the output's ${sw}x${sh} device pixels"; status=1; }
    fi
    [ "$status" -ne 0 ] || [ "$differ" -eq 0 ] ||
      { why="$differ device pixels differ from the page at the scale that fits ${sw}x${sh}"; status=1; }
  fi
  swaymsg output "$name" scale 1 >/dev/null
  return "$status"
}

# One screen: a click on the part of the audience's view the console leaves
# uncovered leaves the console in front.
check_console_click() {
  [ "$(screen_count)" -eq 1 ] || { why="two screens: each view fills its own"; return 2; }
  [ "$kind" = x11 ] || { why="$desktop tells no client where its windows are"; return 2; }
  console_windows || return 1
  local sx sy sw sh
  read -r sx sy sw sh <<<"$(screen_rects | head -1)"
  xdotool mousemove $((sx + sw - 5)) $((sy + sh - 5)) click 1
  sleep 1
  window_shown "$speaker" || { why="the console is not shown after the click"; return 1; }
  local front
  front=$(front_window "$audience" "$speaker")
  [ "$front" = "$speaker" ] || { why="after a click on the audience view it is in front of the console"; return 1; }
}

# The console closed as the window manager closes a window (Openbox's
# Alt+F4, i3's kill, each sending WM_DELETE_WINDOW), then C sent to the
# audience's view (xdotool key --window), four times over: each time the
# console stays closed until C, and C brings it back.
close_by_manager() {  # id
  case $manager in
    i3) i3-msg "[id=$1] kill" >/dev/null ;;
    openbox | xfwm4 | mutter) xdotool windowactivate --sync "$1" 2>/dev/null; xdotool key alt+F4 ;;
    *) return 1 ;;
  esac
}
console_gone() { [ -z "$(window_titled "$program_pid" "$console_title")" ] && echo yes; }

check_close_console() {
  [ "$kind" = x11 ] && [ "$manager" != none ] || { why="no window manager to close the console on $desktop"; return 2; }
  [ "$(screen_count)" -eq 1 ] || { why="two screens: see console_screen"; return 2; }
  console_windows || return 1
  local round
  for round in 1 2 3 4; do
    close_by_manager "$speaker" || { why="$manager cannot be asked to close a window"; return 2; }
    poll 5 console_gone >/dev/null || { why="round $round: the console did not close"; return 1; }
    # Closed, it stays closed.
    sleep 1.5
    [ -n "$(console_gone)" ] || { why="round $round: the console came back without C"; return 1; }
    program_running || { why="round $round: the program ended as the console closed"; return 3; }
    # xdotool sends the press through the server (the audience's view has
    # the keyboard) and the release, once the console took the keyboard, to
    # the audience's view alone: the server would hold C down and repeat it
    # (the program ignores a held C's repeats, but Qt tells a repeat from a
    # new press only by the server's events arriving together, which a
    # loaded machine parts). C is let go as a keyboard lets it go.
    xdotool key --window "$audience" c
    xdotool keyup c
    speaker=$(poll 5 window_titled "$program_pid" "$console_title") ||
      { why="round $round: C sent to the audience's view did not bring the console back"; return 1; }
    sleep 0.5
  done
}

# Scaled by 2 on one X screen, by QT_SCALE_FACTOR or by the Xft.dpi
# resource: presenting stays pel for pel (each pel of the sheet a block of
# screen pixels), and the console lies wholly inside the screen; unscaled
# (a window manager that places floating windows itself, as i3 does, must
# not push it past the screen's edges either).
#   name|how it is scaled (factor, xft, none)|what is looked at (present, console)
hidpi_rows=(
  "console_inside|none|console"
  "hidpi_present|factor|present"
  "xft_present|xft|present"
  "xft_console|xft|console"
)

hidpi_row() {  # row
  local name how what
  IFS='|' read -r name how what <<<"$1"
  if [ "$kind" != x11 ]; then
    [ "$name" = hidpi_present ] && [ "$desktop" = sway ] && { sway_hidpi_present; return; }
    why="scaling on $desktop: see hidpi_console"; return 2
  fi
  [ "$(screen_count)" -eq 1 ] || { why="two screens: the console fills the other"; return 2; }
  local status=0
  if [ "$how" = factor ]; then
    program_env=(QT_SCALE_FACTOR=2)
  elif [ "$how" = xft ]; then
    echo "Xft.dpi: 192" | xrdb -merge || { why="xrdb refused the resource"; return 2; }
  fi
  if [ "$what" = present ]; then hidpi_present || status=$?; else hidpi_console || status=$?; fi
  program_env=()
  [ "$how" != xft ] || xrdb -remove
  return "$status"
}

hidpi_present() {
  local sx sy sw sh
  read -r sx sy sw sh <<<"$(screen_rects | head -1)"
  start_program --present --screen 1 "$talk"
  poll 15 window_titled "$program_pid" "$talk_title" >/dev/null ||
    { why="no audience view ($(head -c 300 "$work/program.log"))"; return 1; }
  expected_presenting "$sw" "$sh" "$work/expected.png" || { why="no expected picture"; return 1; }
  # The first picture may take a while on a loaded machine: the screen is
  # looked at until it shows the page, for a few seconds.
  local differ tries=30
  while ((tries-- > 0)); do
    sleep 0.3
    screenshot "$work/shot.png" || { why="no screenshot from the server"; return 2; }
    differ=$(pels_differing "$work/shot.png" "$sx" "$sy" "$sw" "$sh" "$work/expected.png") ||
      { why="the screenshot has no screen ${sw}x${sh}+$sx+$sy"; return 1; }
    [ "$differ" -ne 0 ] || break
  done
  keep_shot "$work/shot.png" "$name"
  [ "$differ" -eq 0 ] || { why="$differ pels differ from the page at the largest whole scale"; return 1; }
}

hidpi_console() {
  console_windows || return 1
  local sx sy sw sh cx cy cw ch
  read -r sx sy sw sh <<<"$(screen_rects | head -1)"
  read -r cx cy cw ch <<<"$(window_rect "$speaker")"
  screenshot "$work/shot.png" && keep_shot "$work/shot.png" "$name"
  ((cx >= sx && cy >= sy && cx + cw <= sx + sw && cy + ch <= sy + sh)) ||
    { why="the console at ${cw}x${ch}+$cx+$cy runs past the screen ${sw}x${sh}+$sx+$sy"; return 1; }
}

for row in "${hidpi_rows[@]}"; do
  eval "check_${row%%|*}() { hidpi_row '$row'; }"
done

checks=(window mnemonic about_enter about_escape file_dialog present present_keys console_front console_screen
  console_keys panel swap escape minimise console_click close_console hotplug_add hotplug_remove hidpi_console)
for row in "${monitor_rows[@]}" "${hidpi_rows[@]}"; do checks+=("${row%%|*}"); done
# TAVOLUX_DESKTOP_CHECKS="present escape" runs only those.
# shellcheck disable=SC2206
[ -z "${TAVOLUX_DESKTOP_CHECKS:-}" ] || checks=($TAVOLUX_DESKTOP_CHECKS)

expected_reason() {  # desktop check
  local entry
  for entry in "${expected_fail[@]}"; do
    local where=${entry%%|*}
    # shellcheck disable=SC2053
    [[ $1 == ${where%%:*} && $2 == "${where#*:}" ]] && { echo "${entry#*|}"; return 0; }
  done
  return 1
}

failures=0 rows=0 skips=0
row() {  # desktop check result reason
  printf '%-16s %-15s %-5s %s\n' "$1" "$2" "$3" "$4"
  rows=$((rows + 1))
}

for desktop in "$@"; do
  case $desktop in
    x11two-*) kind=x11 manager=${desktop#x11two-} ;;
    x11-*) kind=x11 manager=${desktop#x11-} ;;
    xwayland-*) kind=x11 manager=${desktop#xwayland-} ;;
    sway*) kind=sway manager=sway ;;
    weston*) kind=weston manager=weston ;;
    *-wayland) kind=wayland manager=${desktop%-wayland} ;;
    *) kind=none manager=none ;;
  esac
  outputs=1
  [[ $desktop != *-2 ]] || outputs=2
  missing=$(desktop_missing "$desktop")
  started=0
  [ -n "$missing" ] || { start_desktop "$desktop" && started=1; } ||
    missing="$desktop did not start: $(tail -qn 1 "$(ls -t "$work"/*.log | head -1)" 2>/dev/null | cut -c 1-200)"
  for check in "${checks[@]}"; do
    if [ "$started" -eq 0 ]; then
      row "$desktop" "$check" SKIP "$missing"
      skips=$((skips + 1))
      continue
    fi
    why=""
    "check_$check"
    result=$?
    stop_program
    known=$(expected_reason "$desktop" "$check")
    case $result in
      0) if [ -n "$known" ]; then row "$desktop" "$check" XPASS "known fault not seen: $known"
         else row "$desktop" "$check" PASS "$why"; fi ;;
      2) row "$desktop" "$check" SKIP "$why"; skips=$((skips + 1)) ;;
      3) row "$desktop" "$check" FAIL "$why"; failures=$((failures + 1)) ;;
      *) if [ -n "$known" ]; then row "$desktop" "$check" XFAIL "$known ($why)"
         else row "$desktop" "$check" FAIL "$why"; failures=$((failures + 1)); fi ;;
    esac
  done
  stop_desktop
done

echo "desktop matrix: $rows rows, $failures failed, $skips skipped"
[ "$failures" -eq 0 ] || exit 1
[ "$skips" -lt "$rows" ] || exit 77
exit 0
