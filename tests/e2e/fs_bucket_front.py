"""A loopback front of moto's S3 server that turns chosen buckets into
file-system buckets, which moto has not: their bucket head tells the file
interface, the rename requests (POST ?rename&name=) move one object or a
whole folder, a key that names a folder heads as one, a folder that still
holds objects cannot be deleted, and a rename into a missing folder is
refused. Every other request goes on to moto unchanged. Each request is
recorded, so a test can tell which calls the tool made.

Faults are injected through three hooks: each of `faults` is called with the
request (`Sent`) and its headers before it is forwarded and may refuse it by
returning (status, code, message), answer it unforwarded with an `Answer`,
or with a `Cut` of blanks (a head sent before the work was done, then a
closed connection); each of `rewrites` is called with the
request and moto's answer (status, headers, body) and may return another
answer; each of `cuts` is called the same way after them and may return a
`Cut`, which sends the answer's head whole and its body cut short."""
import http.client
import http.server
import sys
import threading
import urllib.parse

NOT_FOUND = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>{code}</Code><Message>{message}</Message>"
             "<RequestId>front</RequestId></Error>")
FOLDER_MODE = "16877"  # a folder, rwxr-xr-x


class Cut:
    """An answer whose connection closes after `after` bytes of its body,
    its head announcing `announced` bytes (the whole body when None), or
    with `chunked` one chunk of the whole body's size instead."""

    def __init__(self, after, announced=None, chunked=False):
        self.after, self.announced, self.chunked = after, announced, chunked


class Answer:
    """What a fault sends instead of forwarding the request."""

    def __init__(self, status, body, headers=()):
        self.status, self.body, self.headers = status, body, list(headers)


class Sent:
    def __init__(self, method, bucket, key, query, body=b""):
        self.method, self.bucket, self.key, self.query, self.body = method, bucket, key, query, body

    def __repr__(self):
        return f"{self.method} {self.bucket}/{self.key} {self.query}"


class FsFront:
    """Serves on 127.0.0.1 until stop(); `s3` is a boto3 client of moto."""

    def __init__(self, moto_url, s3):
        self.moto = urllib.parse.urlsplit(moto_url)
        self.s3 = s3
        self.fs_buckets = set()
        self.locations = {}  # bucket -> the location its ?location answers
        self.no_folder_listings = set()  # buckets whose listings by folder are refused
        self.no_copies = set()  # buckets that refuse every copy into them (405)
        self.faults = []
        self.rewrites = []
        self.cuts = []
        self.sent = []
        self.lock = threading.Lock()
        front = self

        class Handler(_Handler):
            owner = front

        self.busy = 0  # requests being answered
        self.idle = threading.Condition(self.lock)
        self.server = _Server(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()

    def wait_idle(self, timeout=60):
        """Until no request is being answered (one a client left still goes
        on to moto); False when that takes longer than `timeout`."""
        with self.idle:
            return self.idle.wait_for(lambda: self.busy == 0, timeout)

    def requests(self, method=None, bucket=None, param=None):
        with self.lock:
            return [s for s in self.sent if (method is None or s.method == method) and
                    (bucket is None or s.bucket == bucket) and (param is None or param in s.query)]

    def clear(self):
        with self.lock:
            self.sent.clear()

    # What a file-system bucket does itself.

    def keys_under(self, bucket, prefix):
        out = []
        for page in self.s3.get_paginator("list_objects").paginate(Bucket=bucket, Prefix=prefix):
            out.extend(c["Key"] for c in page.get("Contents", []))
        return out

    def exists(self, bucket, key):
        return key in self.keys_under(bucket, key)

    def move(self, bucket, key, new_key):
        self.s3.copy_object(Bucket=bucket, Key=new_key, CopySource={"Bucket": bucket, "Key": key})
        self.s3.delete_object(Bucket=bucket, Key=key)

    def rename(self, bucket, key, new_key):
        if key.endswith("/"):
            keys = self.keys_under(bucket, key)
            if not keys:
                return 404, "NoSuchKey", "The source folder does not exist"
            for k in keys:
                self.move(bucket, k, new_key + k[len(key):])
            return 200, None, None
        if not self.exists(bucket, key):
            return 404, "NoSuchKey", "The source file does not exist"
        parent = new_key[:new_key.rfind("/") + 1]
        if parent and not self.keys_under(bucket, parent):
            return 404, "NoSuchKey", "The parent folder of the new name does not exist"
        self.move(bucket, key, new_key)
        return 200, None, None


class _Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A client that went away mid-answer (a run killed or interrupted)
        # is no fault of the front.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    owner = None

    def log_message(self, *args):
        pass

    def do_GET(self):
        front = self.owner
        with front.idle:
            front.busy += 1
        try:
            self.handle_one()
        finally:
            with front.idle:
                front.busy -= 1
                front.idle.notify_all()

    do_HEAD = do_PUT = do_POST = do_DELETE = do_GET

    def body(self):
        if (self.headers.get("Transfer-Encoding") or "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0], 16)
                if size == 0:
                    self.rfile.readline()
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n else b""

    def handle_one(self):
        front = self.owner
        parts = urllib.parse.urlsplit(self.path)
        path = urllib.parse.unquote(parts.path)
        bucket, _, key = path.lstrip("/").partition("/")
        query = dict(urllib.parse.parse_qsl(parts.query, keep_blank_values=True))
        body = self.body()
        sent = Sent(self.command, bucket, key, query, body)
        with front.lock:
            front.sent.append(sent)
            faults, rewrites, cuts = list(front.faults), list(front.rewrites), list(front.cuts)
        for fault in faults:
            refused = fault(sent, self.headers)
            if isinstance(refused, Answer):
                return self.answer(refused.status, refused.headers, refused.body)
            if isinstance(refused, Cut):
                return self.answer_cut(200, [], b" " * (refused.announced or refused.after), refused)
            if refused:
                return self.refuse(*refused)
        if bucket in front.locations and not key and self.command == "GET" and "location" in query:
            xml = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                   f"<LocationConstraint>{front.locations[bucket]}</LocationConstraint>")
            return self.answer(200, {"Content-Type": "application/xml"}, xml.encode())
        if bucket in front.no_folder_listings and not key and self.command == "GET" and "delimiter" in query:
            return self.refuse(403, "AccessDenied", "No listing by folder")
        if bucket in front.no_copies and self.command == "PUT" and self.headers.get("x-amz-copy-source"):
            return self.refuse(405, "MethodNotAllowed", "No copies here")
        if bucket in front.fs_buckets:
            if self.command == "POST" and "rename" in query:
                status, code, message = front.rename(bucket, key, query.get("name", ""))
                if status != 200:
                    return self.refuse(status, code, message)
                return self.answer(200, {"x-amz-request-id": "rename-1"}, b"")
            if self.command == "DELETE" and key.endswith("/") and any(k != key for k in front.keys_under(bucket, key)):
                return self.refuse(409, "DirectoryNotEmpty", "The folder is not empty")
            if self.command == "HEAD" and key and not key.endswith("/") and not front.exists(bucket, key) \
                    and front.keys_under(bucket, key + "/"):
                return self.answer(200, {"x-amz-mode": FOLDER_MODE, "Content-Length": "0"}, b"")
        status, headers, data = self.forward(body)
        for rewrite in rewrites:
            changed = rewrite(sent, status, headers, data)
            if changed:
                status, headers, data = changed
        if bucket in front.fs_buckets and not key and self.command == "HEAD":
            headers.append(("x-amz-fs-file-interface", "Enabled"))
        for cut in cuts:
            how = cut(sent, status, headers, data)
            if how:
                return self.answer_cut(status, headers, data, how)
        self.answer(status, headers, data)

    def answer_cut(self, status, headers, data, how):
        self.close_connection = True
        self.send_response(status)
        for k, v in headers.items() if isinstance(headers, dict) else headers:
            if k.lower() != "content-length":
                self.send_header(k, v)
        if how.chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(len(data) if how.announced is None else how.announced))
        self.send_header("Connection", "close")
        self.end_headers()
        if how.chunked:
            self.wfile.write(b"%x\r\n" % len(data))
        self.wfile.write(data[:how.after])
        self.wfile.flush()

    def forward(self, body):
        moto = self.owner.moto
        conn = http.client.HTTPConnection(moto.hostname, moto.port, timeout=30)
        try:
            headers = {k: v for k, v in self.headers.items() if k.lower() not in ("transfer-encoding", "expect")}
            headers["Content-Length"] = str(len(body))
            conn.request(self.command, self.path, body=body, headers=headers)
            reply = conn.getresponse()
            data = reply.read()
            kept = [(k, v) for k, v in reply.getheaders() if k.lower() not in ("transfer-encoding", "connection", "date", "server")]
            return reply.status, kept, data
        finally:
            conn.close()

    def refuse(self, status, code, message):
        xml = NOT_FOUND.format(code=code, message=message).encode()
        self.answer(status, {"Content-Type": "application/xml", "x-amz-request-id": "front"}, xml)

    def answer(self, status, headers, data):
        self.send_response(status)
        items = headers.items() if isinstance(headers, dict) else headers
        has_length = False
        for k, v in items:
            if k.lower() == "content-length":
                has_length = True
                if self.command != "HEAD":
                    v = str(len(data))
            self.send_header(k, v)
        if not has_length:
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD" and data:
            self.wfile.write(data)

