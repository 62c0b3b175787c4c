"""Loopback stand-in of the cloud.

One server on 127.0.0.1 that is at once:
- an HTTP proxy: `CONNECT host:port` is answered 200 and the tunnel's TLS is
  terminated here with a leaf certificate for that host; absolute-URI
  requests (http://169.254.169.254/...) are answered directly;
- an origin server for clients pointed straight at it (plain or TLS).
Every request is recorded and answered from the route table; unknown routes
get a 404 JSON error.
"""

import itertools
import socket
import ssl
import threading
import time
import urllib.parse

from . import http1
from .ca import TestCA
from .faults import Fault
from .http1 import PeerClosed, ProtocolError, Reader, Response, header_of
from .routes import Route, RouteTable, _host_matcher

_TLS_HANDSHAKE = b"\x16"


class _Channel:
    """What a fault or the answer path may do with one connection."""

    def __init__(self, sock, stop_event, method):
        self.sock, self._stop, self._method = sock, stop_event, method

    def send(self, data):
        self.sock.sendall(data)

    def answer(self, response, close=False):
        """Writes `response`; returns True when the connection stays usable."""
        self.sock.sendall(response.serialize(head_only=self._method == "HEAD", close=close))
        conn = header_of(response.header_list(), "Connection")
        return not close and not (conn and conn.lower() == "close")

    def wait(self, seconds):
        """Sleeps; False when the stand-in is stopping meanwhile."""
        return not self._stop.wait(seconds)


def _keep_alive(version, headers):
    conn = (header_of(headers, "Connection") or "").lower()
    if version == "HTTP/1.0":
        return "keep-alive" in conn
    return "close" not in conn


class StandIn:
    """The stand-in server. Use as a context manager or start()/stop().

    Thread-safe: routes may be added and records read while it serves.
    """

    def __init__(self, ca=None, nodelay=False):
        """`nodelay` sends each answer at once (TCP_NODELAY). Without it a
        small answer written right after the TLS session tickets waits for
        the client's delayed acknowledgement, about 40 ms on loopback; the
        benchmarks set it so that stall does not hide the client's own time.
        The tests keep the kernel's default."""
        self.ca = ca if ca is not None else TestCA()
        self._nodelay = nodelay
        self._own_ca = ca is None
        self._rogue_ca = None
        self._untrusted = []  # host matchers served by a CA the client does not know
        self.routes = RouteTable()
        self._lock = threading.Lock()
        self._requests = []
        self._connects = []
        self._tls_errors = []
        self._protocol_errors = []
        self._stop = threading.Event()
        self._live = set()
        self._threads = []
        self._ids = itertools.count(1)
        self._listener = None
        self.port = None

    # -- life cycle ---------------------------------------------------------

    def start(self):
        self._listener = socket.create_server(("127.0.0.1", 0), backlog=128)
        self.port = self._listener.getsockname()[1]
        t = threading.Thread(target=self._accept_loop, name="standin-accept", daemon=True)
        t.start()
        self._threads.append(t)
        return self

    def stop(self):
        """Closes the listener and every open connection, hung ones included."""
        self._stop.set()
        if self._listener is not None:
            try:
                self._listener.shutdown(socket.SHUT_RDWR)  # wakes the blocked accept()
            except OSError:
                pass
            self._listener.close()
        with self._lock:
            live = list(self._live)
        for s in live:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()
        for t in self._threads:
            t.join(timeout=5)
        if self._own_ca:
            self.ca.remove()
        if self._rogue_ca is not None:
            self._rogue_ca.remove()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    @property
    def proxy_url(self):
        return f"http://127.0.0.1:{self.port}"

    @property
    def bundle_path(self):
        """PEM file of the CA the client must trust."""
        return self.ca.bundle_path

    # -- configuration ------------------------------------------------------

    def route(self, method, path, response=None, *, host=None, responses=None):
        """Registers an answer for `method` (None or "*" for any but CONNECT)
        and `path` (exact decoded path, a compiled regex matched whole, or
        None for any) on `host` (exact, glob like "*.example.test", regex,
        or None for any). `response` is a Response, a fault, a dict/list
        (200 JSON), text, or a callable(request) returning one of those;
        `responses` is a list of such answered in turn, the last repeating.
        A "CONNECT" route answers the tunnel request itself (no tunnel).
        Returns the Route; its `hits` lists the requests it answered."""
        if (response is None) == (responses is None):
            raise ValueError("give exactly one of response= or responses=")
        answers = [response] if responses is None else list(responses)
        if not answers:
            raise ValueError("responses= must not be empty")
        return self.routes.add(Route(method, path, answers, host=host))

    def untrusted(self, host):
        """Tunnels to `host` (exact or glob) present a certificate signed by
        a CA that is not in the client's bundle."""
        with self._lock:
            if self._rogue_ca is None:
                self._rogue_ca = TestCA(name="Orvex E2E Untrusted CA")
            self._untrusted.append(_host_matcher(host))

    # -- records ------------------------------------------------------------

    def requests(self, host=None, method=None, path=None):
        """Recorded requests, oldest first, optionally filtered."""
        with self._lock:
            out = list(self._requests)
        return [r for r in out
                if (host is None or r.host.lower() == host.lower())
                and (method is None or r.method == method.upper())
                and (path is None or r.path == path)]

    @property
    def last_request(self):
        with self._lock:
            return self._requests[-1] if self._requests else None

    @property
    def connects(self):
        """(host, port) of each CONNECT received, in order."""
        with self._lock:
            return list(self._connects)

    @property
    def tls_errors(self):
        """(host, error text) of each failed TLS handshake."""
        with self._lock:
            return list(self._tls_errors)

    @property
    def protocol_errors(self):
        with self._lock:
            return list(self._protocol_errors)

    def clear(self):
        """Forgets every record (routes stay)."""
        with self._lock:
            self._requests.clear()
            self._connects.clear()
            self._tls_errors.clear()
            self._protocol_errors.clear()

    def wait_for_requests(self, count, timeout=5.0):
        """Waits until `count` requests are recorded; returns them."""
        return self._wait_for(self.requests, count, timeout, "requests")

    def wait_for_tls_errors(self, count, timeout=5.0):
        """Waits until `count` failed handshakes are recorded; returns them.
        The connection's thread records a failure after the client has seen
        it, so a client that has ended may be ahead of the record."""
        return self._wait_for(lambda: self.tls_errors, count, timeout, "failed TLS handshakes")

    def _wait_for(self, records, count, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            got = records()
            if len(got) >= count:
                return got
            time.sleep(0.01)
        raise AssertionError(f"expected {count} {what} within {timeout}s, got "
                             f"{len(records())}: {self.describe()}")

    def assert_no_requests(self, msg=None):
        """Fails when any request or tunnel reached the stand-in."""
        reqs, tunnels = self.requests(), self.connects
        if reqs or tunnels:
            raise AssertionError((msg + ": " if msg else "") +
                                 "expected no request, got " + self.describe())

    def describe(self):
        """Short text of what was received, for failure messages."""
        lines = [str(r) for r in self.requests()]
        lines += [f"CONNECT {h}:{p}" for h, p in self.connects]
        return "\n  " + "\n  ".join(lines) if lines else "(nothing)"

    # -- serving ------------------------------------------------------------

    def _accept_loop(self):
        while not self._stop.is_set():
            try:
                sock, _ = self._listener.accept()
            except OSError:
                return
            if self._nodelay:
                sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            t = threading.Thread(target=self._serve, args=(sock,), name="standin-conn", daemon=True)
            with self._lock:
                self._live.add(sock)
                self._threads = [x for x in self._threads if x.is_alive()]
                self._threads.append(t)
            t.start()

    def _serve(self, sock):
        cid = next(self._ids)
        # Wrapping in TLS detaches `sock`; every socket made on the way is
        # closed here, so a fault that ends the exchange really closes it.
        opened = [sock]
        try:
            tls = None
            if _peek(sock) == _TLS_HANDSHAKE:  # a client pointed straight at us
                tls = self._wrap_tls(sock, "127.0.0.1", opened)
                if tls is None:
                    return
            current = tls or sock
            self._http_loop(current, Reader(current), cid, tls, opened)
        except (PeerClosed, OSError):
            pass
        except ProtocolError as e:
            with self._lock:
                self._protocol_errors.append(str(e))
            try:
                opened[-1].sendall(Response(status=400, body=str(e)).serialize(close=True))
            except OSError:
                pass
        finally:
            with self._lock:
                self._live.difference_update(opened)
            for s in reversed(opened):
                try:
                    s.close()
                except OSError:
                    pass

    def _wrap_tls(self, sock, host, opened):
        """TLS server side over `sock` with the leaf of `host` (or of the SNI
        name), appended to `opened`; None when the handshake fails."""
        ctx = self._context_for(host)
        try:
            tls = ctx.wrap_socket(sock, server_side=True)
        except (ssl.SSLError, OSError) as e:
            with self._lock:
                self._tls_errors.append((host, str(e)))
            return None
        opened.append(tls)
        with self._lock:
            self._live.add(tls)
        return tls

    def _context_for(self, host):
        with self._lock:
            rogue = self._rogue_ca if any(m(host) for m in self._untrusted) else None
        return (rogue or self.ca).server_context(host)

    def _http_loop(self, sock, reader, cid, tls, opened, tunnel=None):
        while True:
            head = http1.read_head(reader)
            if head is None:
                return
            method, target, version, headers = head
            if method == "CONNECT":
                if tunnel is not None or tls is not None:
                    raise ProtocolError("CONNECT inside a tunnel")
                host, port = http1.split_host(target, 443)
                with self._lock:
                    self._connects.append((host, port))
                probe = http1.Request(time=time.time(), scheme="", host=host, port=port,
                                      method="CONNECT", target=target, raw_path=target,
                                      path=target, raw_query="", query=[], headers=headers,
                                      body=b"", version=version, connection_id=cid)
                route, answer = self.routes.lookup(probe)
                if route is not None:
                    self._answer(sock, probe, answer, keep=False)
                    return
                sock.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
                if reader.buf:
                    raise ProtocolError("client sent data before the tunnel was open")
                tunnel = (host, port)
                if _peek(sock) == _TLS_HANDSHAKE:
                    tls = self._wrap_tls(sock, host, opened)
                    if tls is None:
                        return
                    sock, reader = tls, Reader(tls)
                continue
            request = self._make_request(method, target, version, headers, cid, tls, tunnel)
            if (header_of(headers, "Expect") or "").lower() == "100-continue" and version == "HTTP/1.1":
                sock.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
            request.body = http1.read_body(reader, headers)
            with self._lock:
                self._requests.append(request)
            route, answer = self.routes.lookup(request)
            if route is None:
                answer = Response(status=404, body={
                    "error_code": "STANDIN.404",
                    "error_msg": f"no route for {request.method} {request.url}"})
            if not self._answer(sock, request, answer, keep=_keep_alive(version, headers)):
                return

    def _answer(self, sock, request, answer, keep):
        channel = _Channel(sock, self._stop, request.method)
        if isinstance(answer, Fault):
            return answer.serve(channel, request) and keep
        return channel.answer(answer, close=not keep)

    def _make_request(self, method, target, version, headers, cid, tls, tunnel):
        scheme = "https" if tls is not None else "http"
        if target.startswith(("http://", "https://")):
            parts = urllib.parse.urlsplit(target)
            scheme = parts.scheme
            host = parts.hostname or ""
            port = parts.port or (443 if scheme == "https" else 80)
            target = (parts.path or "/") + (f"?{parts.query}" if parts.query else "")
        elif tunnel is not None:
            host, port = tunnel
        else:
            default = 443 if tls is not None else 80
            host, port = http1.split_host(header_of(headers, "Host") or "", default)
        raw_path, path, raw_query, pairs = http1.split_target(target)
        return http1.Request(
            time=time.time(), scheme=scheme, host=host, port=port, method=method,
            target=target, raw_path=raw_path, path=path, raw_query=raw_query, query=pairs,
            headers=headers, body=b"", version=version, connection_id=cid,
            tls_version=tls.version() if tls is not None else None,
            sni=getattr(tls, "orvex_sni", None) if tls is not None else None)


def _peek(sock):
    """First byte the client sends, left in the socket for the next reader."""
    data = sock.recv(1, socket.MSG_PEEK)
    if not data:
        raise PeerClosed()
    return data
