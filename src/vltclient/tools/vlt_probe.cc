// Test tool of the storage client's end-to-end tests: runs one operation
// against a real server and prints what it got as JSON.
//
//   vlt_probe --endpoint=URL --ak=AK --sk=SK [--sig=v2|v4|VLT] [--token=T]
//             [--path-style] [--retries=N] [--timeout=S] [--log=FILE] [--meta=k=v]...
//             [--ca=PEM] [--proxy=URL] [--proxy-env] [--qvm=URL] COMMAND ARGS...
//
// --timeout sets the connect, socket and header time-outs (30 s): long
// enough for a gateway that takes seconds over a request on a loaded machine.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "vltclient/client.h"
#include "vltclient/log.h"
#include "tools/vlt_probe_bucket.h"

using namespace orvex::vltclient;
using nlohmann::json;

namespace {

// The command line in parsed form. Numbers are kept as given; a negative retry count means that
// the option is not passed to the client at all.
struct Flags {
  std::string endpoint, ak, sk, token, sig = "v2", log, ca, proxy, qvm;
  bool proxyFromEnv = false;
  bool pathStyle = false;
  int retries = -1;
  int timeout = 30;
  std::map<std::string, std::string> meta;
  std::vector<std::string> args;
};

// Flags may stand before, between or after the command's arguments, since whatever matches no flag
// goes to `args` in order. A misspelled flag therefore turns into an argument, or into the command
// if it comes first.
Flags parse(int argc, char** argv) {
  Flags f;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Returns the text after "name=", or null when the argument is a different flag. "--ak=" gives
    // an empty string, which still counts as a match. The pointer leads into argv, so it outlives
    // the loop's copy.
    auto value = [&](const char* name) -> const char* {
      // Including the "=" in the prefix keeps "--proxy=" from matching "--proxy-env".
      std::string p = std::string(name) + "=";
      return a.starts_with(p) ? argv[i] + p.size() : nullptr;
    };
    if (auto v = value("--endpoint")) f.endpoint = v;
    else if (auto v = value("--ak")) f.ak = v;
    else if (auto v = value("--sk")) f.sk = v;
    else if (auto v = value("--token")) f.token = v;
    else if (auto v = value("--sig")) f.sig = v;
    else if (auto v = value("--log")) f.log = v;
    else if (auto v = value("--retries")) f.retries = std::atoi(v);
    else if (auto v = value("--timeout")) f.timeout = std::atoi(v);
    else if (auto v = value("--ca")) f.ca = v;
    else if (auto v = value("--proxy")) f.proxy = v;
    else if (auto v = value("--qvm")) f.qvm = v;
    else if (a == "--proxy-env") f.proxyFromEnv = true;
    else if (a == "--path-style") f.pathStyle = true;
    else if (auto v = value("--meta")) {
      std::string kv = v;
      auto eq = kv.find('=');
      // Splits at the first "=", so "k=v=w" stores "v=w" under k, and a bare "k" stores an empty
      // value. A repeated key keeps its last value.
      f.meta[kv.substr(0, eq)] = eq == std::string::npos ? "" : kv.substr(eq + 1);
    } else f.args.push_back(a);
  }
  return f;
}

using probe::errorJson;

// Lets each command leave with one line: on failure `out` becomes the error's JSON and the caller
// returns it, and on success `out` is left alone.
template <class T>
bool failed(const Result<T>& r, json& out) {
  if (r) return false;
  out = errorJson(r.error());
  return true;
}

// Runs the command named by the first argument and returns its result as one JSON object. Each
// branch fills an input from the positional arguments, makes its calls and returns, so the
// branches share nothing but `out`.
json run(VltClient& c, const Flags& f) {
  const auto& a = f.args;
  // A missing argument reads as an empty string, which lets trailing ones, such as the range of
  // "get", be left off.
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
  const std::string cmd = arg(0);
  json out = json::object();
  if (cmd == "put" || cmd == "puttext") {
    PutObjectInput in;
    in.Bucket = arg(1);
    in.Key = arg(2);
    in.Metadata = f.meta;
    if (cmd == "put") {
      auto file = FileReader::Open(arg(3));
      if (!file) return errorJson(file.error());
      // The length has to be read before the next line moves the reader into the body.
      in.ContentLength = *(*file)->Length();
      in.Body = std::move(*file);
    } else {
      in.Body = std::make_shared<StringReader>(arg(3));
    }
    auto r = c.PutObject(&in);
    if (failed(r, out)) return out;
    // The content type is taken from the input, not the reply: the client gets the input by
    // pointer, so this shows what it holds after the call.
    return {{"etag", r->ETag}, {"url", r->ObjectUrl}, {"contentType", in.ContentType}};
  }
  if (cmd == "get") {
    GetObjectInput in;
    in.Bucket = arg(1);
    in.Key = arg(2);
    in.Range = arg(4);
    auto r = c.GetObject(&in);
    if (failed(r, out)) return out;
    // Opened only after the request has succeeded, so a refused download does not truncate a file
    // that is already there.
    std::ofstream file(arg(3), std::ios::binary);
    char buf[65536];
    int64_t total = 0;
    for (;;) {
      auto n = r->Body->Read(buf, sizeof buf);
      if (!n) return errorJson(n.error());
      // A read of zero bytes marks the end of the body; errors were handled on the line before.
      if (*n == 0) break;
      file.write(buf, static_cast<std::streamsize>(*n));
      total += static_cast<int64_t>(*n);
    }
    r->Body->Close();
    // Reports the bytes actually read beside the length the reply stated, so that a test can
    // compare the two.
    return {{"etag", r->ETag}, {"read", total}, {"length", r->ContentLength}};
  }
  if (cmd == "head") {
    GetObjectMetadataInput in;
    in.Bucket = arg(1);
    in.Key = arg(2);
    auto r = c.GetObjectMetadata(&in);
    if (failed(r, out)) return out;
    return {{"length", r->ContentLength}, {"etag", r->ETag}, {"contentType", r->HttpHeader.ContentType},
            {"metadata", r->Metadata}};
  }
  if (cmd == "list") {
    ListObjectsInput in;
    in.Bucket = arg(1);
    in.Prefix = arg(2);
    in.Delimiter = arg(3);
    in.Marker = arg(4);
    // Without a fifth argument after the command the limit is 0, the same value atoi gives for
    // text that is no number.
    in.MaxKeys = a.size() > 5 ? std::atoi(a[5].c_str()) : 0;
    // Asks the server to URL-encode the names in its listing, since XML cannot carry every
    // character a key may have.
    in.EncodingType = "url";
    auto r = c.ListObjects(&in);
    if (failed(r, out)) return out;
    json keys = json::array();
    for (const auto& k : r->Contents) keys.push_back(k.Key);
    return {{"keys", keys}, {"prefixes", r->CommonPrefixes}, {"truncated", r->IsTruncated},
            {"next", r->NextMarker}};
  }
  if (cmd == "versions") {
    ListVersionsInput in;
    in.Bucket = arg(1);
    in.Prefix = arg(2);
    auto r = c.ListVersions(&in);
    if (failed(r, out)) return out;
    json v = json::array();
    for (const auto& x : r->Versions) v.push_back({{"key", x.Key}, {"versionId", x.VersionId}});
    // Versions are listed in full, but delete markers only as a count.
    return {{"versions", v}, {"deleteMarkers", r->DeleteMarkers.size()}};
  }
  if (cmd == "del") {
    DeleteObjectInput in;
    in.Bucket = arg(1);
    in.Key = arg(2);
    auto r = c.DeleteObject(&in);
    if (failed(r, out)) return out;
    return {{"status", r->StatusCode}};
  }
  if (cmd == "dels") {
    DeleteObjectsInput in;
    in.Bucket = arg(1);
    for (size_t i = 2; i < a.size(); ++i) in.Objects.push_back({a[i], ""});
    auto r = c.DeleteObjects(&in);
    if (failed(r, out)) return out;
    json d = json::array();
    for (const auto& x : r->Deleteds) d.push_back(x.Key);
    // Keys the server refused appear only as a count under "errors". That is not the "error"
    // member main looks for, so the exit code stays 0.
    return {{"deleted", d}, {"errors", r->Errors.size()}};
  }
  if (cmd == "copy") {
    CopyObjectInput in;
    in.CopySourceBucket = arg(1);
    in.CopySourceKey = arg(2);
    in.Bucket = arg(3);
    in.Key = arg(4);
    auto r = c.CopyObject(&in);
    if (failed(r, out)) return out;
    return {{"etag", r->ETag}};
  }
  if (cmd == "mp" || cmd == "mpcopy") {
    // mp B K FILE PARTSIZE | mpcopy SB SK B K PARTSIZE TOTAL
    bool copying = cmd == "mpcopy";
    // The copy form puts its source bucket and key first, which moves the target two places along.
    InitiateMultipartUploadInput init;
    init.Bucket = copying ? arg(3) : arg(1);
    init.Key = copying ? arg(4) : arg(2);
    init.Metadata = f.meta;
    auto up = c.InitiateMultipartUpload(&init);
    if (failed(up, out)) return out;
    int64_t partSize = std::atoll((copying ? arg(5) : arg(4)).c_str());
    int64_t total = 0;
    if (copying) {
      // The size of the source object comes from the command line; the probe does not ask the
      // server for it.
      total = std::atoll(arg(6).c_str());
    } else {
      // Opened here only to learn the size. The parts below name the file by path and read their
      // own ranges.
      auto file = FileReader::Open(arg(3));
      if (!file) return errorJson(file.error());
      total = *(*file)->Length();
    }
    CompleteMultipartUploadInput done;
    done.Bucket = init.Bucket;
    done.Key = init.Key;
    done.UploadId = up->UploadId;
    int number = 1;
    // Both kinds of part name the upload the same way.
    auto ofUpload = [&](auto& part) {
      part.Bucket = init.Bucket;
      part.Key = init.Key;
      part.UploadId = up->UploadId;
      part.PartNumber = number;
    };
    // With a total of 12 and a part size of 5 the offsets are 0, 5 and 10 for parts 1, 2 and 3.
    // `number` ends at 4, which is why the count reported later is number - 1.
    for (int64_t offset = 0; offset < total; offset += partSize, ++number) {
      if (copying) {
        CopyPartInput part;
        ofUpload(part);
        part.CopySourceBucket = arg(1);
        part.CopySourceKey = arg(2);
        // Both ends of a byte range are inclusive, hence the - 1. A total of 12 in parts of 5
        // gives 0-4, 5-9 and 10-11, the last one cut off at the total.
        part.CopySourceRange = "bytes=" + std::to_string(offset) + "-" + std::to_string(std::min(total, offset + partSize) - 1);
        auto r = c.CopyPart(&part);
        if (failed(r, out)) return out;
        done.Parts.push_back({r->PartNumber, r->ETag, {}, 0});
      } else {
        UploadPartInput part;
        ofUpload(part);
        part.SourceFile = arg(3);
        part.Offset = offset;
        // Passed uncut for the last part too: with 12 bytes in parts of 5, the third part has
        // offset 10 and size 5.
        part.PartSize = partSize;
        auto r = c.UploadPart(&part);
        if (failed(r, out)) return out;
        // Inserting at the front hands the parts over in reverse, 3, 2, 1, so an upload works only
        // if completion puts them in order. The copy branch adds its parts in ascending order.
        done.Parts.insert(done.Parts.begin(), {r->PartNumber, r->ETag, {}, 0});  // completion sorts them
      }
    }
    auto r = c.CompleteMultipartUpload(&done);
    if (failed(r, out)) {
      // Adds the number of parts sent to the error, so a failed completion can be told from a
      // failure in an earlier step.
      out["parts"] = number - 1;
      return out;
    }
    return {{"etag", r->ETag}, {"parts", number - 1}, {"uploadId", up->UploadId}};
  }
  // Starts an upload, counts the open ones, aborts it and counts again. The listing is for the
  // whole bucket, so other open uploads are in both numbers and the difference is what matters.
  if (cmd == "mpabort") {
    InitiateMultipartUploadInput init;
    init.Bucket = arg(1);
    init.Key = arg(2);
    auto up = c.InitiateMultipartUpload(&init);
    if (failed(up, out)) return out;
    ListMultipartUploadsInput list;
    list.Bucket = arg(1);
    auto before = c.ListMultipartUploads(&list);
    if (failed(before, out)) return out;
    AbortMultipartUploadInput abort;
    abort.Bucket = arg(1);
    abort.Key = arg(2);
    abort.UploadId = up->UploadId;
    auto r = c.AbortMultipartUpload(&abort);
    if (failed(r, out)) return out;
    auto after = c.ListMultipartUploads(&list);
    if (failed(after, out)) return out;
    return {{"before", before->Uploads.size()}, {"after", after->Uploads.size()}};
  }
  if (cmd == "tag") {
    SetObjectTaggingInput in;
    in.Bucket = arg(1);
    in.Key = arg(2);
    for (size_t i = 3; i < a.size(); ++i) {
      auto eq = a[i].find('=');
      in.Tags.push_back({a[i].substr(0, eq), a[i].substr(eq + 1)});
    }
    auto r = c.SetObjectTagging(&in);
    if (failed(r, out)) return out;
    // Reads the tags back with a second request, so the output shows what the server stored and
    // not what was sent.
    GetObjectTaggingInput get;
    get.Bucket = in.Bucket;
    get.Key = in.Key;
    auto g = c.GetObjectTagging(&get);
    if (failed(g, out)) return out;
    json tags = json::object();
    for (const auto& t : g->Tags) tags[t.Key] = t.Value;
    return {{"tags", tags}};
  }
  if (cmd == "sign") {
    CreateSignedUrlInput in;
    in.Method = arg(1);
    in.Bucket = arg(2);
    in.Key = arg(3);
    in.Expires = std::atoll(arg(4).c_str());
    auto r = c.CreateSignedUrl(&in);
    if (failed(r, out)) return out;
    json h = json::object();
    // Prints only the first value of each header, or an empty string for a header without values.
    for (const auto& [k, v] : r->ActualSignedRequestHeaders) h[k] = v.empty() ? "" : v.front();
    return {{"url", r->SignedUrl}, {"headers", h}};
  }
  // Takes a ready signed URL as its argument in place of a bucket, with no extra headers.
  if (cmd == "signedlist") {
    auto r = c.ListObjectsWithSignedUrl(arg(1), {});
    if (failed(r, out)) return out;
    json keys = json::array();
    for (const auto& k : r->Contents) keys.push_back(k.Key);
    return {{"keys", keys}};
  }
  // Bucket commands are tried after the ones above, so a name used in both places would run the
  // branch here. An empty result means that the name is unknown there too.
  if (auto bucket = probe::runBucketCommand(c, a)) return *bucket;
  return {{"error", "unknown command " + cmd}};
}

}  // namespace

int main(int argc, char** argv) {
  Flags f = parse(argc, argv);
  // Logging starts before the client is built, so that it covers the construction as well. If it
  // cannot start, the run ends before any request is made.
  if (!f.log.empty()) {
    if (auto ok = InitLogWithCacheCnt(f.log, 0, 0, LEVEL_DEBUG, false, 50); !ok) {
      std::cout << errorJson(ok.error()).dump() << "\n";
      return 1;
    }
  }
  std::vector<ConfigOption> options = {WithSignature(f.sig), WithPathStyle(f.pathStyle), WithRegion("us-east-1"),
                                       WithConnectTimeout(f.timeout), WithSocketTimeout(f.timeout),
                                       WithHeaderTimeout(f.timeout)};
  // These options are added only when their flag was given; otherwise the client keeps its own
  // defaults. "--retries=0" is passed on, as zero is a valid count.
  if (f.retries >= 0) options.push_back(WithMaxRetryCount(f.retries));
  if (!f.token.empty()) options.push_back(WithSecurityToken(f.token));
  if (!f.ca.empty()) {
    std::ifstream in(f.ca, std::ios::binary);
    // Passes the text of the certificate file, not its path.
    options.push_back(WithPemCerts(std::string(std::istreambuf_iterator<char>(in), {})));
  }
  if (!f.proxy.empty()) options.push_back(WithProxyUrl(f.proxy));
  if (f.proxyFromEnv) options.push_back(WithProxyFromEnv(true));
  // The environment provider is in the list on every run; the metadata provider joins it only with
  // --qvm.
  std::vector<SecurityProviderPtr> providers = {NewEnvSecurityProvider("")};
  if (!f.qvm.empty()) {
    // The metadata service of the build, moved to where the test serves it.
    providers.push_back(std::make_shared<QvmSecurityProvider>(
        1, f.qvm, FetchMetadata, [] { return std::chrono::system_clock::now(); },
        [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }));
  }
  options.push_back(WithSecurityProviders(providers));
  auto client = VltClient::New(f.ak, f.sk, f.endpoint, options);
  // A client that could not be built takes the same way out as a failed command, so the caller
  // gets one JSON line in either case.
  json out = client ? run(**client, f) : errorJson(client.error());
  CloseLog();
  std::cout << out.dump() << "\n";
  // The exit code depends on the "error" member alone, so a command signals failure by returning
  // an object that has one.
  return out.contains("error") ? 1 : 0;
}
