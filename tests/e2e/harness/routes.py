"""Route table of the stand-in: (host, method, path) -> answer."""

import fnmatch
import re
import threading

from .http1 import Response, as_response


def _host_matcher(host):
    if host is None:
        return lambda h: True
    if isinstance(host, re.Pattern):
        return lambda h: host.fullmatch(h) is not None
    want = host.lower()
    if any(c in want for c in "*?["):
        return lambda h: fnmatch.fnmatchcase(h.lower(), want)
    return lambda h: h.lower() == want


def _path_matcher(path):
    if path is None:
        return lambda p: True
    if isinstance(path, re.Pattern):
        return lambda p: path.fullmatch(p) is not None
    return lambda p: p == path


class Route:
    """One entry. `hits` lists the requests it answered, in order."""

    def __init__(self, method, path, answers, host=None):
        self.method = None if method in (None, "*") else method.upper()
        self.path, self.host = path, host
        self._match_host = _host_matcher(host)
        self._match_path = _path_matcher(path)
        self._answers = list(answers)
        self.hits = []

    def matches(self, request):
        if self.method is None:
            if request.method == "CONNECT":
                return False
        elif self.method != request.method:
            return False
        if not self._match_host(request.host):
            return False
        return request.method == "CONNECT" or self._match_path(request.path)

    def take(self, request):
        """Records the hit and returns the answer due: the next of a sequence
        (the last one repeats); a handler is returned uncalled."""
        n = len(self.hits)
        self.hits.append(request)
        return self._answers[min(n, len(self._answers) - 1)]

    def __repr__(self):
        return f"Route({self.method or '*'} {self.host or '*'} {self.path or '*'})"


class RouteTable:
    """Thread-safe; the newest matching route wins, so a test can override
    what its class registered."""

    def __init__(self):
        self._lock = threading.Lock()
        self._routes = []

    def add(self, route):
        with self._lock:
            self._routes.append(route)
        return route

    def mark(self):
        with self._lock:
            return len(self._routes)

    def drop_since(self, mark):
        with self._lock:
            del self._routes[mark:]

    def lookup(self, request):
        """Finds the route and takes its answer; (None, None) when none matches.
        Handlers run outside the lock so a slow one stalls only its own request."""
        with self._lock:
            for route in reversed(self._routes):
                if route.matches(request):
                    answer = route.take(request)
                    break
            else:
                return None, None
        if callable(answer) and not isinstance(answer, Response):
            answer = answer(request)
        return route, as_response(answer)
