// Throughput and peak memory of the engines against the loopback S3 server:
// one file up in parts and back in ranges. Memory must not grow with the
// object: the peak after a large transfer stays that of a small one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "storagetool/transfer/checkpoint_files.h"
#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/source_check.h"
#include "storagetool/transfer/uploads.h"
#include "storagetool/transfer/moto_server_test_support.h"

namespace orvex::storagetool::transfer {
namespace {

namespace fs = std::filesystem;
using storagetool::transfer::loopback::MotoServer;
constexpr int64_t kMiB = 1024 * 1024;

// The kernel keeps this as a high-water mark for the whole process: it never falls, whatever is
// freed later. On Linux the unit is KiB.
long peakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Setup {
  std::unique_ptr<vltclient::VltClient> client;
  TransferSettings settings;
  fs::path dir;
  std::string bucket = "bench";
};

// Built once, on the first call, and shared by all sizes. When the server is not up the client
// stays null, and that is what the benchmark checks before it does anything else.
Setup& setup() {
  static Setup s = [] {
    Setup s;
    MotoServer& server = MotoServer::shared();
    if (!server.ok()) return s;
    s.client = std::move(*vltclient::VltClient::New("AK", "SK", server.endpoint(), {vltclient::WithRegion("us-east-1")}));
    vltclient::CreateBucketInput in;
    in.Bucket = s.bucket;
    (void)s.client->CreateBucket(&in);
    // The process id keeps two runs at the same time out of each other's files.
    s.dir = fs::temp_directory_path() / ("engines-bench-" + std::to_string(::getpid()));
    fs::create_directories(s.dir);
    s.settings.checkpointDir = *ensureCheckpointDirectory((s.dir / "cp").string());
    // At 8 MiB a part, the 64 MiB object makes 8 parts and the 256 MiB one 32, as long as the plan
    // keeps the configured size.
    s.settings.partSize = 8 * kMiB;
    s.settings.bigfileThreshold = 8 * kMiB;
    s.settings.parallel = 4;
    s.settings.abortHttpStatusForResumableTasks = "401,403,404,405,409";
    return s;
  }();
  return s;
}

void BM_UploadThenDownload(benchmark::State& state) {
  Setup& s = setup();
  if (!s.client) {
    state.SkipWithError("moto's server did not start");
    return;
  }
  const int64_t size = state.range(0) * kMiB;
  std::string path = (s.dir / "src").string();
  {
    // The block closes the stream, so the file is complete on disk before its size is read for the
    // upload.
    std::ofstream out(path, std::ios::binary);
    std::string block(size_t(kMiB), '\0');
    for (int64_t i = 0; i < state.range(0); ++i) {
      // One byte in 64 is set, and the values shift with the block number: block 0 begins 0, 64,
      // 128 and block 1 begins 1, 65, 129. The up to 256 blocks therefore all differ, and parts
      // put in the wrong place would not look alike.
      for (size_t j = 0; j < block.size(); j += 64) block[j] = char(i + j);
      // Written one MiB at a time, so that making the source does not itself raise the peak by the
      // object's size.
      out << block;
    }
  }
  progress::Context counters;
  Engine engine(*s.client, counters, s.settings);
  for (auto _ : state) {
    auto file = statLocalFile(path);
    auto up = uploadBigFile(engine, s.bucket, "k", *file, {}, nullptr, nullptr);
    if (!up) state.SkipWithError(up.error().message.c_str());
    auto meta = statObject(engine, s.bucket, "k", "");
    auto down = downloadBigFile(engine, s.bucket, "k", "", (s.dir / "back").string(), *meta, nullptr, nullptr);
    if (!down) state.SkipWithError(down.error().message.c_str());
  }
  // Each iteration moves the object twice, up and back: 8 MiB counts as 16 MiB.
  state.SetBytesProcessed(state.iterations() * size * 2);
  state.counters["peak_rss_MiB"] = double(peakRssKiB()) / 1024;
}

// Smallest first: the peak after each size shows whether memory grows.
BENCHMARK(BM_UploadThenDownload)->Arg(8)->Arg(64)->Arg(256)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace orvex::storagetool::transfer
