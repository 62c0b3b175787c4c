/*
 * Checks the generator with the system source, then with scripted bytes that make the mapping
 * predictable, then with a source that fails. The script and its position are globals because the
 * source is a plain function pointer and can carry no state. The fixture restores the system
 * source after each test.
 */
#include "util/random.h"

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/run_flags.h"

namespace orvex::util {
namespace {

// Scripted random sources: the script repeats for as many bytes as asked.
std::vector<unsigned char> script;
std::size_t scriptPos = 0;

bool ScriptedBytes(unsigned char* buf, std::size_t len) {
  // The position runs on from call to call and wraps by remainder, so a script needs at least one
  // byte.
  for (std::size_t i = 0; i < len; ++i) buf[i] = script[scriptPos++ % script.size()];
  return true;
}
bool FailingBytes(unsigned char*, std::size_t) { return false; }

class RandomTest : public ::testing::Test {
 protected:
  void TearDown() override { SetRandomBytesSource(nullptr); }
  void UseScript(std::vector<unsigned char> s) {
    script = std::move(s);
    scriptPos = 0;
    SetRandomBytesSource(&ScriptedBytes);
  }
};

TEST_F(RandomTest, LengthAndAlphabet) {
  for (std::size_t count : {0u, 1u, 12u, 72u, 1000u}) {
    auto text = GenerateRandomData(count);
    ASSERT_TRUE(text.has_value()) << count;
    EXPECT_EQ(text->size(), count) << count;
    EXPECT_EQ(text->find_first_not_of(kRandomAlphabet), std::string::npos) << count;
  }
  EXPECT_NE(*GenerateRandomData(32), *GenerateRandomData(32));
}

TEST_F(RandomTest, BytesMapOntoAlphabetAndHighBytesAreDropped) {
  // 248..255 would favour the first eight characters, so they are skipped.
  UseScript({255, 248, 0, 61, 62, 247, 10, 36});
  // 255 and 248 are dropped. Then 0 gives "0", 61 gives "Z", 62 wraps to "0", 247 = 3 * 62 + 61
  // gives "Z", 10 gives "a" and 36 gives "A".
  auto text = GenerateRandomData(6);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "0Z0ZaA");
}

TEST_F(RandomTest, EvenSourceGivesEvenCharacters) {
  std::vector<unsigned char> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
  UseScript(all);
  // Each pass over the 256 byte values yields every character exactly 4 times.
  auto text = GenerateRandomData(248 * 10);
  ASSERT_TRUE(text.has_value());
  std::map<char, int> counts;
  for (char c : *text) ++counts[c];
  ASSERT_EQ(counts.size(), kRandomAlphabet.size());
  // The 2480 characters are ten passes of 248 accepted bytes, and 10 * 4 = 40.
  for (const auto& [c, n] : counts) EXPECT_EQ(n, 40) << c;
}

TEST_F(RandomTest, SourceFailureGivesPlainMessage) {
  SetRandomBytesSource(&FailingBytes);
  const std::string lang = common::MessageLanguage;
  common::MessageLanguage = "en";
  auto text = GenerateRandomData(8);
  // Put back before the assertions, since a failed ASSERT leaves the test at once and later tests
  // would run in the changed language.
  common::MessageLanguage = lang;
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error().errMessage, "Configuration failed. Try again.");
  EXPECT_EQ(text.error().errTag, common::ErrTag::None);
  // A count of zero needs no random bytes.
  EXPECT_EQ(GenerateRandomData(0).value_or("x"), "");
}

}  // namespace
}  // namespace orvex::util
