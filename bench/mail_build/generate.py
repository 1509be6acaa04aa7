#!/usr/bin/python3
"""Writes the mail-building benchmark's inputs into one folder: rows.csv (UTF-8), template.ini (the
[MailData] section with merge tags) and jinja.json (the same template for jinja2)."""
import csv
import json
import os
import random
import sys

ROWS = 10_000

KANA = "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ"
MARKS = "ﾞﾟ"
KANJI = "山田川中村林森本木下上原野田島佐藤伊鈴高橋渡辺小松井石"
MESSAGE = ("いつもご利用いただきありがとうございます。ご注文の商品は本日発送いたしました。"
           "到着まで今しばらくお待ちください。ご不明な点がございましたらお問い合わせ窓口までご連絡ください。")


def kana_name(rnd, low, high):
    name = []
    for _ in range(rnd.randint(low, high)):
        name.append(rnd.choice(KANA))
        if rnd.random() < 0.15 and name[-1] in "ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ":
            name.append(rnd.choice(MARKS) if name[-1] in "ﾊﾋﾌﾍﾎ" else "ﾞ")
    return "".join(name)


def row(rnd, i):
    person = "" if i % 7 == 0 else rnd.choice(KANJI) + rnd.choice(KANJI) + " " + rnd.choice(KANJI)
    return [
        " " + kana_name(rnd, 3, 6) + " " + kana_name(rnd, 2, 4) + "  ",   # A: name, blanks around
        "user%06d@example.com " % i,                                      # B: address, trailing blank
        kana_name(rnd, 4, 8) + " & Co.",                                  # C: company
        "" if i % 11 == 0 else "ORD-%08d" % (i * 7919 % 100000000),       # D: order number
        "  " + MESSAGE[rnd.randint(0, 20):] + "　",                       # E: message, to be wrapped
        "  営業部 第%d課 " % (i % 5 + 1),                                  # F: sender department
        "sales%d@example.co.jp" % (i % 5 + 1),                            # G: sender address
        "価格 <b>%d円</b> & 送料 \"無料\"" % (1000 + i % 9000),            # H: note, to be escaped
        person,                                                           # I: person in charge
    ]


# Each merge tag with its jinja2 equivalent: the twelve tags of the benchmark.
TAGS = {
    "from_name": ("<#p col=F option=Trim>", "{{ F|trimlines }}"),
    "from_address": ("<#p col=G>", "{{ G }}"),
    "to_name": ("<#p col=A option=\"HanToZen,Trim\">", "{{ A|hantozen|trimlines }}"),
    "to_address": ("<#p col=B option=Trim>", "{{ B|trimlines }}"),
    "company": ("<#p col=C option=HanToZen>", "{{ C|hantozen }}"),
    "order": ("<#p col=D value=\"-\">", "{{ D if D else '-' }}"),
    "body_name": ("<#p col=A option=\"HanToZen,Trim\">", "{{ A|hantozen|trimlines }}"),
    "body_company": ("<#p col=C option=\"HanToZen,HtmlEscape\">", "{{ C|hantozen|htmlescape }}"),
    "body_order": ("<#p col=D value=\"(なし)\">", "{{ D if D else '(なし)' }}"),
    "message": ("<#p col=E option=\"Trim,BreakLine40\">", "{{ E|trimlines|breakline(40) }}"),
    "note": ("<#p col=H option=HtmlEscape>", "{{ H|htmlescape }}"),
    "person": ("<#p col=I value=\"未登録\" head=\"ご担当：\">",
               "{{ ('ご担当：' ~ I) if I else '未登録' }}"),
}

FILLER = [
    "このメールは、弊社サービスをご利用のお客様へお送りしております。",
    "ご案内の内容をご確認のうえ、必要に応じてお手続きをお願いいたします。",
    "Please keep this message for your records; it contains the details of your order.",
    "お支払い方法の変更、配送先の変更をご希望の場合は、会員ページからお手続きいただけます。",
    "The delivery date may change depending on the weather and the traffic in your area.",
    "なお、本メールは送信専用のアドレスからお送りしています。ご返信いただいてもお答えできません。",
    "If you did not place this order, please contact our support desk as soon as possible.",
]


def body_parts():
    parts = ["{body_name} 様", "", "{body_company} 御中", "",
             "ご注文番号：{body_order}", "{person}", "", "{message}", "", "備考：{note}", ""]
    while len("\r\n".join(parts).encode()) < 2048:
        parts.extend(FILLER)
    parts += ["", "--", "Pelmora ベンチマーク配信"]
    return "\r\n".join(parts)


def fill(text, which):
    return text.format(**{name: tag[which] for name, tag in TAGS.items()})


def write_rows(path, count):
    """The first count rows, the same for every count."""
    rnd = random.Random(20240601)
    with open(path, "w", encoding="utf-8-sig", newline="") as f:
        writer = csv.writer(f, lineterminator="\r\n")
        for i in range(count):
            writer.writerow(row(rnd, i))


def write_template(out):
    """template.ini and jinja.json in the folder."""
    texts = {
        "from_name": "{from_name} 事務局",
        "from_address": "{from_address}",
        "to_name": "{to_name}",
        "to_address": "{to_address}",
        "subject": "【{company}】ご注文 {order} のご案内",
        "body": body_parts(),
    }
    pelmora = {key: fill(text, 0) for key, text in texts.items()}
    jinja = {key: fill(text, 1) for key, text in texts.items()}
    with open(os.path.join(out, "jinja.json"), "w", encoding="utf-8") as f:
        json.dump(jinja, f, ensure_ascii=False, indent=1)
    # The template as the program stores it: comma text of the lines, each quoted where needed.
    def comma_text(lines):
        def item(s):
            if any(ord(c) <= 0x20 or c in ',"' for c in s) or s == "":
                return '"' + s.replace('"', '""') + '"'
            return s
        return ",".join(item(s) for s in lines)
    ini = ["[MailData]",
           "FromName=" + pelmora["from_name"],
           "FromAddress=" + pelmora["from_address"],
           "ToCount=1",
           "ToName0=" + pelmora["to_name"],
           "ToAddress0=" + pelmora["to_address"],
           "Subject=" + comma_text([pelmora["subject"]]),
           "Body=" + comma_text(pelmora["body"].split("\r\n"))]
    with open(os.path.join(out, "template.ini"), "w", encoding="utf-8-sig", newline="") as f:
        f.write("\r\n".join(ini) + "\r\n")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_rows(os.path.join(out, "rows.csv"), ROWS)
    write_template(out)


if __name__ == "__main__":
    main()
