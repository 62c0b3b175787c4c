// Reading, setting and deleting the configurations attached to a bucket.
#include "vltclient/bucket_ops_run.h"
#include "vltclient/client.h"

namespace orvex::vltclient {

namespace {

// Replies read as XML unless `json`; the JSON ones also read JSON error bodies.
template <class Out>
Result<Out> run(VltClient& c, const char* action, const char* method, const std::string& bucket,
                const ISerializable& input, const std::vector<extensionOptions>& options, bool json = false) {
  // Default-built here and filled by the action through a reference, so it has to outlive the call
  // below.
  Out out;
  // Both branches take the same arguments; the flag changes how the reply is read, not what is
  // sent.
  auto done = json ? c.doActionWithBucketV2(action, method, bucket, input, out, options)
                   : c.doActionWithBucket(action, method, bucket, input, out, options);
  // Both values are moved, so neither may be used after this line. outputOf joins the outcome of
  // the call and the filled output into one Result.
  return outputOf(std::move(done), std::move(out));
}

// Serves the calls that have nothing to send but the name of a configuration. It wraps that name
// as an input and leaves the rest to run, so these calls and the ones with a body share a single
// path.
template <class Out>
Result<Out> onSubResource(VltClient& c, const char* action, const char* method, const std::string& bucket,
                          const char* sub, const std::vector<extensionOptions>& options, bool json = false) {
  // The temporary input lives until run returns, which is long enough for the reference run takes.
  return run<Out>(c, action, method, bucket, subResource(sub), options, json);
}

}  // namespace

// Sends the caller's JSON policy as the body. The null check must come first, since the bucket
// name is read through the pointer; the other methods taking a pointer follow the same pattern and
// return a client error without sending anything.
Result<BaseModel> VltClient::SetBucketPolicy(const SetBucketPolicyInput* input,
                                             const std::vector<extensionOptions>& options) {
  if (!input) return FailClient("SetBucketPolicy is nil");
  return run<BaseModel>(*this, "SetBucketPolicy", "PUT", input->Bucket, *input, options);
}

Result<GetBucketPolicyOutput> VltClient::GetBucketPolicy(const std::string& bucketName,
                                                         const std::vector<extensionOptions>& options) {
  // The trailing true selects the JSON reading of the reply, because a policy is a JSON document.
  return onSubResource<GetBucketPolicyOutput>(*this, "GetBucketPolicy", "GET", bucketName, "policy", options, true);
}

// Leaves the JSON flag at its default, so the reply goes through the XML path although
// GetBucketPolicy uses the JSON one.
Result<BaseModel> VltClient::DeleteBucketPolicy(const std::string& bucketName,
                                                const std::vector<extensionOptions>& options) {
  return onSubResource<BaseModel>(*this, "DeleteBucketPolicy", "DELETE", bucketName, "policy", options);
}

// The input adds a digest header over the XML rules; its EnableSha256 chooses between SHA-256 and
// MD5.
Result<BaseModel> VltClient::SetBucketCors(const SetBucketCorsInput* input, const std::vector<extensionOptions>& options) {
  if (!input) return FailClient("SetBucketCorsInput is nil");
  return run<BaseModel>(*this, "SetBucketCors", "PUT", input->Bucket, *input, options);
}

// The bucket name and "cors" are the whole question; the rules come back as XML in the output
// record.
Result<GetBucketCorsOutput> VltClient::GetBucketCors(const std::string& bucketName,
                                                     const std::vector<extensionOptions>& options) {
  return onSubResource<GetBucketCorsOutput>(*this, "GetBucketCors", "GET", bucketName, "cors", options);
}

// Addresses the same "cors" parameter as the set and get calls, and the method DELETE alone makes
// it a removal. The parameter name must therefore stay the same in all three.
Result<BaseModel> VltClient::DeleteBucketCors(const std::string& bucketName,
                                              const std::vector<extensionOptions>& options) {
  return onSubResource<BaseModel>(*this, "DeleteBucketCors", "DELETE", bucketName, "cors", options);
}

// The configuration goes out as XML without a digest header, unlike CORS, tagging and lifecycle.
Result<BaseModel> VltClient::SetBucketWebsiteConfiguration(const SetBucketWebsiteConfigurationInput* input,
                                                           const std::vector<extensionOptions>& options) {
  if (!input) return FailClient("SetBucketWebsiteConfigurationInput is nil");
  return run<BaseModel>(*this, "SetBucketWebsiteConfiguration", "PUT", input->Bucket, *input, options);
}

Result<GetBucketWebsiteConfigurationOutput> VltClient::GetBucketWebsiteConfiguration(
    const std::string& bucketName, const std::vector<extensionOptions>& options) {
  // The first string is the action name handed to the client, while "website" is what goes into
  // the query. The two are independent, so changing one does not change the other.
  return onSubResource<GetBucketWebsiteConfigurationOutput>(*this, "GetBucketWebsiteConfiguration", "GET", bucketName,
                                                            "website", options);
}

// Returns a BaseModel, since a removal has no configuration to report.
Result<BaseModel> VltClient::DeleteBucketWebsiteConfiguration(const std::string& bucketName,
                                                              const std::vector<extensionOptions>& options) {
  return onSubResource<BaseModel>(*this, "DeleteBucketWebsiteConfiguration", "DELETE", bucketName, "website",
                                  options);
}

// The body and its digest are made together while the input is translated, so the header matches
// the rules exactly as serialised for the dialect in use.
Result<BaseModel> VltClient::SetBucketLifecycleConfiguration(const SetBucketLifecycleConfigurationInput* input,
                                                             const std::vector<extensionOptions>& options) {
  if (!input) return FailClient("SetBucketLifecycleConfigurationInput is nil");
  return run<BaseModel>(*this, "SetBucketLifecycleConfiguration", "PUT", input->Bucket, *input, options);
}

// Reads the rules back through the XML path into a record of its own, separate from the input type
// used to set them.
Result<GetBucketLifecycleConfigurationOutput> VltClient::GetBucketLifecycleConfiguration(
    const std::string& bucketName, const std::vector<extensionOptions>& options) {
  return onSubResource<GetBucketLifecycleConfigurationOutput>(*this, "GetBucketLifecycleConfiguration", "GET",
                                                              bucketName, "lifecycle", options);
}

// Names only "lifecycle", with no rule identifier, so the request addresses the configuration as a
// whole.
Result<BaseModel> VltClient::DeleteBucketLifecycleConfiguration(const std::string& bucketName,
                                                                const std::vector<extensionOptions>& options) {
  return onSubResource<BaseModel>(*this, "DeleteBucketLifecycleConfiguration", "DELETE", bucketName, "lifecycle",
                                  options);
}

// The translation depends on the dialect, so the same input may give a different XML body for
// native and S3 requests. No digest header is added.
Result<BaseModel> VltClient::SetBucketEncryption(const SetBucketEncryptionInput* input,
                                                 const std::vector<extensionOptions>& options) {
  if (!input) return FailClient("SetBucketEncryptionInput is nil");
  return run<BaseModel>(*this, "SetBucketEncryption", "PUT", input->Bucket, *input, options);
}

// An output record distinct from the set input receives the XML reply.
Result<GetBucketEncryptionOutput> VltClient::GetBucketEncryption(const std::string& bucketName,
                                                                 const std::vector<extensionOptions>& options) {
  return onSubResource<GetBucketEncryptionOutput>(*this, "GetBucketEncryption", "GET", bucketName, "encryption",
                                                  options);
}

// Needs no input record: the bucket name and the "encryption" parameter identify what to remove.
Result<BaseModel> VltClient::DeleteBucketEncryption(const std::string& bucketName,
                                                    const std::vector<extensionOptions>& options) {
  return onSubResource<BaseModel>(*this, "DeleteBucketEncryption", "DELETE", bucketName, "encryption", options);
}

// Sends the complete tag list from the input, with its digest. An empty list is still sent as an
// empty tag set; it does not turn into a delete.
Result<BaseModel> VltClient::SetBucketTagging(const SetBucketTaggingInput* input,
                                              const std::vector<extensionOptions>& options) {
  if (!input) return FailClient("SetBucketTaggingInput is nil");
  return run<BaseModel>(*this, "SetBucketTagging", "PUT", input->Bucket, *input, options);
}

// The tags are parsed from XML, the same format in which SetBucketTagging sends them.
Result<GetBucketTaggingOutput> VltClient::GetBucketTagging(const std::string& bucketName,
                                                           const std::vector<extensionOptions>& options) {
  return onSubResource<GetBucketTaggingOutput>(*this, "GetBucketTagging", "GET", bucketName, "tagging", options);
}

// Removal is a separate request with no body, as opposed to setting an empty tag list.
Result<BaseModel> VltClient::DeleteBucketTagging(const std::string& bucketName,
                                                 const std::vector<extensionOptions>& options) {
  return onSubResource<BaseModel>(*this, "DeleteBucketTagging", "DELETE", bucketName, "tagging", options);
}

// The settings travel as XML without a digest header. The name starts with Put rather than Set,
// and the action string passed to the client follows it.
Result<BaseModel> VltClient::PutBucketPublicAccessBlock(const PutBucketPublicAccessBlockInput* input,
                                                        const std::vector<extensionOptions>& options) {
  if (!input) return FailClient("PutBucketPublicAccessBlockInput is nil");
  return run<BaseModel>(*this, "PutBucketPublicAccessBlock", "PUT", input->Bucket, *input, options);
}

// Uses the camel-case parameter "publicAccessBlock"; it must match the spelling in the input's
// translation.
Result<GetBucketPublicAccessBlockOutput> VltClient::GetBucketPublicAccessBlock(
    const std::string& bucketName, const std::vector<extensionOptions>& options) {
  return onSubResource<GetBucketPublicAccessBlockOutput>(*this, "GetBucketPublicAccessBlock", "GET", bucketName,
                                                         "publicAccessBlock", options);
}

// Shares its parameter with the put and get calls, so a change of spelling has to be made in all
// of them.
Result<BaseModel> VltClient::DeleteBucketPublicAccessBlock(const std::string& bucketName,
                                                           const std::vector<extensionOptions>& options) {
  return onSubResource<BaseModel>(*this, "DeleteBucketPublicAccessBlock", "DELETE", bucketName, "publicAccessBlock",
                                  options);
}

// Queries "policyStatus" rather than the "policy" parameter of GetBucketPolicy, and reads XML
// where that method reads JSON.
Result<GetBucketPolicyPublicStatusOutput> VltClient::GetBucketPolicyPublicStatus(
    const std::string& bucketName, const std::vector<extensionOptions>& options) {
  return onSubResource<GetBucketPolicyPublicStatusOutput>(*this, "GetBucketPolicyPublicStatus", "GET", bucketName,
                                                          "policyStatus", options);
}

// Queries "bucketStatus", a different parameter from the policy status above, and fills a
// different output type.
Result<GetBucketPublicStatusOutput> VltClient::GetBucketPublicStatus(const std::string& bucketName,
                                                                     const std::vector<extensionOptions>& options) {
  return onSubResource<GetBucketPublicStatusOutput>(*this, "GetBucketPublicStatus", "GET", bucketName, "bucketStatus",
                                                    options);
}

// The input is validated while it is translated: certificate ID, name length and document size. A
// failure there is recorded in the translation's error, not detected in this method.
Result<BaseModel> VltClient::SetBucketCustomDomain(const SetBucketCustomDomainInput* input,
                                                   const std::vector<extensionOptions>& options) {
  if (!input) return FailClient("SetBucketCustomDomainInput is nil");
  return run<BaseModel>(*this, "SetBucketCustomDomain", "PUT", input->Bucket, *input, options);
}

// Takes no domain, so the question is about the bucket; set and delete put a particular domain in
// the same parameter.
Result<GetBucketCustomDomainOutput> VltClient::GetBucketCustomDomain(const std::string& bucketName,
                                                                     const std::vector<extensionOptions>& options) {
  return onSubResource<GetBucketCustomDomainOutput>(*this, "GetBucketCustomDomain", "GET", bucketName, "customdomain",
                                                    options);
}

Result<BaseModel> VltClient::DeleteBucketCustomDomain(const DeleteBucketCustomDomainInput* input,
                                                      const std::vector<extensionOptions>& options) {
  if (!input) return FailClient("DeleteBucketCustomDomainInput is nil");
  // The domain to remove is the parameter's value. onSubResource accepts a name only and cannot
  // carry it, so the input is built by hand.
  DefaultSerializable d(QueryParams{{"customdomain", input->CustomDomain}});
  return run<BaseModel>(*this, "DeleteBucketCustomDomain", "DELETE", input->Bucket, d, options);
}

// Takes a reference instead of a pointer, so there is no null case to refuse.
Result<BaseModel> VltClient::SetBucketMirrorBackToSource(const SetBucketMirrorBackToSourceInput& input,
                                                         const std::vector<extensionOptions>& options) {
  return run<BaseModel>(*this, "SetBucketMirrorBackToSource", "PUT", input.Bucket, input, options);
}

// The rules are a JSON document, hence the true that selects the JSON path.
Result<GetBucketMirrorBackToSourceOutput> VltClient::GetBucketMirrorBackToSource(
    const std::string& bucketName, const std::vector<extensionOptions>& options) {
  return onSubResource<GetBucketMirrorBackToSourceOutput>(*this, "GetBucketMirrorBackToSource", "GET", bucketName,
                                                          "mirrorBackToSource", options, true);
}

// Passes true even though there is no configuration to read back, so that a JSON error body is
// understood. The other delete calls keep the XML path.
Result<BaseModel> VltClient::DeleteBucketMirrorBackToSource(const std::string& bucketName,
                                                            const std::vector<extensionOptions>& options) {
  return onSubResource<BaseModel>(*this, "DeleteBucketMirrorBackToSource", "DELETE", bucketName,
                                  "mirrorBackToSource", options, true);
}

}  // namespace orvex::vltclient
