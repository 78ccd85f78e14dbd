#!/usr/bin/env bash
# The release zip: aliases.dll and the install note, in that order, each
# dated by the commit; its DLL is the one the tests load, stripped, and the
# note has Windows line ends; the .sha256 file beside it holds its SHA-256.
set -euo pipefail
release_dir=$1
tested_dll=$2
zip=$(cd "$release_dir" && pwd)/aliases-0.5-win32.zip
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
entries=$(zipinfo -1 "$zip" | tr '\n' ' ')
if [ "$entries" != "aliases.dll INSTALL.txt " ]; then
    echo "aliases-0.5-win32.zip holds: $entries"; failed=1
fi
(cd "$work" && unzip -q "$zip")
if ! cmp -s "$work/aliases.dll" "$tested_dll"; then
    echo "the zip's aliases.dll is not the one the tests load"; failed=1
fi
if ! i686-w64-mingw32-objdump -t "$work/aliases.dll" | grep -q '^no symbols'; then
    echo "the zip's aliases.dll is not stripped"; failed=1
fi
if grep -q $'[^\r]$' "$work/INSTALL.txt" || [ -n "$(tail -c 2 "$work/INSTALL.txt" | tr -d '\r\n')" ]; then
    echo "INSTALL.txt has a line that does not end in CR LF"; failed=1
fi
# The zip keeps local times, in steps of 2 s: the build writes them in UTC.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "$0")" log -1 --format=%ct)}
expected_date=$(TZ=UTC date -d "@$((epoch - epoch % 2))" '+%Y%m%d.%H%M%S')
rounded_up=$(TZ=UTC date -d "@$((epoch + epoch % 2))" '+%Y%m%d.%H%M%S')
dates=$(unzip -Z -T "$zip" | awk '/^-/ {print $7}' | sort -u)
if [ "$dates" != "$expected_date" ] && [ "$dates" != "$rounded_up" ]; then
    echo "entries dated $dates, the commit $expected_date (UTC)"; failed=1
fi
if ! (cd "$release_dir" && sha256sum --quiet -c aliases-0.5-win32.zip.sha256); then
    echo "aliases-0.5-win32.zip.sha256 does not hold the zip's SHA-256"; failed=1
fi
[ $failed -eq 0 ] && echo "aliases-0.5-win32.zip holds: $entries dated $expected_date (UTC); its DLL is the tested one, stripped"
exit $failed
