#!/usr/bin/env bash
# derive-expected.sh [NAME.c ...] - writes NAME.expected, the serial output that each test
# program must give on the Propeller, by compiling it for the host and running it there.
#
# The host build matches the chain's C where the programs rely on it: 32-bit int and
# pointers, signed char, IEEE single-precision floats rounded as stored (SSE, not the x87),
# wrapping int arithmetic, and a right shift of a negative int that keeps the sign. The
# special registers come from host/propeller.h, a model of the chip. NAME.input, when
# present, is the program's standard input (the serial input on the Propeller).
#
# Each program is also built a second time with the runtime's own C (runtime/*.c and its
# headers instead of the host's C library, only putchar and getchar taken from the host),
# and the two outputs must agree: so the expected output also checks the runtime.
#
# With no names, every program in this folder. Run it when a program is added or changed,
# and commit the .expected files it writes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
runtime="$here/../../runtime"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

flags=(-m32 -msse2 -mfpmath=sse -std=c89 -pedantic -O0 -fwrapv -fno-builtin -w)
cd "$here"
if [ $# -eq 0 ]; then set -- *.c; fi

# A host that cannot run 32-bit programs itself runs them through qemu-i386.
echo 'int main(void) { return 0; }' >"$work/probe.c"
gcc "${flags[@]}" "$work/probe.c" -o "$work/probe"
run=()
"$work/probe" 2>/dev/null || run=(qemu-i386)

# The runtime for the host, once: an archive, from which the linker takes only the
# routines that a program uses and does not define itself, as Build does.
for source in "$runtime"/*.c; do
  gcc "${flags[@]}" -nostdinc -I "$runtime/include" -c "$source" -o "$work/$(basename "${source%.c}").o"
done
ar rcs "$work/runtime.a" "$work"/*.o

status=0
for source in "$@"; do
  name="$(basename "${source%.c}")"
  input=/dev/null
  [ -f "$name.input" ] && input="$name.input"

  gcc "${flags[@]}" -I host "$name.c" -o "$work/$name.libc"
  "${run[@]}" "$work/$name.libc" <"$input" >"$name.expected"

  gcc "${flags[@]}" -nostdinc -I host -I "$runtime/include" "$name.c" "$work/runtime.a" -o "$work/$name.runtime"
  "${run[@]}" "$work/$name.runtime" <"$input" >"$work/$name.runtime.out"
  if cmp -s "$name.expected" "$work/$name.runtime.out"; then
    echo "$name: $(wc -l <"$name.expected") lines"
  else
    echo "$name: the runtime's output differs from the host C library's:" >&2
    diff "$name.expected" "$work/$name.runtime.out" | head -20 >&2
    status=1
  fi
done
exit $status
