"""Loopback FTP server for the connection tests.

Usage: ftp_server.py HOME USER PASSWORD
Prints "READY <port>" once it accepts connections; ends when stdin closes.
"""
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    home, user, password = sys.argv[1:4]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0  # refuse a wrong password at once
    server = FTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, kwargs={"timeout": 0.2}, daemon=True)
    thread.start()
    print("READY", server.address[1], flush=True)
    sys.stdin.read()
    server.close_all()


if __name__ == "__main__":
    main()
