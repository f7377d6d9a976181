#!/usr/bin/env bash
# check-lcc-output.sh [--update] LCC_BYTECODE DIR...
#
# The lcc output committed beside C test programs must be what lcc writes today. For every
# NAME.c in each DIR, this regenerates each committed output beside it and compares:
#   NAME.lcc     from   LCC_BYTECODE NAME.c        (no options)
#   NAME.g.lcc   from   LCC_BYTECODE -g NAME.c     (-g: `file` and `line` directives and each
#                                                   source line as a ";" comment)
# A NAME.c without either file is passed over; an .lcc without a NAME.c (written by hand)
# is not checked. LCC_BYTECODE is the lcc front end for the bytecode target (cpp and rcc;
# tools/bin/lcc-bytecode), run from the C file's own folder.
#
# Exit status 0 when every file matches, 1 when any differs or lcc fails (each one is
# named, with the differences), 2 on wrong usage. With --update the differing files are
# rewritten instead, and the exit status is 0 unless lcc fails.
set -u

update=0
if [ "${1:-}" = "--update" ]; then
  update=1
  shift
fi
if [ $# -lt 2 ]; then
  echo "usage: check-lcc-output.sh [--update] LCC_BYTECODE DIR..." >&2
  exit 2
fi
lcc=$1
shift
if [ ! -x "$lcc" ]; then
  echo "check-lcc-output.sh: cannot run '$lcc'" >&2
  exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

checked=0
failed=0
# check OUTPUT C_FILE [OPTION]: regenerate OUTPUT from C_FILE and compare.
check() {
  local output=$1 source=$2
  shift 2
  checked=$((checked + 1))
  if ! "$lcc" "$@" "$source" >"$scratch/out" 2>"$scratch/err"; then
    echo "FAILED: $lcc $* $source" >&2
    cat "$scratch/err" >&2
    failed=$((failed + 1))
    return
  fi
  if cmp -s "$scratch/out" "$output"; then return; fi
  if [ $update -eq 1 ]; then
    cp "$scratch/out" "$output"
    echo "updated: $output"
    return
  fi
  echo "DIFFERS: $output (from $lcc $* $source)" >&2
  diff "$output" "$scratch/out" | head -n 40 >&2
  failed=$((failed + 1))
}

for dir in "$@"; do
  if [ ! -d "$dir" ]; then
    echo "check-lcc-output.sh: no folder '$dir'" >&2
    exit 2
  fi
  for source in "$dir"/*.c; do
    [ -e "$source" ] || continue
    base=${source%.c}
    [ -e "$base.lcc" ] && check "$base.lcc" "$source"
    [ -e "$base.g.lcc" ] && check "$base.g.lcc" "$source" -g
  done
done

echo "check-lcc-output.sh: $checked files checked, $failed failed"
[ $failed -eq 0 ]
