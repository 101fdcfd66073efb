#pragma once

#include <cstdint>

#include "dsp/TypedBaseFilter.h"

namespace Fendle {

// One-pole smoother with two speeds: `release` while the input is below the
// previous output, `attack` otherwise (equal values and NaN comparisons too).
template <typename T>
class AttackReleaseFilter : public TypedBaseFilter<T> {
public:
  explicit AttackReleaseFilter(int channels);
  ~AttackReleaseFilter() override;

  // a >= 0, no upper bound; else std::out_of_range, nothing changes.
  void set_attack(double a);
  // r >= 0, no upper bound; else std::out_of_range, nothing changes.
  void set_release(double r);
  double get_attack() const;
  double get_release() const;

protected:
  void compute(std::int64_t size) override;

  double attack;
  double release;

private:
  // Two smoothers' blocks in one loop, their chains side by side (the
  // pass's paired compute); each gets the bits its own compute gives.
  static void compute_pair(BaseFilter& first, BaseFilter& second, std::int64_t size) noexcept;
  // Samples [n, size) of channel k, from the previous output `last`.
  void smooth_from(std::size_t k, std::int64_t n, std::int64_t size, T last);

  static const BaseFilter::PairedCompute paired;
};

}  // namespace Fendle
