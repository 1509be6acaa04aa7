#!/usr/bin/python3
"""Builds N mails with the email package (ISO-2022-JP, from the texts of SmtpSendBench.cpp) and sends
them with smtplib's send_message over one connection (CR LF line ends on the wire, the envelope
given as the C++ side has it); prints mails per second. Usage: py_send.py PORT COUNT"""
import smtplib
import sys
import time
from email.header import Header
from email.mime.text import MIMEText
from email.utils import formataddr, formatdate


def texts(i):
    """The texts of one mail, made before the timing starts (as SmtpSendBench.cpp does)."""
    body = "顧客 %d 様\r\n\r\n" % i
    for line in range(20):
        body += "いつもお世話になっております。説明会のご案内を申し上げます。第%d行\r\n" % line
    return "顧客 %d 様" % i, "customer%d@example.jp" % i, "【ご案内】第%d回 説明会のお知らせ" % i, body


def build(to_name, to_address, subject, body):
    msg = MIMEText(body, "plain", "iso-2022-jp")
    msg["From"] = formataddr(("山田 太郎", "yamada@example.jp"), "iso-2022-jp")
    msg["To"] = formataddr((to_name, to_address), "iso-2022-jp")
    msg["Subject"] = Header(subject, "iso-2022-jp")
    msg["Date"] = formatdate(localtime=True)
    msg["X-Mailer"] = "Python bench"
    return msg


def main():
    port, count = int(sys.argv[1]), int(sys.argv[2])
    mails = [texts(i) for i in range(count)]
    start = time.perf_counter()
    with smtplib.SMTP("127.0.0.1", port) as smtp:
        for mail in mails:
            smtp.send_message(build(*mail), "yamada@example.jp", [mail[1]])
    print("%.1f" % (count / (time.perf_counter() - start)))


if __name__ == "__main__":
    main()
