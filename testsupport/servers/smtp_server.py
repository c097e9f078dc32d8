"""Loopback SMTP server for the connection tests: STARTTLS and AUTH PLAIN.

Usage: smtp_server.py CERT KEY USER PASSWORD
Prints "READY <port>" once it accepts connections; ends when stdin closes.
"""
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    cert, key, user, password = sys.argv[1:5]
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)

    def authenticator(server, session, envelope, mechanism, data):
        ok = (isinstance(data, LoginPassword) and data.login.decode() == user
              and data.password.decode() == password)
        # handled=False: the server answers a refusal with its own 535.
        return AuthResult(success=ok, handled=False)

    class Sink:
        async def handle_DATA(self, server, session, envelope):
            return "250 OK"

    port = free_port()
    controller = Controller(Sink(), hostname="127.0.0.1", port=port, tls_context=context,
                            require_starttls=False, authenticator=authenticator,
                            auth_require_tls=False)
    controller.start()
    print("READY", port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
