// Automated curve settings against the way every change used to work: each
// ratio or softness change rebuilt the whole gain table before the next
// block. The compressor now computes only the entries a block reads; what
// it plays must not differ by a single bit.
#include "tests/plugin/CompressorHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using P = FendleStereoCompressor;

// Puts both curves back into the old state: every entry of the current
// settings computed, by the table kernels, before the block runs.
void RebuildWholeTables(P& plug) {
  plug.curve1.get_gain_table();
  plug.curve2.get_gain_table();
}

struct Schedule {
  const char* name;
  int blockFrames;
  int everyBlocks;      // settings change before every n-th block
  int changesPerBlock;  // how many of the four parameters change then
  bool link = false;
  bool middleSide = false;
};

// Renders the same signal and the same parameter changes through two
// instances: one as it runs now, one with whole tables after every change.
void ExpectSameRender(const Schedule& s) {
  SCOPED_TRACE(s.name);
  P current(IPlugInstanceInfo{});
  P wholeTables(IPlugInstanceInfo{});
  for (P* plug : {&current, &wholeTables}) {
    Initialise(*plug);
    Set(*plug, P::kLinkChannels, s.link);
    Set(*plug, P::kMiddleSide, s.middleSide);
    Set(*plug, P::kThreshold1, -30);
    Set(*plug, P::kThreshold2, -20);
    Set(*plug, P::kAttack1, 2);
    Set(*plug, P::kRelease2, 40);
  }
  RebuildWholeTables(wholeTables);
  const int blocks = 48;
  const Stereo in = TestSignal(static_cast<std::size_t>(blocks * s.blockFrames), 5);
  std::mt19937 random(11);
  const int curveParams[] = {P::kRatio1, P::kSoftness1, P::kRatio2, P::kSoftness2};
  Stereo out[2];
  for (Stereo& o : out) {
    o = Stereo{std::vector<double>(in.left.size()), std::vector<double>(in.right.size())};
  }
  for (int b = 0; b < blocks; ++b) {
    if (b % s.everyBlocks == 0) {
      for (int k = 0; k < s.changesPerBlock; ++k) {
        const int index = curveParams[(b + k) % 4];
        const double n = std::uniform_real_distribution<double>(0.0, 1.0)(random);
        for (P* plug : {&current, &wholeTables}) {
          plug->ParamAt(index)->SetNormalized(n);
          plug->ParamChanged(index);
        }
      }
      RebuildWholeTables(wholeTables);
    }
    const std::size_t at = static_cast<std::size_t>(b * s.blockFrames);
    for (int i = 0; i < 2; ++i) {
      P& plug = i == 0 ? current : wholeTables;
      double* inputs[2] = {const_cast<double*>(in.left.data() + at), const_cast<double*>(in.right.data() + at)};
      double* outputs[2] = {out[i].left.data() + at, out[i].right.data() + at};
      std::scoped_lock lock(plug.Mutex());
      plug.ProcessDoubles(inputs, outputs, s.blockFrames);
    }
  }
  std::size_t differing = 0;
  for (std::size_t n = 0; n < in.left.size(); ++n) {
    differing += out[0].left[n] != out[1].left[n];
    differing += out[0].right[n] != out[1].right[n];
  }
  EXPECT_EQ(differing, 0u);
  // The changes were audible: the render is no copy of the input.
  EXPECT_NE(out[0].left, in.left);
}

TEST(Automation, CurveChangesSoundAsIfEachHadRebuiltTheWholeTable) {
  const Schedule schedules[] = {
      {"all four every 64-frame block", 64, 1, 4},
      {"one every block", 64, 1, 1},
      {"two every third block", 64, 3, 2},
      {"all four before long blocks", 4096, 1, 4},
      {"changes inside a run of long blocks", 2048, 5, 3},
      {"linked, every block", 64, 1, 4, true},
      {"middle/side, every other block", 256, 2, 4, false, true},
  };
  for (const Schedule& s : schedules) {
    ExpectSameRender(s);
  }
}

}  // namespace
