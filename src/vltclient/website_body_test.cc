#include <gtest/gtest.h>

#include "vltclient/xml_bodies.h"

namespace orvex::vltclient {
namespace {

TEST(WebsiteDocument, WritesRedirectAllOrTheDocumentsAndRules) {
  BucketWebsiteConfiguration redirectAll;
  redirectAll.RedirectAllRequestsTo = {"https", "h&st"};
  redirectAll.IndexDocument.Suffix = "index.html";  // left out beside a redirect-all host

  BucketWebsiteConfiguration site;
  site.IndexDocument.Suffix = "i&dex.html";
  site.ErrorDocument.Key = "err\r.html";
  RoutingRule onlyCondition;
  onlyCondition.Condition.KeyPrefixEquals = "docs/";
  RoutingRule full;
  full.Condition.HttpErrorCodeReturnedEquals = "404";
  full.Redirect = {"https", "example.com", "a&b", "c<d", "3&1"};
  site.RoutingRules = {onlyCondition, full};

  BucketWebsiteConfiguration empty;
  struct Case {
    const char* name;
    BucketWebsiteConfiguration c;
    std::string want;
  } cases[] = {
      {"redirect all", redirectAll,
       "<WebsiteConfiguration><RedirectAllRequestsTo><HostName>h&st</HostName><Protocol>https</Protocol>"
       "</RedirectAllRequestsTo></WebsiteConfiguration>"},
      {"documents and rules", site,
       "<WebsiteConfiguration><IndexDocument><Suffix>i&amp;dex.html</Suffix></IndexDocument><ErrorDocument>"
       "<Key>err&#xD;.html</Key></ErrorDocument><RoutingRules><RoutingRule><Redirect></Redirect><Condition>"
       "<KeyPrefixEquals>docs/</KeyPrefixEquals></Condition></RoutingRule><RoutingRule><Redirect><Protocol>https"
       "</Protocol><HostName>example.com</HostName><ReplaceKeyPrefixWith>a&amp;b</ReplaceKeyPrefixWith>"
       "<ReplaceKeyWith>c&lt;d</ReplaceKeyWith><HttpRedirectCode>3&1</HttpRedirectCode></Redirect><Condition>"
       "<HttpErrorCodeReturnedEquals>404</HttpErrorCodeReturnedEquals></Condition></RoutingRule></RoutingRules>"
       "</WebsiteConfiguration>"},
      {"nothing set", empty, "<WebsiteConfiguration></WebsiteConfiguration>"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertWebsiteConfigurationToXml(c.c, false).data, c.want) << c.name;
}

}  // namespace
}  // namespace orvex::vltclient
