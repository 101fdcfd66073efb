#pragma once

#include <cstdint>
#include <span>

#include "dsp/TypedBaseFilter.h"
#include "dsp/ZeroedArray.h"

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
  // The whole table for the current settings; brings every entry not yet
  // computed up to date first, so, like the setters, not while compute runs.
  std::span<const double> get_gain_table() const;

protected:
  // How the entries of the current settings are computed.
  enum class TableForm { flat, kernel, formula };

  void compute(std::int64_t size) override;
  // Makes every entry stale in constant time: an entry is computed when a
  // sample first reads it, so a block pays only for the entries it reads and
  // any number of changes before it cost one entry each. Never allocates.
  void rebuild_gain_table();
  double entry_value(int index) const;
  // Computes entries [begin, end) at once, with the vector kernels.
  void fill_entries(int begin, int end) const;
  // One channel's block of lookups, each returning the highest index read
  // (-1 for none): as the table stands, or bringing each entry read up to
  // date first.
  int lookup_unchecked(const T* x, T* y, std::int64_t size) const;
  int lookup_refreshing(const T* x, T* y, std::int64_t size);
  // Moves the mark over current entries, at most max(budget, 64) of them, so
  // that no block pays for many.
  void advance_completed(std::int64_t budget);

  double inverse_threshold;
  double ratio;
  double softness;
  // Entry i is current when entry_generation[i] equals table_generation; both
  // arrays are sized once, at construction, and start as zero pages: the
  // stamps of a new filter say that no entry is current, so only the pages
  // of entries that blocks read ever become resident. Mutable: filling in an
  // entry does not change the curve the settings define.
  mutable ZeroedArray<double> gain_table;
  mutable ZeroedArray<std::uint8_t> entry_generation;
  std::uint8_t table_generation;
  // Entries below this index are all current. While it is the table size
  // (after get_gain_table until the next change) lookups skip the stamp test. Filling in the rest
  // on the audio thread would cost more than the test saves; instead each block that tests the
  // stamps moves the mark up over the entries found current, and a block
  // that reads only entries below it needs no test.
  mutable int completed_entries;
  // Whether the last block that tested the stamps read only entries below
  // the mark: the next one is then tried without the test. One flag for all
  // channels, as the mark is one for all: channel k's block decides how
  // channel k + 1's is tried first. Channels that read far apart cost a block
  // read twice now and then, never a stale entry: a block that reaches the
  // mark is read again with the test.
  bool reads_below_completed;
  TableForm table_form;
  double gain_scale;
};

}  // namespace Fendle
