"""Loopback FTP server of the tests and benchmarks, with explicit TLS.

Usage: ftp_server.py HOME USER PASSWORD [CERTFILE KEYFILE] [--send-limit=BYTES]
With a certificate the server takes AUTH TLS and requires it for the login
and the data; without one it speaks plain FTP, and with --send-limit it
sends its data at most that many bytes a second (a slow server). The user may read, write,
make folders and delete below HOME. Prints "READY <port>" once it accepts
connections; ends when stdin closes.
"""
import logging
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


class DataHandler(TLS_DTPHandler):
    """libcurl opens the data connection and shakes hands before it sends the
    transfer command; pyftpdlib would close a data connection that is
    readable before a command, so it waits for the command instead."""

    def readable(self):
        if self._ssl_accepting or self._ssl_want_read:
            return True
        if not self.receive and not self._initialized:
            return False
        return super().readable()


def main():
    options = [a for a in sys.argv[1:] if a.startswith("--")]
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    home, user, password = arguments[0:3]
    # Quiet: nobody reads the server's log, and a full pipe would stop it.
    config_logging(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elradfmw")
    send_limit = [int(o.split("=", 1)[1]) for o in options if o.startswith("--send-limit=")]
    if len(arguments) > 4:
        handler = TLS_FTPHandler
        handler.dtp_handler = DataHandler
        handler.certfile = arguments[3]
        handler.keyfile = arguments[4]
        handler.tls_control_required = True
        handler.tls_data_required = True
    else:
        handler = FTPHandler
        if send_limit:
            ThrottledDTPHandler.write_limit = send_limit[0]
            handler.dtp_handler = ThrottledDTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0  # refuse a wrong password at once
    server = FTPServer(("127.0.0.1", 0), handler)
    server.max_cons = 256
    thread = threading.Thread(target=server.serve_forever, kwargs={"timeout": 0.2}, daemon=True)
    thread.start()
    print("READY", server.address[1], flush=True)
    sys.stdin.read()
    server.close_all()


if __name__ == "__main__":
    main()
