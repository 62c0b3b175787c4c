/*
 * Packs real files and a folder through DoCompress and compares what an outside reader finds in
 * the archive. Zipped opens the archive, lets the test add entries, closes the writer and hands
 * the path to ReadZip, which runs a python script and parses the JSON it prints. Touch sets known
 * times and modes beforehand so that they can be compared exactly. The tests need python3 on the
 * path.
 */
#include "storagetool/assist/zip_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/test_support.h"

namespace orvex::storagetool::assist {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// The entries of a zip as python's zipfile reads them (an independent
// reader): name, size, method, time fields, permission bits, data.
nlohmann::json ReadZip(const std::string& zip) {
  // testzip reads each entry and checks its CRC, so damaged data fails the script. The upper 16
  // bits of external_attr hold the Unix mode, and the mask drops the file type from it.
  const std::string script =
      "import json, sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "print(json.dumps([{'name': i.filename, 'size': i.file_size, 'method': i.compress_type,\n"
      "  'time': list(i.date_time), 'mode': (i.external_attr >> 16) & 0o7777, 'dir': i.is_dir(),\n"
      "  'data': z.read(i).decode()} for i in z.infolist()]))\n";
  const std::string py = zip + ".py";
  WriteFile(py, script);
  FILE* p = ::popen(("python3 " + py + " " + zip).c_str(), "r");
  std::string out;
  char buf[4096];
  // A failed popen leaves p null, which ends the loop before fread is called.
  for (size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  // pclose gives the script's exit status, so a failed assert in it ends up here. The result is
  // then an object, not an array, and its dump shows what was printed.
  if (!p || ::pclose(p) != 0) return nlohmann::json{{"error", out}};
  return nlohmann::json::parse(out);
}

// A zip in `dir` with the entries `add` makes; the entries read back.
template <typename F>
nlohmann::json Zipped(const TempDir& dir, F add) {
  const std::string zip = dir / "out.zip";
  const int fd = ::open(zip.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
  auto writer = util::ZipWriter::Open(fd);
  EXPECT_TRUE(writer) << writer.error().Error();
  // Two dereferences: the first opens the result, the second the pointer to the writer in it.
  add(**writer);
  // Closing has to come before the read: a zip's directory of entries stands at its end.
  EXPECT_TRUE((*writer)->Close());
  ::close(fd);
  return ReadZip(zip);
}

// Call after the content is written, since writing sets a new modification time.
void Touch(const std::string& path, std::time_t when, mode_t mode) {
  const struct utimbuf times{when, when};
  ::utime(path.c_str(), &times);
  ::chmod(path.c_str(), mode);
}

// The local time of `when` as zip stores it.
nlohmann::json ZipTime(std::time_t when) {
  // Zip times carry no zone and python returns them as stored, so the expected value is worked out
  // in the machine's local time.
  struct tm t {};
  ::localtime_r(&when, &t);
  // struct tm counts years from 1900 and months from 0.
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

TEST(DoCompressTest, EntriesNamedByPrefixWithTheFilesTimeAndMode) {
  TempDir dir;
  const std::time_t when = 1614834368;  // an even second: zip keeps two-second steps
  const std::string big(100000, 'x');
  // The rows cover a large file, an empty one, prefixes of no, one and two levels, and names
  // outside ASCII. Each has a mode to be found again in its entry.
  const struct {
    std::string file, content, prefix, want;
    mode_t mode;
  } cases[] = {
      {"vltutil.log", big, "", "vltutil.log", 0640},
      {"vltutil.log.1", "one", "logs", "logs/vltutil.log.1", 0600},
      {"sdk-v3.log", "", "logs/sub", "logs/sub/sdk-v3.log", 0644},
      {"日志.log", "utf", "日志", "日志/日志.log", 0640},
  };
  for (const auto& c : cases) {
    WriteFile(dir / c.file, c.content);
    Touch(dir / c.file, when, c.mode);
  }
  int64_t copied = 0;
  const nlohmann::json entries = Zipped(dir, [&](util::ZipWriter& zip) {
    for (const auto& c : cases) {
      const std::string path = dir / c.file;
      const int fd = ::open(path.c_str(), O_RDONLY);
      auto n = DoCompress(fd, path, c.prefix, zip);
      // ASSERT returns from the lambda only, not from the test; the entry count checked below
      // catches a run that was cut short.
      ASSERT_TRUE(n) << c.file << ": " << n.error().Error();
      copied += *n;
      ::close(fd);
    }
  });
  ASSERT_TRUE(entries.is_array()) << entries.dump();
  ASSERT_EQ(entries.size(), std::size(cases));
  // The three small files hold 3, 0 and 3 bytes.
  EXPECT_EQ(copied, int64_t(big.size() + 6));
  // Entries come back in the order they were added, so an index fits both lists.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const auto& e = entries[i];
    EXPECT_EQ(e["name"], c.want) << c.file;
    EXPECT_EQ(e["data"], c.content) << c.file;
    EXPECT_EQ(e["size"], c.content.size()) << c.file;
    EXPECT_EQ(e["method"], 8) << c.file << ": Deflate";
    EXPECT_EQ(e["mode"], c.mode) << c.file;
    EXPECT_EQ(e["time"], ZipTime(when)) << c.file;
    EXPECT_FALSE(e["dir"]) << c.file;
  }
}

TEST(DoCompressTest, FolderGivesAFolderEntry) {
  TempDir dir;
  ::mkdir((dir / "logs").c_str(), 0750);
  Touch(dir / "logs", 1614834368, 0750);
  const nlohmann::json entries = Zipped(dir, [&](util::ZipWriter& zip) {
    const int fd = ::open((dir / "logs").c_str(), O_RDONLY | O_DIRECTORY);
    // The slash at the end of the path must not empty the name: "logs/" under "top" gives
    // "top/logs/".
    auto n = DoCompress(fd, dir / "logs/", "top", zip);
    ASSERT_TRUE(n) << n.error().Error();
    EXPECT_EQ(*n, 0);
    ::close(fd);
  });
  ASSERT_EQ(entries.size(), 1u) << entries.dump();
  EXPECT_EQ(entries[0]["name"], "top/logs/");
  EXPECT_TRUE(entries[0]["dir"]);
  EXPECT_EQ(entries[0]["mode"], 0750);
}

TEST(DoCompressTest, Errors) {
  TempDir dir;
  const std::string zipPath = dir / "out.zip";
  const int out = ::open(zipPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
  auto zip = util::ZipWriter::Open(out);
  ASSERT_TRUE(zip);
  // -1 is not an open descriptor, so fstat fails before anything is added. The path serves only
  // for the message.
  auto bad = DoCompress(-1, dir / "gone.log", "", **zip);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().Error(), "stat " + (dir / "gone.log") + ": Bad file descriptor");
  ::close(out);
}

}  // namespace
}  // namespace orvex::storagetool::assist
