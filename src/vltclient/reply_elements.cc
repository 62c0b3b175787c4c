/*
 * Turns XML elements into the records shared by reply documents, such as owners, tags, grants,
 * CORS rules, website settings and lifecycle rules. Small readers return a value for one element,
 * and the larger ones fill a caller's output by calling them on child nodes. Paths such as
 * "TagSet>Tag" descend through nested elements. The larger readers append to the output's lists,
 * so an output used twice keeps its earlier entries. No reader here returns an error.
 */
#include "vltclient/reply_elements.h"

namespace orvex::vltclient {

// The result follows the order of the matches and is empty when nothing matches, so a caller that
// assigns it replaces its old list.
std::vector<std::string> readTexts(const XmlNode& parent, std::string_view path) {
  std::vector<std::string> out;
  for (const XmlNode& n : parent.children(path)) out.push_back(n.text());
  return out;
}

Owner readOwner(const XmlNode& n) { return Owner{n.text("ID"), n.text("DisplayName")}; }

Initiator readInitiator(const XmlNode& n) { return Initiator{n.text("ID"), n.text("DisplayName")}; }

std::vector<Tag> readTags(const XmlNode& parent, std::string_view path) {
  std::vector<Tag> out;
  for (const XmlNode& t : parent.children(path)) {
    // The element's own namespace and name are stored with the tag as well as its key and value.
    out.push_back(Tag{t.text("Key"), t.text("Value"), XmlName{t.namespaceUri(), std::string(t.name())}});
  }
  return out;
}

Grant readGrant(const XmlNode& n) {
  Grant g;
  // Type is an attribute of Grantee, while the other grantee fields are child elements. Permission
  // and Delivered belong to the enclosing grant and are read from n.
  XmlNode e = n.child("Grantee");
  g.Grantee.Type = e.attribute("type");
  g.Grantee.ID = e.text("ID");
  g.Grantee.DisplayName = e.text("DisplayName");
  g.Grantee.URI = e.text("URI");
  // The native dialect names the everybody group by a canned word instead of a URI.
  if (e.text("Canned") == "Everyone") g.Grantee.URI = "AllUsers";
  g.Permission = n.text("Permission");
  g.Delivered = n.boolean("Delivered");
  return g;
}

void readAccessControlPolicy(const XmlNode& root, AccessControlPolicy& out) {
  out.Owner = readOwner(root.child("Owner"));
  for (const XmlNode& g : root.children("AccessControlList>Grant")) out.Grants.push_back(readGrant(g));
  // The policy-level value is kept as text, whereas readGrant reads its own Delivered as a
  // boolean.
  out.Delivered = root.text("Delivered");
}

void readBucketCors(const XmlNode& root, BucketCors& out) {
  for (const XmlNode& r : root.children("CORSRule")) {
    CorsRule rule;
    rule.ID = r.text("ID");
    // Origins, methods and headers may repeat within a rule, so each is read as a list.
    rule.AllowedOrigin = readTexts(r, "AllowedOrigin");
    rule.AllowedMethod = readTexts(r, "AllowedMethod");
    rule.AllowedHeader = readTexts(r, "AllowedHeader");
    rule.MaxAgeSeconds = r.int32("MaxAgeSeconds");
    rule.ExposeHeader = readTexts(r, "ExposeHeader");
    out.CorsRules.push_back(std::move(rule));
  }
}

void readWebsite(const XmlNode& root, BucketWebsiteConfiguration& out) {
  XmlNode all = root.child("RedirectAllRequestsTo");
  // The braces fill members by position, here Protocol before HostName.
  out.RedirectAllRequestsTo = {all.text("Protocol"), all.text("HostName")};
  out.IndexDocument.Suffix = root.text("IndexDocument>Suffix");
  out.ErrorDocument.Key = root.text("ErrorDocument>Key");
  for (const XmlNode& r : root.children("RoutingRules>RoutingRule")) {
    RoutingRule rule;
    XmlNode c = r.child("Condition");
    rule.Condition = {c.text("KeyPrefixEquals"), c.text("HttpErrorCodeReturnedEquals")};
    XmlNode d = r.child("Redirect");
    rule.Redirect = {d.text("Protocol"), d.text("HostName"), d.text("ReplaceKeyPrefixWith"), d.text("ReplaceKeyWith"),
                     d.text("HttpRedirectCode")};
    out.RoutingRules.push_back(std::move(rule));
  }
}

namespace {

// A filter comes as Filter>Prefix, Filter>Tag or Filter>And>(Prefix, Tag...);
// reading only the last form would widen the other two to the whole bucket.
LifecycleFilter readFilter(const XmlNode& f) {
  LifecycleFilter out;
  // When And is present, only its children are read. And with Prefix "logs/" and two Tag elements
  // gives that prefix and both tags.
  if (XmlNode a = f.child("And")) {
    out.Prefix = a.text("Prefix");
    out.Tags = readTags(a, "Tag");
    return out;
  }
  out.Prefix = f.text("Prefix");
  out.Tags = readTags(f, "Tag");
  return out;
}

}  // namespace

void readLifecycle(const XmlNode& root, BucketLifecycleConfiguration& out) {
  for (const XmlNode& r : root.children("Rule")) {
    LifecycleRule rule;
    rule.ID = r.text("ID");
    // The rule's own Prefix is kept apart from the one inside Filter, so both forms survive
    // decoding.
    rule.Prefix = r.text("Prefix");
    rule.Status = r.text("Status");
    for (const XmlNode& t : r.children("Transition")) {
      rule.Transitions.push_back(Transition{t.time("Date"), t.int32("Days"), t.text("StorageClass")});
    }
    XmlNode e = r.child("Expiration");
    // ExpiredObjectDeleteMarker stays text here and is not converted to a boolean.
    rule.Expiration = {e.time("Date"), e.int32("Days"), e.text("ExpiredObjectDeleteMarker")};
    for (const XmlNode& t : r.children("NoncurrentVersionTransition")) {
      rule.NoncurrentVersionTransitions.push_back({t.int32("NoncurrentDays"), t.text("StorageClass")});
    }
    // The path reaches the nested value directly, since NoncurrentDays is all that is read from
    // this element.
    rule.NoncurrentVersionExpiration.NoncurrentDays = r.int32("NoncurrentVersionExpiration>NoncurrentDays");
    rule.AbortIncompleteMultipartUpload.DaysAfterInitiation =
        r.int32("AbortIncompleteMultipartUpload>DaysAfterInitiation");
    rule.Filter = readFilter(r.child("Filter"));
    out.LifecycleRules.push_back(std::move(rule));
  }
}

}  // namespace orvex::vltclient
