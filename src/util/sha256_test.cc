/*
 * Compares the plain and the keyed hash with known digests, written as hex so that a mismatch is
 * readable. The HMAC cases enter through the overload that takes a key, which builds the pads and
 * calls the other one, so key preparation is tested along with both passes.
 */
#include "util/sha256.h"

#include <string>

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace orvex::util {
namespace {

std::string Hex(const Sha256Digest& d) {
  // The length is given explicitly because a digest may contain zero bytes.
  return testing_support::Hex(std::string(reinterpret_cast<const char*>(d.data()), d.size()));
}

// FIPS 180-2 examples and a text longer than one block with a length that
// leaves no room for the padding in its last block.
TEST(Sha256Test, PublishedVectors) {
  // The 56-byte text leaves 8 bytes in its block while the padding needs at least 9, a marker byte
  // and an 8-byte length, so it spills into a second block. The million bytes fill exactly 15,625
  // blocks, which puts the padding in a block of its own.
  const struct {
    std::string data;
    const char* hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // A failure names the length, not the data, which may be a million characters.
  for (const auto& c : cases) EXPECT_EQ(Hex(Sha256(c.data)), c.hex) << c.data.size() << " bytes";
}

// RFC 4231 cases 1, 2, 3, 4, 6 and 7 (keys shorter than, and longer than, the
// block), and an empty key and message (python's hmac).
TEST(Sha256Test, HmacVectors) {
  // Keys up to 64 bytes are filled with zeros to a block; the 131-byte ones are first replaced by
  // their 32-byte digest. The two kinds take different branches in Sha256Pads.
  const struct {
    std::string key, data;
    const char* hex;
  } cases[] = {
      {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::string(20, '\xaa'), std::string(50, '\xdd'),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19",
       std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {std::string(131, '\xaa'),
       "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
       "hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
      {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(HmacSha256(c.key, c.data)), c.hex) << c.key.size() << "-byte key, " << c.data.size() << " bytes";
  }
}

}  // namespace
}  // namespace orvex::util
