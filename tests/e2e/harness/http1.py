"""HTTP/1.1 wire format for the stand-in: request parsing and response writing."""

import dataclasses
import email.utils
import json as jsonlib
import urllib.parse

MAX_LINE = 64 * 1024
MAX_HEADERS = 200

REASONS = {
    100: "Continue", 200: "OK", 201: "Created", 202: "Accepted", 204: "No Content",
    206: "Partial Content", 301: "Moved Permanently", 302: "Found", 304: "Not Modified",
    307: "Temporary Redirect", 400: "Bad Request", 401: "Unauthorized", 403: "Forbidden",
    404: "Not Found", 405: "Method Not Allowed", 408: "Request Timeout", 409: "Conflict",
    412: "Precondition Failed", 413: "Payload Too Large", 417: "Expectation Failed",
    429: "Too Many Requests", 500: "Internal Server Error", 502: "Bad Gateway",
    503: "Service Unavailable", 504: "Gateway Timeout",
}


class ProtocolError(Exception):
    """The peer sent something that is not HTTP/1.1; the connection is dropped."""


class PeerClosed(Exception):
    """The peer closed the connection (cleanly, between requests or not)."""


class Reader:
    """Buffered reads from a socket (plain or TLS)."""

    def __init__(self, sock):
        self.sock = sock
        self.buf = b""

    def _fill(self):
        data = self.sock.recv(65536)
        if not data:
            raise PeerClosed()
        self.buf += data

    def peek(self, n):
        while len(self.buf) < n:
            self._fill()
        return self.buf[:n]

    def line(self):
        """One line without its CRLF (a bare LF is accepted too)."""
        while True:
            i = self.buf.find(b"\n")
            if i >= 0:
                line, self.buf = self.buf[:i], self.buf[i + 1:]
                return line[:-1] if line.endswith(b"\r") else line
            if len(self.buf) > MAX_LINE:
                raise ProtocolError("line too long")
            self._fill()

    def exact(self, n):
        while len(self.buf) < n:
            self._fill()
        data, self.buf = self.buf[:n], self.buf[n:]
        return data


@dataclasses.dataclass
class Request:
    """One request as the stand-in saw it.

    `host`/`port` are where the client meant to go (the CONNECT target, the
    absolute URI, or the Host header); `raw_path` is the path as sent,
    `path` its percent-decoded form; `query` keeps pairs in order, blanks
    included; `headers` keeps order and the client's spelling.
    """
    time: float
    scheme: str
    host: str
    port: int
    method: str
    target: str
    raw_path: str
    path: str
    raw_query: str
    query: list
    headers: list
    body: bytes
    version: str = "HTTP/1.1"
    connection_id: int = 0
    tls_version: str = None
    sni: str = None

    def header(self, name, default=None):
        """First value of header `name` (case-insensitive), or `default`."""
        lname = name.lower()
        for k, v in self.headers:
            if k.lower() == lname:
                return v
        return default

    def header_values(self, name):
        lname = name.lower()
        return [v for k, v in self.headers if k.lower() == lname]

    def query_dict(self):
        """Query as a dict of name -> list of values."""
        out = {}
        for k, v in self.query:
            out.setdefault(k, []).append(v)
        return out

    def text(self):
        return self.body.decode("utf-8")

    def json(self):
        return jsonlib.loads(self.body)

    def form(self):
        return urllib.parse.parse_qsl(self.body.decode("utf-8"), keep_blank_values=True)

    @property
    def url(self):
        default = 443 if self.scheme == "https" else 80
        port = "" if self.port == default else f":{self.port}"
        query = f"?{self.raw_query}" if self.raw_query else ""
        host = f"[{self.host}]" if ":" in self.host else self.host
        return f"{self.scheme}://{host}{port}{self.raw_path}{query}"

    def __str__(self):
        return f"{self.method} {self.url}"


@dataclasses.dataclass
class Response:
    """A canned answer. `body` may be bytes, text, or a dict/list sent as JSON.

    `headers` is a list of (name, value) pairs or a dict; Content-Length and
    Date are added unless given. `chunked` sends the body in chunks of
    `chunk_size` with Transfer-Encoding: chunked.
    """
    status: int = 200
    headers: object = ()
    body: object = b""
    reason: str = None
    chunked: bool = False
    chunk_size: int = 7

    def header_list(self):
        items = self.headers.items() if isinstance(self.headers, dict) else self.headers
        return [(str(k), str(v)) for k, v in items]

    def body_bytes(self):
        if isinstance(self.body, (dict, list)):
            return jsonlib.dumps(self.body).encode("utf-8")
        if isinstance(self.body, str):
            return self.body.encode("utf-8")
        return bytes(self.body)

    def serialize(self, head_only=False, close=False):
        """The whole answer as bytes: status line, headers, body."""
        body = self.body_bytes()
        headers = self.header_list()
        names = {k.lower() for k, _ in headers}
        if isinstance(self.body, (dict, list)) and "content-type" not in names:
            headers.append(("Content-Type", "application/json"))
        if "date" not in names:
            headers.append(("Date", email.utils.formatdate(usegmt=True)))
        if self.chunked:
            headers.append(("Transfer-Encoding", "chunked"))
        elif "content-length" not in names and self.status not in (204, 304) and self.status >= 200:
            headers.append(("Content-Length", str(len(body))))
        if close and "connection" not in names:
            headers.append(("Connection", "close"))
        reason = self.reason if self.reason is not None else REASONS.get(self.status, "Status")
        out = [f"HTTP/1.1 {self.status} {reason}\r\n".encode("latin-1")]
        out += [f"{k}: {v}\r\n".encode("latin-1") for k, v in headers]
        out.append(b"\r\n")
        if not head_only:
            if self.chunked:
                for i in range(0, len(body), max(1, self.chunk_size)):
                    part = body[i:i + self.chunk_size]
                    out.append(b"%x\r\n%s\r\n" % (len(part), part))
                out.append(b"0\r\n\r\n")
            else:
                out.append(body)
        return b"".join(out)


def json_response(obj, status=200, headers=()):
    return Response(status=status, headers=headers, body=obj)


def as_response(value):
    """Coerces what a route handler returned: a Response or fault passes as is,
    a dict/list becomes a 200 JSON answer, text or bytes a 200 plain answer,
    a (status, body) pair that status."""
    if isinstance(value, tuple) and len(value) == 2 and isinstance(value[0], int):
        return Response(status=value[0], body=value[1])
    if isinstance(value, (dict, list)):
        return Response(body=value)
    if isinstance(value, (str, bytes, bytearray)):
        return Response(body=value, headers=[("Content-Type", "text/plain; charset=utf-8")])
    return value


def read_head(reader):
    """Reads a request line and headers; returns (method, target, version, headers)
    or None when the peer closed cleanly before sending anything."""
    try:
        line = reader.line()
        while line == b"":  # tolerate stray CRLF between requests
            line = reader.line()
    except PeerClosed:
        return None
    parts = line.decode("latin-1").split(" ")
    if len(parts) != 3 or not parts[2].startswith("HTTP/1."):
        raise ProtocolError(f"bad request line {line!r}")
    method, target, version = parts
    headers = []
    while True:
        h = reader.line()
        if h == b"":
            break
        if len(headers) >= MAX_HEADERS:
            raise ProtocolError("too many headers")
        name, sep, value = h.decode("latin-1").partition(":")
        if not sep or not name or name != name.strip():
            raise ProtocolError(f"bad header line {h!r}")
        headers.append((name, value.strip(" \t")))
    return method, target, version, headers


def header_of(headers, name):
    lname = name.lower()
    for k, v in headers:
        if k.lower() == lname:
            return v
    return None


def read_body(reader, headers):
    """Reads the body that the headers announce (chunked or Content-Length)."""
    te = header_of(headers, "Transfer-Encoding")
    if te is not None and te.lower().split(",")[-1].strip() == "chunked":
        chunks = []
        while True:
            size_line = reader.line().split(b";", 1)[0].strip()
            try:
                size = int(size_line, 16)
            except ValueError:
                raise ProtocolError(f"bad chunk size {size_line!r}")
            if size == 0:
                while reader.line() != b"":  # trailers
                    pass
                return b"".join(chunks)
            chunks.append(reader.exact(size))
            if reader.line() != b"":
                raise ProtocolError("chunk not followed by CRLF")
    length = header_of(headers, "Content-Length")
    if length is None:
        return b""
    try:
        n = int(length)
    except ValueError:
        raise ProtocolError(f"bad Content-Length {length!r}")
    return reader.exact(n)


def split_target(target):
    """Splits an origin-form target into (raw_path, decoded_path, raw_query, pairs)."""
    raw_path, _, raw_query = target.partition("?")
    pairs = urllib.parse.parse_qsl(raw_query, keep_blank_values=True)
    return raw_path, urllib.parse.unquote(raw_path), raw_query, pairs


def split_host(hostport, default_port):
    """'host:port', '[v6]:port' or 'host' -> (host, port)."""
    if hostport.startswith("["):
        host, _, rest = hostport[1:].partition("]")
        return host, int(rest[1:]) if rest.startswith(":") else default_port
    host, sep, port = hostport.rpartition(":")
    if sep and port.isdigit():
        return host, int(port)
    return hostport, default_port
