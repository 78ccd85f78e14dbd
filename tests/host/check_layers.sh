#!/usr/bin/env bash
# The folders are layers, and each includes only the layers below it:
#
#   plugin/                  the shell, the one folder that includes the others
#   prefs/                   the page
#   commands/                the request handler and the command records
#   aliases/                 the alias table and the alias file
#   host_api/, platform/     the host's records and requests; the file operations
#
# Nothing outside plugin/ includes plugin/ (the stand-in host, the tests, the
# fuzz targets and the benchmarks use host_api/ for the host's records), and
# host_api/, aliases/ and commands/ include no Windows header, so that they
# build natively with the sanitizers and the fuzzers.
# Usage: check_layers.sh SOURCE_DIR
set -uo pipefail
cd "${1:?usage: check_layers.sh SOURCE_DIR}" || exit 2

# The project folders each layer may include besides its own.
declare -A allowed=(
    [host_api]=""
    [platform]=""
    [aliases]="host_api platform"
    [commands]="host_api platform aliases"
    [prefs]="host_api platform aliases commands"
    [plugin]="host_api platform aliases commands prefs"
)
layers="host_api platform aliases commands prefs plugin"
windows_free="host_api aliases commands"
# System headers of Windows (and its C runtime's own), by name.
windows_header='^(windows|windef|winbase|winuser|wingdi|winnt|winnls|winerror|winreg|winsock2?|ws2tcpip|commctrl|commdlg|shellapi|shlobj|shlwapi|objbase|ole2|oleauto|unknwn|mmsystem|richedit|process|io|direct|tchar|malloc)\.h$'

faults=0
fault() {
    echo "$1"
    faults=$((faults + 1))
}

# includes FOLDER: "file<TAB>line<TAB>kind<TAB>name" for every #include in
# its sources, quoted or in angle brackets.
includes() {
    find "$1" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.rc' \) -print0 |
        xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' |
        sed -E 's/^([^:]*):([0-9]*):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"].*/\1\t\2\t\3\t\4/'
}

for layer in $layers; do
    while IFS=$'\t' read -r file line kind name; do
        [ -n "$file" ] || continue
        # Quoted or in angle brackets: a path into a layer is that layer's.
        if [[ "$name" == */* ]]; then
            folder=${name%%/*}
            [ "$folder" = "$layer" ] && continue
            if [[ " $layers " == *" $folder "* ]] && [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
                fault "$file:$line: $layer/ includes $name, from a layer that is not below it"
            fi
        fi
        if [[ " $windows_free " == *" $layer "* ]] && grep -qiE "$windows_header" <<<"${name##*/}"; then
            fault "$file:$line: $layer/ includes the Windows header $name"
        fi
    done < <(includes "$layer")
done

# Whatever is not a layer of the product uses the host's records from host_api/.
for folder in host tests fuzz bench; do
    [ -d "$folder" ] || continue
    while IFS=$'\t' read -r file line kind name; do
        [ -n "$file" ] || continue
        if [[ "$name" == plugin/* ]]; then
            fault "$file:$line: $folder/ includes $name, an internal of the shell"
        fi
    done < <(includes "$folder")
done

if [ "$faults" -ne 0 ]; then
    echo "layers: $faults include lines break the layers"
    exit 1
fi
echo "layers: every include line keeps to the layers"
