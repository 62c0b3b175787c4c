/*
 * Lists the account's buckets in one of three forms: bare URLs, a table, or a table with storage
 * classes. listBuckets fetches the buckets with one request, cuts them to the limit and hands them
 * to a printer. For the storage class form it first runs queryStorageClasses, which asks for each
 * bucket's metadata on a pool of workers and returns a map from bucket name to class. A bucket
 * whose query failed is missing from that map and gets an empty cell, so one failed query does not
 * fail the listing.
 */
#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/hint.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/listing_output.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/commands/listing/ls.h"

namespace orvex::storagetool::commands::listing {
namespace {

using assist::TerminalText;

// These three helpers pass text from the service through TerminalText before it is printed. Use
// them for new columns as well, so that the tables treat such text alike.
std::string urlOf(const vltclient::Bucket& b) { return TerminalText("vlt://" + b.Name); }
std::string locationOf(const vltclient::Bucket& b) { return TerminalText(b.Location); }
// An empty type is shown as "OBJECT", so the column is filled for buckets that report none.
std::string typeOf(const vltclient::Bucket& b) { return b.BucketType.empty() ? "OBJECT" : TerminalText(b.BucketType); }

// What one pool task hands back through std::any. When failed is set both strings are empty, so
// failed must be read before bucket is used as a map key.
struct storageClassResult {
  std::string storageClass, bucket;
  bool failed = false;
};

}  // namespace

void printListBucketsResult(framework::Console& console, const std::vector<vltclient::Bucket>& buckets,
                            const std::string& format) {
  // With a format the bucket comes last, where a long URL can run over its width without moving
  // another column. Without one it comes first and needs the special case below.
  if (!format.empty()) {
    console.line(fmt::format("{:<25}{:<20}{:<15}{:<25}", "CreationDate", "Location", "BucketType", "Bucket"));
    for (const auto& b : buckets) {
      console.line(fmt::format("{:<25}{:<20}{:<15}{:<25}", framework::ListingTime(b.CreationDate), locationOf(b), typeOf(b),
                            urlOf(b)));
      console.line("");
    }
    return;
  }
  console.line(fmt::format("{:<25}{:<25}{:<15}{:<15}", "Bucket", "CreationDate", "Location", "BucketType"));
  for (const auto& b : buckets) {
    const std::string url = urlOf(b);
    const bool alone = url.size() >= 25;
    if (alone) console.line(url);
    console.line(fmt::format("{:<25}{:<25}{:<15}{:<15}", alone ? "" : url, framework::ListingTime(b.CreationDate),
                          locationOf(b), typeOf(b)));
    console.line("");
  }
}

void printListBucketsResultWithSC(framework::Console& console, const std::vector<vltclient::Bucket>& buckets,
                                  const std::string& format, const std::map<std::string, std::string>& classes) {
  // Uses find and not operator[], as the map is const and a bucket without an entry has to give an
  // empty cell.
  auto classOf = [&classes](const vltclient::Bucket& b) {
    const auto it = classes.find(b.Name);
    return it == classes.end() ? std::string() : it->second;
  };
  if (!format.empty()) {
    console.line(fmt::format("{:<25}{:<20}{:<15}{:<15}{:<20}", "CreationDate", "Location", "BucketType", "StorageClass",
                          "Bucket"));
    for (const auto& b : buckets) {
      console.line(fmt::format("{:<25}{:<20}{:<15}{:<15}{:<20}", framework::ListingTime(b.CreationDate), locationOf(b),
                            typeOf(b), classOf(b), urlOf(b)));
      console.line("");
    }
    return;
  }
  console.line(fmt::format("{:<10}{:<15}{:<25}{:<15}{:<15}", "Bucket", "StorageClass", "CreationDate", "Location",
                        "BucketType"));
  for (const auto& b : buckets) {
    console.line(urlOf(b));
    console.line(fmt::format("{:<10}{:<15}{:<25}{:<15}{:<15}", "", classOf(b), framework::ListingTime(b.CreationDate),
                          locationOf(b), typeOf(b)));
    console.line("");
  }
}

// The storage class of every bucket, asked -j at a time.
static std::map<std::string, std::string> queryStorageClasses(const LsArgs& args, framework::RunContext& ctx,
                                                              const std::vector<vltclient::Bucket>& buckets);

common::Result<> listBuckets(const LsArgs& args, framework::RunContext& ctx) {
  // A limit of 0 is answered without a request to the service. It needs this branch because the
  // cut further down treats only values above 0 as a limit.
  if (args.limit == 0) {
    ctx.console.line("Bucket Number: 0");
    return {};
  }
  vltclient::ListBucketsInput input;
  input.QueryLocation = true;
  auto reply = ctx.client->ListBuckets(&input);
  if (!reply) {
    // The printed failure uses the text that doLogError returns, so the log entry and the message
    // to the user come from one source.
    const auto logged = framework::doLogError(reply.error(), framework::Level::INFO, "List buckets failed");
    return assist::FailWith(common::ErrKind::Executed, assist::TerminalLine(logged.text));
  }
  std::vector<vltclient::Bucket> buckets = std::move(reply->Buckets);
  // The sign is tested before the cast: -1 turned into size_t would be a huge number. With 5
  // buckets, a limit of 3 keeps the first 3, and a limit of 8 or -1 keeps all 5. Cutting here also
  // spares the metadata requests for buckets that will not be shown.
  if (args.limit > 0 && static_cast<size_t>(args.limit) < buckets.size())
    buckets.resize(static_cast<size_t>(args.limit));
  // -s is tested first, so together with -sc it prints only URLs and sends no metadata requests.
  if (args.brief) {
    for (const auto& b : buckets) ctx.console.line(urlOf(b));
  } else if (args.storageClass) {
    // The classes are an argument of the call, so all queries are finished and the progress hint
    // has ended before the first table row is printed.
    printListBucketsResultWithSC(ctx.console, buckets, args.format, queryStorageClasses(args, ctx, buckets));
  } else {
    printListBucketsResult(ctx.console, buckets, args.format);
  }
  ctx.console.line(fmt::format("Bucket number: {}", buckets.size()));
  return {};
}

static std::map<std::string, std::string> queryStorageClasses(const LsArgs& args, framework::RunContext& ctx,
                                                              const std::vector<vltclient::Bucket>& buckets) {
  std::map<std::string, std::string> classes;
  concurrent::RoutinePool pool(args.jobs > 0 ? args.jobs : ctx.settings.defaultJobs, ctx.settings.jobsCacheCount);
  assist::HintV2 hint;
  hint.Message = "Querying the storage classes of buckets";
  hint.Start();
  std::vector<std::shared_ptr<concurrent::Future>> futures;
  futures.reserve(buckets.size());
  vltclient::VltClient* client = ctx.client;
  const auto options = ctx.payerOptions();
  for (const auto& b : buckets) {
    // The task owns a copy of the bucket name and of the options, so it does not refer to the loop
    // variable. The client is shared by pointer among all tasks.
    auto future = pool.Submit([client, options, name = b.Name]() -> std::any {
      vltclient::GetBucketMetadataInput input;
      input.Bucket = name;
      auto r = client->GetBucketMetadata(input, options);
      if (!r) return storageClassResult{"", "", true};
      return storageClassResult{framework::StorageClassWord(r->StorageClass), name, false};
    });
    // A bucket whose task could not be submitted is logged and skipped, which leaves its class
    // empty in the table. The remaining buckets are still asked.
    if (!future) {
      framework::doLog(framework::Level::ERROR,
                     fmt::format("Submit task to pool failed bucket [{}], {}", b.Name, future.error().Error()));
      continue;
    }
    futures.push_back(*future);
  }
  // The futures are read in submission order; the table is printed in
  // bucket order, so the order of completion does not show.
  for (const auto& f : futures) {
    std::any v = f->Get();
    // The pointer form of any_cast gives null for another content instead of throwing, so an
    // unexpected result costs one cell and a log entry, not the whole listing. The map is filled
    // only in this loop, on the calling thread, and needs no lock.
    if (const auto* r = std::any_cast<storageClassResult>(&v)) {
      if (!r->failed) classes[r->bucket] = r->storageClass;
    } else {
      framework::doLog(framework::Level::ERROR, "Expected to be storageClassResult, actual a task failure");
    }
  }
  pool.ShutDown();
  hint.End();
  return classes;
}

}  // namespace orvex::storagetool::commands::listing
