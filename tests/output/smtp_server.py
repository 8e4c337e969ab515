#!/usr/bin/python3
"""A loopback SMTP server for the e-mail tests.

Modes:
  smtp      aiosmtpd; STARTTLS offered when --cert/--key are given; login
            (--auth user:pass) accepted only inside TLS
  smtps     aiosmtpd behind TLS from the first byte
  notls     a bare server that offers AUTH but never TLS
  drop      as notls, but closes the connection when the message data begins
  garbage   answers every line with noise
  silent    accepts the connection and never says a word
Every message is written to OUT/msgN.eml with OUT/msgN.env (sender and
recipients); the bare modes also record every byte received in OUT/raw.bin.
The chosen port is printed as "PORT n" once the server listens.
"""
import argparse
import asyncio
import os
import ssl
import sys
import threading


class Saver:
    def __init__(self, out):
        self.out = out
        self.n = 0

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        base = os.path.join(self.out, "msg%d" % self.n)
        with open(base + ".eml.tmp", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".env", "w") as f:
            f.write("from %s\n" % envelope.mail_from)
            for r in envelope.rcpt_tos:
                f.write("to %s\n" % r)
            f.write("tls %s\n" % (session.ssl is not None))
            f.write("auth %s\n" % (session.authenticated,))
        os.rename(base + ".eml.tmp", base + ".eml")
        return "250 OK"


def run_aiosmtpd(args):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult

    user, password = (args.auth.split(":", 1) + [""])[:2] if args.auth else (None, None)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = user is not None and auth_data.login.decode() == user and auth_data.password.decode() == password
        return AuthResult(success=ok)

    class BoundController(Controller):
        # Binds port 0 and keeps whatever port it got: a port probed free and
        # bound later can be taken in between by a test running alongside.
        async def _bind(self):
            server = await self.loop.create_server(self._factory_invoker, host=self.hostname, port=0,
                                                   ssl=self.ssl_context)
            self.port = server.sockets[0].getsockname()[1]
            return server

        def _create_server(self):
            return self._bind()

    ctx = None
    if args.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(args.cert, args.key)
    # Behind implicit TLS aiosmtpd does not see its own encryption; the
    # transport is TLS all the same.
    kwargs = dict(hostname="127.0.0.1", port=0, authenticator=authenticator,
                  auth_require_tls=args.mode != "smtps")
    if args.mode == "smtps":
        kwargs["ssl_context"] = ctx
        kwargs["server_hostname"] = "localhost"
    elif ctx:
        kwargs["tls_context"] = ctx
    controller = BoundController(Saver(args.out), **kwargs)
    controller.start()
    print("PORT %d" % controller.port, flush=True)
    threading.Event().wait()


def run_bare(args):
    raw = open(os.path.join(args.out, "raw.bin"), "ab", buffering=0)

    async def session(reader, writer):
        if args.mode == "silent":
            while await reader.read(4096):
                pass
            return
        if args.mode == "garbage":
            writer.write(b"\x00\xffhello? \x1b[2J\r\n")
            while True:
                line = await reader.readline()
                if not line:
                    return
                raw.write(line)
                writer.write(b"~~~ not smtp ~~~\r\n")
                await writer.drain()
        writer.write(b"220 bare ESMTP\r\n")
        in_data = False
        while True:
            line = await reader.readline()
            if not line:
                return
            raw.write(line)
            if in_data:
                if line == b".\r\n":
                    in_data = False
                    writer.write(b"250 queued\r\n")
                elif args.mode == "drop":
                    writer.close()
                    return
                continue
            cmd = line[:4].upper()
            if cmd == b"EHLO":
                writer.write(b"250-bare\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n")
            elif cmd == b"DATA":
                in_data = True
                writer.write(b"354 go ahead\r\n")
            elif cmd == b"QUIT":
                writer.write(b"221 bye\r\n")
                await writer.drain()
                writer.close()
                return
            elif cmd == b"AUTH":
                writer.write(b"235 ok\r\n")
            else:
                writer.write(b"250 ok\r\n")
            await writer.drain()

    async def main():
        server = await asyncio.start_server(session, "127.0.0.1", 0)
        print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
        async with server:
            await server.serve_forever()

    asyncio.run(main())


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--mode", default="smtp")
    p.add_argument("--out", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--auth")
    a = p.parse_args()
    if a.mode in ("smtp", "smtps"):
        run_aiosmtpd(a)
    else:
        run_bare(a)
