#!/usr/bin/env bash
# Copies the fonts the texts are drawn with into content/fonts/: DejaVu Sans and its bold
# face from Debian's fonts-dejavu-core (install it first: scripts/install-deps.sh does), with
# the package's copyright file as their licence. The files are committed; run this again only
# to take a newer DejaVu. content/fonts/fonts.json, which names the families, is written by
# hand and left alone.
#
#   scripts/make-fonts.sh      (run from anywhere; it was run on Debian 12, fonts-dejavu-core 2.37-6)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src=/usr/share/fonts/truetype/dejavu
out="$root/content/fonts"
mkdir -p "$out"
for f in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
  install -m 0644 "$src/$f" "$out/$f"
done
install -m 0644 /usr/share/doc/fonts-dejavu-core/copyright "$out/DejaVu-LICENSE.txt"
echo "fonts-dejavu-core $(dpkg-query -W -f='${Version}' fonts-dejavu-core) copied into $out"
