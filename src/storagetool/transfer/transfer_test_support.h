// A bucket on the loopback S3 server, a client of it and local files for
// the transfer engines' tests; boto3 tells what the server really holds.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <re2/re2.h>

#include "common/test_support.h"
#include "storagetool/assist/digests.h"
#include "storagetool/assist/wildcards.h"
#include "storagetool/transfer/checkpoint_files.h"
#include "storagetool/transfer/engine.h"
#include "storagetool/transfer/folder_filters.h"
#include "vltclient/client.h"
#include "storagetool/transfer/moto_server_test_support.h"
#include "storagetool/transfer/test_sink.h"

namespace orvex::storagetool::transfer::testing {

namespace fs = std::filesystem;
using storagetool::transfer::loopback::MotoServer;

inline constexpr int64_t kMiB = 1024 * 1024;

// Folder filters as a command makes them of its options: -include and
// -exclude wildcards, a time range of whole UTC seconds, -f, -mf and -at.
struct FilterOptions {
  std::vector<std::string> includes, excludes;
  int64_t from = std::numeric_limits<int64_t>::min(), to = std::numeric_limits<int64_t>::max();
  std::string timeRange;  // the text messages show; empty: no range
  bool force = true, matchFolder = false, accessTime = false;

  // -timeRange "from-to" of "YYYYMMDDhhmmss" stamps, "*" open.
  FilterOptions& range(const std::string& text);
};

// The UTC second of "YYYYMMDDhhmmss".
inline int64_t utcSecond(const std::string& stamp) {
  std::tm t{};
  t.tm_year = std::stoi(stamp.substr(0, 4)) - 1900;
  t.tm_mon = std::stoi(stamp.substr(4, 2)) - 1;
  t.tm_mday = std::stoi(stamp.substr(6, 2));
  t.tm_hour = std::stoi(stamp.substr(8, 2));
  t.tm_min = std::stoi(stamp.substr(10, 2));
  t.tm_sec = std::stoi(stamp.substr(12, 2));
  return ::timegm(&t);
}

inline FilterOptions& FilterOptions::range(const std::string& text) {
  timeRange = text;
  if (text.empty()) return *this;
  const std::string start = text.substr(0, text.find('-')), end = text.substr(text.find('-') + 1);
  if (start != "*") from = utcSecond(start);
  if (end != "*") to = utcSecond(end);
  return *this;
}

inline FolderFilters filtersOf(const FilterOptions& o) {
  auto compiled = [](const std::vector<std::string>& patterns) {
    std::vector<std::shared_ptr<const re2::RE2>> out;
    for (const std::string& p : patterns) out.push_back(*assist::CompileWildcardInput(p));
    return out;
  };
  auto matches = [](const std::vector<std::shared_ptr<const re2::RE2>>& all, std::string_view name) {
    for (const auto& re : all)
      if (re2::RE2::FullMatch(name, *re)) return true;
    return false;
  };
  FolderFilters filters;
  filters.force = o.force;
  filters.matchFolder = o.matchFolder;
  filters.accessTime = o.accessTime;
  filters.timeRange = o.timeRange;
  filters.names = [in = compiled(o.includes), out = compiled(o.excludes), matches](std::string_view name) {
    return !matches(out, name) && (in.empty() || matches(in, name));
  };
  if (!o.timeRange.empty()) filters.times = [o](int64_t t) { return t >= o.from && t <= o.to; };
  return filters;
}

class TransferOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    MotoServer& server = MotoServer::shared();
    ASSERT_TRUE(server.ok()) << server.error();
    // V4: moto misroutes about one V2 request in a thousand (see
    // moto_server_test_support.h), and V2 is not what these tests are about.
    auto c = vltclient::VltClient::New("AK", "SK", server.endpoint(),
                                       {vltclient::WithRegion("us-east-1"), vltclient::WithMaxRetryCount(3),
                                        vltclient::WithSignature(vltclient::kSignatureV4)});
    ASSERT_TRUE(c) << c.error().Message();
    client = std::move(*c);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Bucket names are short and lower case: a digest of the test's name.
    bucket = "t-" + assist::HexMd5(std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                                   "." + name).substr(0, 24);
    vltclient::CreateBucketInput in;
    in.Bucket = bucket;
    auto made = client->CreateBucket(&in);
    ASSERT_TRUE(made) << made.error().Message();

    dir = tmp_.path();
    auto cpd = ensureCheckpointDirectory((dir / "cp").string());
    ASSERT_TRUE(cpd);
    settings.checkpointDir = *cpd;
    settings.partSize = 5 * kMiB;
    settings.bigfileThreshold = 5 * kMiB;
    settings.parallel = 3;
    settings.abortHttpStatusForResumableTasks = "401,403,404,405,409";
    settings.checkSourceChange = true;
  }

  // A file of `size` random bytes.
  std::string makeFile(const std::string& name, int64_t size, unsigned seed = 1) {
    std::string path = (dir / name).string();
    std::mt19937 gen(seed);
    std::string bytes(static_cast<size_t>(size), '\0');
    for (char& c : bytes) c = static_cast<char>(gen());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string fileMd5(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return assist::HexMd5(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  // What boto3 reads of the object: its MD5 and length, or the error.
  std::string objectMd5(const std::string& key) {
    return MotoServer::shared().boto3("import hashlib\nb = s3.get_object(Bucket='" + bucket + "', Key='" + key +
                                      "')['Body'].read()\nprint(hashlib.md5(b).hexdigest(), len(b))");
  }
  // Fails the listed parts (a cut connection), runs `also` before each
  // part, and notes every part that was sent, on the engines made with
  // seams().
  void gate(std::set<int> failing, std::function<void(int)> also = nullptr) {
    std::lock_guard lock(mu);
    sent.clear();
    failing_ = std::move(failing);
    also_ = std::move(also);
  }
  TestSeams seams() {
    return {.beforePart = [this](int part) -> vltclient::Result<void> {
      std::function<void(int)> also;
      {
        std::lock_guard lock(mu);
        also = also_;
      }
      if (also) also(part);
      std::lock_guard lock(mu);
      if (failing_.count(part)) return vltclient::Fail(vltclient::Error::Transport("connection cut"));
      sent.insert(part);
      return {};
    }};
  }
  std::string oracle(const std::string& code) { return MotoServer::shared().boto3("b = '" + bucket + "'\n" + code); }

  std::unique_ptr<vltclient::VltClient> client;
  std::string bucket;
  testing_support::TempDir tmp_;
  fs::path dir;
  TransferSettings settings;
  progress::Context counters;  // the run's, which the engines add to
  CapturedOutput output;  // for the engines made with output.sink()
  std::mutex mu;
  std::set<int> sent;
  std::set<int> failing_;          // guarded by mu
  std::function<void(int)> also_;  // guarded by mu
};

}  // namespace orvex::storagetool::transfer::testing
