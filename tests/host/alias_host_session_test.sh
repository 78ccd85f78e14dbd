#!/usr/bin/env bash
# Runs alias_host.exe with a script of typed lines, as a user would, and
# compares what it prints and what alias.txt holds after each line.
set -euo pipefail
host_exe=$1
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../../scripts/wine-run"
# A folder for each Wine prefix, as the session runs under more than one.
work=$(dirname "$host_exe")/test-data/alias_host_session-$(basename "${WINEPREFIX:-wineprefix}")
rm -rf "$work" && mkdir -p "$work"

# alias.txt after each line of session.txt.
expected_files=(
    '/brb\r\nbe right back\r\n'
    '/brb\r\nbe right back\r\n'
    '/brb\r\nback soon\r\n'
    '/brb\r\nback soon\r\n'
    ''
    ''
)

failed=0
# A run meant for another Windows version must get it from Wine.
if [ -n "${ALIASES_WINDOWS_VERSION:-}" ] &&
   ! "$wine_run" cmd.exe /c ver 2>/dev/null | grep -q "Windows $ALIASES_WINDOWS_VERSION\."; then
    echo "Wine does not report Windows $ALIASES_WINDOWS_VERSION"; exit 1
fi
for k in 1 2 3 4 5 6; do
    data="$work/data-$k"
    head -n "$k" "$here/session.txt" > "$work/lines-$k.txt"
    "$wine_run" "$host_exe" --data "Z:$data" --script "Z:$work/lines-$k.txt" \
        > "$work/out-$k.txt" 2> "$work/err-$k.txt"
    printf "${expected_files[k-1]}" > "$work/expected-$k.txt"
    if ! cmp -s "$data/alias.txt" "$work/expected-$k.txt"; then
        echo "alias.txt after line $k differs:"; od -c "$data/alias.txt" | head; failed=1
    fi
done
# The program writes Windows line ends.
if ! diff -u "$here/session.expected" <(tr -d "\r" < "$work/out-6.txt"); then
    echo "the transcript differs"; failed=1
fi
# On a display no one sees, :prefs says why there is no window and the
# lines after it are sent (a window would wait for a user who is not there).
printf ':prefs\r\n/brb\r\n:quit\r\n' > "$work/no-desktop.txt"
printf '/brb\r\nbe right back\r\n' > "$work/data-6/alias.txt"
if ! "$wine_run" "$host_exe" --no-desktop --data "Z:$work/data-6" --script "Z:$work/no-desktop.txt" \
        > "$work/no-desktop-out.txt" 2>&1 </dev/null ||
   ! grep -q "^no preferences window: it needs a desktop" "$work/no-desktop-out.txt" ||
   ! grep -q "^sent: be right back" "$work/no-desktop-out.txt"; then
    echo ":prefs with --no-desktop:"; cat "$work/no-desktop-out.txt"; failed=1
fi
# Where the ANSI code page is 932, the program finds the command typed as the
# plug-in finds its aliases: /\x81A and /\x81a (a comma and a double bar) are
# two, and each sends its own text. Elsewhere they are one name.
if [ "${ALIASES_CODE_PAGE:-}" = 932 ]; then
    mkdir -p "$work/data-932"
    printf '/addalias \x81A comma\r\n/addalias \x81a bars\r\n/\x81a\r\n/\x81A\r\n:quit\r\n' > "$work/lines-932.txt"
    printf 'taken by the plug-in: /addalias\ntaken by the plug-in: /addalias\nsent: bars\nsent: comma\n' \
        > "$work/expected-932.txt"
    "$wine_run" "$host_exe" --data "Z:$work/data-932" --script "Z:$work/lines-932.txt" \
        > "$work/out-932.txt" 2> "$work/err-932.txt" </dev/null || true
    if ! cmp -s "$work/expected-932.txt" <(tr -d "\r" < "$work/out-932.txt" | grep -v '^> \|^aliases.dll started'); then
        echo "code page 932: the double-byte commands differ:"; od -c "$work/out-932.txt" | head -20; failed=1
    fi
fi
[ $failed -eq 0 ] && echo "alias_host session: transcript and alias.txt after each line as expected"
exit $failed
