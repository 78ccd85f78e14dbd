#!/usr/bin/env bash
# The release zip holds exactly the DLL and the install note.
set -euo pipefail
build=$1
cd "$build"
cpack -G ZIP >/dev/null
contents=$(cmake -E tar tf aliases-0.5-win32.zip | sort | tr '\n' ' ')
if [ "$contents" != "INSTALL.txt aliases.dll " ]; then
    echo "aliases-0.5-win32.zip holds: $contents"; exit 1
fi
echo "aliases-0.5-win32.zip holds: $contents"
