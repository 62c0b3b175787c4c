// Bucket commands of the test tool. Inputs that are documents come as one
// JSON argument; outputs are printed as JSON for the test to compare with
// what boto3 reads from the server.
//
//   mb BUCKET [LOCATION] [ACL]      rb BUCKET        headb BUCKET     buckets
//   bmeta BUCKET                    location BUCKET
//   acl-canned BUCKET ACL           acl-doc BUCKET '{"owner":ID,"grants":[{"id"|"uri":..,"perm":..}]}'
//   acl-get BUCKET
//   policy-set BUCKET TEXT          policy-get BUCKET    policy-del BUCKET
//   cors-set BUCKET '[{"id":..,"origins":[..],"methods":[..],"headers":[..],"maxAge":N,"expose":[..]}]'
//   cors-get BUCKET                 cors-del BUCKET
//   tags-set BUCKET '{"k":"v",...}' tags-get BUCKET      tags-del BUCKET
//   website-set BUCKET '{"index":..,"errorDocument":..,"rules":[{"prefix":..,"replacePrefix":..}]}'
//   website-get BUCKET              website-del BUCKET
//   lifecycle-get BUCKET            lifecycle-putback BUCKET (reads the rules and writes them back)
//   lifecycle-del BUCKET
//   enc-set BUCKET ALGORITHM [KEYID]  enc-get BUCKET   enc-del BUCKET
//   pab-set BUCKET '[b1,b2,b3,b4]'  pab-get BUCKET       pab-del BUCKET
#include "tools/vlt_probe_bucket.h"

#include "vltclient/error_vlt.h"
#include "vltclient/reply_headers.h"

namespace orvex::vltclient::probe {

using nlohmann::json;

// The kind goes out as the enum's number, so renumbering the enumerators would change output that
// tests compare. Status and code are added only when Service() yields a service error; a failure
// without one has just the first two keys.
json errorJson(const Error& e) {
  json j = {{"error", e.Message()}, {"kind", static_cast<int>(e.Kind())}};
  if (const VltError* s = e.Service()) {
    j["status"] = s->StatusCode;
    j["code"] = s->Code;
  }
  return j;
}

namespace {

// Turns the outcome of a call into the JSON to print. `ok` is an argument and so is built before
// `r` is tested, which is why callers that read fields of the reply guard them with `r ? ... :
// json()` or return early on failure.
template <class T>
json result(const Result<T>& r, json ok) {
  return r ? ok : errorJson(r.error());
}

// An empty vector becomes `[]`, not null, so a list without entries still compares as a list.
json strings(const std::vector<std::string>& v) { return json(v); }

json grantsJson(const AccessControlPolicy& p) {
  // Started as an array so that a policy without grants prints `[]`; a default json would print
  // null.
  json grants = json::array();
  for (const Grant& g : p.Grants) {
    grants.push_back({{"type", g.Grantee.Type}, {"id", g.Grantee.ID}, {"uri", g.Grantee.URI}, {"perm", g.Permission}});
  }
  return {{"owner", p.Owner.ID}, {"grants", grants}};
}

// Handles the commands for a bucket's stored configurations, one independent branch each. `doc` is
// the third argument already parsed as JSON, `a` the raw arguments: commands that take plain text
// read `a`, those that take a document read `doc`.
std::optional<json> configCommand(VltClient& c, const std::string& cmd, const std::string& b, const json& doc,
                                  const std::vector<std::string>& a) {
  if (cmd == "policy-set") {
    SetBucketPolicyInput in;
    in.Bucket = b;
    // Taken from the raw argument, not from `doc`, so the policy keeps its exact text even when it
    // is not valid JSON.
    in.Policy = a.size() > 2 ? a[2] : "";
    return result(c.SetBucketPolicy(&in), json::object());
  }
  if (cmd == "policy-get") {
    auto r = c.GetBucketPolicy(b);
    // The second test of `r` keeps a failed call from touching the reply; the null it yields is
    // dropped by `result`.
    return result(r, r ? json{{"policy", r->Policy}} : json());
  }
  if (cmd == "policy-del") return result(c.DeleteBucketPolicy(b), json::object());
  if (cmd == "cors-set") {
    SetBucketCorsInput in;
    in.Bucket = b;
    // With no third argument `doc` is null and iterates as empty, so the call is made with an
    // empty rule list.
    for (const json& r : doc) {
      // Absent keys fall back to an empty string, an empty list or 0:
      // '[{"origins":["*"],"methods":["GET"]}]' yields one rule with an empty id, no headers, a
      // max age of 0 and nothing exposed.
      in.CorsRules.push_back(CorsRule{r.value("id", ""), r.value("origins", std::vector<std::string>{}),
                                      r.value("methods", std::vector<std::string>{}),
                                      r.value("headers", std::vector<std::string>{}), r.value("maxAge", 0),
                                      r.value("expose", std::vector<std::string>{})});
    }
    return result(c.SetBucketCors(&in), json::object());
  }
  if (cmd == "cors-get") {
    auto r = c.GetBucketCors(b);
    if (!r) return errorJson(r.error());
    json rules = json::array();
    for (const CorsRule& x : r->CorsRules) {
      rules.push_back({{"id", x.ID}, {"origins", strings(x.AllowedOrigin)}, {"methods", strings(x.AllowedMethod)},
                       {"headers", strings(x.AllowedHeader)}, {"maxAge", x.MaxAgeSeconds},
                       {"expose", strings(x.ExposeHeader)}});
    }
    return json{{"rules", rules}};
  }
  if (cmd == "cors-del") return result(c.DeleteBucketCors(b), json::object());
  if (cmd == "tags-set") {
    SetBucketTaggingInput in;
    in.Bucket = b;
    // Items come in key order, not in the order typed, since nlohmann::json keeps objects sorted:
    // '{"b":"2","a":"1"}' gives the tags a, b. A value that is not a string throws in `get`.
    for (const auto& [k, v] : doc.items()) in.Tags.push_back(Tag{k, v.get<std::string>()});
    return result(c.SetBucketTagging(&in), json::object());
  }
  if (cmd == "tags-get") {
    auto r = c.GetBucketTagging(b);
    if (!r) return errorJson(r.error());
    json tags = json::object();
    // Keyed by tag name, so the order of the reply does not affect a comparison; a repeated key
    // would keep its last value.
    for (const Tag& t : r->Tags) tags[t.Key] = t.Value;
    return json{{"tags", tags}};
  }
  if (cmd == "tags-del") return result(c.DeleteBucketTagging(b), json::object());
  if (cmd == "website-set") {
    SetBucketWebsiteConfigurationInput in;
    in.Bucket = b;
    in.IndexDocument.Suffix = doc.value("index", "");
    in.ErrorDocument.Key = doc.value("errorDocument", "");
    for (const json& r : doc.value("rules", json::array())) {
      RoutingRule rule;
      rule.Condition.KeyPrefixEquals = r.value("prefix", "");
      rule.Redirect.ReplaceKeyPrefixWith = r.value("replacePrefix", "");
      in.RoutingRules.push_back(rule);
    }
    return result(c.SetBucketWebsiteConfiguration(&in), json::object());
  }
  if (cmd == "website-get") {
    auto r = c.GetBucketWebsiteConfiguration(b);
    if (!r) return errorJson(r.error());
    json rules = json::array();
    for (const RoutingRule& x : r->RoutingRules) {
      rules.push_back({{"prefix", x.Condition.KeyPrefixEquals}, {"replacePrefix", x.Redirect.ReplaceKeyPrefixWith}});
    }
    // Uses the keys that website-set reads, so this output has the form of its argument.
    return json{{"index", r->IndexDocument.Suffix}, {"errorDocument", r->ErrorDocument.Key}, {"rules", rules}};
  }
  if (cmd == "website-del") return result(c.DeleteBucketWebsiteConfiguration(b), json::object());
  if (cmd == "lifecycle-get" || cmd == "lifecycle-putback") {
    auto r = c.GetBucketLifecycleConfiguration(b);
    // A failed read ends lifecycle-putback here too, before anything is written.
    if (!r) return errorJson(r.error());
    json rules = json::array();
    for (const LifecycleRule& x : r->LifecycleRules) {
      json tags = json::object();
      for (const Tag& t : x.Filter.Tags) tags[t.Key] = t.Value;
      rules.push_back({{"id", x.ID}, {"prefix", x.Prefix}, {"filterPrefix", x.Filter.Prefix}, {"filterTags", tags}});
    }
    if (cmd == "lifecycle-get") return json{{"rules", rules}};
    SetBucketLifecycleConfigurationInput in;
    in.Bucket = b;
    // Copies whole rules, so fields that are not printed, such as the transitions, are written
    // back as well.
    in.LifecycleRules = r->LifecycleRules;
    for (LifecycleRule& x : in.LifecycleRules) {
      // Replies carry the S3 class words; the writer takes the native ones.
      for (Transition& t : x.Transitions) t.StorageClass = ParseStringToStorageClassType(t.StorageClass);
      for (auto& t : x.NoncurrentVersionTransitions) t.StorageClass = ParseStringToStorageClassType(t.StorageClass);
    }
    // `rules` was built before the write, so a successful putback prints what was read, not what
    // the bucket holds afterwards.
    return result(c.SetBucketLifecycleConfiguration(&in), json{{"rules", rules}});
  }
  if (cmd == "lifecycle-del") return result(c.DeleteBucketLifecycleConfiguration(b), json::object());
  if (cmd == "enc-set") {
    SetBucketEncryptionInput in;
    in.Bucket = b;
    in.SSEAlgorithm = a.size() > 2 ? a[2] : "";
    in.KMSMasterKeyID = a.size() > 3 ? a[3] : "";
    return result(c.SetBucketEncryption(&in), json::object());
  }
  if (cmd == "enc-get") {
    auto r = c.GetBucketEncryption(b);
    return result(r, r ? json{{"algorithm", r->SSEAlgorithm}, {"keyId", r->KMSMasterKeyID}} : json());
  }
  if (cmd == "enc-del") return result(c.DeleteBucketEncryption(b), json::object());
  if (cmd == "pab-set") {
    PutBucketPublicAccessBlockInput in;
    in.Bucket = b;
    // The position in the list decides the flag. `at` throws on a missing element, so
    // '[true,false,true]' stops at index 3 and no partial setting is sent.
    in.BlockPublicAcls = doc.at(0), in.IgnorePublicAcls = doc.at(1);
    in.BlockPublicPolicy = doc.at(2), in.RestrictPublicBuckets = doc.at(3);
    return result(c.PutBucketPublicAccessBlock(&in), json::object());
  }
  if (cmd == "pab-get") {
    auto r = c.GetBucketPublicAccessBlock(b);
    if (!r) return errorJson(r.error());
    return json{{"block", {r->BlockPublicAcls, r->IgnorePublicAcls, r->BlockPublicPolicy, r->RestrictPublicBuckets}}};
  }
  if (cmd == "pab-del") return result(c.DeleteBucketPublicAccessBlock(b), json::object());
  // No branch matched: tells the caller that this is no bucket command, as opposed to one that
  // failed.
  return std::nullopt;
}

}  // namespace

// Matches the commands with plain or no extra arguments first, and parses the third argument as
// JSON only for what remains. Whatever is not acl-doc goes on to configCommand, whose empty result
// is passed through.
std::optional<json> runBucketCommand(VltClient& c, const std::vector<std::string>& a) {
  // A missing argument reads as an empty string, so an empty `a` gives an empty command that
  // matches no branch.
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
  const std::string cmd = arg(0), b = arg(1);
  if (cmd == "buckets") {
    auto r = c.ListBuckets(nullptr);
    if (!r) return errorJson(r.error());
    json names = json::array();
    for (const Bucket& x : r->Buckets) names.push_back(x.Name);
    return json{{"buckets", names}};
  }
  if (cmd == "mb") {
    CreateBucketInput in;
    in.Bucket = b;
    in.BucketLocation.Location = arg(2);
    // Arguments go by position: to give an ACL without a location, pass an empty string as the
    // location.
    in.ACL = arg(3);
    return result(c.CreateBucket(&in), json::object());
  }
  if (cmd == "rb") return result(c.DeleteBucket(b), json::object());
  if (cmd == "headb") return result(c.HeadBucket(b), json::object());
  if (cmd == "bmeta") {
    GetBucketMetadataInput in;
    in.Bucket = b;
    auto r = c.GetBucketMetadata(in);
    return result(r, r ? json{{"location", r->Location}, {"fsStatus", r->FSStatus}} : json());
  }
  if (cmd == "location") {
    auto r = c.GetBucketLocation(b);
    return result(r, r ? json{{"location", r->Location}} : json());
  }
  if (cmd == "acl-canned") {
    SetBucketAclInput in;
    in.Bucket = b;
    in.ACL = arg(2);
    return result(c.SetBucketAcl(&in), json::object());
  }
  if (cmd == "acl-get") {
    auto r = c.GetBucketAcl(b);
    return result(r, r ? grantsJson(*r) : json());
  }
  // The `false` turns off parse exceptions: text that is not JSON gives a discarded value instead
  // of a throw. That matters because policy-set and enc-set pass here too, and an algorithm name
  // such as AES256 is not JSON.
  json doc = a.size() > 2 ? json::parse(a[2], nullptr, false) : json();
  if (cmd == "acl-doc") {
    SetBucketAclInput in;
    in.Bucket = b;
    // Fills the owner and the grants where acl-canned fills `ACL` of the same input type. A grant
    // names its grantee by "id" or "uri"; the key left out becomes an empty string.
    in.Owner.ID = doc.value("owner", "");
    for (const json& g : doc.value("grants", json::array())) {
      Grant grant;
      grant.Grantee.ID = g.value("id", "");
      grant.Grantee.URI = g.value("uri", "");
      grant.Permission = g.value("perm", "");
      in.Grants.push_back(grant);
    }
    return result(c.SetBucketAcl(&in), json::object());
  }
  return configCommand(c, cmd, b, doc, a);
}

}  // namespace orvex::vltclient::probe
