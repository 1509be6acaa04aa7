#!/usr/bin/python3
"""Builds N mails with the email package (ISO-2022-JP body, from the texts of SmtpSendBench.cpp) and
sends them with smtplib over one connection; prints the time and CPU time.
Usage: py_send.py message|mimetext PORT COUNT
  message:  EmailMessage and send_message(message), the form written today (names and subject as
            UTF-8 encoded words, the envelope from the headers);
  mimetext: the older MIMEText form with ISO-2022-JP names and subject and the envelope given."""
import smtplib
import sys
import time
from email.header import Header
from email.headerregistry import Address
from email.message import EmailMessage
from email.mime.text import MIMEText
from email.utils import formataddr, formatdate


def texts(i):
    """The texts of one mail, made before the timing starts (as SmtpSendBench.cpp does)."""
    body = "顧客 %d 様\r\n\r\n" % i
    for line in range(20):
        body += "いつもお世話になっております。説明会のご案内を申し上げます。第%d行\r\n" % line
    return "顧客 %d 様" % i, "customer%d@example.jp" % i, "【ご案内】第%d回 説明会のお知らせ" % i, body


def send_message(smtp, to_name, to_address, subject, body):
    msg = EmailMessage()
    msg["From"] = Address("山田 太郎", addr_spec="yamada@example.jp")
    msg["To"] = Address(to_name, addr_spec=to_address)
    msg["Subject"] = subject
    msg["Date"] = formatdate(localtime=True)
    msg["X-Mailer"] = "Python bench"
    msg.set_content(body, charset="iso-2022-jp", cte="7bit")
    smtp.send_message(msg)


def send_mimetext(smtp, to_name, to_address, subject, body):
    msg = MIMEText(body, "plain", "iso-2022-jp")
    msg["From"] = formataddr(("山田 太郎", "yamada@example.jp"), "iso-2022-jp")
    msg["To"] = formataddr((to_name, to_address), "iso-2022-jp")
    msg["Subject"] = Header(subject, "iso-2022-jp")
    msg["Date"] = formatdate(localtime=True)
    msg["X-Mailer"] = "Python bench"
    smtp.send_message(msg, "yamada@example.jp", [to_address])


def main():
    form, port, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    send = {"message": send_message, "mimetext": send_mimetext}[form]
    mails = [texts(i) for i in range(count)]
    cpu = time.process_time()
    start = time.perf_counter()
    with smtplib.SMTP("127.0.0.1", port) as smtp:
        for mail in mails:
            send(smtp, *mail)
    print("mails %d seconds %.4f cpu %.4f" % (count, time.perf_counter() - start, time.process_time() - cpu))


if __name__ == "__main__":
    main()
