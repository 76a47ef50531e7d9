#!/usr/bin/env python3
"""The local HTTP and HTTPS server the tests talk to (started by .ci/services-up).

Both servers listen on 127.0.0.1 at free ports and answer the same paths:

  /echo              JSON of the request: method, path, query, headers, form fields (POST body
                     or query, decoded), raw body; with &key=K&first_ms=N the first request
                     of key K waits N milliseconds before it answers
  /text?body=T       T as text/plain (default "  hello  \\n", white space around it)
  /json?body=T       T as application/json (default {"ok":1,"_tm":5})
  /png               a 3x2 PNG picture (red, green, blue / white, black, grey)
  /slow?ms=N         waits N milliseconds, then "slow ok" (also for replies after a time-out)
  /cut               promises 1000 bytes, sends 10 and closes the connection
  /status/N          replies with status N and the body "status N"
  /redirect?to=U     302 to U (any scheme)
  /big?bytes=N       N bytes of "x"; with &length=0 no Content-Length, sent until the close
  /count/KEY         counts a hit on KEY and answers "hit N" (or the text of &body=T), with
                     the status of &status=N (200 by default)
  /hits/KEY          the number of hits KEY has had, as text

Usage: test_http_server.py --port-file F --cert C --key K
F receives "HTTP_PORT HTTPS_PORT" once both listen.
"""
import argparse
import json
import socket
import ssl
import struct
import threading
import time
import urllib.parse
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HITS = {}
HITS_LOCK = threading.Lock()


def make_png():
    rows = [[(255, 0, 0), (0, 255, 0), (0, 0, 255)], [(255, 255, 255), (0, 0, 0), (128, 128, 128)]]
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", 3, 2, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


PNG = make_png()


def count_hit(key):
    with HITS_LOCK:
        HITS[key] = HITS.get(key, 0) + 1
        return HITS[key]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):
        pass

    def setup(self):
        if isinstance(self.request, ssl.SSLSocket):
            self.request.settimeout(10)
            self.request.do_handshake()
        super().setup()

    def reply(self, status, body, content_type="text/plain", headers=None):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_GET(self):
        self.route(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.route(self.rfile.read(length) if length > 0 else b"")

    def route(self, body):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)

        def arg(name, default):
            return query[name][0] if name in query else default

        path = url.path
        if path == "/echo":
            if "key" in query:
                if count_hit("echo:" + arg("key", "")) == 1:
                    time.sleep(int(arg("first_ms", "0")) / 1000.0)
            form_text = body.decode("utf-8", "replace") if self.command == "POST" else url.query
            fields = urllib.parse.parse_qsl(form_text, keep_blank_values=True)
            self.reply(200, json.dumps({
                "method": self.command,
                "path": path,
                "query": url.query,
                "headers": {k: v for k, v in self.headers.items()},
                "fields": [[k, v] for k, v in fields],
                "body": body.decode("utf-8", "replace"),
            }), "application/json")
        elif path == "/text":
            self.reply(200, arg("body", "  hello  \n"))
        elif path == "/json":
            self.reply(200, arg("body", '{"ok":1,"_tm":5}'), "application/json")
        elif path == "/png":
            self.reply(200, PNG, "image/png")
        elif path == "/slow":
            time.sleep(int(arg("ms", "500")) / 1000.0)
            self.reply(200, arg("body", "slow ok"))
        elif path == "/cut":
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        elif path.startswith("/status/"):
            code = int(path[len("/status/"):] or "500")
            self.reply(code, "status %d" % code)
        elif path == "/redirect":
            self.reply(302, "moved", headers={"Location": arg("to", "ftp://127.0.0.1/")})
        elif path == "/big":
            size = int(arg("bytes", "1024"))
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if arg("length", "1") != "0":
                self.send_header("Content-Length", str(size))
            self.end_headers()
            block = b"x" * 65536
            sent = 0
            try:
                while sent < size:
                    n = min(len(block), size - sent)
                    self.wfile.write(block[:n])
                    sent += n
            except OSError:
                pass
        elif path.startswith("/count/"):
            n = count_hit(path[len("/count/"):])
            self.reply(int(arg("status", "200")), arg("body", "hit %d" % n))
        elif path.startswith("/hits/"):
            with HITS_LOCK:
                n = HITS.get(path[len("/hits/"):], 0)
            self.reply(200, str(n))
        else:
            self.reply(404, "no such path")


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, tls_context=None):
        self.tls_context = tls_context
        super().__init__(("127.0.0.1", 0), Handler)

    def get_request(self):
        sock, address = self.socket.accept()
        if self.tls_context is not None:
            # The handshake runs in the request's own thread (Handler.setup).
            sock = self.tls_context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, address

    def handle_error(self, request, client_address):
        pass  # refused handshakes and cut connections are expected


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    plain = Server()
    secure = Server(context)
    for server in (plain, secure):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    with open(args.port_file + ".tmp", "w") as f:
        f.write("%d %d\n" % (plain.server_address[1], secure.server_address[1]))
    import os
    os.replace(args.port_file + ".tmp", args.port_file)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
