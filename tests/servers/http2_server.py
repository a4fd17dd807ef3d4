#!/usr/bin/python3
"""An HTTPS server on 127.0.0.1 that speaks HTTP/2 (Debian's python3-h2) for the tests of a
client against a server that ends an HTTP/2 reply early.

    http2_server.py CERT KEY [--h2-only | --http1-only] [--reply PATH FILE]...
                    [--zeros PATH BYTES]... [--redirect PATH STATUS LOCATION]...
                    [--cut PATH HOW STATED SENT]... [--raw PATH FILE]...
                    [--raw-kept PATH FILE]... [--slow-interim PATH SECONDS]...
                    [--connect-proxy]

--reply answers GET or POST on PATH (without query) with status 200 and the bytes of FILE.
--zeros answers PATH with BYTES "0"s, written out in pieces (over HTTP/1.1 only).
--redirect answers PATH with STATUS and a Location header.
--cut makes the reply on PATH state STATED bytes as its content-length and send only SENT of
them, then end the stream (HOW "end": END_STREAM on the last DATA) or reset it (HOW "rst":
RST_STREAM with NO_ERROR). --raw answers PATH (over HTTP/1.1) with the bytes of FILE exactly as
they stand, status line, head, body and whatever follows, then closes the connection: a reply
whose framing lies. --raw-kept does the same but keeps the connection open until the client
ends it, as a server that ignores "Connection: close" would. --slow-interim sends, before the reply on PATH, a "100 Continue" interim
reply whose head goes out a byte every 50 ms for SECONDS. Any other path gets 404.
--connect-proxy also runs an HTTP proxy that tunnels with CONNECT, on a port of its own.

A client that does not offer HTTP/2 (ALPN) is served HTTP/1.1, whole replies with their
length, on one connection for as long as the client keeps it, unless --h2-only: then it is
spoken to in HTTP/2 all the same, as a server that knows nothing else would. --http1-only offers
HTTP/1.1 alone. The server prints its port on a line of its own, then a line "METHOD PATH
BODY-SIZE" for every request it has read whole (before it answers; the proxy's as "CONNECT
HOST:PORT 0"), and serves until its standard input closes. The proxy's port follows the
server's, on a line of its own.
"""

import argparse
import os
import socket
import ssl
import sys
import threading
import time

import h2.config
import h2.connection
import h2.errors
import h2.events
import h2.exceptions


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("cert")
    parser.add_argument("key")
    parser.add_argument("--h2-only", action="store_true")
    parser.add_argument("--http1-only", action="store_true")
    parser.add_argument("--reply", nargs=2, action="append", default=[],
                        metavar=("PATH", "FILE"))
    parser.add_argument("--cut", nargs=4, action="append", default=[],
                        metavar=("PATH", "HOW", "STATED", "SENT"))
    parser.add_argument("--redirect", nargs=3, action="append", default=[],
                        metavar=("PATH", "STATUS", "LOCATION"))
    parser.add_argument("--zeros", nargs=2, action="append", default=[],
                        metavar=("PATH", "BYTES"))
    parser.add_argument("--raw", nargs=2, action="append", default=[], metavar=("PATH", "FILE"))
    parser.add_argument("--raw-kept", nargs=2, action="append", default=[],
                        metavar=("PATH", "FILE"))
    parser.add_argument("--slow-interim", nargs=2, action="append", default=[],
                        metavar=("PATH", "SECONDS"))
    parser.add_argument("--connect-proxy", action="store_true")
    return parser.parse_args()


ARGS = parse_args()
REPLIES = {}
for path, name in ARGS.reply:
    with open(name, "rb") as f:
        REPLIES[path.encode()] = f.read()
# Bodies of "0"s, written out in pieces as they go (HTTP/1.1): a large one is never held.
ZEROS = {path.encode(): int(size) for path, size in ARGS.zeros}
CUTS = {path.encode(): (how, int(stated), int(sent)) for path, how, stated, sent in ARGS.cut}
REDIRECTS = {path.encode(): (status.encode(), location.encode())
             for path, status, location in ARGS.redirect}
RAW = {}
for path, name in ARGS.raw:
    with open(name, "rb") as f:
        RAW[path.encode()] = f.read()
RAW_KEPT = {}
for path, name in ARGS.raw_kept:
    with open(name, "rb") as f:
        RAW_KEPT[path.encode()] = f.read()
SLOW_INTERIM = {path.encode(): float(seconds) for path, seconds in ARGS.slow_interim}
LOCK = threading.Lock()


def note(method, path, body):
    """Tells the test, on standard output, of every request read whole."""
    with LOCK:
        print("%s %s %d" % (method.decode(), path.decode(), len(body)), flush=True)


def body_for(path):
    """The whole body of a path, or None for 404."""
    if path in CUTS:
        how, stated, _ = CUTS[path]
        return REPLIES.get(path, b"x" * stated)[:stated].ljust(stated, b"x")
    return REPLIES.get(path)


def serve_h2(conn):
    h2conn = h2.connection.H2Connection(
        config=h2.config.H2Configuration(client_side=False, header_encoding=None))
    h2conn.initiate_connection()
    conn.sendall(h2conn.data_to_send())
    paths = {}
    bodies = {}
    while True:
        data = conn.recv(65536)
        if not data:
            return
        try:
            events = h2conn.receive_data(data)
        except h2.exceptions.ProtocolError:
            conn.sendall(h2conn.data_to_send())  # GOAWAY
            return
        for event in events:
            if isinstance(event, h2.events.RequestReceived):
                headers = dict(event.headers)
                paths[event.stream_id] = (headers.get(b":method", b"GET"),
                                          headers.get(b":path", b"/").split(b"?")[0])
                bodies[event.stream_id] = b""
            elif isinstance(event, h2.events.DataReceived):
                bodies[event.stream_id] = bodies.get(event.stream_id, b"") + event.data
                h2conn.acknowledge_received_data(event.flow_controlled_length, event.stream_id)
            elif isinstance(event, h2.events.StreamEnded):
                method, path = paths.pop(event.stream_id, (b"GET", b"/"))
                note(method, path, bodies.pop(event.stream_id, b""))
                answer_h2(h2conn, event.stream_id, path)
        conn.sendall(h2conn.data_to_send())


def answer_h2(h2conn, stream, path):
    if path in REDIRECTS:
        status, location = REDIRECTS[path]
        h2conn.send_headers(stream, [(b":status", status), (b"location", location),
                                     (b"content-length", b"0")], end_stream=True)
        return
    body = body_for(path)
    if body is None:
        h2conn.send_headers(stream, [(b":status", b"404"), (b"content-length", b"0")],
                            end_stream=True)
        return
    h2conn.send_headers(stream, [(b":status", b"200"),
                                 (b"content-length", str(len(body)).encode()),
                                 (b"content-type", b"application/octet-stream")])
    if path not in CUTS:
        h2conn.send_data(stream, body, end_stream=True)
        return
    how, _, sent = CUTS[path]
    h2conn.send_data(stream, body[:sent], end_stream=how == "end")
    if how == "rst":
        h2conn.reset_stream(stream, error_code=h2.errors.ErrorCodes.NO_ERROR)


def serve_http1(conn):
    """Requests in turn on one connection, as long as the client keeps it."""
    data = b""
    while True:
        while b"\r\n\r\n" not in data:
            more = conn.recv(65536)
            if not more:
                return
            data += more
        head, _, data = data.partition(b"\r\n\r\n")
        lines = head.split(b"\r\n")
        length = 0
        close = False
        for line in lines[1:]:
            name, _, value = line.partition(b":")
            name = name.strip().lower()
            if name == b"content-length":
                length = int(value.strip())
            elif name == b"connection":
                close = value.strip().lower() == b"close"
        while len(data) < length:
            more = conn.recv(65536)
            if not more:
                return
            data += more
        body, data = data[:length], data[length:]
        method, target = lines[0].split(b" ")[:2]
        path = target.split(b"?")[0]
        note(method, path, body)
        ending = b"Connection: close\r\n\r\n" if close else b"\r\n"
        if path in SLOW_INTERIM:
            # One interim reply whose head comes a byte at a time: nothing of the real reply.
            conn.sendall(b"HTTP/1.1 100 Continue\r\nX-Wait: ")
            until = time.monotonic() + SLOW_INTERIM[path]
            while time.monotonic() < until:
                conn.sendall(b"a")
                time.sleep(0.05)
            conn.sendall(b"\r\n\r\n")
        if path in RAW_KEPT:
            conn.sendall(RAW_KEPT[path])
            while conn.recv(65536):  # until the client ends the connection
                pass
            return
        if path in RAW:
            conn.sendall(RAW[path])
            try:
                conn.unwrap()  # the channel's own closing message: the end is a clean one
            except (OSError, ssl.SSLError):
                pass
            return
        if path in REDIRECTS:
            status, location = REDIRECTS[path]
            conn.sendall(b"HTTP/1.1 " + status + b" Moved\r\nLocation: " + location +
                         b"\r\nContent-Length: 0\r\n" + ending)
        elif path in ZEROS:
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: " + str(ZEROS[path]).encode() +
                         b"\r\n" + ending)
            piece = b"0" * 65536
            for at in range(0, ZEROS[path], len(piece)):
                conn.sendall(piece[:ZEROS[path] - at])
        else:
            reply = body_for(path)
            status = b"200 OK" if reply is not None else b"404 Not Found"
            reply = reply or b""
            conn.sendall(b"HTTP/1.1 " + status + b"\r\nContent-Length: " +
                         str(len(reply)).encode() + b"\r\n" + ending + reply)
        if close:
            return


def pipe(source, target):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    for sock in (source, target):
        try:
            sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def tunnel(client):
    """One CONNECT: the request line noted, then bytes both ways until either side ends."""
    data = b""
    while b"\r\n\r\n" not in data:
        more = client.recv(4096)
        if not more:
            client.close()
            return
        data += more
    head, _, rest = data.partition(b"\r\n\r\n")
    method, target = head.split(b"\r\n")[0].split(b" ")[:2]
    note(method, target, b"")
    host, _, port = target.rpartition(b":")
    if method != b"CONNECT":
        client.sendall(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
        client.close()
        return
    try:
        upstream = socket.create_connection((host.decode(), int(port)))
    except (OSError, ValueError):
        client.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
        client.close()
        return
    client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
    if rest:
        upstream.sendall(rest)
    threading.Thread(target=pipe, args=(upstream, client), daemon=True).start()
    pipe(client, upstream)


def handle(raw, context):
    try:
        with context.wrap_socket(raw, server_side=True) as conn:
            if conn.selected_alpn_protocol() == "h2" or ARGS.h2_only:
                serve_h2(conn)
            else:
                serve_http1(conn)
    except (OSError, ssl.SSLError):
        pass


def main():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(ARGS.cert, ARGS.key)
    context.set_alpn_protocols(["h2"] if ARGS.h2_only else
                               ["http/1.1"] if ARGS.http1_only else ["h2", "http/1.1"])
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)

    def accept():
        while True:
            raw, _ = listener.accept()
            threading.Thread(target=handle, args=(raw, context), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    if ARGS.connect_proxy:
        proxy = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        proxy.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        proxy.bind(("127.0.0.1", 0))
        proxy.listen(16)
        print(proxy.getsockname()[1], flush=True)

        def accept_proxied():
            while True:
                raw, _ = proxy.accept()
                threading.Thread(target=tunnel, args=(raw,), daemon=True).start()

        threading.Thread(target=accept_proxied, daemon=True).start()
    sys.stdin.read()  # until the test closes it (or ends)
    os._exit(0)


if __name__ == "__main__":
    main()
