#!/usr/bin/env bash
# What the plug-in never touches in its data folder, through alias_host.exe
# under Wine with real Unix symbolic links (Wine shows them to Windows
# programs as the files they lead to): a save lock or a kept-aside name that
# is a link, a link that leads nowhere, a folder or another program's file.
# Each case runs two commands; the user's files must stay byte for byte and
# every link must stay a link; the aliases are saved. A first lock name that
# cannot be made is passed over for the second, which every client takes:
# nothing to tell. With neither, the save goes on under the folder's lock on
# this machine alone, told once, naming both.
set -euo pipefail
host_exe=$1
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../../scripts/wine-run"
figures=$PWD/reliability-figures/reliability_data_folder.txt
mkdir -p "$(dirname "$figures")"
: >"$figures"
work=$(cd "$(dirname "$host_exe")" && pwd)/test-data/data-folder-$(basename "${WINEPREFIX:-wineprefix}")
rm -rf "$work" && mkdir -p "$work"
printf '/addalias b 2\r\n/addalias c 3\r\n:quit\r\n' >"$work/lines.txt"
printf ':quit\r\n' >"$work/start-only.txt"
failed=0

# run_case WHAT MAKE CHECK BOXES [SEEN]: MAKE prepares $data and $users,
# the session runs, CHECK (a command) must succeed, and the number of boxes
# that name alias.txt.lock must be BOXES. SEEN says what became of the file.
run_case() {
    local what=$1 make=$2 check=$3 lock_boxes=$4 became=${5:-left as it was}
    data=$work/case-$((++case_number))/data
    users=$work/case-$case_number/users
    mkdir -p "$data" "$users"
    printf '/a\r\n1\r\n' >"$data/alias.txt"
    eval "$make"
    "$wine_run" "$host_exe" --no-desktop --data "Z:$data" --script "Z:$work/lines.txt" \
        >"$work/out-$case_number.txt" 2>"$work/err-$case_number.txt" </dev/null || true
    local fault=""
    if ! (eval "$check"); then
        fault="what it must not touch was touched"
    fi
    if ! cmp -s "$data/alias.txt" <(printf '/a\r\n1\r\n/b\r\n2\r\n/c\r\n3\r\n'); then
        fault="${fault:+$fault; }alias.txt lacks a change: $(od -c "$data/alias.txt" | head -3)"
    fi
    local told
    told=$(tr -d '\r' <"$work/out-$case_number.txt" | grep -c 'alias\.txt\.lock$' || true)
    if [ "$told" -ne "$lock_boxes" ]; then
        fault="${fault:+$fault; }$told boxes name alias.txt.lock, not $lock_boxes"
    fi
    if [ -n "$fault" ]; then
        echo "$what: $fault"; cat "$work/out-$case_number.txt"; failed=1
        printf 'never touched\t%s\tFAILED: %s\n' "$what" "$fault" >>"$figures"
    else
        local seen="$became; both changes saved"
        [ "$lock_boxes" -gt 0 ] && seen="$seen under this computer's lock alone, told once naming both lock files"
        [ "$lock_boxes" -eq 0 ] && [ -e "$data/alias.txt.lock" ] && seen="$seen under the second lock, alias.txt.lock.2"
        printf 'never touched\t%s\t%s\n' "$what" "$seen" >>"$figures"
    fi
}
case_number=0
is_link() { [ -L "$1" ]; }

run_case "alias.txt.lock a link to a file of the user's" \
    'printf "my notes" >"$users/notes.txt"; ln -s "$users/notes.txt" "$data/alias.txt.lock"' \
    'is_link "$data/alias.txt.lock" && [ "$(cat "$users/notes.txt")" = "my notes" ]' 0
run_case "alias.txt.lock a link that leads nowhere" \
    'ln -s "$users/nothing.txt" "$data/alias.txt.lock"' \
    'is_link "$data/alias.txt.lock" && [ ! -e "$users/nothing.txt" ]' 0
run_case "alias.txt.lock a link to a file of the user's that holds the lock's text alone" \
    'printf "alias.txt is being saved by a client of the Aliases plug-in.\r\n" >"$users/lock-text.txt";
     ln -s "$users/lock-text.txt" "$data/alias.txt.lock"' \
    'is_link "$data/alias.txt.lock" && [ -f "$users/lock-text.txt" ]' 0
run_case "alias.txt.lock a file another program made" \
    'printf "another program" >"$data/alias.txt.lock"' \
    '[ "$(cat "$data/alias.txt.lock")" = "another program" ]' 0
run_case "alias.txt.lock a folder" \
    'mkdir "$data/alias.txt.lock"; printf "inside" >"$data/alias.txt.lock/file"' \
    '[ "$(cat "$data/alias.txt.lock/file")" = "inside" ]' 0
run_case "alias.txt.lock.2 a link to a file of the user's" \
    'printf "my notes" >"$users/notes.txt"; ln -s "$users/notes.txt" "$data/alias.txt.lock.2"' \
    'is_link "$data/alias.txt.lock.2" && [ "$(cat "$users/notes.txt")" = "my notes" ]' 0
run_case "alias.txt.lock and alias.txt.lock.2 both folders" \
    'mkdir "$data/alias.txt.lock" "$data/alias.txt.lock.2"' \
    '[ -d "$data/alias.txt.lock" ] && [ -d "$data/alias.txt.lock.2" ]' 1
run_case "alias.txt.lock left by a lost lock (the lock's text alone)" \
    'printf "alias.txt is being saved by a client of the Aliases plug-in.\r\n" >"$data/alias.txt.lock"' \
    '[ ! -e "$data/alias.txt.lock" ]' 0 "removed: a plain file that holds the lock's text alone, which nobody holds"
# alias.txt with text after a 0x1A: the first save keeps it aside.
run_case "alias.txt.unread a link to a file of the user's, when a file is kept aside" \
    'printf "/a\r\n1\r\n\x1akept" >"$data/alias.txt"; printf "my notes" >"$users/notes.txt";
     ln -s "$users/notes.txt" "$data/alias.txt.unread"' \
    'is_link "$data/alias.txt.unread" && [ "$(cat "$users/notes.txt")" = "my notes" ] &&
     cmp -s "$data/alias.txt.unread.2" <(printf "/a\r\n1\r\n\x1akept")' 0
run_case "alias.txt.unread a link that leads nowhere, when a file is kept aside" \
    'printf "/a\r\n1\r\n\x1akept" >"$data/alias.txt"; ln -s "$users/nothing.txt" "$data/alias.txt.unread"' \
    'is_link "$data/alias.txt.unread" && [ ! -e "$users/nothing.txt" ] &&
     cmp -s "$data/alias.txt.unread.2" <(printf "/a\r\n1\r\n\x1akept")' 0
run_case "a file of another name beside alias.txt" \
    'printf "notes" >"$data/alias.txt.notes"; printf "old" >"$data/alias.txt.bak"' \
    '[ "$(cat "$data/alias.txt.notes")" = "notes" ] && [ "$(cat "$data/alias.txt.bak")" = "old" ]' 0

# The table of links and planted files: each kind of name the plug-in uses,
# as a link to a file outside that is empty, holds a record's text, holds a
# user's text, or is a folder; and records and empty files another program
# planted. Every outside file and every planted name keeps its bytes (a link
# stays a link to the same place) through the start, two saves and the stop,
# and no box tells a planted file as one the plug-in kept: after a start and a
# stop, and again after a start, two saves and a stop.
record_text='Aliases plug-in record 1\r\nkept alias.txt.unread\r\nwhy cut-save\r\nclient 1 1\r\n'
# snapshot DIR NAME...: what each name of DIR is, a link's target or a file's bytes.
snapshot() {
    local dir=$1; shift
    local name
    for name in "$@"; do
        if [ -L "$dir/$name" ]; then echo "$name -> $(readlink "$dir/$name")"
        elif [ -d "$dir/$name" ]; then echo "$name folder"
        elif [ -e "$dir/$name" ]; then echo "$name $(od -An -c "$dir/$name" | tr -s ' \n' ' ')"
        else echo "$name missing"; fi
    done
}
outside_names=(empty record notes lock-text folder folder/inside)
# planted_case WHAT PLANT NAME...: PLANT makes the planted names in $data.
planted_case() {
    local what=$1 plant=$2; shift 2
    data=$work/case-$((++case_number))/data
    users=$work/case-$case_number/users
    mkdir -p "$data" "$users/folder"
    : >"$users/empty"; printf "$record_text" >"$users/record"; printf 'my notes\r\n' >"$users/notes"
    printf 'alias.txt is being saved by a client of the Aliases plug-in.\r\n' >"$users/lock-text"
    printf inside >"$users/folder/inside"
    # Text after a 0x1A: the first save keeps alias.txt aside.
    printf '/a\r\n1\r\n\x1akept' >"$data/alias.txt"
    eval "$plant"
    local before_users before_data
    before_users=$(snapshot "$users" "${outside_names[@]}")
    before_data=$(snapshot "$data" "$@")
    local fault="" name session
    # A start and a stop, then a start, two saves and a stop: after each
    # session every outside file and planted name is as it was.
    for session in start-only lines; do
        "$wine_run" "$host_exe" --no-desktop --data "Z:$data" --script "Z:$work/$session.txt" \
            >>"$work/out-$case_number.txt" 2>>"$work/err-$case_number.txt" </dev/null || true
        [ "$(snapshot "$users" "${outside_names[@]}")" = "$before_users" ] ||
            fault="${fault:+$fault; }a file outside was touched ($session)"
        [ "$(snapshot "$data" "$@")" = "$before_data" ] || fault="${fault:+$fault; }a planted name was touched ($session)"
    done
    if ! cmp -s "$data/alias.txt" <(printf '/a\r\n1\r\n/b\r\n2\r\n/c\r\n3\r\n'); then
        fault="${fault:+$fault; }alias.txt lacks a change"
    fi
    local out
    out=$(tr -d '\r' <"$work/out-$case_number.txt")
    grep -q 'closed before' <<<"$out" && fault="${fault:+$fault; }a planted file was told as kept by a closed client"
    for name in "$@"; do
        grep -qxF "Z:$data\\$name" <<<"$(grep -A1 'kept as$' <<<"$out")" &&
            fault="${fault:+$fault; }$name told as a file the plug-in kept"
    done
    if [ -n "$fault" ]; then
        echo "$what: $fault"; cat "$work/out-$case_number.txt"
        diff <(echo "$before_data") <(snapshot "$data" "$@") || true
        failed=1
        printf 'never touched\t%s\tFAILED: %s\n' "$what" "$fault" >>"$figures"
    else
        printf 'never touched\t%s\tleft as it was, and the files outside; both changes saved\n' "$what" >>"$figures"
    fi
}
for name in alias.txt.new alias.txt.1-1-1.tmp alias.txt.unread alias.txt.unread.untold alias.txt.unread.2.untold \
            alias.txt.kept-files.txt alias.txt.lock; do
    for target in empty record notes lock-text folder; do
        planted_case "$name a link to an outside file ($target)" "ln -s \"\$users/$target\" \"\$data/$name\"" "$name"
    done
done
for bytes in '' '1\r\n' '0\r\n' 'cafe' 'deadbeef' '000000000000000000000000000000000000000000000000000000000001\r\n'; do
    planted_case "a record of another format ($(printf %q "$bytes")) beside an empty kept name" \
        ": >\"\$data/alias.txt.unread\"; printf '$bytes' >\"\$data/alias.txt.unread.untold\"" \
        alias.txt.unread alias.txt.unread.untold
    planted_case "a record of another format ($(printf %q "$bytes")) beside a user's backup" \
        "printf '/mine\\r\\nbackup\\r\\n' >\"\$data/alias.txt.unread\"; printf '$bytes' >\"\$data/alias.txt.unread.untold\"" \
        alias.txt.unread alias.txt.unread.untold
done
planted_case "an empty alias.txt.unread-notes beside a record of that name" \
    ': >"$data/alias.txt.unread-notes"; printf "Aliases plug-in record 1\r\nkept alias.txt.unread-notes\r\nwhy cut-save\r\nclient 1 1\r\n" >"$data/alias.txt.unread-notes.untold"' \
    alias.txt.unread-notes alias.txt.unread-notes.untold
planted_case "a record beside a link to a user's notes" \
    'ln -s "$users/notes" "$data/alias.txt.unread"; printf "%s" "0\r\n" >"$data/alias.txt.unread.untold"' \
    alias.txt.unread alias.txt.unread.untold

[ $failed -eq 0 ] && echo "data folder: nothing that is not the plug-in's own was opened, written or deleted"
exit $failed
