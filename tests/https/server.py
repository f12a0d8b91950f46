"""A local HTTPS server for the tests that fetch quote pages and software updates.

Serves the files under --root over TLS with the given certificate, and a few replies no plain
file server gives: an installer and a quote page whose bodies break off before their announced
length. A second
port accepts connections and never answers, for the tests of time-outs. Both listen on the
loopback address only, and the process ends by itself after --lifetime seconds.
"""
import argparse
import functools
import http.server
import os
import socket
import ssl
import threading

BROKEN_OFF = "/downloads/truncated.exe"
# A quote page that breaks off after its price and name: a page read only in part.
BROKEN_OFF_QUOTE = "/investing/stock/PART"


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path == BROKEN_OFF:
            body = b"MZ" + b"\0" * 4094
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body) + 50000))
            self.end_headers()
            self.wfile.write(body)
            self.wfile.flush()
            self.close_connection = True
            return
        if self.path == BROKEN_OFF_QUOTE:
            body = (b'<html><head><meta name="name" content="Partial Holdings Corp."/>'
                    b'<meta name="price" content="$55.50">')
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body) + 50000))
            self.end_headers()
            self.wfile.write(body)
            self.wfile.flush()
            self.close_connection = True
            return
        super().do_GET()

    def log_message(self, format, *args):
        pass


def write_atomically(path, text):
    with open(path + ".tmp", "w") as out:
        out.write(text)
    os.replace(path + ".tmp", path)


def hold_silently(listener):
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)  # kept open, never answered


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--silent-port-file", required=True)
    parser.add_argument("--lifetime", type=int, default=1800)
    args = parser.parse_args()

    threading.Timer(args.lifetime, os._exit, [0]).start()

    silent = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    silent.bind(("127.0.0.1", 0))
    silent.listen(16)
    threading.Thread(target=hold_silently, args=(silent,), daemon=True).start()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    handler = functools.partial(Handler, directory=args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.socket = context.wrap_socket(server.socket, server_side=True)

    write_atomically(args.silent_port_file, str(silent.getsockname()[1]))
    write_atomically(args.port_file, str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
