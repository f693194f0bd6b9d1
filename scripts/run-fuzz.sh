#!/usr/bin/env bash
# Runs every fuzz target in BUILD/bin/fuzz for SECONDS each, seeded from the shipped content
# (its JSON files); a crash, leak or time-out fails the run and leaves the input in BUILD/fuzz.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build_dir/fuzz"
mkdir -p "$out"

seed() {  # seed DIR PATTERN...: the content files matching, as a corpus
  local dir=$1
  shift
  mkdir -p "$dir"
  for pattern in "$@"; do
    find "$root/content" -path "$pattern" -name '*.json' -exec cp {} "$dir/" \;
  done
}

status=0
for target in "$build_dir"/bin/fuzz/*; do
  name=$(basename "$target")
  corpus="$out/$name.corpus"
  case "$name" in
    tour_fuzz) seed "$corpus" "*/tours/*" ;;
    # The first byte picks the reader; the seeds go to the catalogue and clip readers.
    asset_json_fuzz)
      mkdir -p "$corpus"
      for f in "$root"/content/addressables.json "$root"/content/animations/*/*.json; do
        [ -f "$f" ] || continue
        python3 - "$f" "$corpus" <<'PY'
import json, sys, os
doc = json.load(open(sys.argv[1]))
kind = {"AssetCatalogue": 1, "AnimationClip": 3}.get(doc.get("type"), 3)
name = os.path.join(sys.argv[2], os.path.basename(sys.argv[1]))
open(name, "wb").write(bytes([kind]) + json.dumps(doc.get("fields", {})).encode())
PY
      done ;;
  esac
  echo "== $name for ${seconds} s"
  if ! (cd "$out" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
          -print_final_stats=1 "$corpus" 2>&1 | tail -n 25); then
    status=1
  fi
done
exit $status
