#!/bin/sh
# Runs every fuzzer in BIN_DIR for SECONDS each, starting from its saved
# corpus. New inputs go to a scratch folder, so the saved corpus stays small;
# a crash leaves its input in fuzz-artifacts/ and fails the run.
set -eu

if [ "$#" -ne 2 ]; then
  echo "usage: $0 BIN_DIR SECONDS" >&2
  exit 2
fi
bin_dir=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
artifacts=$(cd "$bin_dir/.." && pwd)/fuzz-artifacts
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"

failed=""
found=0
for fuzzer in "$bin_dir"/*_fuzzer; do
  [ -x "$fuzzer" ] || continue
  found=1
  name=$(basename "$fuzzer" _fuzzer)
  mkdir -p "$scratch/$name"
  echo "== $name: $seconds s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$name-" "$scratch/$name" "$here/corpus/$name" \
      >"$scratch/$name.log" 2>&1; then
    tail -n 40 "$scratch/$name.log"
    failed="$failed $name"
  else
    grep -E 'stat::number_of_executed_units|cov:' "$scratch/$name.log" | tail -n 2
  fi
done

if [ "$found" -eq 0 ]; then
  echo "no fuzzers in $bin_dir" >&2
  exit 1
fi
if [ -n "$failed" ]; then
  echo "fuzzing found faults in:$failed (inputs in $artifacts)" >&2
  exit 1
fi
echo "fuzzing ran clean"
