#!/usr/bin/env bash
# A power cut right after each change: alias_host.exe keeps its data folder
# on an ext4 image on a loop device; as soon as a change has been taken by
# the plug-in, a copy of the image is made, as the disk would be found after
# the power went. The copy's journal is replayed, as the next mount would,
# e2fsck -fn must find it clean, and debugfs reads alias.txt from it: it
# must be the new file, whole. Then the same file system mounted read-only
# under a running session that ends right after a change: with the mount
# writable again by the stop, the stop saves the change; with it still
# read-only, a box (printed by --print-boxes) said the change was not
# saved. Needs root and losetup; exits 77 (skipped) with the reason
# otherwise.
set -euo pipefail
host_exe=$1
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../../scripts/wine-run"
figures=$PWD/reliability-figures/reliability_power_cut.txt
mkdir -p "$(dirname "$figures")"
: >"$figures"

skip() {
    printf 'power cut\tskipped\t%s\n' "$1" >"$figures"
    echo "SKIPPED: $1"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "not run as root, so no loop device could be set up"
for tool in losetup mkfs.ext4 e2fsck debugfs mount; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(cd "$(dirname "$host_exe")" && pwd)/test-data/power-cut-$$
image=$work/disk.img
copy=$work/cut.img
mount_point=$work/mnt
loop=""
cleanup() {
    if [ -n "${host_pid:-}" ]; then
        kill "$host_pid" 2>/dev/null || true
    fi
    if mountpoint -q "$mount_point" 2>/dev/null; then
        umount "$mount_point" || umount -l "$mount_point" || true
    fi
    if [ -n "$loop" ]; then
        losetup -d "$loop" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$work" && mkdir -p "$mount_point"
truncate -s 16M "$image"
# Everything initialised now, so that nothing writes in the background.
mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 "$image"
loop=$(losetup -f --show "$image" 2>"$work/losetup.err") ||
    skip "losetup could not set up a loop device: $(cat "$work/losetup.err")"
mount -t ext4 "$loop" "$mount_point" 2>"$work/mount.err" ||
    skip "the loop device could not be mounted: $(cat "$work/mount.err")"
data=$mount_point/data
mkdir -p "$data"
printf '/a\r\n1\r\n' >"$data/alias.txt"
sync

changes=("/addalias brb be right back" "/addalias hi Hello!" "/edalias brb back soon"
         "/delalias hi confirm" "/delalias a confirm")
files=('/a\r\n1\r\n'
       '/a\r\n1\r\n/brb\r\nbe right back\r\n'
       '/a\r\n1\r\n/brb\r\nbe right back\r\n/hi\r\nHello!\r\n'
       '/a\r\n1\r\n/hi\r\nHello!\r\n/brb\r\nback soon\r\n'
       '/a\r\n1\r\n/brb\r\nback soon\r\n'
       '/brb\r\nback soon\r\n')

# What the copy of the image holds as alias.txt: old, new, cut or missing.
cut_and_read() {  # cut_and_read OLD NEW
    cp --sparse=always "$image" "$copy"
    local replay=0
    e2fsck -fy "$copy" >"$work/replay.log" 2>&1 || replay=$?
    if [ "$replay" -ge 4 ] || ! e2fsck -fn "$copy" >"$work/check.log" 2>&1; then
        cat "$work/replay.log" "$work/check.log" >&2
        echo "the image after the cut is not clean" >&2
        echo broken
        return
    fi
    if ! debugfs -R "stat /data/alias.txt" "$copy" 2>/dev/null | grep -q '^Inode:'; then
        echo missing
        return
    fi
    debugfs -R "cat /data/alias.txt" "$copy" 2>/dev/null >"$work/found.txt"
    printf "$1" >"$work/old.txt"
    printf "$2" >"$work/new.txt"
    if cmp -s "$work/found.txt" "$work/new.txt"; then
        echo new
    elif cmp -s "$work/found.txt" "$work/old.txt"; then
        echo old
    else
        echo cut
    fi
}

coproc host { exec "$wine_run" "$host_exe" --data "Z:$data" --print-boxes 2>"$work/host.err"; }
host_pid=$host_PID
declare -A seen=([old]=0 [new]=0 [cut]=0 [missing]=0 [broken]=0)
images=0
for i in "${!changes[@]}"; do
    line=${changes[$i]}
    echo "$line" >&"${host[1]}"
    while IFS= read -r -t 60 answer <&"${host[0]}"; do
        [[ $answer == "taken by the plug-in:"* ]] && break
    done
    found=$(cut_and_read "${files[$i]}" "${files[$((i + 1))]}")
    images=$((images + 1))
    seen[$found]=$((seen[$found] + 1))
    echo "$line: the image cut right after holds the $found alias.txt"
done
echo ":quit" >&"${host[1]}"
wait "$host_pid" || true
host_pid=""

lost=$((images - seen[new]))

# --- A read-only file system under a session that ends right after a change.
read_only_session() {  # read_only_session LINE writable|read-only: prints told or silent
    local told=silent answer
    coproc host { exec "$wine_run" "$host_exe" --data "Z:$data" --print-boxes 2>>"$work/host.err"; }
    host_pid=$host_PID
    mount -o remount,ro "$mount_point"
    echo "$1" >&"${host[1]}"
    while IFS= read -r -t 60 answer <&"${host[0]}"; do
        answer=${answer%$'\r'}  # the program writes Windows line ends
        [ "$answer" = "[Aliases]" ] && told=told
        [[ $answer == "taken by the plug-in:"* ]] && break
    done
    [ "$2" = writable ] && mount -o remount,rw "$mount_point"
    echo ":quit" >&"${host[1]}"
    wait "$host_pid" || true
    host_pid=""
    [ "$2" = read-only ] && mount -o remount,rw "$mount_point"
    echo "$told"
}
session_seen=""
session_lost=0
before='/brb\r\nback soon\r\n'
for by_the_stop in writable read-only; do
    after="$before/ro_$by_the_stop\r\nx\r\n"
    told=$(read_only_session "/addalias ro_$by_the_stop x" "$by_the_stop")
    printf "$after" >"$work/after.txt"
    as_left=0
    cmp -s "$data/alias.txt" "$work/after.txt" && as_left=1
    echo "read-only mount, $by_the_stop by the stop: alias.txt as the user left it: $as_left, box: $told"
    if [ "$by_the_stop" = writable ]; then
        [ "$as_left" -eq 1 ] || echo "the stop did not save the change the read-only mount kept out" >&2
        [ "$as_left" -eq 1 ] || session_lost=$((session_lost + 1))
        variant="fault gone by the stop"
    else
        [ "$told" = told ] || [ "$as_left" -eq 1 ] || session_lost=$((session_lost + 1))
        variant="fault still there at the stop"
    fi
    [ "$told" = told ] || echo "the failed save was not told" >&2
    [ "$told" = told ] || session_lost=$((session_lost + 1))
    box=$([ "$told" = told ] && echo "a box said so" || echo "no box")
    session_seen+="${session_seen:+; }$variant: next start as the user left it $as_left of 1, $box"
    [ "$as_left" -eq 1 ] && before=$after
done

{
    printf 'power cut\tchanges made\t%s\n' "${#changes[@]}"
    printf 'power cut\timages taken\t%s, each right after the change was taken\n' "$images"
    printf 'power cut\talias.txt in the images\told %s, new %s, cut %s, missing %s; every image clean\n' \
        "${seen[old]}" "${seen[new]}" "${seen[cut]}" "${seen[missing]}"
    printf 'aliases lost\ta power cut right after each change\t%s\n' "$lost"
    printf 'session end\tthe data folder'"'"'s file system read-only (alias_host.exe, ext4 on a loop device)\t%s\n' \
        "$session_seen"
    printf 'aliases lost\ta read-only file system at the session'"'"'s end\t%s\n' "$session_lost"
} >"$figures"
[ "$lost" -eq 0 ] && [ "${seen[broken]}" -eq 0 ] && [ "$session_lost" -eq 0 ]
