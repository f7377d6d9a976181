#!/usr/bin/env bash
# run-bench.sh [BUILD] - builds each benchmark program here with Build and runs it in the
# simulator, then prints per program: the bytes of its image (code and data, from the
# generator file), the longs of the kernel's cog part (from the Spin program) and the
# clocks the program measured itself with CNT.
#
# BUILD is the Build program to use (default: build/builder/Build of this source tree,
# which finds Optimise, Compile, the kernel template, the C runtime and the tools the build
# was configured with). The programs are built from their committed lcc output.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../../build/builder/Build}"
[ -x "$build" ] || { echo "run-bench.sh: no Build program at $build" >&2; exit 1; }
build="$(cd "$(dirname "$build")" && pwd)/$(basename "$build")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The image's size: the address of the END item that closes the generator file's code.
image_bytes() {
  local end
  end=$(tr -d '\r' <"$1" | awk '/^CODE$/ { code = 1; next } code && $NF == "END" { end = $1 } END { print end }')
  [ -n "$end" ] && echo $((16#$end)) || echo "?"
}

# The longs of the interpreter's cog, from the first "org" to the first "fit" (a cog of
# the kernel's own, such as a serial receiver, follows later): one per instruction, one
# per value of a "long" line (times its [count]), the count of a "res".
cog_longs() {
  awk '
    { sub(/\047.*/, "") }                       # the comment
    /^[ \t]*$/ { next }
    {
      split($0, field, /[ \t]+/)
      i = 2                                     # field 1 is the label, or empty
      if (field[i] ~ /^if_/) i++
      op = tolower(field[i])
      if (op == "org") { cog = 1; next }
      if (op == "fit") exit
      if (!cog || op == "") next
      if (op == "long") {
        rest = substr($0, index($0, field[i]) + length(field[i]))
        count = split(rest, value, ",")
        total = 0
        for (v = 1; v <= count; v++) total += (match(value[v], /\[[0-9]+\]/) ? substr(value[v], RSTART + 1, RLENGTH - 2) : 1)
        longs += total
      } else if (op == "res") {
        longs += field[i + 1]
      } else {
        longs += 1
      }
    }
    END { print longs + 0 }' "$1"
}

printf '%-12s %12s %10s %14s\n' program "image bytes" "cog longs" clocks
for lcc in "$here"/*.lcc; do
  name="$(basename "$lcc" .lcc)"
  cp "$lcc" "$work/"
  if ! (cd "$work" && "$build" "$name.lcc" /RUN /NOTIDY >"$name.console" 2>&1); then
    echo "$name: not built or not run:" >&2
    cat "$work/$name.console" >&2
    exit 1
  fi
  clocks="$(tr -d '\r' <"$work/$name.console" | awk '$1 == "clocks" { print $2 }')"
  printf '%-12s %12s %10s %14s\n' "$name" "$(image_bytes "$work/$name.\$gn")" "$(cog_longs "$work/$name.Spin")" \
    "${clocks:-?}"
done
