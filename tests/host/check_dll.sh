#!/usr/bin/env bash
# What the host's loader sees of aliases.dll: exactly the two undecorated
# exports, and imports from system DLLs only; and what the processor sees:
# no MMX or SSE register anywhere, as a processor of Windows XP's time may
# have neither.
# Usage: check_dll.sh DLL RELEASE_DIR (the release's build tree, which made it)
set -euo pipefail
dll=$1
release_dir=${2:?usage: check_dll.sh DLL RELEASE_DIR}
dump=$(i686-w64-mingw32-objdump -p "$dll")
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | grep -oE '^\s+\[ *[0-9]+\] [A-Za-z_@0-9]+' | awk '{print $NF}' | sort | tr '\n' ' ')
if [ "$exports" != "plugin_main plugin_version " ]; then
    echo "exports: '$exports'"; exit 1
fi
system_dlls='^(KERNEL32|USER32|msvcrt|COMCTL32|GDI32|ADVAPI32)\.dll$'
bad=$(grep -oE 'DLL Name: .*' <<<"$dump" | cut -d' ' -f3 | grep -viE "$system_dlls" || true)
if [ -n "$bad" ]; then
    echo "imports from non-system DLLs: $bad"; exit 1
fi
# The code of the release's own objects, in its build tree: the linked DLL's
# .text also holds the exception tables, data that a disassembler can read
# as any instruction at all. Only that tree is read: it holds the DLL's
# layers alone, and no test writes there (the tests' build tree, with the
# test data that tests make and remove while this runs, is not walked).
objects=$(find "$release_dir" -name '*.cpp.obj')
[ -n "$objects" ] || { echo "no objects of the release in $release_dir"; exit 1; }
cmp -s "$dll" "$release_dir/bin/aliases.dll" || { echo "$dll is not the release's $release_dir/bin/aliases.dll"; exit 1; }
vector_lines=$(i686-w64-mingw32-objdump -d $objects | grep -E '%(xmm[0-7]|mm[0-7])\b' || true)
if [ -n "$vector_lines" ]; then
    echo "instructions for MMX or SSE registers:"; head -5 <<<"$vector_lines"; exit 1
fi
echo "aliases.dll exports: $exports; imports: $(grep -oE 'DLL Name: .*' <<<"$dump" | cut -d' ' -f3 | tr '\n' ' ')no MMX or SSE register"
