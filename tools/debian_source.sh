#!/bin/sh
# Unpacks the source package of Debian's PACKAGE (its patches applied) into
# DIR/PACKAGE, for the page's build of a C library that Debian does not
# build for emscripten; nothing when it is there already.
#   tools/debian_source.sh PACKAGE DIR
# apt-get source needs a deb-src entry: when apt has none for the package,
# one is added for the Debian mirrors and suites apt's deb entries name
# (through sudo when not root), as a file of its own in
# /etc/apt/sources.list.d, and apt's lists are brought up to date.
set -eu
package=$1
dir=$2
[ -f "$dir/$package/.unpacked" ] && exit 0
sudo=$([ "$(id -u)" = 0 ] || echo sudo)
if ! apt-get source --print-uris "$package" >/dev/null 2>&1; then
    entry=/etc/apt/sources.list.d/quilven-deb-src
    echo "Adding $entry.sources (or .list): deb-src for the Debian mirrors apt uses"
    stanzas=$(for sources in /etc/apt/sources.list.d/*.sources; do
        grep -qs 'debian-archive-keyring' "$sources" && sed 's/^Types: deb$/Types: deb-src/' "$sources" && echo
    done)
    [ -n "$stanzas" ] && printf '%s\n' "$stanzas" | $sudo tee "$entry.sources" >/dev/null
    lines=$(sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list 2>/dev/null || true)
    [ -n "$lines" ] && printf '%s\n' "$lines" | $sudo tee "$entry.list" >/dev/null
    $sudo apt-get update -qq
fi
mkdir -p "$dir"
cd "$dir"
rm -rf "$package" "$package"-[0-9]*
apt-get source -qq "$package" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true
mv "$package"-[0-9]* "$package"
touch "$package/.unpacked"
