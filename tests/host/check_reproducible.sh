#!/usr/bin/env bash
# Two clean builds of the release, in folders of their own, with different
# time zones and umasks, give the same aliases.dll and zip, byte for byte,
# and the same as the release the tests ran on.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
release_dir=$(cd "$3" && pwd)
rm -rf "${work:?}"/*

build_release() {
    local dir=$1 zone=$2 mask=$3
    (umask "$mask" && cd / && export TZ="$zone" &&
        cmake -S "$source_dir" -B "$dir" --preset release >/dev/null &&
        cmake --build "$dir" --parallel >"$dir.log" 2>&1) || { cat "$dir.log"; exit 1; }
}
build_release "$work/first" UTC 022
build_release "$work/second-build" Pacific/Kiritimati 077

failed=0
for file in bin/aliases.dll aliases-0.5-win32.zip; do
    for other in "$work/second-build" "$release_dir"; do
        if ! cmp -s "$work/first/$file" "$other/$file"; then
            echo "$file differs between $work/first and $other"; failed=1
        fi
    done
done
[ $failed -eq 0 ] && echo "two clean builds give the same bytes: $(cd "$work/first" && sha256sum aliases-0.5-win32.zip bin/aliases.dll | tr '\n' ' ')"
exit $failed
