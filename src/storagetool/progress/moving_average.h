// Moving averages of the speed figures the progress bar shows.
#pragma once

namespace orvex::storagetool::progress {

class MovingAverage {
 public:
  virtual ~MovingAverage() = default;
  virtual void Add(double sample) = 0;
  virtual double Value() const = 0;
  virtual void Set(double value) = 0;
};

// An exponentially weighted average over about 30 samples: each sample
// weighs 2/31. While the value is exactly 0 the next sample becomes it, so
// the first sample is taken as it is.
class SimpleEWMA : public MovingAverage {
 public:
  void Add(double sample) override;
  double Value() const override { return value_; }
  void Set(double value) override { value_ = value; }

 private:
  double value_ = 0;
};

}  // namespace orvex::storagetool::progress
