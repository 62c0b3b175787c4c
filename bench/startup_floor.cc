// The floor of the start-up benchmark: a static program that starts, derives
// the root key the way a run does (PBKDF2-HMAC-SHA256, 10,000 rounds over a
// 144-byte text) and ends. No run that reads the configuration can be faster.
#include <cstdio>
#include <string>

#include "util/pbkdf2.h"

int main() {
  std::string text;
  for (int i = 0; i < 144; ++i) text.push_back(static_cast<char>(33 + i % 90));
  const std::string key = orvex::util::Pbkdf2HmacSha256(text, "n0Ac5Pe7Rg9Ti2Vk4Xm6Zo8Bq1Ds3Fu5", 10000, 32);
  // Printed, so the derivation cannot be left out.
  std::printf("%02x\n", static_cast<unsigned char>(key[0]));
  return 0;
}
