/*
 * Folds each sample into one stored value: 0 after 310 gives 310 * 29/31 = 290.
 */
#include "storagetool/progress/moving_average.h"

namespace orvex::storagetool::progress {

void SimpleEWMA::Add(double sample) {
  constexpr double kDecay = 2.0 / 31.0;
  if (value_ == 0) {
    value_ = sample;
  } else {
    value_ = sample * kDecay + value_ * (1 - kDecay);
  }
}

}  // namespace orvex::storagetool::progress
