// The "WebsiteConfiguration" document.
#include "vltclient/xml_bodies.h"

namespace orvex::vltclient {

std::string convertConditionToXML(const Condition& c) {
  if (c.KeyPrefixEquals.empty() && c.HttpErrorCodeReturnedEquals.empty()) return "";
  XmlBuilder b;
  b.open("Condition");
  if (!c.KeyPrefixEquals.empty()) b.element("KeyPrefixEquals", c.KeyPrefixEquals);
  if (!c.HttpErrorCodeReturnedEquals.empty()) b.raw("HttpErrorCodeReturnedEquals", c.HttpErrorCodeReturnedEquals);
  return b.close("Condition").str();
}

std::string prepareRoutingRule(const std::vector<RoutingRule>& rules) {
  XmlBuilder b;
  for (const RoutingRule& r : rules) {
    const Redirect& d = r.Redirect;
    b.open("RoutingRule").open("Redirect");
    if (!d.Protocol.empty()) b.raw("Protocol", d.Protocol);
    if (!d.HostName.empty()) b.raw("HostName", d.HostName);
    if (!d.ReplaceKeyPrefixWith.empty()) b.element("ReplaceKeyPrefixWith", d.ReplaceKeyPrefixWith);
    if (!d.ReplaceKeyWith.empty()) b.element("ReplaceKeyWith", d.ReplaceKeyWith);
    if (!d.HttpRedirectCode.empty()) b.raw("HttpRedirectCode", d.HttpRedirectCode);
    b.close("Redirect").append(convertConditionToXML(r.Condition)).close("RoutingRule");
  }
  return b.str();
}

XmlBody ConvertWebsiteConfigurationToXml(const BucketWebsiteConfiguration& c, bool returnMd5) {
  XmlBuilder b;
  b.open("WebsiteConfiguration");
  if (!c.RedirectAllRequestsTo.HostName.empty()) {
    b.open("RedirectAllRequestsTo").raw("HostName", c.RedirectAllRequestsTo.HostName);
    if (!c.RedirectAllRequestsTo.Protocol.empty()) b.raw("Protocol", c.RedirectAllRequestsTo.Protocol);
    b.close("RedirectAllRequestsTo");
  } else {
    if (!c.IndexDocument.Suffix.empty()) b.open("IndexDocument").element("Suffix", c.IndexDocument.Suffix).close("IndexDocument");
    if (!c.ErrorDocument.Key.empty()) b.open("ErrorDocument").element("Key", c.ErrorDocument.Key).close("ErrorDocument");
    if (!c.RoutingRules.empty()) b.open("RoutingRules").append(prepareRoutingRule(c.RoutingRules)).close("RoutingRules");
  }
  b.close("WebsiteConfiguration");
  if (returnMd5) return withDigest(b.str(), false);
  return XmlBody{b.str(), ""};
}

}  // namespace orvex::vltclient
