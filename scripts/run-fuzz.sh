#!/usr/bin/env bash
# Runs every fuzz target in BUILD/bin/fuzz for SECONDS each, all at once, under AddressSanitizer
# and UndefinedBehaviorSanitizer, each seeded from the shipped content and small generated
# inputs. A crash, a leak or a time-out fails the run: the input that caused it is printed and
# kept in BUILD/fuzz/<target>/ (copy it to tests/fuzz/regressions/<target>/ once it is fixed).
# Prints each target's executions at the end.
#
#   scripts/run-fuzz.sh BUILD [SECONDS] [TARGET...]
set -euo pipefail
build_dir=$(cd "$1" && pwd)
seconds=${2:-60}
shift $(($# >= 2 ? 2 : $#))
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build_dir/fuzz"
mkdir -p "$out"

copy_matching() {  # copy_matching DIR FIND-ARGS...: the content files found, as a corpus
  local dir=$1
  shift
  find "$root/content" "$@" -type f -exec cp {} "$dir/" \;
}

seed() {  # seed TARGET DIR: the starting corpus of one target
  local name=$1 dir=$2
  mkdir -p "$dir"
  case "$name" in
    tour_fuzz) copy_matching "$dir" -path "*/tours/*" -name '*.json' ;;
    # The first byte picks the reader; the seeds go to the catalogue and clip readers.
    asset_json_fuzz)
      for f in "$root"/content/addressables.json "$root"/content/animations/*/*.json; do
        [ -f "$f" ] || continue
        python3 - "$f" "$dir" <<'PY'
import json, sys, os
doc = json.load(open(sys.argv[1]))
kind = {"AssetCatalogue": 1, "AnimationClip": 3}.get(doc.get("type"), 3)
name = os.path.join(sys.argv[2], os.path.basename(sys.argv[1]))
open(name, "wb").write(bytes([kind]) + json.dumps(doc.get("fields", {})).encode())
PY
      done ;;
  esac
  # Inputs that once failed are where a regression would show first.
  if [ -d "$root/tests/fuzz/regressions/$name" ]; then
    cp "$root/tests/fuzz/regressions/$name"/* "$dir/" 2>/dev/null || true
  fi
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build_dir"/bin/fuzz/*; do targets+=("$(basename "$t")"); done
fi

pids=()
for name in "${targets[@]}"; do
  work="$out/$name"
  rm -rf "$work/corpus"
  mkdir -p "$work/corpus"
  seed "$name" "$work/corpus"
  rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
  echo "== $name for ${seconds} s ($(ls "$work/corpus" | wc -l) seeds)"
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     "$build_dir/bin/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 -artifact_prefix="$work/" corpus >"$work/log" 2>&1) &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  work="$out/$name"
  if wait "${pids[$i]}"; then result=passed; else result=FAILED; status=1; fi
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/log" | awk '{print $2}')
  echo "== $name: $result, ${execs:-?} executions, $(ls "$work/corpus" | wc -l) inputs in the corpus"
  if [ "$result" = FAILED ]; then
    grep -E 'ERROR|SUMMARY|#[0-9]+ 0x|Test unit written' "$work/log" | head -n 40
    for input in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [ -f "$input" ] || continue
      echo "-- the input, $input ($(stat -c %s "$input") bytes):"
      head -c 2048 "$input" | od -A d -c | head -n 40
    done
  fi
done
exit $status
