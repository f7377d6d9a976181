#!/usr/bin/env bash
# tools/build-tools.sh [--sources DIR] [OUT]
#
# Builds the public tools that the tool chain runs around its own programs, into OUT/bin
# (default: the tools folder of this source tree, which the build and the tests search):
#
#   openspin       Spin/PASM compiler         openspin -q -o NAME.binary NAME.Spin
#   spinsim        Propeller 1 simulator      spinsim -b9600 NAME.binary
#   lcc-bytecode   lcc 4.2 with its bytecode back end:  lcc-bytecode [-g] [-Idir] NAME.c > NAME.lcc
#
# Sources, pinned to the commits below: with --sources DIR, each tool is taken from DIR,
# either as an archive (DIR/OpenSpin.tar.gz, DIR/spinsim.tar.gz, DIR/lcc.tar.gz, each
# holding one folder of that name) or as an unpacked folder (DIR/OpenSpin, DIR/spinsim,
# DIR/lcc); otherwise it is fetched with git from its public repository.
#
# Needs gcc, g++, make, and for lcc a 32-bit C library (gcc-multilib) and qemu-user: lcc
# folds constants in the host's word size, so its compiler proper is built as a 32-bit
# program and run through qemu-i386 where the kernel cannot run 32-bit programs. Missing
# packages are installed with apt-get. A second run does nothing (a stamp per tool).
set -euo pipefail

# name | repository | commit
pins=(
  "OpenSpin|https://github.com/parallaxinc/OpenSpin.git|d1991aa821179209cbd21396dfd1d88f226eb99d"
  "spinsim|https://github.com/parallaxinc/spinsim.git|77f7331974de88e18c69a90f450feb70a979979c"
  "lcc|https://github.com/drh/lcc.git|2b5cf358d9aa6759923dd7461f2df7f7f2a28471"
)

sources=""
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sources) [ $# -ge 2 ] || { echo "--sources needs a folder" >&2; exit 2; }; sources=$(cd "$2" && pwd); shift ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) out=$1 ;;
  esac
  shift
done
[ -n "$out" ] || out="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$out"
dir=$(cd "$out" && pwd)
mkdir -p "$dir/bin" "$dir/src" "$dir/lib"
jobs=${JOBS:-2}

need=""
for t in gcc g++ make; do command -v "$t" >/dev/null 2>&1 || need="$need $t"; done
ls /usr/lib/gcc/x86_64-linux-gnu/*/32/libgcc.a >/dev/null 2>&1 || need="$need gcc-multilib"
command -v qemu-i386 >/dev/null 2>&1 || need="$need qemu-user"
[ -n "$sources" ] || command -v git >/dev/null 2>&1 || need="$need git ca-certificates"
if [ -n "$need" ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 $need >/dev/null
fi

fetch() {  # fetch NAME: a fresh source tree in $dir/src/NAME
  local name=$1 line repo commit
  for line in "${pins[@]}"; do
    IFS='|' read -r n repo commit <<<"$line"
    [ "$n" = "$name" ] && break
  done
  rm -rf "${dir:?}/src/$name"
  if [ -n "$sources" ] && [ -f "$sources/$name.tar.gz" ]; then
    tar -xzf "$sources/$name.tar.gz" -C "$dir/src"
  elif [ -n "$sources" ] && [ -d "$sources/$name" ]; then
    cp -R "$sources/$name" "$dir/src/$name"
  elif [ -n "$sources" ]; then
    echo "no $name.tar.gz or $name folder in $sources" >&2; exit 1
  else
    git clone -q "$repo" "$dir/src/$name"
    git -C "$dir/src/$name" checkout -q "$commit"
  fi
}

if [ ! -f "$dir/bin/.openspin" ]; then
  fetch OpenSpin
  make -C "$dir/src/OpenSpin" -j"$jobs" >"$dir/src/openspin.log" 2>&1 ||
    { tail -n 20 "$dir/src/openspin.log" >&2; exit 1; }
  install -m755 "$dir/src/OpenSpin/build/openspin" "$dir/bin/openspin"
  touch "$dir/bin/.openspin"
fi

if [ ! -f "$dir/bin/.spinsim" ]; then
  fetch spinsim
  make -C "$dir/src/spinsim" -j"$jobs" >"$dir/src/spinsim.log" 2>&1 ||
    { tail -n 20 "$dir/src/spinsim.log" >&2; exit 1; }
  install -m755 "$dir/src/spinsim/build/spinsim" "$dir/bin/spinsim"
  touch "$dir/bin/.spinsim"
fi

if [ ! -f "$dir/bin/.lcc" ]; then
  fetch lcc
  l="$dir/src/lcc"
  mkdir -p "$l/build32"
  touch "$l/lburg/gram.c"   # else make wants yacc to regenerate it
  {
    make -C "$l" BUILDDIR="$l/build32" CC=gcc CFLAGS='-O1 -w' LDFLAGS= LD=gcc lburg &&
    make -C "$l" -j"$jobs" BUILDDIR="$l/build32" CC='gcc -m32' \
      CFLAGS='-O1 -fcommon -std=gnu89 -w' \
      LDFLAGS='-m32 -static -Wl,--allow-multiple-definition' LD='gcc -m32' rcc cpp
  } >"$dir/src/lcc.log" 2>&1 || { tail -n 20 "$dir/src/lcc.log" >&2; exit 1; }
  install -m755 "$l/build32/rcc" "$l/build32/cpp" "$dir/lib/"
  install -m755 "$(dirname "$0")/lcc-bytecode" "$dir/bin/lcc-bytecode"
  touch "$dir/bin/.lcc"
fi

echo "$dir/bin"
