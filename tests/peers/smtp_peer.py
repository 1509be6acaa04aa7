#!/usr/bin/python3
"""SMTP server for the tests: aiosmtpd on 127.0.0.1, a free port, optional STARTTLS and AUTH
(PLAIN, LOGIN, CRAM-MD5), optionally without 8BITMIME. Prints "PORT <n>" once listening and stops
when its standard input closes. Every received mail goes to the spool folder as <n>.eml with <n>.json
(envelope and MAIL parameters, TLS and its SNI, log-in); events.log there gets a line for every
connection ("CONNECT") and every log-in attempt ("AUTH <mechanism>"). Recipients named with --refuse
are refused with 550. --host listens on another local address than 127.0.0.1. --slow-dot-ms takes
that long to answer each final dot; --drop-at-dot N drops the connection at the N-th final dot."""
import argparse
import asyncio
import hmac
import json
import os
import secrets
import ssl
import sys

from aiosmtpd.smtp import MISSING, SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, spool, user, password, refused=()):
        self.spool, self.user, self.password = spool, user, password
        self.refused = {address.lower() for address in refused}
        self.count = 0
        self.server_name = None  # the SNI of the last TLS handshake
        self.drops_at_dot = 0  # the final dot (counted from 1) at which the connection is dropped
        self.dots_seen = 0
        self.slow_dot_ms = 0  # how long the answer to each final dot takes

    def record(self, event):
        with open(os.path.join(self.spool, "events.log"), "a") as f:
            f.write(event + "\n")

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        # A server that goes away at the final dot, the mail neither taken nor answered.
        if self.drops_at_dot == self.dots_seen + 1:
            self.dots_seen += 1
            server.transport.abort()
            return "421 gone"
        self.dots_seen += 1
        if self.slow_dot_ms:
            await asyncio.sleep(self.slow_dot_ms / 1000)
        self.count += 1
        base = os.path.join(self.spool, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "tls": session.ssl is not None, "sni": self.server_name if session.ssl else None,
                       "authenticated": bool(session.authenticated),
                       "mail_options": envelope.mail_options}, f)
        return "250 2.0.0 OK queued as %d" % self.count

    async def auth_CRAM__MD5(self, server, args):
        challenge = ("<%s@peer.test>" % secrets.token_hex(8)).encode()
        response = await server.challenge_auth(challenge)
        if response is MISSING:
            return AuthResult(success=False, handled=False)
        user, _, digest = response.decode().rpartition(" ")
        expected = hmac.new(self.password.encode(), challenge, "md5").hexdigest()
        ok = user == self.user and hmac.compare_digest(digest, expected)
        return AuthResult(success=ok, handled=False)  # not handled: the server answers 535

    def authenticate(self, server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == self.user.encode()
              and auth_data.password == self.password.encode())
        return AuthResult(success=ok, handled=False)


class PeerSMTP(SMTP):
    inject = False
    drop_at_data = False

    async def smtp_DATA(self, arg):
        # A server that goes away once it has invited the content: the client is left writing
        # into a closed connection.
        if self.drop_at_data:
            await self.push("354 End data with <CR><LF>.<CR><LF>")
            self.transport.abort()
            return
        await super().smtp_DATA(arg)

    async def smtp_AUTH(self, arg):
        self.event_handler.record("AUTH " + (arg.split() or [""])[0].upper())
        await super().smtp_AUTH(arg)

    async def push(self, status):
        # The STARTTLS injection attack: a reply sent in clear text behind the 220, in the
        # same segment, that a careless client would read as its first answer inside TLS.
        if self.inject and status.startswith("220 Ready to start TLS"):
            self._writer.write((status + "\r\n250 AUTH INJECTED\r\n").encode("ascii"))
            await self._writer.drain()
            return
        await super().push(status)


async def main(args):
    loop = asyncio.get_running_loop()
    handler = Handler(args.spool, args.user, args.password, args.refuse)
    handler.drops_at_dot = args.drop_at_dot
    handler.slow_dot_ms = args.slow_dot_ms
    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        context.sni_callback = lambda sslobj, name, ctx: setattr(handler, "server_name", name)
    all_mechanisms = {"PLAIN", "LOGIN", "CRAM-MD5"}
    offered = set(args.mechanisms.split()) if args.user else set()
    PeerSMTP.inject = args.inject
    PeerSMTP.drop_at_data = args.drop_at_data

    def factory():
        handler.record("CONNECT")
        # decode_data: no 8BITMIME on offer, and 8-bit content is refused ("strict ASCII mode").
        return PeerSMTP(handler, hostname="peer.test", tls_context=context, loop=loop,
                        decode_data=args.no_8bitmime,
                        authenticator=handler.authenticate, auth_require_tls=bool(context),
                        auth_exclude_mechanism=all_mechanisms - offered)

    server = await loop.create_server(factory, args.host, 0)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--spool", required=True)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--mechanisms", default="PLAIN LOGIN CRAM-MD5")
    parser.add_argument("--inject", action="store_true")
    parser.add_argument("--drop-at-data", action="store_true")
    parser.add_argument("--drop-at-dot", type=int, default=0)
    parser.add_argument("--slow-dot-ms", type=int, default=0)
    parser.add_argument("--no-8bitmime", action="store_true")
    parser.add_argument("--refuse", action="append", default=[])
    asyncio.run(main(parser.parse_args()))
