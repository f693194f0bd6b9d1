#!/usr/bin/env python3
"""Content tool: stores the Arabic of the content's texts as the lessons show it, in
presentation forms (each letter in the form its neighbours give it) and in visual order, so
the labels draw it as it stands. Write a text in ordinary logical Arabic, then run

    /usr/bin/python3 scripts/shape-arabic.py            # rewrite in place
    /usr/bin/python3 scripts/shape-arabic.py --check    # list what it would change; exit 1 if any

over the shipped content and the tours that run it (content/, tests/tours/, tests/golden/tours/),
or over the files and folders (every *.json below them) named after the option. It needs
Debian's python3-arabic-reshaper and python3-bidi (scripts/install-deps.sh installs them for
the tool's own test; the build does not use it) and runs with /usr/bin/python3, as the python3
on PATH may not see them.

Every JSON string value holding Arabic letters is shaped (arabic_reshaper) and put in visual
order (python-bidi, each line's direction taken from its first strong letter, so
"Bienvenue  مرحبا" stays French first). A string without Arabic letters, one already shaped
included, is left exactly as it is, so a second run changes nothing. Only the changed string
literals are replaced, presentation forms written as \\uXXXX escapes; the rest of each file keeps
its bytes. A string the tool cannot shape safely (rich-text tags beside Arabic, vowel marks, letters
with no presentation form) is reported and left alone; so is a file that is not JSON (exit 2)."""
import json
import pathlib
import re
import sys

try:
    import arabic_reshaper
    from bidi.algorithm import get_display
except ImportError as missing:
    print("shape-arabic.py: %s; it needs Debian's python3-arabic-reshaper and python3-bidi "
          "and runs with /usr/bin/python3" % missing, file=sys.stderr)
    sys.exit(2)

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The shipped content and the tours that run it (tests/tours/secret holds broken files on purpose).
DEFAULT_FILES = ["content/**/*.json", "tests/tours/*.json", "tests/tours/failing/*.json",
                 "tests/golden/tours/*.json"]

# Arabic letters that take contextual forms; the marks, digits and punctuation of these blocks
# have none and stay as they are in shaped text. The same ranges as apps/kitab/UnshapedArabic.
LETTERS = [(0x0620, 0x063F), (0x0641, 0x064A), (0x066E, 0x066F), (0x0671, 0x06D3),
           (0x06D5, 0x06D5), (0x06EE, 0x06EF), (0x06FA, 0x06FC), (0x06FF, 0x06FF),
           (0x0750, 0x077F)]
PRESENTATION_FORMS = [(0xFB50, 0xFDFF), (0xFE70, 0xFEFF)]
# Shaping drops vowel marks, and reordering would part them from their letters.
MARKS = [(0x064B, 0x065F), (0x0670, 0x0670)]
# Reordering would turn the tags of a rich-text label inside out.
RICH_TEXT_TAG = re.compile(r"</?(b|i|color|size)(=[^>]*)?>")


def in_ranges(ch, ranges):
    code = ord(ch)
    return any(low <= code <= high for low, high in ranges)


def holds_letters(text):
    return any(in_ranges(ch, LETTERS) for ch in text)


class Unshapable(Exception):
    pass


def shape(text):
    """The text in presentation forms and visual order, line by line."""
    if RICH_TEXT_TAG.search(text):
        raise Unshapable("holds rich-text tags beside Arabic; shape the parts between them by hand")
    if any(in_ranges(ch, MARKS) for ch in text):
        raise Unshapable("holds vowel marks, which shaping would drop")
    lines = [get_display(arabic_reshaper.reshape(line)) if holds_letters(line) else line
             for line in text.split("\n")]
    shaped = "\n".join(lines)
    left = sorted({"U+%04X" % ord(ch) for ch in shaped if in_ranges(ch, LETTERS)})
    if left:
        raise Unshapable("holds letters with no presentation form: " + ", ".join(left))
    return shaped


def literal(text):
    """A JSON string literal for text: presentation forms escaped, other text as it is."""
    out = ['"']
    short = {'"': '\\"', "\\": "\\\\", "\n": "\\n", "\r": "\\r", "\t": "\\t", "\b": "\\b",
             "\f": "\\f"}
    for ch in text:
        if ch in short:
            out.append(short[ch])
        elif ord(ch) < 0x20 or in_ranges(ch, PRESENTATION_FORMS):
            out.append("\\u%04X" % ord(ch))
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def pointer_step(key):
    return "/" + key.replace("~", "~0").replace("/", "~1")


class StringValues:
    """The string values of a JSON text already known to be valid: (JSON pointer, start, end,
    value), start and end bounding the literal with its quotes."""

    SCALAR = re.compile(r"-?\d+(\.\d+)?([eE][-+]?\d+)?|true|false|null")
    SPACE = re.compile(r"[ \t\n\r]*")

    def __init__(self, text):
        self.text = text
        self.found = []
        self.at = 0
        self.value("")

    def skip_space(self):
        self.at = self.SPACE.match(self.text, self.at).end()

    def string(self):
        start = self.at
        self.at += 1
        while self.text[self.at] != '"':
            self.at += 2 if self.text[self.at] == "\\" else 1
        self.at += 1
        return start, self.at, json.loads(self.text[start:self.at])

    def value(self, path):
        self.skip_space()
        ch = self.text[self.at]
        if ch == "{":
            self.at += 1
            self.skip_space()
            while self.text[self.at] != "}":
                _, _, key = self.string()
                self.skip_space()
                self.at += 1  # the colon
                self.value(path + pointer_step(key))
                self.skip_space()
                if self.text[self.at] == ",":
                    self.at += 1
                    self.skip_space()
            self.at += 1
        elif ch == "[":
            self.at += 1
            self.skip_space()
            index = 0
            while self.text[self.at] != "]":
                self.value("%s/%d" % (path, index))
                index += 1
                self.skip_space()
                if self.text[self.at] == ",":
                    self.at += 1
            self.at += 1
        elif ch == '"':
            self.found.append((path,) + self.string())
        else:
            self.at = self.SCALAR.match(self.text, self.at).end()


def json_files(paths):
    for path in paths:
        if path.is_dir():
            yield from sorted(p for p in path.rglob("*.json") if p.is_file())
        else:
            yield path


def shown(path):
    try:
        return str(path.resolve().relative_to(ROOT))
    except ValueError:
        return str(path)


def main(argv):
    check = "--check" in argv
    names = [a for a in argv if a != "--check"]
    if any(a.startswith("-") for a in names):
        print("usage: shape-arabic.py [--check] [FILE or FOLDER ...]", file=sys.stderr)
        return 2
    if names:
        files = json_files(pathlib.Path(a) for a in names)
    else:
        files = sorted(p for pattern in DEFAULT_FILES for p in ROOT.glob(pattern) if p.is_file())
    changes = problems = 0
    for file in files:
        try:
            text = file.read_bytes().decode("utf-8")
            json.loads(text)
        except (OSError, UnicodeDecodeError, ValueError) as e:
            print("%s: not read as JSON, left alone: %s" % (shown(file), e), file=sys.stderr)
            problems += 1
            continue
        replaced = []
        for pointer, start, end, value in StringValues(text).found:
            if not holds_letters(value):
                continue
            try:
                new = shape(value)
            except Unshapable as e:
                print("%s: %s: %s, left alone" % (shown(file), pointer or "/", e), file=sys.stderr)
                problems += 1
                continue
            print("%s: %s: %s -> %s" % (shown(file), pointer or "/", literal(value), literal(new)))
            replaced.append((start, end, literal(new)))
        changes += len(replaced)
        if replaced and not check:
            for start, end, new in reversed(replaced):
                text = text[:start] + new + text[end:]
            file.write_bytes(text.encode("utf-8"))
    if problems:
        return 2
    return 1 if check and changes else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
