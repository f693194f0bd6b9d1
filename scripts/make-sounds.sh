#!/usr/bin/env bash
# Makes every sound of the content: effects and the menu music synthesised with sox, the
# lessons' narrations spoken by espeak-ng from the scenes' own titles (French, then Arabic).
# Each sound is written as content/sounds/<asset>.<format> and the scenes' references to that
# asset are pointed at it, so switching format is one flag.
#
#   scripts/make-sounds.sh                 # WAV: 16-bit PCM, mono, 22050 Hz
#   scripts/make-sounds.sh --format ogg    # Ogg Vorbis instead, once the engine reads it
#
# Last run with SoX v14.4.2 and eSpeak NG 1.51 (Debian), Python 3 from /usr/bin/python3.
# sox runs in repeatable mode (-R), so the noises are the same on every run.
set -euo pipefail

FORMAT=wav
while [[ $# -gt 0 ]]; do
  case "$1" in
    --format) FORMAT="$2"; shift 2 ;;
    *) echo "usage: $0 [--format wav|ogg]" >&2; exit 2 ;;
  esac
done
case "$FORMAT" in
  wav) OUT_OPTS=(-b 16 -e signed-integer) ;;
  ogg) OUT_OPTS=(-C 3) ;;
  *) echo "unknown format '$FORMAT' (wav or ogg)" >&2; exit 2 ;;
esac

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SOUNDS="$ROOT/content/sounds"
SCENES="$ROOT/content/scenes"
RATE=22050
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Every intermediate is mono 32-bit float at the content's rate, generated at half level so
# filters and mixes have headroom (publish normalises); -R keeps the noise generators seeded.
S() { sox -R "$@"; }
# `gen name "synth recipe" effect...`
gen() {
  local out="$1" recipe="$2"; shift 2
  # shellcheck disable=SC2086 # the recipe is words on purpose
  S -n -r "$RATE" -c 1 -e floating-point -b 32 "$WORK/$out.wav" $recipe vol 0.5 "$@"
}
# Mixes files at half level each; sox -m alone would divide by their count.
mixall() {
  local out="$1"; shift
  local args=()
  for f in "$@"; do args+=(-v 0.5 "$WORK/$f.wav"); done
  S -m "${args[@]}" -e floating-point -b 32 "$WORK/$out.wav"
}
# A copy of `in` starting `at` seconds later.
delay() { S "$WORK/$2.wav" "$WORK/$1.wav" pad "$3"; }
# Makes `in` loop without a click: its last `x` seconds are crossfaded into its start, and the
# result is `len` seconds long (the input must be len + x long).
loopify() {
  local out="$1" in="$2" len="$3" x="$4"
  S "$WORK/$in.wav" "$WORK/$out.head.wav" trim 0 "$len" fade q "$x"
  S "$WORK/$in.wav" "$WORK/$out.tail.wav" trim "$len" "$x" fade q 0 "$x" "$x" pad 0 "$(echo "$len - $x" | bc -l)"
  mixall "$out" "$out.head" "$out.tail"
}

# Writes the asset `name` from an intermediate at `gain` dB below full scale, exactly `len`
# seconds long when given, and points the scenes at it.
publish() {
  local name="$1" in="$2" gain="$3" len="${4:-}"
  local effects=()
  # norm reads its input twice, so it runs on its own before the length is fixed.
  S "$WORK/$in.wav" "$WORK/$in.norm.wav" norm "$gain"
  if [[ -n "$len" ]]; then
    local short
    short="$(echo "$len - $(soxi -D "$WORK/$in.norm.wav")" | bc -l)"
    if [[ "$short" == -* ]]; then effects=(trim 0 "$len"); else effects=(pad 0 "$short"); fi
  fi
  S "$WORK/$in.norm.wav" -r "$RATE" -c 1 "${OUT_OPTS[@]}" "$SOUNDS/$name.$FORMAT" "${effects[@]}"
  for old in json wav ogg; do
    [[ "$old" == "$FORMAT" ]] || rm -f "$SOUNDS/$name.$old"
  done
  sed -i -E "s#\"sounds/$name\\.(json|wav|ogg)\"#\"sounds/$name.$FORMAT\"#g" "$SCENES"/*.json
}

# --- Interface ---------------------------------------------------------------------------

gen click "synth 0.02 whitenoise" bandpass 2500 1500h fade q 0.001 0.02 0.017
publish click click -6 0.3

gen sw1 "synth 0.012 whitenoise" lowpass 3000 fade q 0.001 0.012 0.01
gen sw2raw "synth 0.02 whitenoise" bandpass 1200 800h fade q 0.001 0.02 0.018
delay sw2 sw2raw 0.07
mixall switch sw1 sw2
publish circuit_switch switch -6 0.25

# A soft mains hum; 4 s hold whole cycles of every partial and of the slow wobble.
S -n -r "$RATE" -c 3 "$WORK/hum3.wav" synth 4 sine 100 sine 200 sine 300
S "$WORK/hum3.wav" "$WORK/hum.wav" remix 1v0.6,2v0.3,3v0.15 tremolo 2 15
publish circuit_bulb hum -14 4

# A rising two-note chime (C6 then G6) with a little room.
gen chime1 "synth 0.3 sine 1046.5" fade q 0.004 0.3 0.26
gen chime2raw "synth 0.8 sine 1568" fade q 0.004 0.8 0.75
delay chime2 chime2raw 0.22
mixall chimedry chime1 chime2
S "$WORK/chimedry.wav" "$WORK/chime.wav" pad 0 0.3 reverb 30 50 60 remix 1
publish circuit_correct chime -4 1.2

gen buzz "synth 0.7 sawtooth 98" lowpass 900 tremolo 24 70 fade q 0.01 0.7 0.12
publish circuit_wrong buzz -5 0.8

# --- Thermometer -------------------------------------------------------------------------

gen sizzle "synth 0.8 whitenoise" highpass 3500 tremolo 31 60 fade q 0.05 0.8 0.35
publish thermo_hot sizzle -8 0.8

S -n -r "$RATE" -c 3 "$WORK/shim3.wav" synth 0.8 sine 2637 sine 3136 sine 3951
S "$WORK/shim3.wav" "$WORK/shimmer.wav" remix 1v0.4,2v0.35,3v0.25 tremolo 13 60 fade q 0.02 0.8 0.4
gen crackraw "synth 0.8 whitenoise" highpass 5000 tremolo 47 100 tremolo 19 100 fade q 0.01 0.8 0.4
mixall cold shimmer crackraw
publish thermo_cold cold -9 0.8

# --- Water, birds, weather ---------------------------------------------------------------

# A bubble: a short rising sine; `bubble name at from-to`.
bubble() {
  gen "$1.raw" "synth 0.07 sine $3" fade q 0.005 0.07 0.05
  delay "$1" "$1.raw" "$2"
}
# A chirp: a quick falling or rising whistle; `chirp name at from-to length`.
chirp() {
  gen "$1.raw" "synth $4 sine $3" fade q 0.005 "$4" "$(echo "$4 * 0.6" | bc -l)"
  delay "$1" "$1.raw" "$2"
}

gen pondbed "synth 6.5 brownnoise" lowpass 700 vol 0.5
gen pondripple "synth 6.5 pinknoise" bandpass 900 600h tremolo 1.3 40 vol 0.2
mixall pondnoise pondbed pondripple
loopify pondloop pondnoise 6 0.5
bubble b1 0.4 300-900; bubble b2 1.3 420-1100; bubble b3 1.45 350-800
bubble b4 2.6 500-1300; bubble b5 3.7 280-750; bubble b6 4.5 450-1000; bubble b7 5.3 380-950
mixall pond pondloop b1 b2 b3 b4 b5 b6 b7
publish lesson_son_effet_eau pond -8 6

gen birdairraw "synth 6.5 pinknoise" lowpass 400 vol 0.05
loopify birdair birdairraw 6 0.5
chirp c1 0.3 4200-2800 0.09; chirp c2 0.45 4300-2900 0.09; chirp c3 0.6 4500-3000 0.12
chirp c4 1.8 2600-3800 0.15; chirp c5 2.05 2600-3900 0.15
chirp c6 3.1 5000-3500 0.06; chirp c7 3.2 5000-3500 0.06; chirp c8 3.3 5100-3400 0.06; chirp c9 3.4 5200-3300 0.08
chirp c10 4.6 3000-4400 0.1; chirp c11 4.8 4400-3000 0.12; chirp c12 5.4 3800-2700 0.1
mixall birds birdair c1 c2 c3 c4 c5 c6 c7 c8 c9 c10 c11 c12
publish lesson_son_effet_oiseaux birds -8 6

gen rushA "synth 4.5 brownnoise" lowpass 1200 vol 0.6
gen rushB "synth 4.5 pinknoise" bandpass 1500 1200h tremolo 0.5 20 vol 0.4
mixall rushnoise rushA rushB
loopify rush rushnoise 4 0.5
publish barrage_eau rush -6 4

# The gate closing: a heavy thud, then the flow dying away.
gen thudraw "synth 0.4 sine 70-40" fade q 0.003 0.4 0.35
gen thudhit "synth 0.05 brownnoise" fade q 0.001 0.05 0.045
gen flowout "synth 2 brownnoise" lowpass 900 fade q 0 2 1.9 vol 0.3
mixall gate thudraw thudhit flowout
publish barrage_fermeture gate -5 2

gen rumbleA "synth 5.5 brownnoise" lowpass 160 overdrive 10
gen rumbleB "synth 5.5 brownnoise" lowpass 60 tremolo 0.4 60
mixall rumblenoise rumbleA rumbleB
loopify rumble rumblenoise 5 0.5
publish volcan_eruption rumble -5 5

# Churning in the stomach: low gurgles over a soft rumble.
gen gutbed "synth 4.5 brownnoise" lowpass 300 vol 0.4
loopify gutloop gutbed 4 0.5
bubble g1 0.2 120-380; bubble g2 0.35 160-420; bubble g3 1.4 110-300
bubble g4 2.2 150-450; bubble g5 2.3 130-360; bubble g6 3.3 140-400
mixall gut gutloop g1 g2 g3 g4 g5 g6
publish lesson_digestion_effet gut -7 4

# Bees: two buzzing saws, wobbling at rates that fit the 4 s loop.
gen bee1 "synth 4.5 sawtooth 208" bandpass 600 500h tremolo 3 50
gen bee2 "synth 4.5 sawtooth 233" bandpass 700 500h tremolo 1.5 60 vol 0.7
mixall beesraw bee1 bee2
loopify bees beesraw 4 0.5
publish lesson_fleur_effet bees -12 4

gen rainbed "synth 5.5 pinknoise" highpass 900 lowpass 7000 vol 0.5
gen raindrops "synth 5.5 whitenoise" highpass 3000 tremolo 37 100 tremolo 11 100 vol 0.25
mixall rainnoise rainbed raindrops
loopify rain rainnoise 5 0.5
publish lesson_glissement_effet rain -9 5

gen windnoise "synth 6.5 pinknoise" lowpass 500 tremolo 0.3 50 vol 0.3
loopify wind windnoise 6 0.5
chirp j1 0.8 4200-3000 0.1; chirp j2 0.95 4300-3100 0.1
chirp j3 2.9 2800-4000 0.14; chirp j4 4.4 5000-3600 0.07; chirp j5 4.5 5000-3600 0.07
mixall garden wind j1 j2 j3 j4 j5
publish lesson_papillon_effet garden -9 6

# --- Menu music: a plucked melody over a bass, 8 s at 120 beats a minute -----------------

note() { gen "$1" "synth $2 pluck $3" fade q 0.005 "$2" "$(echo "$2 * 0.5" | bc -l)"; }
melody=(523.25 659.25 783.99 880.00 783.99 659.25 587.33 659.25
        523.25 587.33 659.25 783.99 659.25 587.33 523.25 392.00)
bass=(130.81 196.00 174.61 196.00 130.81 174.61 196.00 130.81)
mel=() bas=()
for i in "${!melody[@]}"; do note "m$i" 0.5 "${melody[$i]}"; mel+=("$WORK/m$i.wav"); done
for i in "${!bass[@]}"; do note "n$i" 1 "${bass[$i]}"; bas+=("$WORK/n$i.wav"); done
S "${mel[@]}" "$WORK/melody.wav"
S "${bas[@]}" "$WORK/bassline.wav" vol 0.6
mixall music melody bassline
publish music music -6 8

# --- Narrations --------------------------------------------------------------------------

# The scene's Arabic is stored shaped, in visual order; espeak needs the letters as written.
logical_arabic() {
  /usr/bin/python3 -c 'import sys, unicodedata; print(unicodedata.normalize("NFKC", sys.argv[1][::-1]))' "$1"
}
# The text of the Text component of `object` (a path of names) in scene `scene`.
scene_text() {
  /usr/bin/python3 - "$SCENES/$1.json" "$2" <<'EOF'
import json, sys
scene, path = json.load(open(sys.argv[1], encoding="utf-8")), sys.argv[2].split("/")
objects = scene["objects"]
for i, name in enumerate(path):
    node = next(o for o in objects if o.get("name") == name)
    objects = node.get("children", [])
print(next(c["fields"]["text"] for c in node["components"] if c["type"] == "Text"))
EOF
}
# `narrate asset scene [length] [extra French object...]`: the French title and any extra
# French labels, a pause, then the Arabic title.
narrate() {
  local name="$1" scene="$2" len="$3"; shift 3
  local fr ar
  fr="$(scene_text "$scene" LessonUI/Title)."
  for extra in "$@"; do fr+=" $(scene_text "$scene" "$extra")."; done
  ar="$(logical_arabic "$(scene_text "$scene" LessonUI/TitreAr)")"
  espeak-ng -v fr -s 140 -w "$WORK/$name.fr.wav" "$fr"
  espeak-ng -v ar -s 130 -w "$WORK/$name.ar.wav" "$ar"
  gen "$name.gap" "synth 0.7 sine 0" vol 0
  S "$WORK/$name.fr.wav" "$WORK/$name.gap.wav" "$WORK/$name.ar.wav" -r "$RATE" "$WORK/$name.wav" pad 0.2 0.3
  publish "$name" "$name" -3 "$len"
}

narrate lesson_digestion_narration lesson_digestion ""
narrate lesson_fleur_narration lesson_fleur "" LessonUI/CroissanceTitre
narrate lesson_glissement_narration lesson_glissement ""
narrate lesson_papillon_narration lesson_papillon ""
narrate lesson_son_narration lesson_son ""
# The dam lesson times the water's volume by its narration; it keeps its five seconds.
narrate barrage_voix lesson_barrage 5

du -ch "$SOUNDS"/*."$FORMAT" | tail -1
