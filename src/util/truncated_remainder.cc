#include "util/truncated_remainder.h"

#include <cmath>

namespace orvex::util {

double TruncatedRemainder(double x, double y) {
#if defined(__x86_64__) || defined(__i386__)
  // The x87 partial remainder is exact; it reduces the exponent gap by at
  // most 63 a step, so it repeats until the unit says it is done (C2 clear).
  long double r = x;
  asm("1:\n\tfprem\n\tfnstsw %%ax\n\ttestb $4, %%ah\n\tjnz 1b"
      : "+t"(r)
      : "u"(static_cast<long double>(y))
      : "ax", "cc");
  return static_cast<double>(r);
#else
  return std::fmod(x, y);
#endif
}

}  // namespace orvex::util
