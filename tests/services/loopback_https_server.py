#!/usr/bin/env python3
"""HTTPS server on 127.0.0.1 for the service tests.

Answers each path from a JSON routes file that is read again on every request (so a test can
change the answers while the server runs), and appends every request it receives (method, path,
headers in order, body) as one JSON line to a log file. A held route is never answered: the server
waits until the client closes the connection and then appends the path to a second log. Prints
"PORT <n>" once it listens.
"""
import argparse
import base64
import json
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--closed", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()
    log_lock = threading.Lock()

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def handle_any(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length > 0 else b""
            with log_lock, open(args.log, "a", encoding="utf-8") as log:
                log.write(json.dumps({
                    "method": self.command,
                    "path": self.path,
                    "headers": [[k, v] for k, v in self.headers.items()],
                    "body": body.decode("utf-8", "replace"),
                }) + "\n")
            with open(args.routes, encoding="utf-8") as f:
                routes = json.load(f)
            route = routes.get(self.path, {"status": 404, "body": ""})
            if route.get("held"):
                self.hold()
                return
            payload = base64.b64decode(route.get("body", ""))
            time.sleep(route.get("delayMs", 0) / 1000.0)
            self.send_response(route.get("status", 200))
            if route.get("location"):
                self.send_header("Location", route["location"])
            self.send_header("Content-Type", route.get("contentType", "application/octet-stream"))
            self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            step = route.get("trickleBytes", 0)
            if step <= 0:
                self.wfile.write(payload)
                return
            for i in range(0, len(payload), step):
                self.wfile.write(payload[i:i + step])
                self.wfile.flush()
                time.sleep(route.get("trickleIntervalMs", 0) / 1000.0)

        def hold(self):
            # The request has been read whole, so the next read returns only when the client
            # closes the connection (or breaks it).
            self.close_connection = True
            try:
                self.rfile.read(1)
            except OSError:
                pass
            with log_lock, open(args.closed, "a", encoding="utf-8") as closed:
                closed.write(self.path + "\n")

        def do_GET(self):
            self.guarded()

        def do_POST(self):
            self.guarded()

        def guarded(self):
            try:
                self.handle_any()
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                self.close_connection = True

    class Server(ThreadingHTTPServer):
        daemon_threads = True

        def get_request(self):
            sock, address = self.socket.accept()
            # The handshake happens on the handler's thread, so one slow client holds up nobody.
            return context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), address

        def handle_error(self, request, client_address):
            pass

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server = Server(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
