#!/usr/bin/env python3
"""The Linux-side server of the Windows HTTP tests: one handler on a plain and a TLS port of
127.0.0.1, and the TLS one again on 127.0.0.2, which the certificate does not name; each port
chosen by the system and written to the ready file as "http https other"."""
import argparse
import os
import ssl
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    plain_port = 0

    def log_message(self, *args):
        pass

    def answer(self, status, body, length=None, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        path, _, query = self.path.partition("?")
        if path == "/hello":
            self.answer(200, b"hello")
        elif path == "/big":
            self.answer(200, b"x" * int(query))
        elif path == "/missing":
            self.answer(404, b"no")
        elif path == "/to-http":
            self.answer(302, b"", headers=[
                ("Location", "http://127.0.0.1:%d/hello" % Handler.plain_port)])
        elif path == "/unannounced":
            # No length: the body ends when the connection does.
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"until the end")
            self.close_connection = True
        elif path == "/stall-body":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            time.sleep(600)
        elif path == "/stall-headers":
            time.sleep(600)
        else:
            self.answer(404, b"")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        echo = self.headers.get("Content-Type", "").encode() + b"\n" + body
        self.answer(200, echo)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--ready", required=True)
    options = parser.parse_args()

    plain = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    secure = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    other = ThreadingHTTPServer(("127.0.0.2", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(options.cert, options.key)
    for server in (secure, other):
        server.socket = context.wrap_socket(server.socket, server_side=True)
    Handler.plain_port = plain.server_port
    for server in (plain, secure, other):
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
    with open(options.ready + ".part", "w") as ready:
        ready.write("%d %d %d\n" % (plain.server_port, secure.server_port, other.server_port))
    os.rename(options.ready + ".part", options.ready)
    threading.Event().wait()


if __name__ == "__main__":
    main()
