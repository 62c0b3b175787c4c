// Digests of byte strings and streams.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace orvex::storagetool::assist {

// A running MD5 or SHA-256.
class Digest {
 public:
  static Digest Md5();
  static Digest Sha256();
  static std::string Sha256Of(std::string_view bytes);
  void Update(std::string_view bytes);
  // The sum of everything fed so far (raw bytes); feeding may go on.
  std::string Sum() const;
  // Starts over.
  void Reset();

 private:
  struct State;
  explicit Digest(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

std::string Md5(std::string_view bytes);
// 32 lower-case hexadecimal digits.
std::string HexMd5(std::string_view bytes);

}  // namespace orvex::storagetool::assist
