#!/usr/bin/env python3
"""Builds the charset-detection corpus: natural prose of about 1,200 and about 300
characters for each language and legacy encoding pair, stored as UTF-8 text. The test
encodes each sample in its encoding, decodes the bytes through the detector and
expects the original text back.

Sources, all real translated text from Debian:
  * the GNOME desktop help (package gnome-user-docs), paragraphs of its Mallard
    pages that differ from the English original;
  * for languages the help does not cover, the longer messages of the installed
    gettext catalogues (/usr/share/locale/<lang>/LC_MESSAGES/*.mo).

Usage: make_detection_corpus.py [OUTPUT_DIR [OFFSET]]   (default: detection_corpus
beside this script, offset 0). A different OFFSET picks other passages, for checking
the detector on text it was not tuned on. Needs apt-get (to download gnome-user-docs
into a cache) and python3.
"""

import gettext
import glob
import html
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CACHE = os.path.join(tempfile.gettempdir(), "marlune-corpus-src")
SIZES = (1200, 300)

# language: (help folder or None, gettext locale, [(encoding name, python codec)])
WESTERN = [("windows-1252", "cp1252"), ("ISO-8859-1", "latin_1"), ("ISO-8859-15", "iso8859_15")]
CENTRAL = [("windows-1250", "cp1250"), ("ISO-8859-2", "iso8859_2")]
LANGUAGES = {
    "zh_CN": ("zh_CN", "zh_CN", [("GBK", "gbk"), ("gb18030", "gb18030")]),
    "zh_TW": (None, "zh_TW", [("Big5", "big5")]),
    "ja": ("ja", "ja", [("Shift_JIS", "shift_jis"), ("EUC-JP", "euc_jp")]),
    "ko": ("ko", "ko", [("EUC-KR", "euc_kr")]),
    "ru": ("ru", "ru", [("windows-1251", "cp1251"), ("KOI8-R", "koi8_r"), ("IBM866", "cp866"),
                        ("ISO-8859-5", "iso8859_5")]),
    "uk": ("uk", "uk", [("windows-1251", "cp1251"), ("KOI8-U", "koi8_u")]),
    "bg": (None, "bg", [("windows-1251", "cp1251"), ("ISO-8859-5", "iso8859_5")]),
    "sr": ("sr", "sr", [("windows-1251", "cp1251"), ("ISO-8859-5", "iso8859_5")]),
    "mk": (None, "mk", [("windows-1251", "cp1251")]),
    "be": (None, "be", [("windows-1251", "cp1251")]),
    "el": ("el", "el", [("windows-1253", "cp1253"), ("ISO-8859-7", "iso8859_7")]),
    "he": ("he", "he", [("windows-1255", "cp1255"), ("ISO-8859-8", "iso8859_8")]),
    "ar": (None, "ar", [("windows-1256", "cp1256"), ("ISO-8859-6", "iso8859_6")]),
    "fa": ("fa", "fa", [("windows-1256", "cp1256")]),
    "tr": ("tr", "tr", [("windows-1254", "cp1254"), ("ISO-8859-9", "iso8859_9")]),
    "pl": ("pl", "pl", CENTRAL),
    "cs": ("cs", "cs", CENTRAL),
    "hu": ("hu", "hu", CENTRAL),
    "sk": (None, "sk", CENTRAL),
    "sl": ("sl", "sl", CENTRAL),
    "hr": ("hr", "hr", CENTRAL),
    "ro": ("ro", "ro", CENTRAL),
    "lt": ("lt", "lt", [("windows-1257", "cp1257"), ("ISO-8859-13", "iso8859_13"),
                        ("ISO-8859-4", "iso8859_4")]),
    "lv": ("lv", "lv", [("windows-1257", "cp1257"), ("ISO-8859-13", "iso8859_13"),
                        ("ISO-8859-4", "iso8859_4")]),
    "et": (None, "et", [("windows-1257", "cp1257"), ("ISO-8859-13", "iso8859_13"),
                        ("ISO-8859-15", "iso8859_15")]),
    "de": ("de", "de", WESTERN),
    "fr": ("fr", "fr", WESTERN),
    "es": ("es", "es", WESTERN),
    "pt": ("pt", "pt", WESTERN),
    "it": ("it", "it", WESTERN),
    "nl": ("nl", "nl", WESTERN),
    "da": ("da", "da", WESTERN),
    "sv": ("sv", "sv", WESTERN),
    "nb": (None, "nb", WESTERN),
    "fi": ("fi", "fi", WESTERN),
    "is": (None, "is", WESTERN),
    "ca": ("ca", "ca", WESTERN),
    "gl": ("gl", "gl", WESTERN),
    "th": (None, "th", [("windows-874", "cp874"), ("TIS-620", "tis_620")]),
}

# What a file in an encoding without these characters would have written instead.
TYPOGRAPHY = {"\u201c": '"', "\u201d": '"', "\u201e": '"', "\u2018": "'", "\u2019": "'",
              "\u201a": "'", "\u2013": "-", "\u2014": "-", "\u2026": "...", "\u2022": "*",
              "\u00a0": " ", "\u2212": "-", "\u00ab": '"', "\u00bb": '"',
              # Romanian comma-below letters predate most legacy code pages.
              # Persian Farsi yeh, written as Arabic yeh in code page 1256.
              "\u06cc": "\u064a",
              "\u0219": "\u015f", "\u021b": "\u0163", "\u0218": "\u015e", "\u021a": "\u0162"}


def help_root():
    root = os.path.join(CACHE, "root")
    if not os.path.isdir(os.path.join(root, "usr/share/help")):
        os.makedirs(CACHE, exist_ok=True)
        subprocess.run(["apt-get", "download", "gnome-user-docs"], cwd=CACHE, check=True)
        deb = sorted(glob.glob(os.path.join(CACHE, "gnome-user-docs_*.deb")))[-1]
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    return os.path.join(root, "usr/share/help")


def clean(text):
    text = re.sub(r"<[^>]+>", "", text)
    text = html.unescape(text)
    return re.sub(r"\s+", " ", text).strip()


def help_paragraphs(folder):
    base = help_root()
    english = set()
    for path in glob.glob(os.path.join(base, "C", "gnome-help", "*.page")):
        english.update(clean(p) for p in re.findall(r"<p>(.*?)</p>", open(path, encoding="utf-8").read(), re.S))
    out = []
    for path in sorted(glob.glob(os.path.join(base, folder, "gnome-help", "*.page"))):
        for p in re.findall(r"<p>(.*?)</p>", open(path, encoding="utf-8").read(), re.S):
            p = clean(p)
            if len(p) >= 40 and p not in english:
                out.append(p)
    return out


def catalogue_paragraphs(locale):
    out = []
    for path in sorted(glob.glob(f"/usr/share/locale/{locale}/LC_MESSAGES/*.mo")):
        try:
            catalog = gettext.GNUTranslations(open(path, "rb"))._catalog
        except Exception:
            continue
        for msgid, msgstr in sorted(catalog.items(), key=lambda kv: str(kv[0])):
            if not isinstance(msgid, str) or len(msgid) < 40 or msgstr == msgid:
                continue
            text = clean(msgstr.replace("_", "").replace("&", ""))
            if len(text) >= 30 and "%" not in text and "{" not in text:
                out.append(text)
    return out


def fit(paragraph, codec):
    """The paragraph as a file in this encoding would hold it, or None."""
    for src, dst in TYPOGRAPHY.items():
        try:
            src.encode(codec)
        except UnicodeEncodeError:
            paragraph = paragraph.replace(src, dst)
    try:
        paragraph.encode(codec)
    except UnicodeEncodeError:
        return None
    return paragraph


def samples(paragraphs, codec, size, count, skip):
    """`count` samples of about `size` characters from distinct paragraphs."""
    usable = [p for p in (fit(p, codec) for p in paragraphs) if p]
    out = []
    i = skip % max(1, len(usable))
    tried = 0
    while len(out) < count and tried < len(usable):
        text = ""
        while len(text) < size and tried < len(usable):
            text += ("\n" if text else "") + usable[i]
            i = (i + 1) % len(usable)
            tried += 1
        if len(text) > size:
            cut = text.rfind(" ", 0, size)
            text = text[: cut if cut > size * 0.8 else size].rstrip()
        if len(text) >= size * 0.8 and any(ord(c) > 127 for c in text):
            out.append(text)
    return out


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "detection_corpus")
    offset = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    os.makedirs(out_dir, exist_ok=True)
    for old in glob.glob(os.path.join(out_dir, "*.txt")):
        os.remove(old)
    for language, (folder, locale, encodings) in LANGUAGES.items():
        paragraphs = help_paragraphs(folder) if folder else []
        if sum(map(len, paragraphs)) < 20000:
            paragraphs += catalogue_paragraphs(locale)
        # Paragraphs longer than a sample make one sample each; spread the pairs over
        # the source so that each pair reads different text.
        for n, (name, codec) in enumerate(encodings):
            for size in SIZES:
                found = samples(paragraphs, codec, size, 1, skip=(n * 7 + (size == 300) * 3) * 11 + offset)
                if not found:
                    print(f"no sample for {language} {name} {size}", file=sys.stderr)
                    continue
                path = os.path.join(out_dir, f"{language}.{name}.{size}.txt")
                with open(path, "w", encoding="utf-8", newline="") as f:
                    f.write(found[0])
    print(f"corpus written to {out_dir}")


if __name__ == "__main__":
    main()
