#include "dsp/DecibelTerms.h"
#include "dsp/GainCompressorFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#endif

#include "dsp/GainTableKernels.h"
#include "tests/dsp/FilterHarness.h"

using FendleTest::Harness;
using FendleTest::set_rates;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kSize = Fendle::GainCompressorFilter<double>::GAIN_TABLE_SIZE;

std::vector<double> as_vector(std::span<const double> table) {
  return {table.begin(), table.end()};
}
static_assert(kSize <= Fendle::detail::kDecibelTermCount);

// The curve as written, term by term, from l = 10·log10(i/64).
double direct_entry(double l, double r, double s) {
  const double k = (l + std::sqrt(l * l + s)) / (-40.0);
  const double e = ((r - 1.0) * k) / r;
  return std::pow(10.0, e);
}

struct Curve {
  Curve() {
    set_rates({&curve}, 44100);
    curve.connect_input(0, &h.input, 0);
    h.output.connect_input(0, &curve, 0);
  }
  Harness h{1, 1};
  Fendle::GainCompressorFilter<double> curve{1};
};

TEST(GainCompressorFilter, FreshCurveIsFlat) {
  Curve c;
  EXPECT_EQ(c.curve.get_inverse_threshold(), 1.0);
  EXPECT_EQ(c.curve.get_ratio(), 1.0);
  EXPECT_EQ(c.curve.get_softness(), 0.0001);
  const auto& table = c.curve.get_gain_table();
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kSize));
  EXPECT_EQ(as_vector(table), std::vector<double>(kSize, 1.0));
  EXPECT_EQ(c.h.run({0.0, 0.5, 1.0, 100.0, 1e9, -3.0, kNaN}), std::vector<double>(7, 1.0));
}

TEST(GainCompressorFilter, WorkedValuesForRatioTwo) {
  Curve c;
  c.curve.set_ratio(2.0);
  const auto& table = c.curve.get_gain_table();
  EXPECT_NEAR(table[640], 0.56234124, 5e-9);
  EXPECT_NEAR(table[6400], 0.31622774, 5e-9);
  EXPECT_NEAR(table[64], 0.99971222, 5e-9);
  EXPECT_NEAR(table[kSize - 1], 0.14865117, 5e-9);
  EXPECT_EQ(c.h.run({10.0, 100.0, 1.0, 2048.0, 1e6}),
            (std::vector<double>{table[640], table[6400], table[64], table[kSize - 1],
                                 table[kSize - 1]}));
  // Below threshold/64 the first entry applies, which is exactly 1.
  EXPECT_EQ(c.h.run({0.0, 1.0 / 65.0, 0.015}), std::vector<double>(3, 1.0));
}

TEST(GainCompressorFilter, ThresholdScalesThePowerBeforeTheLookup) {
  Curve c;
  c.curve.set_ratio(2.0);
  const auto at_unity = c.h.run({10.0});
  c.curve.set_threshold(10.0);
  EXPECT_EQ(c.curve.get_inverse_threshold(), 0.1);
  EXPECT_EQ(c.h.run({100.0}), at_unity);
}

// Every entry against the formula, across the settings the compressor can
// reach and beyond, so that the fast rebuild cannot drift.
TEST(GainCompressorFilter, EveryTableEntryMatchesTheFormulaToOnePartInTenToTheTwelve) {
  Fendle::GainCompressorFilter<double> curve(1);
  const auto* data_before = curve.get_gain_table().data();
  std::vector<double> decibels(kSize);
  for (int i = 1; i < kSize; ++i) {
    decibels[static_cast<std::size_t>(i)] = 10.0 * std::log10(i * 0.015625);
  }
  for (double r : {1.0, 1.0001, 2.0, 4.0, 100.0, 1e6}) {
    for (double s : {1e-12, 0.0001, 0.01, 1.0, 1e8, 1e12}) {
      curve.set_ratio(r);
      curve.set_softness(s);
      const auto& table = curve.get_gain_table();
      ASSERT_EQ(table.size(), static_cast<std::size_t>(kSize));
      double worst = 0.0;
      int worst_index = 0;
      for (int i = 1; i < kSize; ++i) {
        const double expected = direct_entry(decibels[static_cast<std::size_t>(i)], r, s);
        const double error =
            expected == table[static_cast<std::size_t>(i)]
                ? 0.0
                : std::fabs(table[static_cast<std::size_t>(i)] - expected) / std::fabs(expected);
        if (!(error <= worst)) {
          worst = error;
          worst_index = i;
        }
      }
      EXPECT_LE(worst, 1e-12) << "ratio " << r << " softness " << s << " entry " << worst_index;
      EXPECT_EQ(table[0], 1.0);
    }
  }
  // Rebuilds stay inside the storage reserved at construction.
  EXPECT_EQ(curve.get_gain_table().data(), data_before);
  EXPECT_EQ(curve.get_gain_table().size(), static_cast<std::size_t>(kSize));
}

// Values that would be undefined to truncate (NaN, infinities, beyond the int
// range) and the edges of the table all get a defined entry.
TEST(GainCompressorFilter, LookupIndexIsDefinedForEveryInput) {
  Curve c;
  c.curve.set_ratio(3.0);
  const auto& table = c.curve.get_gain_table();
  const double last = table[kSize - 1];
  struct Case {
    double power;
    double gain;
  };
  const Case cases[] = {
      {kNaN, last},
      {kInf, last},
      {-kInf, last},
      {1e300, last},
      {-1e300, last},
      {3e9 / 64.0, last},  // beyond the 32-bit range
      {-3e9 / 64.0, last},
      {-1.0 / 64.0, last},  // v = -1 truncates to -1
      {-0.5 / 64.0, 1.0},   // v in (-1, 0) truncates to entry 0
      {-0.0, 1.0},
      {2048.0, last},           // v = 131072, one past the end
      {131071.5 / 64.0, last},  // the last entry itself
      {131070.5 / 64.0, table[131070]},
      {std::numeric_limits<double>::denorm_min(), 1.0},
  };
  std::vector<double> signal;
  std::vector<double> expected;
  for (const Case& k : cases) {
    signal.push_back(k.power);
    expected.push_back(k.gain);
  }
  EXPECT_EQ(c.h.run(signal), expected);
  // A threshold so small that v overflows to infinity.
  c.curve.set_threshold(1e-308);
  EXPECT_EQ(c.h.run({1e10, 0.0, kNaN}), (std::vector<double>{last, 1.0, last}));
}

// The block lookups on their own, from any start in memory and of any length,
// against the plain rule sample by sample: a stale table brought up to date
// entry by entry as samples read it, then read again as it stands.
TEST(GainCompressorFilter, BlockLookupsChooseThePlainRulesEntryForEveryInput) {
  struct Probe : Fendle::GainCompressorFilter<double> {
    Probe() : GainCompressorFilter<double>(1) {}
    int refreshing(const double* x, double* y, std::int64_t n) {
      return lookup_refreshing(x, y, n);
    }
    int unchecked(const double* x, double* y, std::int64_t n) const {
      return lookup_unchecked(x, y, n);
    }
  };
  constexpr double kMax = std::numeric_limits<double>::max();
  const double below = std::nextafter(1.0, 0.0);
  std::vector<double> positions = {
      // In units of 1/64 of the threshold, around the edges of entries and of the table.
      0.0,
      -0.0,
      0.5,
      -0.5,
      std::nextafter(-1.0, 0.0),
      -1.0,
      -1.5,
      1.0,
      below,
      63.0,
      64.0,
      64.0 * below,
      640.0,
      6400.5,
      131070.0,
      131071.0,
      131071.5,
      131072.0 * below,
      131072.0,
      131073.0,
      2147483647.0,
      2147483648.0,
      -2147483648.0,
      -2147483649.0,
      1e300,
      -1e300};
  std::vector<double> powers;
  for (double v : positions) {
    powers.push_back(v / 64.0);
  }
  for (double p :
       {kNaN, -kNaN, kInf, -kInf, kMax, -kMax, std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min()}) {
    powers.push_back(p);
  }
  // The awkward values, powers from far below to far above the threshold, and
  // the awkward values again in another order.
  std::mt19937 random(5);
  const std::size_t awkward = powers.size();
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int k = 0; k < 40; ++k) {
    powers.push_back(std::pow(10.0, 8.0 * unit(random) - 5.0));
  }
  powers.insert(powers.end(), powers.begin(),
                powers.begin() + static_cast<std::ptrdiff_t>(awkward));
  std::shuffle(powers.end() - static_cast<std::ptrdiff_t>(awkward), powers.end(), random);

  // Thresholds whose 64-fold inverse is exact, rounded, huge, beyond the
  // double range, or whose inverse is subnormal.
  for (double threshold : {1.0, 0.3, 1e-300, 1e-308, 1e308}) {
    Probe curve;
    curve.set_threshold(threshold);
    const double inverse = curve.get_inverse_threshold();
    const auto plain_index = [&](double p) {
      const double v = (p * inverse) * 64.0;
      return v > -1.0 && v < kSize ? static_cast<int>(v) : kSize - 1;
    };
    Fendle::GainCompressorFilter<double> three(1), five(1);
    three.set_ratio(3.0);
    five.set_ratio(5.0);
    const std::vector<double> tables[2] = {as_vector(three.get_gain_table()),
                                           as_vector(five.get_gain_table())};
    int round = 0;
    for (std::size_t start = 0; start < 4; ++start) {
      for (std::size_t length = 0; length <= 33; ++length) {
        SCOPED_TRACE("threshold " + std::to_string(threshold) + " start " + std::to_string(start) +
                     " length " + std::to_string(length));
        // Every block sees a stale table: the ratio changes each time.
        const std::vector<double>& table = tables[round % 2];
        curve.set_ratio(round++ % 2 == 0 ? 3.0 : 5.0);
        // Windows at every offset from 16-byte alignment, over all the values in turn.
        const std::size_t windows = (powers.size() - length - 4) / 2;
        const double* x = powers.data() + 2 * ((9 * length + 5 * start) % windows) + start;
        std::vector<double> expected(length + 1, -7.0);
        int highest = -1;
        for (std::size_t n = 0; n < length; ++n) {
          const int i = plain_index(x[n]);
          expected[n] = table[static_cast<std::size_t>(i)];
          highest = std::max(highest, i);
        }
        // One sample past the block stays as it was.
        std::vector<double> out(start + length + 1, -7.0);
        double* y = out.data() + start;
        EXPECT_EQ(curve.refreshing(x, y, static_cast<std::int64_t>(length)), highest);
        EXPECT_EQ(std::vector<double>(y, y + length + 1), expected)
            << "bringing entries up to date";
        std::fill(out.begin(), out.end(), -7.0);
        EXPECT_EQ(curve.unchecked(x, y, static_cast<std::int64_t>(length)), highest);
        EXPECT_EQ(std::vector<double>(y, y + length + 1), expected) << "as the table stands";
      }
    }
  }
}

TEST(GainCompressorFilter, RejectedSettingsLeaveTheCurveAsItWas) {
  Fendle::GainCompressorFilter<double> curve(1);
  curve.set_threshold(0.5);
  curve.set_ratio(4.0);
  curve.set_softness(0.01);
  const std::vector<double> table = as_vector(curve.get_gain_table());
  struct Case {
    const char* setter;
    double value;
    const char* message;
  };
  const Case cases[] = {
      {"threshold", 0.0, "Threshold factor must be strictly positive value"},
      {"threshold", -1.0, "Threshold factor must be strictly positive value"},
      {"threshold", kNaN, "Threshold factor must be strictly positive value"},
      {"ratio", 0.5, "Ratio factor must be higher than or equal to 1"},
      {"ratio", std::nextafter(1.0, 0.0), "Ratio factor must be higher than or equal to 1"},
      {"ratio", kNaN, "Ratio factor must be higher than or equal to 1"},
      {"softness", 0.0, "Softness factor must be strictly positive value"},
      {"softness", -0.01, "Softness factor must be strictly positive value"},
      {"softness", kNaN, "Softness factor must be strictly positive value"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.setter) + " " + std::to_string(k.value));
    try {
      const std::string setter = k.setter;
      if (setter == "threshold") {
        curve.set_threshold(k.value);
      } else if (setter == "ratio") {
        curve.set_ratio(k.value);
      } else {
        curve.set_softness(k.value);
      }
      ADD_FAILURE() << "accepted";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), k.message);
    }
    EXPECT_EQ(curve.get_inverse_threshold(), 2.0);
    EXPECT_EQ(curve.get_ratio(), 4.0);
    EXPECT_EQ(curve.get_softness(), 0.01);
    EXPECT_EQ(as_vector(curve.get_gain_table()), table);
  }
  curve.set_ratio(1.0);
  EXPECT_EQ(as_vector(curve.get_gain_table()), std::vector<double>(kSize, 1.0));
}

TEST(GainCompressorFilter, ChannelsShareTheCurveButNotTheirSignals) {
  Harness h(2, 2);
  Fendle::GainCompressorFilter<double> curve(2);
  set_rates({&curve}, 44100);
  curve.set_ratio(2.0);
  for (int c = 0; c < 2; ++c) {
    curve.connect_input(c, &h.input, c);
    h.output.connect_input(c, &curve, c);
  }
  const auto& table = curve.get_gain_table();
  EXPECT_EQ(h.run({10.0, 0.0, 0.0, 100.0}),
            (std::vector<double>{table[640], 1.0, 1.0, table[6400]}));
}

std::uint64_t table_hash(std::span<const double> table) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the bytes of every entry
  for (double v : table) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    for (int k = 0; k < 8; ++k) {
      h = (h ^ ((b >> (8 * k)) & 0xffu)) * 1099511628211ull;
    }
  }
  return h;
}

// Stored projects must sound as they did: these are the tables the SSE2
// kernel gave before entries were computed on demand, across the plug-in's
// range of ratio and softness.
TEST(GainCompressorFilter, TablesKeepTheBitsTheyHadWhenEveryChangeRebuiltThemWhole) {
  const struct {
    double ratio;
    double softness;
    std::uint64_t hash;
  } cases[] = {
      {2, 0.0001, 0x052c364b4725ad77ull},   {2, 0.01, 0x8b95445d4ebf9f6dull},
      {2, 1, 0xec4377851c2da9edull},        {7, 0.0001, 0x7cd99d474082fea1ull},
      {7, 0.01, 0x66a85713a6b3c55eull},     {7, 1, 0xf11c0459e1b4cc60ull},
      {100, 0.0001, 0x430a4e7495028203ull}, {100, 0.01, 0x22b8c5fc8e524f7eull},
      {100, 1, 0xe2104cbf8497753aull},
  };
  Fendle::GainCompressorFilter<double> curve(1);
  for (const auto& k : cases) {
    curve.set_ratio(k.ratio);
    curve.set_softness(k.softness);
    EXPECT_EQ(table_hash(curve.get_gain_table()), k.hash)
        << "ratio " << k.ratio << " softness " << k.softness;
  }
}

// The way every change used to work: the whole table rebuilt by the SSE2
// kernel, then a plain lookup. The filter under test computes entries only
// when a block reads them.
class WholeTableCurve {
public:
  // The library's own decibel terms: a C library's log10 would differ from
  // them on some platforms, and the comparison is about the lookup, not log10.
  WholeTableCurve()
      : decibels(Fendle::detail::decibel_terms, Fendle::detail::decibel_terms + kSize),
        table(kSize, 1.0) {}
  void set(double threshold, double r, double s) {
    inverse = 1.0 / threshold;
    if (r == 1.0) {
      std::fill(table.begin(), table.end(), 1.0);
      return;
    }
    const double scale = -((r - 1.0) / r) / 40.0 * 3.321928094887362347870319429489390175864831393;
    if (!Fendle::detail::fill_gains_sse2(decibels.data(), table.data(), kSize, scale, s)) {
      Fendle::detail::fill_gains_portable(decibels.data(), table.data(), kSize, scale, s);
    }
    table[0] = 1.0;
  }
  double gain(double power) const {
    const double v = (power * inverse) * 64.0;
    return table[v > -1.0 && v < kSize ? static_cast<std::size_t>(v) : kSize - 1u];
  }

private:
  std::vector<double> decibels;
  std::vector<double> table;
  double inverse = 1.0;
};

// Settings change every block, every few blocks, several times between two
// blocks, back to a ratio of 1 and before long blocks; every sample must be
// the entry of the table the settings at that block define, bit for bit.
TEST(GainCompressorFilter, EveryBlockReadsTheTableItsSettingsDefine) {
  Curve c;
  WholeTableCurve reference;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int block_sizes[] = {64, 64, 1, 7, 64, 8192, 64, 333};
  double threshold = 1.0, r = 1.0, s = 0.0001;
  int changed_blocks = 0;
  for (int block = 0; block < 400; ++block) {
    const int kind = static_cast<int>(random() % 4);
    const int changes = kind == 0 ? 0 : static_cast<int>(random() % 3) + 1;
    for (int k = 0; k < changes; ++k) {
      switch (random() % 4) {
        case 0: r = 1.0 + std::floor(99.0 * unit(random) * unit(random)); break;
        case 1: s = std::pow(10.0, -4.0 * unit(random)); break;
        case 2: threshold = std::pow(10.0, -4.0 * unit(random)); break;
        default: r = 1.0; break;
      }
      c.curve.set_threshold(threshold);
      c.curve.set_ratio(r);
      c.curve.set_softness(s);
    }
    changed_blocks += changes > 0;
    reference.set(threshold, r, s);
    const int frames = block_sizes[static_cast<std::size_t>(block) % std::size(block_sizes)];
    std::vector<double> powers(static_cast<std::size_t>(frames));
    for (double& p : powers) {
      // From far below the threshold to far above it, and a few repeats.
      p = std::pow(10.0, 8.0 * unit(random) - 5.0);
    }
    const std::vector<double> gains = c.h.run(powers);
    int differing = 0;
    for (std::size_t n = 0; n < powers.size(); ++n) {
      differing += gains[n] != reference.gain(powers[n]);
    }
    ASSERT_EQ(differing, 0) << "block " << block << " ratio " << r << " softness " << s;
  }
  EXPECT_GT(changed_blocks, 200);
}

// A quiet signal reads only the lowest entries, and once those are known to be
// current, blocks that stay below them skip the stamp test. A block that
// reaches the first entry above them (or further), a settings change and a
// threshold that moves the signal up the table must still read the entries
// the settings define.
TEST(GainCompressorFilter, BlocksBelowTheCurrentEntriesReadTheTableTheirSettingsDefine) {
  Curve c;
  WholeTableCurve reference;
  std::mt19937 random(3);
  // Powers reading entries [0, top), each at least once, then at random.
  const auto below = [&](int top, int frames) {
    std::vector<double> powers(static_cast<std::size_t>(frames));
    for (int n = 0; n < frames; ++n) {
      const int entry = n < top ? n : static_cast<int>(random() % static_cast<unsigned>(top));
      powers[static_cast<std::size_t>(n)] = (entry + 0.5) / 64.0;
    }
    std::shuffle(powers.begin(), powers.end(), random);
    return powers;
  };
  struct Step {
    const char* what;
    double threshold, ratio, softness;
    int top;    // entries read: [0, top)
    int reach;  // and this one too, unless negative
  } steps[] = {
      {"first block", 1.0, 4.0, 0.01, 32, -1},
      {"below the current entries", 1.0, 4.0, 0.01, 32, -1},
      {"the first entry above them", 1.0, 4.0, 0.01, 32, 32},
      {"below again", 1.0, 4.0, 0.01, 33, -1},
      {"far above them", 1.0, 4.0, 0.01, 20, 5000},
      {"below again", 1.0, 4.0, 0.01, 33, -1},
      {"a new softness", 1.0, 4.0, 0.1, 33, -1},
      {"below after it", 1.0, 4.0, 0.1, 33, -1},
      {"a new ratio", 1.0, 2.0, 0.1, 16, -1},
      {"below after it", 1.0, 2.0, 0.1, 16, 17},
      {"a lower threshold", 0.5, 2.0, 0.1, 16, -1},
      {"below after it", 0.5, 2.0, 0.1, 16, -1},
  };
  double threshold = 1.0, ratio = 1.0, softness = 0.0001;
  for (const Step& step : steps) {
    // Only what changes: every ratio or softness setting starts the table afresh.
    if (step.threshold != threshold) c.curve.set_threshold(threshold = step.threshold);
    if (step.ratio != ratio) c.curve.set_ratio(ratio = step.ratio);
    if (step.softness != softness) c.curve.set_softness(softness = step.softness);
    reference.set(threshold, ratio, softness);
    for (int repeat = 0; repeat < 3; ++repeat) {
      std::vector<double> powers = below(step.top, 64);
      if (step.reach >= 0) {
        powers[static_cast<std::size_t>(random() % 64)] = (step.reach + 0.5) / 64.0;
      }
      const std::vector<double> gains = c.h.run(powers);
      int differing = 0;
      for (std::size_t n = 0; n < powers.size(); ++n) {
        differing += gains[n] != reference.gain(powers[n]);
      }
      ASSERT_EQ(differing, 0) << step.what << ", block " << repeat;
    }
  }
}

// Entries are stamped with the generation of the settings they were computed
// for; when the generation count comes round, old stamps must not match again.
TEST(GainCompressorFilter, StampsComingRoundAgainDoNotReviveAnOldTable) {
  struct Wrapping : Fendle::GainCompressorFilter<double> {
    Wrapping() : GainCompressorFilter<double>(1) {}
    void skip_to_last_generation() { table_generation = 0xff; }
  };
  FendleTest::Harness h(1, 1);
  Wrapping curve;
  set_rates({&curve}, 44100);
  curve.connect_input(0, &h.input, 0);
  h.output.connect_input(0, &curve, 0);
  curve.set_ratio(2.0);
  const std::vector<double> at_two = h.run({10.0, 100.0});
  curve.skip_to_last_generation();
  curve.set_ratio(4.0);
  EXPECT_NE(h.run({10.0}), (std::vector<double>{at_two[0]}));
  curve.set_ratio(8.0);
  // Entry 6400 was last computed for ratio 2, two changes ago.
  Fendle::GainCompressorFilter<double> eight(1);
  eight.set_ratio(8.0);
  EXPECT_EQ(h.run({10.0, 100.0}),
            (std::vector<double>{eight.get_gain_table()[640], eight.get_gain_table()[6400]}));
}

#if defined(__linux__)
std::int64_t page_faults_of_this_thread() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// A session holds hundreds of curves: a new one must not make its whole table
// resident (288 pages of table and stamps) when its blocks read a few entries.
// The bound leaves room for the harness and for a sanitizer's shadow pages.
TEST(GainCompressorFilter, NewCurvesMakeResidentOnlyThePagesTheirBlocksRead) {
  constexpr int kCurves = 16;
  const std::int64_t before = page_faults_of_this_thread();
  std::vector<std::unique_ptr<Curve>> curves;
  for (int k = 0; k < kCurves; ++k) {
    curves.push_back(std::make_unique<Curve>());
    curves.back()->curve.set_ratio(2.0);
    for (int block = 0; block < 4; ++block) {
      // Powers up to twice the threshold: entries 0 to 128.
      curves.back()->h.run({0.0, 0.5, 1.0, 1.99, 0.25 * block});
    }
  }
  const std::int64_t pages = page_faults_of_this_thread() - before;
  EXPECT_LT(pages, 32 * kCurves);
  EXPECT_EQ(curves.back()->h.run({1.0, 100.0}),
            (std::vector<double>{curves[0]->curve.get_gain_table()[64],
                                 curves[0]->curve.get_gain_table()[6400]}));
}
#endif

}  // namespace
