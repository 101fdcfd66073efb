// Counts heap allocations made on the audio path. This binary replaces the
// global operator new, so it holds nothing else.
#include "tests/plugin/CompressorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

// The replacements below pair malloc with free; GCC cannot see that through
// inlined new-expressions and would flag every delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

thread_local bool counting = false;
thread_local long allocations = 0;

// `alignment` 0 for the plain forms. Every aligned form takes the aligned
// allocator, whatever the alignment asked: its delete cannot tell a small
// alignment from a large one, and on Windows a block from malloc must not
// reach _aligned_free.
void* Allocate(std::size_t size, std::size_t alignment) {
  if (counting) {
    ++allocations;
  }
  void* p = nullptr;
  if (alignment == 0) {
    p = std::malloc(size ? size : 1);
  } else {
    // posix_memalign takes no alignment below a pointer's size.
    alignment = std::max(alignment, sizeof(void*));
#if defined(_WIN32)
    p = _aligned_malloc(size ? size : 1, alignment);
#else
    if (posix_memalign(&p, alignment, size ? size : 1) != 0) p = nullptr;
#endif
  }
  return p;
}

// Windows frees an aligned block with a function of its own.
void FreeAligned(void* p) {
#if defined(_WIN32)
  _aligned_free(p);
#else
  std::free(p);
#endif
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size, 0)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t a) {
  if (void* p = Allocate(size, static_cast<std::size_t>(a))) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a) { return operator new(size, a); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { FreeAligned(p); }

namespace {

using P = FendleStereoCompressor;

struct Counted {
  Counted() {
    allocations = 0;
    counting = true;
  }
  ~Counted() { counting = false; }
  long Stop() {
    counting = false;
    return allocations;
  }
};

class Blocks {
public:
  explicit Blocks(int maxFrames)
      : in(TestSignal(static_cast<std::size_t>(maxFrames))),
        out(2, std::vector<double>(static_cast<std::size_t>(maxFrames))) {}

  // Runs one block as the framework does, with the plug-in mutex held.
  void Run(P& plug, int frames) {
    double* inputs[2] = {in.left.data(), in.right.data()};
    double* outputs[2] = {out[0].data(), out[1].data()};
    std::scoped_lock lock(plug.Mutex());
    plug.ProcessDoubles(inputs, outputs, frames);
  }

private:
  Stereo in;
  std::vector<std::vector<double>> out;
};

TEST(Allocation, TheCounterSeesAllocations) {
  Counted c;
  // Called as functions, which the compiler may not elide as it may a new-expression.
  void* p = ::operator new(16);
  ::operator delete(p);
  EXPECT_EQ(c.Stop(), 1);
}

TEST(Allocation, ProcessingAllocatesNothingOnceTheLargestBlockWasSeen) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  Blocks blocks(512);
  blocks.Run(plug, 512);

  Counted c;
  for (int frames : {512, 256, 64, 1, 0, 511, 512}) {
    blocks.Run(plug, frames);
  }
  {
    std::scoped_lock lock(plug.Mutex());
    plug.ResetProcessing();  // same rate: keeps every buffer
  }
  blocks.Run(plug, 512);
  EXPECT_EQ(c.Stop(), 0);
}

// Host automation runs the handler on the audio thread between blocks:
// rewiring and table rebuilds must not allocate either, and once every
// switch combination has run, no combination needs new buffers.
TEST(Allocation, ParameterChangesOnTheAudioPathAllocateNothing) {
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  Blocks blocks(512);
  for (int bits = 0; bits < 16; ++bits) {
    for (int i = 0; i < 4; ++i) {
      Set(plug, i, (bits >> i) & 1);
    }
    blocks.Run(plug, 512);
  }

  Counted c;
  for (int bits = 15; bits >= 0; --bits) {
    for (int i = 0; i < 4; ++i) {
      Set(plug, i, (bits >> i) & 1);
    }
    for (int index = P::kAttack1; index < P::kNumParams; ++index) {
      plug.ParamAt(index)->SetNormalized(0.1 + 0.05 * bits);
      plug.ParamChanged(index);
    }
    blocks.Run(plug, 512 - bits);
  }
  EXPECT_EQ(c.Stop(), 0);
}

// What setupProcessing does: the host's rate and largest block stored, then
// the reset, with the plug-in mutex held.
void SetUpProcessing(P& plug, double rate, int maxFrames) {
  std::scoped_lock lock(plug.Mutex());
  plug.SetSampleRate(rate);
  plug.SetBlockSize(maxFrames);
  plug.ResetProcessing();
}

void SetSwitches(P& plug, int bits) {
  for (int i = 0; i < 4; ++i) {
    Set(plug, i, (bits >> i) & 1);
  }
}

// No warm-up: the very first block after a set-up, at the start rate and after
// a rate change, in each of the 16 wirings, and then the first block of every
// other wiring, with curve settings changing as automation would change them.
TEST(Allocation, TheFirstBlockAfterASetUpAllocatesNothingInEveryWiring) {
  Blocks blocks(512);
  for (double rate : {44100.0, 48000.0}) {
    for (int start = 0; start < 16; ++start) {
      SCOPED_TRACE("rate " + std::to_string(rate) + " wiring " + std::to_string(start));
      P plug(IPlugInstanceInfo{});
      Initialise(plug);
      SetSwitches(plug, start);
      SetUpProcessing(plug, rate, 512);
      Counted c;
      blocks.Run(plug, 512);
      for (int bits = 0; bits < 16; ++bits) {
        SetSwitches(plug, bits ^ start);
        Set(plug, P::kRatio1, 2.0 + bits);
        Set(plug, P::kSoftness2, -0.25 * bits);
        blocks.Run(plug, bits == 0 ? 512 : 31 * bits);
      }
      EXPECT_EQ(c.Stop(), 0);
    }
  }
}

// A new largest block at the same rate: the set-up grows the buffers and
// keeps the histories, so the sound goes on as if nothing had happened.
TEST(Allocation, ALargerBlockAtTheSameRateIsSizedBeforeItArrives) {
  Blocks blocks(1024);
  P plug(IPlugInstanceInfo{});
  Initialise(plug);
  SetUpProcessing(plug, 44100.0, 64);
  blocks.Run(plug, 64);
  SetUpProcessing(plug, 44100.0, 1024);
  Counted c;
  blocks.Run(plug, 1024);
  EXPECT_EQ(c.Stop(), 0);
}

}  // namespace
