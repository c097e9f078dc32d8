#!/usr/bin/env python3
"""A one-message SMTP server on loopback for the mail test.

Usage: smtp_sink.py PORT_FILE RESULT_FILE
Listens on 127.0.0.1 (a free port, written to PORT_FILE), receives one mail
and writes its envelope, headers and attachments as JSON to RESULT_FILE.
"""
import base64
import email
import email.policy
import json
import socket
import sys


def main():
    port_file, result_file = sys.argv[1], sys.argv[2]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(60)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.getsockname()[1]))
    import os
    os.replace(port_file + ".tmp", port_file)

    conn, _ = server.accept()
    conn.settimeout(60)
    reader = conn.makefile("rb")

    def reply(line):
        conn.sendall((line + "\r\n").encode())

    envelope = {"from": None, "rcpt": []}
    data = None
    reply("220 localhost test sink")
    while True:
        line = reader.readline()
        if not line:
            break
        command = line.decode("utf-8", "replace").strip()
        upper = command.upper()
        if upper.startswith("EHLO") or upper.startswith("HELO"):
            reply("250-localhost")
            reply("250 8BITMIME")
        elif upper.startswith("MAIL FROM:"):
            envelope["from"] = command[10:].strip()
            reply("250 OK")
        elif upper.startswith("RCPT TO:"):
            envelope["rcpt"].append(command[8:].strip())
            reply("250 OK")
        elif upper == "DATA":
            reply("354 End data with <CR><LF>.<CR><LF>")
            lines = []
            while True:
                chunk = reader.readline()
                if chunk in (b".\r\n", b".\n", b""):
                    break
                if chunk.startswith(b".."):
                    chunk = chunk[1:]
                lines.append(chunk)
            data = b"".join(lines)
            reply("250 OK queued")
        elif upper == "QUIT":
            reply("221 Bye")
            break
        else:
            reply("250 OK")
    conn.close()

    result = dict(envelope)
    if data is not None:
        message = email.message_from_bytes(data, policy=email.policy.default)
        result["subject"] = str(message["Subject"])
        result["to"] = str(message["To"])
        result["sender"] = str(message["From"])
        result["attachments"] = [
            {"name": part.get_filename() or "", "type": part.get_content_type(),
             "data": base64.b64encode(part.get_payload(decode=True)).decode()}
            for part in message.walk() if part.get_content_type() == "application/pdf"]
    with open(result_file, "w") as f:
        json.dump(result, f)


if __name__ == "__main__":
    main()
