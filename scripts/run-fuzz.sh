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
    scene_fuzz) copy_matching "$dir" -path "*/scenes/*" -name '*.json' ;;
    build_list_fuzz) cp "$root/content/build.json" "$dir/" ;;
    # The first byte picks the reader (the order of kLoaders in asset_json_fuzz.cpp); every
    # shipped asset of a kind it reads is a seed.
    asset_json_fuzz)
      python3 - "$root/content" "$dir" <<'PY'
import glob, json, os, sys
kinds = {"Shader": 0, "AssetCatalogue": 1, "Prefab": 2, "AnimationClip": 3,
         "AnimatorController": 4, "Mesh": 5, "Material": 6, "Sprite": 7, "Texture2D": 8,
         "AudioClip": 9, "VideoClip": 10, "RenderTexture": 11}
for f in glob.glob(os.path.join(sys.argv[1], "**", "*.json"), recursive=True):
    try:
        doc = json.load(open(f))
    except ValueError:
        continue
    if not isinstance(doc, dict) or doc.get("type") not in kinds:
        continue
    name = os.path.join(sys.argv[2], os.path.relpath(f, sys.argv[1]).replace("/", "_"))
    open(name, "wb").write(bytes([kinds[doc["type"]]]) + json.dumps(doc.get("fields", {})).encode())
PY
      ;;
    # A few small settings files of every kind of value, and one with a bad entry.
    settings_fuzz)
      printf '%s' '{"version": 1, "values": {}}' >"$dir/empty.json"
      printf '%s' '{"version": 1, "values": {"intro": {"type": "int", "value": 1}}}' >"$dir/int.json"
      printf '%s' '{"version": 1, "values": {"volume": {"type": "float", "value": 0.25},
        "nan": {"type": "float", "value": "nan"}, "name": {"type": "string", "value": "Layla"}}}' \
        >"$dir/mixed.json"
      printf '%s' '{"version": 1, "values": {"a": {"type": "int", "value": -7},
        "b": {"type": "bool", "value": true}}}' >"$dir/bad-entry.json" ;;
    # Tiny pictures of every kind, then any the content ships; the first byte (1: put the
    # checksums right) is the harness's.
    png_fuzz)
      python3 - "$dir" "$root/content" <<'PY'
import os, struct, sys, zlib
out, content = sys.argv[1], sys.argv[2]
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
def png(w, h, depth, colour, rows, interlace=0, extra=b""):
    head = struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + extra +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
seeds = {
    "grey1": png(3, 2, 1, 0, b"\0\xa0\0\x40"),
    "grey16": png(2, 2, 16, 0, b"\0" + bytes(4) + b"\2" + bytes(range(4))),
    "rgb": png(2, 2, 8, 2, b"\1" + bytes(range(6)) + b"\4" + bytes(range(6, 12))),
    "rgba16": png(1, 2, 16, 6, b"\0" + bytes(8) + b"\3" + bytes(range(8))),
    "greyalpha": png(2, 1, 8, 4, b"\0\1\2\3\4"),
    "palette": png(3, 1, 2, 3, b"\0\x18", extra=chunk(b"PLTE", bytes(range(9))) +
                   chunk(b"tRNS", b"\xff\0")),
    "interlaced": png(3, 3, 8, 0, bytes(15), interlace=1),
    "text": png(1, 1, 8, 0, b"\0\0", extra=chunk(b"tEXt", b"a\0b") +
                chunk(b"zTXt", b"c\0\0" + zlib.compress(b"d" * 64))),
}
for name, data in seeds.items():
    open(os.path.join(out, name), "wb").write(b"\1" + data)
for base, _, files in os.walk(content):
    for f in files:
        if f.lower().endswith(".png"):
            open(os.path.join(out, f), "wb").write(b"\1" + open(os.path.join(base, f), "rb").read())
PY
      ;;
    # Small models of every part the reader takes (meshes with normals, colours, texture
    # coordinates and indices, materials, a node tree, an animation), as .glb and as .gltf with
    # its buffer inline, then any the content ships.
    gltf_fuzz)
      python3 - "$dir" <<'PY'
import base64, json, os, struct, sys
out = sys.argv[1]
def model(extra_nodes=(), animate=True):
    b = bytearray(); views = []; accessors = []
    def add(data, ctype, count, kind, norm=False):
        while len(b) % 4: b.append(0)
        views.append({"buffer": 0, "byteOffset": len(b), "byteLength": len(data)})
        b.extend(data)
        a = {"bufferView": len(views) - 1, "componentType": ctype, "count": count, "type": kind}
        if norm: a["normalized"] = True
        accessors.append(a)
        return len(accessors) - 1
    pos = add(struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0), 5126, 3, "VEC3")
    nrm = add(struct.pack("<9f", 0, 0, 1, 0, 0, 1, 0, 0, 1), 5126, 3, "VEC3")
    uv = add(struct.pack("<6f", 0, 0, 1, 0, 0, 1), 5126, 3, "VEC2")
    col = add(bytes([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128]), 5121, 3, "VEC4", True)
    idx = add(struct.pack("<3H", 0, 1, 2), 5123, 3, "SCALAR")
    doc = {"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
           "nodes": [{"name": "Body", "translation": [1, 2, 3], "rotation": [0, 0.7071, 0, 0.7071],
                      "mesh": 0, "children": [1]},
                     {"matrix": [2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1]}] + list(extra_nodes),
           "meshes": [{"primitives": [
               {"attributes": {"POSITION": pos, "NORMAL": nrm, "TEXCOORD_0": uv, "COLOR_0": col},
                "indices": idx, "material": 0},
               {"attributes": {"POSITION": pos}, "mode": 4}]}],
           "materials": [{"name": "Red", "alphaMode": "BLEND", "doubleSided": True,
                          "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 0.5]},
                          "emissiveFactor": [0.1, 0.2, 0.3]}]}
    if animate:
        t = add(struct.pack("<3f", 0, 1, 2), 5126, 3, "SCALAR")
        v = add(struct.pack("<9f", 0, 0, 0, 1, 1, 1, 2, 2, 2), 5126, 3, "VEC3")
        doc["animations"] = [{"name": "Move", "samplers": [{"input": t, "output": v},
                                                           {"input": t, "output": v, "interpolation": "STEP"}],
                              "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}},
                                           {"sampler": 1, "target": {"node": 0, "path": "scale"}}]}]
    while len(b) % 4: b.append(0)
    doc["bufferViews"] = views; doc["accessors"] = accessors
    return doc, bytes(b)
def glb(doc, b):
    doc = dict(doc, buffers=[{"byteLength": len(b)}])
    j = json.dumps(doc).encode()
    j += b" " * (-len(j) % 4)
    body = struct.pack("<II", len(j), 0x4E4F534A) + j + struct.pack("<II", len(b), 0x004E4942) + b
    return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body
def gltf(doc, b):
    uri = "data:application/octet-stream;base64," + base64.b64encode(b).decode()
    return json.dumps(dict(doc, buffers=[{"byteLength": len(b), "uri": uri}])).encode()
doc, b = model()
open(os.path.join(out, "animated.glb"), "wb").write(glb(doc, b))
open(os.path.join(out, "animated.gltf"), "wb").write(gltf(doc, b))
doc, b = model([{"name": "Loop", "children": [3]}, {"children": [2]}], animate=False)
open(os.path.join(out, "cycle.glb"), "wb").write(glb(doc, b))
PY
      copy_matching "$dir" -iname '*.glb' ;;
    # Tiny sounds of every kind the reader takes, then any the content ships.
    wav_fuzz)
      python3 - "$dir" <<'PY'
import os, struct, sys
out = sys.argv[1]
def wav(code, channels, rate, bits, data, extra=b"", extensible=False):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 0xFFFE if extensible else code, channels, rate, rate * align,
                      align, bits)
    if extensible:
        fmt += struct.pack("<HHI", 22, bits, 0) + struct.pack("<H", code) + bytes(14)
    body = b"WAVE" + extra + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body
seeds = {
    "mono16": wav(1, 1, 8000, 16, struct.pack("<4h", 0, 1000, -1000, 32767)),
    "stereo16": wav(1, 2, 44100, 16, struct.pack("<4h", 1, -1, 2, -2)),
    "float": wav(3, 1, 48000, 32, struct.pack("<3f", 0.5, -0.25, 1.0)),
    "extensible": wav(3, 2, 22050, 32, struct.pack("<2f", 0.1, 0.2), extensible=True),
    "mono24": wav(1, 1, 8000, 24, bytes([0, 0, 0x80, 0xff, 0xff, 0x7f, 1, 2, 3, 0])),
    "extensible24": wav(1, 2, 44100, 24, bytes(range(12)), extensible=True),
    "list": wav(1, 1, 16000, 16, struct.pack("<2h", 5, 6), extra=b"LIST\3\0\0\0abc\0"),
}
for name, data in seeds.items():
    open(os.path.join(out, name), "wb").write(data)
PY
      copy_matching "$dir" -iname '*.wav' ;;
    # Tiny Ogg Vorbis sounds made with sox, the decoder's test files, then any the content ships.
    ogg_fuzz)
      sox -n -r 8000 -c 1 "$dir/mono8k.ogg" synth 0.02 sine 440
      sox -n -r 44100 -c 2 "$dir/stereo44k.ogg" synth 0.01 sine 440 sine 660
      sox -n -r 22050 -c 1 "$dir/silence.ogg" trim 0 0.01
      cp "$root/tests/platform/audio/fixtures/"*.ogg "$dir/"
      copy_matching "$dir" -iname '*.ogg' ;;
    # Tiny clips made with ffmpeg (VP9 pictures, Opus sound, WebM), and the kept seed.
    video_fuzz)
      ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=16x16:r=10:d=0.3 -c:v libvpx-vp9 \
        "$dir/silent.webm"
      ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:sample_rate=48000:duration=0.1 \
        -c:a libopus "$dir/sound-only.webm"
      cp "$root/tests/fuzz/regressions/video_fuzz/"*.webm "$dir/" ;;
    # A camera's calibration, one at the limits with a member it does not read, and a bad one.
    calibration_fuzz)
      printf '%s' '{"width": 640, "height": 480, "fx": 530.5, "fy": 528, "cx": 319.2, "cy": 241.7}' \
        >"$dir/good.json"
      printf '%s' '{"width": 16384, "height": 1, "fx": 1e-3, "fy": 4000, "cx": -12, "cy": 0,
        "distortion": [0.1, 0.01]}' >"$dir/limits.json"
      printf '%s' '{"width": "640", "height": 480.5, "fx": -1, "fy": 1e999, "cy": null}' \
        >"$dir/bad.json" ;;
    # The shipped pages' files, a bad one, and pages with buttons good and bad.
    page_width_fuzz)
      copy_matching "$dir" -path "*/targets/*" -name '*.json'
      printf '%s' '{"width": -1, "height": 0.3}' >"$dir/bad.json"
      printf '%s' '{"width": 0.21, "buttons": [{"name": "a", "rect": [0.1, 0.2, 0.3, 0.1]},
        {"name": "b", "rect": [0.5, 0.5, 0.5, 0.5]}]}' >"$dir/buttons.json"
      printf '%s' '{"width": 0.21, "buttons": [{"name": "", "rect": [0.9, 0, 0.2, 1e999]},
        {"name": "a", "rect": [0, 0, 0, 1]}, {"rect": "x"}, 3]}' >"$dir/bad-buttons.json" ;;
    # The shipped pages as frame files.
    frame_picture_fuzz)
      copy_matching "$dir" -path "*/targets/*" -name '*.png' ;;
    # Two small page descriptions as the target library caches them (TargetDescription.h; the
    # second word is kDescriptionVersion of FeatureSettings.h).
    target_cache_fuzz)
      python3 - "$dir" <<'PY'
import os, struct, sys
def description(w, h, points, tw, th):
    out = b"KTGD" + struct.pack("<7I", 5, w, h, len(points), 32, tw, th)
    out += b"".join(struct.pack("<2f", x, y) for x, y in points)
    out += bytes((i * 37) % 256 for i in range(32 * len(points)))
    return out + bytes(range(tw * th))
open(os.path.join(sys.argv[1], "two-points"), "wb").write(description(40, 30, [(1.5, 2.5), (39, 29)], 4, 3))
open(os.path.join(sys.argv[1], "none"), "wb").write(description(1, 1, [], 1, 1))
PY
      ;;
    # The shipped fonts, whole.
    font_fuzz) copy_matching "$dir" -path "*/fonts/*" -name '*.ttf' ;;
    # The shipped fonts.json and the broken ones kept as regressions.
    fonts_json_fuzz) copy_matching "$dir" -path "*/fonts/*" -name 'fonts.json' ;;
    # Every label text of the shipped scenes, and a few with tags, each after two bytes of
    # settings (font size, then alignment and wrapping; see rich_text_fuzz.cpp).
    rich_text_fuzz)
      python3 - "$root/content" "$dir" <<'PY'
import glob, json, os, sys
texts = ["<b>gras</b> <i>penché</i> <color=#ff0000>rouge</color> <size=40>grand</size>",
         "<color=#00ff0080><b><i>a</i></b></color>\nfin", "<size=abc>x</b><color=#zz0000>"]
def walk(v):
    if isinstance(v, dict):
        for k, x in v.items():
            if k == "text" and isinstance(x, str):
                texts.append(x)
            walk(x)
    elif isinstance(v, list):
        for x in v:
            walk(x)
for f in glob.glob(os.path.join(sys.argv[1], "scenes", "*.json")):
    try:
        walk(json.load(open(f, encoding="utf-8")))
    except ValueError:
        continue
for i, t in enumerate(sorted(set(texts))):
    open(os.path.join(sys.argv[2], "text%d" % i), "wb").write(bytes([i % 40, i % 36]) + t.encode())
PY
      ;;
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
  lsan=""
  if [ -f "$root/tests/fuzz/$name.supp" ]; then lsan="suppressions=$root/tests/fuzz/$name.supp"; fi
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="$lsan" UBSAN_OPTIONS=print_stacktrace=1 \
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
