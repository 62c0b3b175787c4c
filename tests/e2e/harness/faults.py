"""Misbehaving answers a route can give instead of a normal response.

Each fault gets a channel with `send(bytes)`, `answer(response)` and
`wait(seconds)` (returns early, False, when the stand-in stops) and returns
True when the connection may carry further requests.
"""

import dataclasses

from .http1 import Response, as_response


class Fault:
    keep_alive = False

    def serve(self, channel, request):
        raise NotImplementedError


@dataclasses.dataclass
class Hang(Fault):
    """Reads the request, answers nothing for `seconds`, then closes."""
    seconds: float = 30.0

    def serve(self, channel, request):
        channel.wait(self.seconds)
        return False


@dataclasses.dataclass
class Delay(Fault):
    """Answers `response` normally, after `seconds`."""
    seconds: float
    response: object = dataclasses.field(default_factory=Response)

    def serve(self, channel, request):
        if not channel.wait(self.seconds):
            return False
        return channel.answer(as_response(self.response))


@dataclasses.dataclass
class CloseMidBody(Fault):
    """Sends the status line, headers announcing the full body, and only
    `after` bytes of it (half by default), then closes."""
    response: object = dataclasses.field(default_factory=lambda: Response(body=b"x" * 1024))
    after: int = None

    def serve(self, channel, request):
        resp = as_response(self.response)
        body = resp.body_bytes()
        cut = len(body) // 2 if self.after is None else self.after
        wire = resp.serialize(head_only=request.method == "HEAD")
        head_len = len(wire) - len(body) if not resp.chunked else wire.index(b"\r\n\r\n") + 4
        channel.send(wire[:head_len + cut])
        return False


@dataclasses.dataclass
class Garbage(Fault):
    """Sends bytes that are not an HTTP answer, then closes."""
    data: bytes = b"\x00\x17\xfeTHIS IS NOT HTTP\r\n\x80\x81\r\n\r\n"

    def serve(self, channel, request):
        channel.send(self.data)
        return False


@dataclasses.dataclass
class Drop(Fault):
    """Closes the connection at once without answering."""

    def serve(self, channel, request):
        return False
