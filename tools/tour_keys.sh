#!/bin/sh
# The keys of README's tour as quilven reads them from a pipe, one key a
# frame: any key to start; Z; P (paced to the display, so that each key
# after it is a frame of 1/70 s); F and M; C, then B and A; G, then B, T and
# H; S and U; Y; ESC. Between the steps, Backspace (which does nothing)
# holds each for a while: a still picture costs the recording next to
# nothing, a turning one about a megabyte a second.
#   tools/tour_keys.sh | QUILVEN_RECORD=docs/tour.gif QUILVEN_VIDEO=none quilven samples/astronaut.bmp
set -eu
hold() { # $1 frames at 70 a second
    i=0
    while [ "$i" -lt "$1" ]; do
        printf '\b'
        i=$((i + 1))
    done
}
printf xZP
hold 35
for step in F M CB A GB T H; do
    printf '%s' "$step"
    hold 21
done
for step in S U Y; do
    printf '%s' "$step"
    hold 35
done
printf '\033'
