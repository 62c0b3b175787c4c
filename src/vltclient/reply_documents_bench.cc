// Decoding a full listing page, the largest document a client reads often.
#include <benchmark/benchmark.h>

#include "vltclient/body_reader.h"
#include "vltclient/model_object.h"
#include "vltclient/reply_parse.h"

namespace orvex::vltclient {
namespace {

// Numbering from 100000 keeps each key at six digits, so entries have equal length up to 900000
// keys. The quotes around the ETag are written as entities, which gives the decoder escapes to
// resolve.
std::string listingPage(int keys) {
  std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
      "<Name>bucket</Name><Prefix></Prefix><Marker></Marker><MaxKeys>1000</MaxKeys><IsTruncated>true</IsTruncated>";
  for (int i = 0; i < keys; ++i) {
    doc += "<Contents><Key>photos/2024/05/img-" + std::to_string(100000 + i) +
           ".jpg</Key><LastModified>2024-05-06T07:08:09.000Z</LastModified><ETag>&quot;"
           "d41d8cd98f00b204e9800998ecf8427e&quot;</ETag><Size>123456</Size><Owner><ID>75aa57f09aa0c8caeab4f8c24e99d10f"
           "</ID><DisplayName>owner</DisplayName></Owner><StorageClass>STANDARD</StorageClass></Contents>";
  }
  return doc + "</ListBucketResult>";
}

void BM_DecodeListingPage(benchmark::State& state) {
  const std::string page = listingPage(1000);
  for (auto _ : state) {
    // Reply and output are made anew inside the timed loop, so their set-up and destruction count
    // in the result.
    HttpReply reply;
    reply.statusCode = 200;
    reply.body = std::make_unique<StringReader>(page);
    ListObjectsOutput out;
    auto ok = ParseResponseToBaseModel(reply, out, true, false);
    // The count is checked too, so a decoder that skipped entries could not pass for a fast one.
    if (!ok || out.Contents.size() != 1000) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(out);
  }
  // Counts the bytes of the XML page, so the rate is document text decoded per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_DecodeListingPage);

}  // namespace
}  // namespace orvex::vltclient
