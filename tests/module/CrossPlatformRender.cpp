/*
 * Each case runs on its own PluginHost: the initial settings are flushed, then 1024 generated
 * stereo frames go through 64-bit process calls in the case's block sizes, and parameter changes
 * travel with the block that holds their frame. The outputs come back interleaved, one list per
 * case. The reader and writer turn samples into bytes and back by shifts, so the file layout does
 * not depend on the machine's byte order. The file holds neither names nor counts, so adding,
 * removing or reordering cases calls for a new reference file.
 */
#include "tests/module/CrossPlatformRender.h"

#include "tests/module/PluginHost.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace moduletest {
namespace {

constexpr int kFrames = 1024;

// Parameter IDs are the plug-in's parameter indices.
enum : vst3::ParamID {
  kMiddleSide = 0,
  kLink = 1,
  kEnable1 = 2,
  kEnable2 = 3,
  kAttack1 = 4,
  kRelease1 = 5,
  kThreshold1 = 6,
  kRatio1 = 7,
  kSoftness1 = 8,
  kMakeup1 = 9,
  kAttack2 = 10,
  kRelease2 = 11,
  kThreshold2 = 12,
  kRatio2 = 13,
  kSoftness2 = 14,
  kMakeup2 = 15,
  kDryWet = 16,
};

struct Setting {
  vst3::ParamID id;
  double normalized;
};

// Points that arrive with the block holding frame atFrame, at its offset there.
struct Change {
  // Counted from the start of the case. A value of kFrames or more would fall in no block and be
  // dropped without an error.
  int atFrame;
  std::vector<Setting> settings;
};

struct Case {
  const char* name;
  double rate;
  int maxBlock;
  // The host's block sizes, used in turn; one may exceed the set-up maximum.
  std::vector<int> blocks;
  // Flushed before the first block.
  std::vector<Setting> initial;
  std::vector<Change> changes;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"defaults", 44100.0, 512, {512}, {}, {}},
      {"heavy ratio, hard and soft knees, fast attack, make-up",
       44100.0,
       333,
       {333},
       {{kThreshold1, 0.5},
        {kRatio1, 1.0},
        {kSoftness1, 1.0},
        {kAttack1, 0.0},
        {kRelease1, 1.0},
        {kMakeup1, 0.5},
        {kThreshold2, 0.25},
        {kRatio2, 0.75},
        {kSoftness2, 0.0},
        {kMakeup2, 0.25}},
       {}},
      {"linked at 48 kHz, blocks of 7",
       48000.0,
       64,
       {7},
       {{kLink, 1.0},
        {kThreshold1, 0.6},
        {kRatio1, 0.3},
        {kAttack1, 0.2},
        {kRelease1, 0.7},
        {kMakeup1, 0.4},
        {kThreshold2, 1.0},
        {kMakeup2, 0.9}},
       {}},
      {"middle/side with a dry/wet mix at 96 kHz, blocks of 64, 1 and 127",
       96000.0,
       128,
       {64, 1, 127},
       {{kMiddleSide, 1.0}, {kThreshold1, 0.7}, {kThreshold2, 0.5}, {kRatio2, 0.6}, {kDryWet, 0.65}},
       {}},
      {"changes during the run",
       44100.0,
       100,
       {100},
       {},
       {{300, {{kThreshold1, 0.5}, {kRatio1, 0.5}}},
        {555, {{kLink, 1.0}, {kMakeup1, 0.3}}},
        {800, {{kMiddleSide, 1.0}, {kEnable2, 0.0}, {kLink, 0.0}}}}},
      {"channel 1 disabled, blocks beyond the set-up maximum",
       44100.0,
       256,
       {700, 5, 319},
       {{kEnable1, 0.0}, {kThreshold2, 0.4}, {kAttack2, 0.1}, {kRelease2, 0.3}, {kDryWet, 0.3}},
       {}},
      {"slow smoothing at 22.05 kHz in one block",
       22050.0,
       1024,
       {1024},
       {{kAttack1, 1.0},
        {kRelease1, 1.0},
        {kThreshold1, 0.3},
        {kRatio1, 0.2},
        {kAttack2, 0.9},
        {kRelease2, 0.05},
        {kThreshold2, 0.35},
        {kSoftness2, 0.6}},
       {}},
  };
  return cases;
}

// Decaying bursts on two sines with a little noise, loud enough to pass
// 0 dB. A sine by its two-term recurrence and the noise from an integer
// generator keep every C library's sin, exp and rand out of the input.
class Signal {
public:
  // Both channels draw from the one noise seed, left first, so swapping the two output lines
  // changes the input. The frame counter moves on after both voices have read it.
  void Next(double& left, double& right) {
    Advance(mLeft, 331, 1.6);
    Advance(mRight, 463, 1.2);
    left = mLeft.envelope * (mLeft.now + 0.1 * Noise());
    right = mRight.envelope * (0.8 * mRight.now + 0.1 * Noise());
    ++mFrame;
  }

private:
  struct Voice {
    double twoCos;
    double now;
    double before;
    double envelope;
  };

  // Steps a sine with sin((n+1)w) = 2cos(w)sin(nw) - sin((n-1)w), which needs the last two values.
  // The envelope jumps to peak whenever the frame is a multiple of period, frame 0 included, and
  // shrinks by 0.7 % a frame in between: the left one falls from 1.6 to about 0.16 over the 330
  // frames before its next burst.
  void Advance(Voice& v, int period, double peak) const {
    const double next = v.twoCos * v.now - v.before;
    v.before = v.now;
    v.now = next;
    v.envelope = mFrame % period == 0 ? peak : v.envelope * 0.993;
  }

  // The unsigned product wraps modulo 2^32 by definition. Scaling by 2^-32 gives at least 0 and
  // less than 1, so the result lies from -0.5 up to but not including 0.5.
  double Noise() {
    mSeed = mSeed * 1664525u + 1013904223u;
    return static_cast<double>(mSeed) * 0x1p-32 - 0.5;
  }

  // 220 Hz and 587 Hz at 44.1 kHz (the rate only names them).
  Voice mLeft{1.9990175909339492, 0.03133955622145082, 0.0, 0.0};
  Voice mRight{1.9930095424156833, 0.08353586630907153, 0.0, 0.0};
  std::uint32_t mSeed = 12345u;
  int mFrame = 0;
};

void AddSettings(vst3host::ParameterChanges& changes, const std::vector<Setting>& settings, int offset) {
  for (const Setting& s : settings) {
    if (!changes.Add(s.id, offset, s.normalized)) throw std::runtime_error("a parameter point was refused");
  }
}

RenderedCase Render(const Case& c) {
  PluginHost host;
  if (!host.Ready() || !host.Start(c.maxBlock, vst3::kSample64, c.rate)) {
    throw std::runtime_error(std::string("the module did not start for ") + c.name);
  }
  vst3host::ParameterChanges changes;
  AddSettings(changes, c.initial, 0);
  if (host.Flush(&changes, vst3::kSample64) != vst3::kResultOk) {
    throw std::runtime_error(std::string("the module refused the settings of ") + c.name);
  }
  // Blocks may be longer than maxBlock, as with 700 against 256, so the buffers follow the block
  // list. It must not be empty: max_element would then return end().
  StereoBuffers<double> buffers(*std::max_element(c.blocks.begin(), c.blocks.end()));
  RenderedCase out{c.name, {}};
  out.samples.reserve(2 * kFrames);
  Signal signal;
  std::size_t nextBlock = 0;
  for (int start = 0; start < kFrames;) {
    // The list of sizes repeats and the last block is cut to fit: with 333 the blocks are 333,
    // 333, 333 and 25.
    const int frames = std::min(c.blocks[nextBlock++ % c.blocks.size()], kFrames - start);
    changes.Clear();
    for (const Change& change : c.changes) {
      // With blocks of 100, the change at frame 555 goes with the block that starts at 500, at
      // offset 55.
      if (change.atFrame >= start && change.atFrame < start + frames) {
        AddSettings(changes, change.settings, change.atFrame - start);
      }
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames); ++i) {
      signal.Next(buffers.in[0][i], buffers.in[1][i]);
    }
    if (host.Process(buffers, frames, &changes) != vst3::kResultOk) {
      throw std::runtime_error(std::string("the module refused a block of ") + c.name);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames); ++i) {
      out.samples.push_back(buffers.out[0][i]);
      out.samples.push_back(buffers.out[1][i]);
    }
    start += frames;
  }
  return out;
}

}  // namespace

std::vector<RenderedCase> RenderCrossPlatformCases() {
  std::vector<RenderedCase> rendered;
  for (const Case& c : Cases()) rendered.push_back(Render(c));
  return rendered;
}

std::vector<double> ReadRenderReference(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() % 8 != 0) return {};
  std::vector<double> samples(bytes.size() / 8);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    std::uint64_t bits = 0;
    // Widening to 64 bits comes first because the shift goes up to 56, and unsigned char keeps
    // bytes of 0x80 and above from spreading sign bits. The bytes 00 00 00 00 00 00 F0 3F give
    // 1.0.
    for (std::size_t b = 0; b < 8; ++b) bits |= std::uint64_t{bytes[8 * i + b]} << (8 * b);
    samples[i] = std::bit_cast<double>(bits);
  }
  return samples;
}

bool WriteRenderReference(const std::string& path, const std::vector<RenderedCase>& cases) {
  std::vector<char> bytes;
  for (const RenderedCase& c : cases) {
    for (double sample : c.samples) {
      const auto bits = std::bit_cast<std::uint64_t>(sample);
      for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<char>(bits >> (8 * b)));
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the result. A file
  // that could not be opened gives false too.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace moduletest
