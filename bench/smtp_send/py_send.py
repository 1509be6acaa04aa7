#!/usr/bin/python3
"""Builds N mails with the email package (ISO-2022-JP, the texts of SmtpSendBench.cpp) and sends
them with smtplib's send_message over one connection (CR LF line ends on the wire, the envelope
given as the C++ side has it); prints mails per second. Usage: py_send.py PORT COUNT"""
import smtplib
import sys
import time
from email.header import Header
from email.mime.text import MIMEText
from email.utils import formataddr, formatdate


def build(i):
    body = "顧客 %d 様\r\n\r\n" % i
    for line in range(20):
        body += "いつもお世話になっております。説明会のご案内を申し上げます。第%d行\r\n" % line
    msg = MIMEText(body, "plain", "iso-2022-jp")
    msg["From"] = formataddr(("山田 太郎", "yamada@example.jp"), "iso-2022-jp")
    msg["To"] = formataddr(("顧客 %d 様" % i, "customer%d@example.jp" % i), "iso-2022-jp")
    msg["Subject"] = Header("【ご案内】第%d回 説明会のお知らせ" % i, "iso-2022-jp")
    msg["Date"] = formatdate(localtime=True)
    msg["X-Mailer"] = "Python bench"
    return msg


def main():
    port, count = int(sys.argv[1]), int(sys.argv[2])
    start = time.perf_counter()
    with smtplib.SMTP("127.0.0.1", port) as smtp:
        for i in range(count):
            msg = build(i)
            smtp.send_message(msg, "yamada@example.jp", ["customer%d@example.jp" % i])
    print("%.1f" % (count / (time.perf_counter() - start)))


if __name__ == "__main__":
    main()
