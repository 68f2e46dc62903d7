#!/bin/sh
# The Debian package as a user meets it: installed with apt-get, quilven run
# from the PATH on its installed sample, the desktop entry's command, the man
# page, the desktop entry and the AppStream metadata checked by their
# validators, then purged, leaving nothing of it behind.
#   tests/package/package_test.sh quilven_VERSION_ARCH.deb
# Needs root (apt-get, dpkg; each waits for another apt-get to finish); prints a line a check and, last,
# "package: N checks, N passed"; exits 1 when any failed.
set -u

deb=$1
case $deb in /*) ;; *) deb=./$deb ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checks=0
passed=0

# check NAME COMMAND...: runs the command, counts it, says how it went.
check() {
    name=$1
    shift
    checks=$((checks + 1))
    if "$@" >"$work/out" 2>&1; then
        passed=$((passed + 1))
        echo "ok    $name"
    else
        echo "FAIL  $name"
        sed 's/^/      /' "$work/out"
    fi
}

# The closing text ends every run that got through the frame loop.
closing_text_after_keys() { # file... : the launcher's or the program's arguments
    printf 'ZZ\033' | QUILVEN_VIDEO=none QUILVEN_SCREENSHOT="$work/shot.png" "$@" >"$work/run" 2>&1
    status=$?
    cat "$work/run"
    [ "$status" = 1 ] && grep -q "Load image \[$sample\]\." "$work/run" && grep -q 'Z to set a standard scale' "$work/run"
}

installed_from_path() {
    [ "$(command -v quilven)" = /usr/bin/quilven ] || return 1
    closing_text_after_keys quilven "$sample"
}

# The screenshot of that run: an indexed PNG of the whole screen.
screenshot_is_indexed_png() {
    /usr/bin/python3 -c 'import sys; from PIL import Image
im = Image.open(sys.argv[1]); print(im.format, im.mode, im.size)
sys.exit(0 if (im.format, im.mode, im.size) == ("PNG", "P", (320, 200)) else 1)' "$work/shot.png"
}

# The entry's command with the file the launcher gives, and with none.
desktop_command() {
    exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/quilven.desktop)
    echo "Exec=$exec_line"
    case $exec_line in *' %f') ;; *) return 1 ;; esac
    command=${exec_line% %f}
    closing_text_after_keys $command "$sample" && closing_text_after_keys $command
}

# The entry's command in a window on an X display (Xvfb), on the file given
# or, as from the menu, on none: x leaves the help screen, ESC ends it (a
# minute at most); its output lands in $work/run.
#   in_the_window COMMAND [FILE]
in_the_window() {
    timeout 60 xvfb-run -a sh -c '
        if [ -n "$3" ]; then "$1" "$3"; else "$1"; fi </dev/null >"$2" 2>&1 &
        pid=$!
        for i in $(seq 100); do
            window=$(xdotool search --pid $pid 2>/dev/null | head -n 1)
            [ -n "$window" ] && break
            sleep 0.1
        done
        echo "window: $(xdotool getwindowname "$window")"
        sleep 1
        xdotool key --window "$window" x
        sleep 1
        xdotool key --window "$window" Escape
        # Launched from a menu, the window is the only console: it keeps the
        # closing text until a key.
        sleep 1
        xdotool key --window "$window" space
        wait $pid' sh "$1" "$work/run" "${2:-}"
    status=$?
    cat "$work/run"
    [ "$status" = 1 ] && grep -q 'Z to set a standard scale' "$work/run"
}

# From the menu: the entry's command without a file opens the window on the sample.
menu_opens_the_window() {
    command=$(sed -n 's/^Exec=\(.*\) %f$/\1/p' /usr/share/applications/quilven.desktop)
    in_the_window "$command" && grep -q "Load image \[$sample\]\." "$work/run"
}

# "Open with" on a photograph: the entry offers itself for JPEGs, and its
# command opens one, made 256 colours.
desktop_entry_opens_a_jpeg() {
    grep -q '^MimeType=\(.*;\)\{0,1\}image/jpeg;' /usr/share/applications/quilven.desktop || {
        echo "no image/jpeg in the entry's MimeType"; return 1; }
    /usr/bin/python3 -c 'import sys; from PIL import Image
Image.open(sys.argv[1]).convert("RGB").resize((1200, 900)).save(sys.argv[2], quality=90)' "$sample" "$work/photo.jpg" ||
        return 1
    command=$(sed -n 's/^Exec=\(.*\) %f$/\1/p' /usr/share/applications/quilven.desktop)
    in_the_window "$command" "$work/photo.jpg" && grep -q "Load image \[$work/photo.jpg\]\." "$work/run" &&
        grep -q '^Converted a JPEG of 1200 x 900 to 256 colours at 341 x 256\.$' "$work/run"
}

icons_of_their_sizes() {
    for size in 48 128 256; do
        icon=/usr/share/icons/hicolor/${size}x$size/apps/quilven.png
        [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x$size" ] || { echo "$icon"; return 1; }
    done
}

# man renders the page without a warning, with the sections a reader looks for.
man_page_renders() {
    MANWIDTH=80 man --warnings quilven >"$work/man" 2>"$work/man-warnings"
    status=$?
    cat "$work/man-warnings"
    [ "$status" = 0 ] && [ ! -s "$work/man-warnings" ] || return 1
    for heading in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' FILES EXAMPLES; do
        grep -q "^$heading\$" "$work/man" || { echo "no $heading"; return 1; }
    done
    # The description is prose: no usage line run into the title.
    ! grep -q "Use: QUILVEN" "$work/man" || { echo "the usage line is in the description"; return 1; }
    grep -q 'QUILVEN_VIDEO' "$work/man" && grep -q "printf 'ZZ\\\\033' | QUILVEN_VIDEO=none" "$work/man"
}

# What the package installed is gone; a folder that stays belongs to another package.
nothing_left() {
    if dpkg -L quilven >/dev/null 2>&1; then echo "dpkg -L still knows quilven"; return 1; fi
    while read -r path; do
        if [ -d "$path" ] && [ ! -L "$path" ]; then
            dpkg -S "$path" >/dev/null 2>&1 || { echo "left: $path"; return 1; }
        elif [ -e "$path" ] || [ -L "$path" ]; then
            echo "left: $path"
            return 1
        fi
    done <"$work/list"
}

sample=/usr/share/quilven/samples/astronaut.bmp
if dpkg -s quilven >/dev/null 2>&1; then
    echo "quilven was installed: purging it first"
    apt-get purge -y -qq -o DPkg::Lock::Timeout=600 quilven >/dev/null
fi
check "apt-get install $deb" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$deb"
dpkg -L quilven >"$work/list"
check "quilven from the PATH on the installed sample, keys Z Z ESC" installed_from_path
check "its screenshot is a 320 x 200 indexed PNG" screenshot_is_indexed_png
check "the desktop entry's command, with a file and without" desktop_command
check "from the menu, the window opens on the sample (Xvfb)" menu_opens_the_window
check "the desktop entry opens a JPEG in the window (Xvfb)" desktop_entry_opens_a_jpeg
check "icons 48, 128, 256" icons_of_their_sizes
check "man quilven renders" man_page_renders
check "desktop-file-validate" desktop-file-validate /usr/share/applications/quilven.desktop
check "appstreamcli validate" appstreamcli validate --no-net /usr/share/metainfo/org.quilven.quilven.metainfo.xml
check "apt-get purge quilven" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=600 quilven
check "nothing of the package is left" nothing_left

echo "package: $checks checks, $passed passed"
[ "$passed" = "$checks" ]
