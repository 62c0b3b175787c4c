"""moto's server for the tests that sign V2 against it (`Moto(v2=True)`).

moto guesses the service of a signed request as if it were signed V4: it
splits the Authorization header's credential on "/" and, when that gives
five parts, takes the fourth for the service. A V2 header ("AWS ak:sig")
whose Base64 signature holds exactly four "/" splits the same way, names no
service, and gets a bare 500: about one V2 request in 1,400. Here a header
that is not V4 is never read as a credential scope, so every V2 request goes
to S3, as moto sends the V2 requests with any other number of "/".

Run as `python moto_v2_server.py <moto.server arguments>`.
"""
import sys

from moto import server
from moto.moto_server.werkzeug_app import DomainDispatcherApplication

_infer = DomainDispatcherApplication.infer_service_region_host


def _infer_v4_only(self, environ, path):
    auth = environ.get("HTTP_AUTHORIZATION")
    if auth and not auth.startswith("AWS4-"):
        return None  # moto's own answer to a header it cannot read: its default service, S3
    return _infer(self, environ, path)


DomainDispatcherApplication.infer_service_region_host = _infer_v4_only

if __name__ == "__main__":
    server.main(sys.argv[1:])
