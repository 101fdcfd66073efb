#include "dsp/AttackReleaseFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "dsp/SimdLevel.h"
#include "tests/dsp/FilterHarness.h"

using FendleTest::Harness;
using FendleTest::set_rates;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One smoother wired between the harness's input and output, so a test only has to call h.run. The
// connections refer to the members by address, so an instance must stay where it was built.
struct Smoother {
  Smoother(double attack, double release) {
    set_rates({&smoother}, 44100);
    smoother.set_attack(attack);
    smoother.set_release(release);
    smoother.connect_input(0, &h.input, 0);
    h.output.connect_input(0, &smoother, 0);
  }
  Harness h{1, 1};
  Fendle::AttackReleaseFilter<double> smoother{1};
};

TEST(AttackReleaseFilter, DefaultFactorsHoldTheHistory) {
  Harness h(1, 1);
  Fendle::AttackReleaseFilter<double> smoother(1);
  EXPECT_EQ(smoother.get_attack(), 1.0);
  EXPECT_EQ(smoother.get_release(), 1.0);
  EXPECT_EQ(smoother.get_output_history(), 1);
  set_rates({&smoother}, 44100);
  smoother.connect_input(0, &h.input, 0);
  h.output.connect_input(0, &smoother, 0);
  // A factor of 1 gives the input no weight, so the output stays at the initial history of 0.
  EXPECT_EQ(h.run({1.0, -1.0, 0.5}), (std::vector<double>{0.0, 0.0, 0.0}));
}

TEST(AttackReleaseFilter, ZeroFactorsFollowTheInputExactly) {
  Smoother s(0.0, 0.0);
  const std::vector<double> signal = {0.5, -0.25, 3.0, 3.0, -7.0};
  EXPECT_EQ(s.h.run(signal), signal);
}

TEST(AttackReleaseFilter, UsesAttackWhileRisingAndReleaseWhileFalling) {
  Smoother s(0.5, 0.9);
  const auto out = s.h.run({1.0, 1.0, 1.0, 0.0, 0.0});
  // Rising: 0.5 * 1 + 0.5 * 0 = 0.5, then 0.75 and 0.875. Falling to 0 leaves 0.9 of the last
  // output: 0.7875, then 0.70875.
  const double expected[] = {0.5, 0.75, 0.875, 0.7875, 0.70875};
  for (std::size_t n = 0; n < 5; ++n) {
    EXPECT_DOUBLE_EQ(out[n], expected[n]) << n;
  }
}

TEST(AttackReleaseFilter, InputEqualToThePreviousOutputKeepsIt) {
  Smoother s(0.5, 0.9);
  EXPECT_EQ(s.h.run({1.0, 0.5, 0.5}), (std::vector<double>{0.5, 0.5, 0.5}));
}

TEST(AttackReleaseFilter, FactorsMustNotBeNegative) {
  Fendle::AttackReleaseFilter<double> smoother(1);
  // Factors above 1 are accepted too; only the lower bound is checked.
  for (double f : {0.0, 0.3, 1.0, 5.0}) {
    smoother.set_attack(f);
    smoother.set_release(f);
    EXPECT_EQ(smoother.get_attack(), f);
    EXPECT_EQ(smoother.get_release(), f);
  }
  smoother.set_attack(0.25);
  smoother.set_release(0.75);
  // NaN belongs here because a plain "less than zero" check is false for it and would let it in.
  for (double f : {-0.1, -kInf, kNaN}) {
    try {
      smoother.set_attack(f);
      ADD_FAILURE() << "attack accepted " << f;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "Attack factor must be positive value");
    }
    try {
      smoother.set_release(f);
      ADD_FAILURE() << "release accepted " << f;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "Release factor must be positive value");
    }
    // A rejected call must leave the factor set before it in place.
    EXPECT_EQ(smoother.get_attack(), 0.25);
    EXPECT_EQ(smoother.get_release(), 0.75);
  }
}

TEST(AttackReleaseFilter, RandomBlockSizesGiveTheOneBlockOutputBitForBit) {
  // A gain-like signal between 0.1 and 1 that both rises and falls.
  auto signal = FendleTest::drum_like_signal(20000, 1, 5);
  for (double& x : signal) {
    // Since x * x lies between 0 and 1, loud hits become dips towards 0.1 and quiet tails return
    // to 1.
    x = 1.0 - 0.9 * x * x;
  }
  for (unsigned seed : {4u, 5u, 6u}) {
    // Two instances are needed because a run leaves its history behind. Equal outputs show that
    // this history crosses every block border unchanged.
    Smoother whole(0.999, 0.98);
    Smoother split(0.999, 0.98);
    EXPECT_EQ(split.h.run(signal, FendleTest::random_blocks(seed, 200, 300)), whole.h.run(signal));
  }
}

TEST(AttackReleaseFilter, RecoversFromNonFiniteSamplesLikeAFreshFilter) {
  const std::vector<double> tail = {0.5, 0.25, 0.125, 1.0, 0.0, 0.75};
  const std::vector<std::vector<double>> bursts = {
      {kNaN}, {kInf}, {-kInf}, {kNaN, kInf, -kInf, kNaN}};
  // A fresh filter starts from its initial history, whichever it is.
  for (double start : {0.0, 1.0}) {
    for (const auto& burst : bursts) {
      // These finite samples move the history away from its start, so a filter that resumed from
      // its last finite output would not match the fresh one.
      std::vector<double> signal = {0.3, 0.7};
      signal.insert(signal.end(), burst.begin(), burst.end());
      signal.insert(signal.end(), tail.begin(), tail.end());
      Smoother disturbed(0.6, 0.8);
      Smoother fresh(0.6, 0.8);
      disturbed.smoother.set_initial_output_history(start);
      fresh.smoother.set_initial_output_history(start);
      const auto out = disturbed.h.run(signal, {2});
      const std::vector<double> recovered(out.end() - static_cast<long>(tail.size()), out.end());
      EXPECT_EQ(recovered, fresh.h.run(tail)) << start;
    }
  }
}

// The smoother written out step by step, a non-finite history read as the
// initial one.
std::vector<double> plain_steps(const std::vector<double>& x, double a, double r, double initial) {
  std::vector<double> y;
  double last = initial;
  for (double v : x) {
    const double p = std::isfinite(last) ? last : initial;
    // An input equal to the history, or a NaN input, makes the comparison false and so takes the
    // attack factor.
    const double c = p > v ? r : a;
    last = ((1.0 - c) * v) + (c * p);
    y.push_back(last);
  }
  return y;
}

// Compares doubles by their bit patterns, because a NaN is unequal even to itself under ==.
std::vector<std::uint64_t> bits(const std::vector<double>& v) {
  std::vector<std::uint64_t> b(v.size());
  std::memcpy(b.data(), v.data(), v.size() * sizeof(double));
  return b;
}

// Runs `body` with each vector level this machine has (the select is a blend
// with AVX2, bit masks below it), then goes back to the machine's own.
template <class Body>
void at_every_level(const Body& body) {
  for (const Fendle::SimdLevel level : {Fendle::SimdLevel::baseline, Fendle::SimdLevel::avx2}) {
    if (Fendle::force_simd_level(level)) {
      SCOPED_TRACE(level == Fendle::SimdLevel::avx2 ? "avx2" : "baseline");
      body();
    }
  }
  Fendle::force_simd_level(Fendle::machine_simd_level());
}

// Long blocks take the steps in groups; a non-finite sample at any place in a
// group, or at its end, must give what the plain steps give, NaN bits too.
TEST(AttackReleaseFilter, NonFiniteSamplesAnywhereInALongBlockGiveThePlainSteps) {
  const std::vector<std::vector<double>> bursts = {{kNaN}, {kInf}, {-kInf}, {kInf, -kInf}};
  at_every_level([&] {
    for (const auto& burst : bursts) {
      for (std::size_t at = 0; at < 10; ++at) {
        std::vector<double> signal = {0.3, 0.7, 0.2, 0.9,  0.4,  0.6,
                                      0.1, 0.8, 0.5, 0.35, 0.65, 0.15};
        signal.insert(signal.begin() + static_cast<long>(at), burst.begin(), burst.end());
        Smoother s(0.6, 0.8);
        s.smoother.set_initial_output_history(1.0);
        EXPECT_EQ(bits(s.h.run(signal)), bits(plain_steps(signal, 0.6, 0.8, 1.0))) << "at " << at;
      }
    }
  });
}

// Two smoothers side by side in one graph, as the compressor has them: the
// global sink runs both in one call, their chains interleaved.
struct SmootherPair {
  SmootherPair(const double (&attack)[2], const double (&release)[2], const double (&initial)[2]) {
    for (int k = 0; k < 2; ++k) {
      set_rates({&smoothers[k]}, 44100);
      smoothers[k].set_attack(attack[k]);
      smoothers[k].set_release(release[k]);
      smoothers[k].set_initial_output_history(initial[k]);
      smoothers[k].connect_input(0, &h.input, k);
      h.output.connect_input(k, &smoothers[k], 0);
    }
  }

  // Each smoother's output for its own channel, in blocks of `blocks`.
  std::vector<std::vector<double>> run(const std::vector<double> (&channel)[2],
                                       const std::vector<std::int64_t>& blocks) {
    std::vector<double> interleaved;
    for (std::size_t n = 0; n < channel[0].size(); ++n) {
      interleaved.push_back(channel[0][n]);
      interleaved.push_back(channel[1][n]);
    }
    const auto out = h.run(interleaved, blocks);
    std::vector<std::vector<double>> mine(2);
    for (std::size_t n = 0; n < channel[0].size(); ++n) {
      for (std::size_t k = 0; k < 2; ++k) {
        mine[k].push_back(out[2 * n + k]);
      }
    }
    return mine;
  }

  Harness h{2, 2};
  Fendle::AttackReleaseFilter<double> smoothers[2] = {Fendle::AttackReleaseFilter<double>(1),
                                                      Fendle::AttackReleaseFilter<double>(1)};
};

// Each must still give its own plain steps, whatever the other meets, in
// blocks of every length, a non-finite sample in either at any place of a
// group.
TEST(AttackReleaseFilter, TwoSmoothersInOnePassEachGiveTheirOwnPlainSteps) {
  constexpr std::size_t kFrames = 300;
  const double attack[2] = {0.6, 0.999};
  const double release[2] = {0.8, 0.98};
  const double initial[2] = {1.0, 0.0};
  at_every_level([&] {
    for (std::size_t at = 0; at < 12; ++at) {
      std::vector<double> channel[2] = {FendleTest::drum_like_signal(kFrames, 1, 7),
                                        FendleTest::drum_like_signal(kFrames, 1, 8)};
      for (auto& signal : channel) {
        for (double& x : signal) {
          x = 1.0 - 0.9 * x * x;
        }
      }
      if (at > 0) {
        channel[0][at * 23] = kNaN;
        channel[1][at * 17 + 5] = at % 2 == 0 ? kInf : -kInf;
      }
      SmootherPair pair(attack, release, initial);
      const auto mine =
          pair.run(channel, FendleTest::random_blocks(static_cast<unsigned>(at), 40, 37));
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(bits(mine[k]), bits(plain_steps(channel[k], attack[k], release[k], initial[k])))
            << "smoother " << k << ", case " << at;
      }
    }
  });
}

// A signal that repeats the smoother's history every other sample, and how
// many of those ties have candidates that round apart, so that taking the
// release's candidate at a tie shows in the output.
struct Ties {
  std::vector<double> signal;
  int telling = 0;
};

Ties signal_with_ties(std::int64_t frames, double a, double r, double initial, unsigned seed) {
  const auto noise = FendleTest::drum_like_signal(frames, 1, seed);
  Ties ties;
  double last = initial;
  for (std::size_t n = 0; n < noise.size(); ++n) {
    const double v = n % 2 == 1 ? last : 1.0 - 0.9 * noise[n] * noise[n];
    if (v == last && ((1.0 - a) * v) + (a * last) != ((1.0 - r) * v) + (r * last)) {
      ++ties.telling;
    }
    ties.signal.push_back(v);
    last = plain_steps({v}, a, r, last)[0];
  }
  return ties;
}

// A sample equal to the history is not above it: the attack's candidate is
// the step, alone, in groups and in the paired chains.
TEST(AttackReleaseFilter, ASampleEqualToTheHistoryTakesTheAttacksStep) {
  constexpr std::int64_t kFrames = 256;
  const double attack[2] = {0.6, 0.3};
  const double release[2] = {0.8, 0.95};
  const double initial[2] = {1.0, 0.5};
  const Ties ties[2] = {signal_with_ties(kFrames, attack[0], release[0], initial[0], 3),
                        signal_with_ties(kFrames, attack[1], release[1], initial[1], 4)};
  ASSERT_GT(ties[0].telling, 0);
  ASSERT_GT(ties[1].telling, 0);
  const std::vector<double> channel[2] = {ties[0].signal, ties[1].signal};
  at_every_level([&] {
    for (const auto& blocks :
         {std::vector<std::int64_t>{kFrames}, FendleTest::random_blocks(9, 40, 13)}) {
      Smoother alone(attack[0], release[0]);
      alone.smoother.set_initial_output_history(initial[0]);
      EXPECT_EQ(bits(alone.h.run(channel[0], blocks)),
                bits(plain_steps(channel[0], attack[0], release[0], initial[0])));
      SmootherPair pair(attack, release, initial);
      const auto mine = pair.run(channel, blocks);
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(bits(mine[k]), bits(plain_steps(channel[k], attack[k], release[k], initial[k])))
            << "smoother " << k;
      }
    }
  });
}

// A gain smoother started at unity passes unity through from the first
// sample, and starts there again after a rate change, not where it stopped.
TEST(AttackReleaseFilter, StartsFromItsInitialHistoryAfterConstructionAndEveryRateChange) {
  Smoother s(0.5, 0.9);
  s.smoother.set_initial_output_history(1.0);
  // From a history of 1, unity input stays at 1, and the zeros then give 0.9 and 0.9 * 0.9 = 0.81.
  EXPECT_EQ(s.h.run({1.0, 1.0, 0.0, 0.0}), (std::vector<double>{1.0, 1.0, 0.9, 0.81}));
  // The whole chain changes rate together, because a filter sizes its input by the ratio of its
  // rates. Had the history stayed at 0.81, the next output would be 0.5 + 0.5 * 0.81 = 0.905, not
  // 1.
  set_rates({&s.smoother, &s.h.input, &s.h.output, &s.h.sink}, 48000);
  EXPECT_EQ(s.h.run({1.0, 0.0}), (std::vector<double>{1.0, 0.9}));
  // The library's own start stays silence.
  Smoother plain(0.5, 0.9);
  EXPECT_EQ(plain.h.run({1.0, 1.0}), (std::vector<double>{0.5, 0.75}));
}

}  // namespace
