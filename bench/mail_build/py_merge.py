#!/usr/bin/python3
"""The same merge with jinja2 and email.message.EmailMessage: the finished message of every CSV row,
as_bytes in the SMTP form (CR LF). Usage: py_merge.py INPUT_DIR CHARSET [DUMP_FILE]. Prints the
time, CPU time and resident memory in the driver's format; with a dump file it also writes every
message there (length line, then the bytes) for the check step."""
import csv
import json
import re
import sys
import time
from email import policy
from email.utils import formatdate
import unicodedata
from email.headerregistry import Address
from email.message import EmailMessage

import jinja2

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
    folder, charset = sys.argv[1], sys.argv[2]
    dump = open(sys.argv[3], "wb") if len(sys.argv) > 3 else None
    # The body's transfer encoding as ours has it: ISO-2022-JP is 7bit, UTF-8 8bit.
    cte = "7bit" if charset == "iso-2022-jp" else "8bit"
    env = jinja2.Environment(newline_sequence="\r\n", keep_trailing_newline=False)
    env.filters.update(hantozen=hantozen, trimlines=trimlines, breakline=breakline, htmlescape=htmlescape)
    with open(folder + "/jinja.json", encoding="utf-8") as f:
        templates = {key: env.from_string(text) for key, text in json.load(f).items()}
    with open(folder + "/rows.csv", encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    no_breaks = str.maketrans("", "", "\r\n")
    tenth = half = size = 0
    cpu_start = time.process_time()
    start = time.perf_counter()
    for i, cells in enumerate(rows):
        context = dict(zip("ABCDEFGHI", cells))
        texts = {key: template.render(context) for key, template in templates.items()}
        for key in ("from_name", "from_address", "subject"):
            texts[key] = texts[key].translate(no_breaks)
        for key in ("to_name", "to_address"):
            texts[key] = texts[key].rstrip("\r\n")
        message = EmailMessage(policy=policy.SMTP)
        message["From"] = Address(display_name=texts["from_name"], addr_spec=texts["from_address"])
        message["Subject"] = texts["subject"]
        message["To"] = Address(display_name=texts["to_name"], addr_spec=texts["to_address"])
        message["Date"] = formatdate(localtime=True)
        message["X-Mailer"] = "Python bench"
        message.set_content(texts["body"], charset=charset, cte=cte)
        data = message.as_bytes()
        size += len(data)
        if dump:
            dump.write(b"%d\n" % len(data) + data)
        if i + 1 == len(rows) // 10:
            tenth = resident_kib()
        if i + 1 == len(rows) // 2:
            half = resident_kib()
    seconds = time.perf_counter() - start
    cpu = time.process_time() - cpu_start
    if dump:
        dump.close()
    print("mails %d seconds %.4f cpu %.4f rss_tenth %d rss_half %d rss_end %d logged 0 bytes %d"
          % (len(rows), seconds, cpu, tenth, half, resident_kib(), size))


if __name__ == "__main__":
    main()
