#!/usr/bin/python3
"""Reads one received mail with Python's email package and prints what a reader sees, as JSON."""
import base64
import json
import sys
from email import message_from_bytes, policy


def addresses(msg, name):
    header = msg[name]
    return [[a.display_name, a.addr_spec] for a in header.addresses] if header else []


def main(path):
    with open(path, "rb") as f:
        msg = message_from_bytes(f.read(), policy=policy.default)
    text = msg.get_body(preferencelist=("plain",))
    out = {
        "subject": str(msg["subject"]),
        "from": addresses(msg, "from"),
        "to": addresses(msg, "to"),
        "cc": addresses(msg, "cc"),
        "reply_to": addresses(msg, "reply-to"),
        "has_bcc": "bcc" in msg,
        "x_mailer": msg.get_all("x-mailer", []),
        "message_id": msg["message-id"],
        "date": msg["date"].datetime.isoformat() if msg["date"] and msg["date"].datetime else None,
        "content_type": msg.get_content_type(),
        "cte": msg["content-transfer-encoding"],
        "charset": text.get_content_charset() if text else None,
        "text_cte": text["content-transfer-encoding"] if text else None,
        "body": text.get_content().replace("\r\n", "\n") if text else None,
        "attachments": [{"filename": part.get_filename(), "content_type": part.get_content_type(),
                         "data": base64.b64encode(part.get_content()).decode()}
                        for part in msg.iter_attachments()],
        "headers": {k: str(v) for k, v in msg.items() if k.lower().startswith("x-")},
        "defects": [type(d).__name__ for d in msg.defects],
    }
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
