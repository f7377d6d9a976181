#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang++ (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS seconds: first on its regression
# cases (fuzz/regressions/NAME/, inputs that once failed), then fuzzing from its seed
# corpus (fuzz/corpus/NAME/, only read; what the fuzzer finds goes to BUILD/corpus/NAME/).
# An input that fails is kept as BUILD/crashes/NAME/crash-... and ends the script with
# the target's report.
#
#   fuzz/run-fuzzers.sh SECONDS [NAME...]     (default: every target)
#
# BUILD is build-fuzz beside the sources (FUZZ_BUILD_DIR to change it); JOBS limits the
# parallel build jobs (default: every processor).
set -euo pipefail
seconds=${1:?usage: fuzz/run-fuzzers.sh SECONDS [NAME...]}
shift
cd "$(dirname "$0")/.."
top=$PWD
build=${FUZZ_BUILD_DIR:-$top/build-fuzz}
jobs=${JOBS:-$(nproc)}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "run-fuzzers: clang++ is needed for libFuzzer (Debian: apt-get install clang)" >&2
  exit 1
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(optimiser generator kernel_template lcc command_line dates front_stage link_stage build_driver)
  for extra in "$top"/fuzz/*.cpp; do  # targets added later are found by their corpus folder
    name=$(basename "$extra" .cpp)
    [ "$name" = fuzz_support ] && continue
    [[ " ${targets[*]} " == *" $name "* ]] || { [ -d "$top/fuzz/corpus/$name" ] && targets+=("$name"); }
  done
fi

echo "== building the fuzz targets (clang++, AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON -DBUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
for name in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$name"
  corpus="$build/corpus/$name"
  crashes="$build/crashes/$name"
  log="$build/fuzz-$name.log"
  mkdir -p "$corpus" "$crashes"
  regressions=()
  if [ -d "$top/fuzz/regressions/$name" ]; then
    while IFS= read -r -d '' file; do regressions+=("$file"); done \
      < <(find "$top/fuzz/regressions/$name" -type f -print0 | sort -z)
  fi
  if [ ${#regressions[@]} -gt 0 ] && ! "$program" "${regressions[@]}" >"$log" 2>&1; then
    echo "== $name: a regression case fails again"
    tail -n 40 "$log"
    failed=1
    continue
  fi
  if "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$corpus" "$top/fuzz/corpus/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "== $name: ${#regressions[@]} regression cases, ${runs:-?} inputs in ${seconds} s, no failure"
  else
    echo "== $name: FAILED (input kept in $crashes/)"
    tail -n 60 "$log"
    failed=1
  fi
done
exit $failed
