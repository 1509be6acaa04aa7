#!/usr/bin/python3
"""The same merge with jinja2 and email.message.EmailMessage: one message per CSV row. Prints the
rate and resident memory in the driver's format and writes the texts of the first mails."""
import csv
import json
import re
import sys
import time
import unicodedata
from email.headerregistry import Address
from email.message import EmailMessage

import jinja2

SAMPLE_MAILS = 5
BLANKS = "".join(map(chr, range(0x21))) + "\u3000"
SINGLE = dict(zip(
    "ｧｱｨｲｩｳｪｴｫｵｶｷｸｹｺｻｼｽｾｿﾀﾁｯﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜｦﾝ｡｢｣､･ｰﾞﾟ",
    "ァアィイゥウェエォオカキクケコサシスセソタチッツテトナニヌネノハヒフヘホマミムメモャヤュユョヨラリルレロワヲン。「」、・ー゛゜"))
VOICED = dict(zip(
    ["ｶﾞ", "ｷﾞ", "ｸﾞ", "ｹﾞ", "ｺﾞ", "ｻﾞ", "ｼﾞ", "ｽﾞ", "ｾﾞ", "ｿﾞ", "ﾀﾞ", "ﾁﾞ", "ﾂﾞ", "ﾃﾞ", "ﾄﾞ",
     "ﾊﾞ", "ﾊﾟ", "ﾋﾞ", "ﾋﾟ", "ﾌﾞ", "ﾌﾟ", "ﾍﾞ", "ﾍﾟ", "ﾎﾞ", "ﾎﾟ", "ｳﾞ"],
    "ガギグゲゴザジズゼゾダヂヅデドバパビピブプベペボポヴ"))
VOICED_RE = re.compile("|".join(VOICED))
SINGLE_TABLE = str.maketrans(SINGLE)
LINE_BREAK_RE = re.compile(r"([\r\n])")


def hantozen(s):
    return VOICED_RE.sub(lambda m: VOICED[m.group()], s).translate(SINGLE_TABLE)


def trimlines(s):
    parts = LINE_BREAK_RE.split(s)
    return "".join(p if p in ("\r", "\n") else p.strip(BLANKS) for p in parts)


def breakline(s, width):
    out, count = [], 0
    for c in s:
        kind = unicodedata.east_asian_width(c)
        if kind in ("F", "W", "A"):
            if count + 2 > width:
                out.append("\r\n")
                count = 0
            count += 2
        elif kind in ("H", "Na"):
            if count == width:
                out.append("\r\n")
                count = 0
            count += 1
        elif c in "\r\n":
            count = 0
        elif count == width:
            out.append("\r\n")
            count = 0
        out.append(c)
    return "".join(out)


def htmlescape(s):
    return s.replace("&", "&amp;").replace("\"", "&quot;").replace("<", "&lt;").replace(">", "&gt;")


def resident_kib():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4


def main():
    folder, sample_file = sys.argv[1], sys.argv[2]
    env = jinja2.Environment(newline_sequence="\r\n", keep_trailing_newline=False)
    env.filters.update(hantozen=hantozen, trimlines=trimlines, breakline=breakline, htmlescape=htmlescape)
    with open(folder + "/jinja.json", encoding="utf-8") as f:
        templates = {key: env.from_string(text) for key, text in json.load(f).items()}
    with open(folder + "/rows.csv", encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    no_breaks = str.maketrans("", "", "\r\n")
    samples, check, tenth, half = [], 0, 0, 0
    start = time.perf_counter()
    for i, cells in enumerate(rows):
        context = dict(zip("ABCDEFGHI", cells))
        texts = {key: template.render(context) for key, template in templates.items()}
        for key in ("from_name", "from_address", "subject"):
            texts[key] = texts[key].translate(no_breaks)
        for key in ("to_name", "to_address"):
            texts[key] = texts[key].rstrip("\r\n")
        message = EmailMessage()
        message["From"] = Address(display_name=texts["from_name"], addr_spec=texts["from_address"])
        message["To"] = Address(display_name=texts["to_name"], addr_spec=texts["to_address"])
        message["Subject"] = texts["subject"]
        message.set_content(texts["body"])
        check += len(texts["body"]) + len(texts["subject"]) + 1
        if i < SAMPLE_MAILS:
            samples.append(texts)
        if i + 1 == len(rows) // 10:
            tenth = resident_kib()
        if i + 1 == len(rows) // 2:
            half = resident_kib()
    seconds = time.perf_counter() - start
    with open(sample_file, "w", encoding="utf-8") as f:
        json.dump(samples, f, ensure_ascii=False)
    print("mails %d seconds %.3f rss_tenth %d rss_half %d rss_end %d logged 0 check %d"
          % (len(rows), seconds, tenth, half, resident_kib(), check))


if __name__ == "__main__":
    main()
