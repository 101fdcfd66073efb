#pragma once

#include <cstdint>
#include <vector>

#include "dsp/TypedBaseFilter.h"

namespace Fendle {

// Static soft-knee compression curve: power in, linear amplitude gain out,
// looked up in a table of the curve at steps of 1/64 of the threshold power.
template <typename T>
class GainCompressorFilter : public TypedBaseFilter<T> {
public:
  static constexpr int GAIN_TABLE_SIZE = 131072;

  explicit GainCompressorFilter(int channels);
  ~GainCompressorFilter() override;

  // A linear power, t > 0; only its reciprocal is kept, the table stays.
  void set_threshold(double t);
  // r >= 1; rebuilds the table.
  void set_ratio(double r);
  // s > 0, in squared decibels; rebuilds the table.
  void set_softness(double s);
  // Each setter throws std::out_of_range for a rejected value and changes nothing.

  double get_inverse_threshold() const;
  double get_ratio() const;
  double get_softness() const;
  const std::vector<double>& get_gain_table() const;

protected:
  void compute(std::int64_t size) override;
  // Rewrites the table in place within the capacity reserved at construction:
  // a rebuild never allocates.
  void rebuild_gain_table();

  double inverse_threshold;
  double ratio;
  double softness;
  std::vector<double> gain_table;
};

}  // namespace Fendle
