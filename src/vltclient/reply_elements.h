// Readers of the element records that several reply documents share.
#pragma once

#include <vector>

#include "vltclient/model_acl.h"
#include "vltclient/model_config.h"
#include "vltclient/model_lifecycle.h"
#include "vltclient/model_website.h"
#include "vltclient/xml_reader.h"

namespace orvex::vltclient {

Owner readOwner(const XmlNode& n);
Initiator readInitiator(const XmlNode& n);
std::vector<Tag> readTags(const XmlNode& parent, std::string_view path);
Grant readGrant(const XmlNode& n);
// The owner, grants and policy-level Delivered of an "AccessControlPolicy" root.
void readAccessControlPolicy(const XmlNode& root, AccessControlPolicy& out);
void readBucketCors(const XmlNode& root, BucketCors& out);
void readWebsite(const XmlNode& root, BucketWebsiteConfiguration& out);
void readLifecycle(const XmlNode& root, BucketLifecycleConfiguration& out);
std::vector<std::string> readTexts(const XmlNode& parent, std::string_view path);

}  // namespace orvex::vltclient
