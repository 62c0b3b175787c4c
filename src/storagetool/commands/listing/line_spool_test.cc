#include "storagetool/commands/listing/line_spool.h"

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

namespace orvex::storagetool::commands::listing {
namespace {

std::string Replayed(LineSpool& spool) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
  EXPECT_TRUE(spool.replay(out.get()));
  std::fflush(out.get());
  std::rewind(out.get());
  std::string text;
  char chunk[256];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, out.get())) > 0) text.append(chunk, n);
  return text;
}

TEST(LineSpool, ReplaysInOrderWhetherInMemoryOrSpilled) {
  struct Case {
    size_t memoryLimit;
    const char* name;
  } cases[] = {{1 << 20, "in memory"}, {4, "spilled at once"}, {12, "spilled part way"}};
  for (const auto& c : cases) {
    LineSpool spool(c.memoryLimit);
    spool.add("first");
    spool.addRaw("two\nlines\n");
    spool.add("");
    spool.add("last");
    EXPECT_TRUE(spool.failure()) << c.name;
    EXPECT_EQ(Replayed(spool), "first\ntwo\nlines\n\nlast\n") << c.name;
  }
}

TEST(LineSpool, EmptySpoolReplaysNothing) {
  LineSpool spool(0);
  EXPECT_EQ(Replayed(spool), "");
}

}  // namespace
}  // namespace orvex::storagetool::commands::listing
