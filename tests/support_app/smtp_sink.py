#!/usr/bin/python3
"""Local SMTP sink for the support-mail tests.

Usage: smtp_sink.py PORT CERT KEY OUT_FILE
Listens on 127.0.0.1:PORT with STARTTLS (CERT/KEY) required before AUTH and
mail, accepts any user and password, and writes the first mail as
"user\\nfrom\\nrecipients\\n\\nmessage" to OUT_FILE. Prints "ready" once
listening; stops when its standard input closes.
"""
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

port, cert, key, out = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]


def authenticator(server, session, envelope, mechanism, auth_data):
    session.sink_user = auth_data.login.decode()
    return AuthResult(success=True)


class Handler:
    async def handle_DATA(self, server, session, envelope):
        with open(out + ".tmp", "wb") as f:
            f.write((getattr(session, "sink_user", "") + "\n").encode())
            f.write((envelope.mail_from + "\n").encode())
            f.write((" ".join(envelope.rcpt_tos) + "\n\n").encode())
            f.write(envelope.original_content)
        import os
        os.replace(out + ".tmp", out)
        return "250 OK"


context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
controller = Controller(Handler(), hostname="127.0.0.1", port=port, tls_context=context,
                        require_starttls=True, auth_require_tls=True, authenticator=authenticator)
controller.start()
print("ready", flush=True)
sys.stdin.read()
controller.stop()
