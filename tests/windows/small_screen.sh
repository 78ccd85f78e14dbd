#!/usr/bin/env bash
# Runs a Windows test program on a screen of 800x600 of its own: a private
# Xvfb display and a copy of the build's Wine prefix with a wineserver of its
# own, since a running server keeps the screen it started with.
set -euo pipefail
exe=$1
bin_dir=$(cd "$(dirname "$exe")" && pwd)
build=$(dirname "$bin_dir")
prefix=$build/small-screen-wineprefix
if [ ! -f "$prefix/system.reg" ]; then
    rm -rf "$prefix"
    cp -a "$build/wineprefix" "$prefix"
    rm -f "$prefix/wineserver"
fi

for display in $(seq 141 190); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
done
Xvfb ":$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
finish() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
}
trap finish EXIT
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done

export WINEPREFIX=$prefix DISPLAY=":$display" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine "$exe" "${@:2}"
