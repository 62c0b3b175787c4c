"""Server-side check of the storage client's V2 and native signatures,
written from their algorithm with hmac and hashlib only: the string to sign
is rebuilt from the request as it arrived."""

import base64
import hashlib
import hmac
import re
import urllib.parse

SUB_RESOURCES = set("""acl backtosource metadata policy torrent logging location storageinfo quota storageclass
storagepolicy requestpayment versions versioning versionid uploads uploadid partnumber website notification lifecycle
deletebucket delete cors restore encryption tagging append modify position replication response-content-type
response-content-language response-expires response-cache-control response-content-disposition
response-content-encoding x-image-process x-oss-process x-image-save-bucket x-image-save-object ignore-sign-in-query
name rename customdomain mirrorbacktosource x-vlt-accesslabel object-lock retention x-vlt-security-token truncate
length inventory directcoldaccess attname cdnnotifyconfiguration publicaccessblock bucketstatus policystatus
vltcompresspolicy dispolicy""".split())


def string_to_sign(request, native, bucket_in_host=""):
    prefix = "x-vlt-" if native else "x-amz-"
    lines = {"content-md5": [], "content-type": [], "date": []}
    for name, value in request.headers:
        lname = name.strip().lower()
        if lname in lines or lname.startswith(prefix):
            lines.setdefault(lname, []).append(value)
    if prefix + "date" in lines:
        lines["date"] = []
    out = []
    for name in sorted(lines):
        values = lines[name]
        if name in ("content-md5", "content-type", "date"):
            out.append(",".join(values))
        else:
            if name.startswith(prefix + "meta-"):
                values = [v.strip() for v in values]
            out.append(name + ":" + ",".join(values))
    subs = []
    for pair in request.raw_query.split("&") if request.raw_query else []:
        name, _, value = pair.partition("=")
        name = urllib.parse.unquote_plus(name)
        if name.lower() in SUB_RESOURCES or name.lower().startswith(prefix):
            subs.append((name, urllib.parse.unquote_plus(value)))
    # Virtual-host addressing names the bucket in the host, the resource in the path.
    resource = f"/{bucket_in_host}{request.raw_path}" if bucket_in_host else request.raw_path
    for i, (name, value) in enumerate(sorted(subs)):
        resource += ("?" if i == 0 else "&") + urllib.parse.quote_plus(name) + ("=" + value if value else "")
    return request.method + "\n" + "\n".join(out) + "\n" + resource


def check_v2(request, access_key, secret_key, native=False, bucket_in_host=""):
    """Problems found with the signature of `request` (a harness Request);
    empty when it verifies."""
    label = "VLT" if native else "AWS"
    auth = request.header("Authorization") or ""
    m = re.fullmatch(rf"{label} ([^:]+):([A-Za-z0-9+/=]+)", auth)
    if not m:
        return [f"Authorization not in the {label} form: {auth!r}"]
    problems = []
    if m.group(1) != access_key:
        problems.append(f"access key {m.group(1)!r}")
    text = string_to_sign(request, native, bucket_in_host)
    want = base64.b64encode(hmac.new(secret_key.encode(), text.encode(), hashlib.sha1).digest()).decode()
    if m.group(2) != want:
        problems.append(f"signature mismatch over {text!r}")
    return problems
