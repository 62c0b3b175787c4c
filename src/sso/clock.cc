/*
 * Gives the time through a replaceable function pointer; while that is null, each call reads the
 * system clock, which can be set back.
 */
#include "sso/clock.h"

#include <chrono>

namespace orvex::sso {
namespace {

long long SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

NowFn& Source() {
  static NowFn fn = nullptr;
  return fn;
}

}  // namespace

long long NowSeconds() { return Source() ? Source()() : SystemNow(); }

void SetNowForTest(NowFn fn) { Source() = fn; }

}  // namespace orvex::sso
