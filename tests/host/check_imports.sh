#!/usr/bin/env bash
# Every function aliases.dll imports is in the table of imports, with a
# first Windows no newer than XP SP3, and the PE header asks for Windows XP
# (5.1) as OS and subsystem version: the loader of XP refuses more.
set -euo pipefail
dll=$1
table=$2
dump=$(i686-w64-mingw32-objdump -p "$dll")
failed=0

for field in MajorOSystemVersion:5 MinorOSystemVersion:1 MajorSubsystemVersion:5 MinorSubsystemVersion:1; do
    name=${field%:*}
    value=$(awk -v name="$name" '$1 == name {print $2}' <<<"$dump")
    if [ "$value" != "${field#*:}" ]; then
        echo "$name is $value, not ${field#*:}"; failed=1
    fi
done

# "DLL function" for each import, the DLL's name in lower case.
imports=$(sed -n '/The Import Tables/,/The Export Tables/p' <<<"$dump" | awk '
    /DLL Name:/ {dll = tolower($3); next}
    dll != "" && $1 ~ /^[0-9a-f]+$/ && NF == 3 {print dll, $3}')
if [ -z "$imports" ]; then
    echo "no imports read from $dll"; exit 1
fi

# The table's rows: | function | DLL | first Windows | note |
declare -A first_windows
while IFS='|' read -r _ function dll windows _; do
    function=$(xargs <<<"$function"); dll=$(xargs <<<"$dll" | tr 'A-Z' 'a-z'); windows=$(xargs <<<"$windows")
    first_windows["$dll $function"]=$windows
done < <(grep -E '^\| [A-Za-z_]' "$table" | grep -v '^| Function |')

# Windows XP SP3 and what came before it.
old_enough='^Windows (95|98|NT 3\.1|NT 3\.51|NT 4\.0|2000|XP|XP SP1|XP SP2|XP SP3)$'
while read -r dll function; do
    windows=${first_windows["$dll $function"]:-}
    if [ -z "$windows" ]; then
        echo "$dll $function: not in $(basename "$table")"; failed=1
    elif ! [[ "$windows" =~ $old_enough ]]; then
        echo "$dll $function: needs $windows, newer than Windows XP SP3"; failed=1
    fi
done <<<"$imports"

[ $failed -eq 0 ] && echo "aliases.dll: $(wc -l <<<"$imports") imports, each in the table and in Windows XP SP3; OS and subsystem version 5.1"
exit $failed
