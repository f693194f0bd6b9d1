#!/usr/bin/env bash
# Runs every benchmark program in BUILD/bin/bench, keeps each program's JSON in BUILD/bench,
# then merges them into BUILD/bench/results.json and prints the comparison table: each
# `<name>` against `<name>_baseline` (ratio) and `<name>_serial` (speed-up).
# Extra benchmark flags come from BENCH_ARGS, e.g. BENCH_ARGS=--benchmark_min_time=0.1, or
# BENCH_ARGS=--benchmark_repetitions=5 for the mean of five runs and their spread.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build_dir=$1
bench_bin="$build_dir/bin/bench"
out_dir="$build_dir/bench"
report="$build_dir/bin/bench_report"

if [ ! -d "$bench_bin" ]; then
  echo "run-bench: no benchmark directory $bench_bin (build with KITAB_BUILD_BENCH=ON first)" >&2
  exit 1
fi

programs=()
while IFS= read -r -d '' program; do
  programs+=("$program")
done < <(find "$bench_bin" -maxdepth 1 -type f -perm -u+x -print0 | sort -z)
if [ ${#programs[@]} -eq 0 ]; then
  echo "run-bench: no benchmark programs in $bench_bin" >&2
  exit 1
fi
if [ ! -x "$report" ]; then
  echo "run-bench: report tool $report is missing (build the bench_report target)" >&2
  exit 1
fi

# Word-split BENCH_ARGS without glob expansion.
extra_args=()
if [ -n "${BENCH_ARGS:-}" ]; then
  set -f
  read -r -a extra_args <<<"$BENCH_ARGS"
  set +f
fi

mkdir -p "$out_dir"
results="$out_dir/results.json"
outputs=()
failed=()
for program in "${programs[@]}"; do
  name=$(basename "$program")
  json="$out_dir/$name.json"
  if [ "$json" = "$results" ]; then
    json="$out_dir/$name.program.json"
  fi
  rm -f "$json"
  echo "== $name"
  status=0
  # The window benchmarks need a display server; without one they get Xvfb's.
  runner=()
  if [ "$name" = "frame_pacing" ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    runner=(xvfb-run -a -s "-screen 0 1280x720x24")
  fi
  ${runner[@]+"${runner[@]}"} "$program" --benchmark_format=console --benchmark_out="$json" --benchmark_out_format=json \
    ${extra_args[@]+"${extra_args[@]}"} || status=$?
  if [ "$status" -ne 0 ]; then
    echo "run-bench: $name failed with exit status $status" >&2
    failed+=("$name")
  elif [ -s "$json" ]; then
    outputs+=("$json")
  else
    # A filter that matches nothing leaves an empty file.
    echo "run-bench: $name produced no results"
  fi
done

report_status=0
if [ ${#outputs[@]} -gt 0 ]; then
  echo
  "$report" "$results" "${outputs[@]}" || report_status=$?
else
  echo "run-bench: no benchmark results to report" >&2
  report_status=1
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-bench: failed programs: ${failed[*]}" >&2
  exit 1
fi
exit "$report_status"
