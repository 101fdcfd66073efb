// Once the buffers have grown to the block size, a pass allocates nothing. This
// binary replaces the global operator new to count, so it runs on its own.

// GCC sees the replaced operators' malloc and free through inlining and takes
// new-then-free for a mismatch; here they are the matching pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <vector>

#include "dsp/ApplyGainFilter.h"
#include "dsp/AttackReleaseFilter.h"
#include "dsp/DryWetFilter.h"
#include "dsp/GainCompressorFilter.h"
#include "dsp/InPointerFilter.h"
#include "dsp/MiddleSideFilter.h"
#include "dsp/OutPointerFilter.h"
#include "dsp/PipelineGlobalSinkFilter.h"
#include "dsp/PowerFilter.h"
#include "dsp/SumFilter.h"
#include "dsp/VolumeFilter.h"

namespace {
// Counts calls since the program started, including those of the test framework, so a test
// compares two readings instead of looking at the total. Relaxed order is enough because no other
// data is published through it.
std::atomic<long> allocations{0};
}  // namespace

// Takes its memory from malloc, which is why the delete forms below must use free. A size of 0
// asks for 1 byte, since malloc(0) may return null and that would be mistaken for exhausted
// memory.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
// Goes through the form above, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The compiler may pick the sized forms where it knows the size; free does not need it.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The compressor's graph with every filter kind in it: middle/side around the
// two channels, each with detector, curve, smoother, gain and make-up, the
// linked detector sum, and the mix.
struct Graph {
  // Wires the graph once; the members already exist when the body runs, so their addresses can be
  // handed out here and stay valid as long as the graph is not copied or moved.
  Graph() {
    // The two outputs are all the sink is told about; the other filters are reached by pulling
    // through the connections.
    sink.add_filter(&out1);
    sink.add_filter(&out2);
    // Equal rates on both sides make a filter ask its sources for as many frames as it is asked
    // for itself.
    for (Fendle::BaseFilter* f : std::initializer_list<Fendle::BaseFilter*>{
             &in1,    &in2,      &ms,        &ms_scale,  &power1, &power2,  &linked,
             &curve1, &curve2,   &smoother1, &smoother2, &apply,  &makeup1, &makeup2,
             &lr,     &lr_scale, &mix,       &out1,      &out2,   &sink}) {
      f->set_input_rate(48000);
      f->set_output_rate(48000);
    }
    ms.connect_input(0, &in1, 0);
    ms.connect_input(1, &in2, 0);
    ms_scale.connect_input(0, &ms, 0);
    ms_scale.connect_input(1, &ms, 1);
    power1.connect_input(0, &ms_scale, 0);
    power2.connect_input(0, &ms_scale, 1);
    linked.connect_input(0, &power1, 0);
    linked.connect_input(1, &power2, 0);
    // The linked sum drives the first curve, while the second listens to the second detector
    // alone, so power2 has two readers in one pass.
    curve1.connect_input(0, &linked, 0);
    curve2.connect_input(0, &power2, 0);
    smoother1.connect_input(0, &curve1, 0);
    smoother2.connect_input(0, &curve2, 0);
    // The inputs come in pairs, one pair per channel: the smoothed gain on the even port and the
    // signal it acts on at the odd one.
    apply.connect_input(0, &smoother1, 0);
    apply.connect_input(1, &ms_scale, 0);
    apply.connect_input(2, &smoother2, 0);
    apply.connect_input(3, &ms_scale, 1);
    makeup1.connect_input(0, &apply, 0);
    makeup2.connect_input(0, &apply, 1);
    lr.connect_input(0, &makeup1, 0);
    lr.connect_input(1, &makeup2, 0);
    lr_scale.connect_input(0, &lr, 0);
    lr_scale.connect_input(1, &lr, 1);
    // Paired per channel as well: processed signal on the even port, untouched input on the odd
    // one.
    mix.connect_input(0, &lr_scale, 0);
    mix.connect_input(1, &in1, 0);
    mix.connect_input(2, &lr_scale, 1);
    mix.connect_input(3, &in2, 0);
    out1.connect_input(0, &mix, 0);
    out2.connect_input(0, &mix, 1);
    power1.set_memory(0.5);
    smoother1.set_attack(0.9);
    smoother1.set_release(0.99);
    smoother2.set_attack(0.9);
    smoother2.set_release(0.99);
    ms_scale.set_volume(std::sqrt(0.5));
    lr_scale.set_volume(std::sqrt(0.5));
  }

  // Setting the pointers anew restarts the endpoints at frame 0, so passes can be repeated over
  // the same arrays. At most 1024 frames are allowed, because the second channel starts 1024
  // samples into each array.
  void pass(std::int64_t frames) {
    in1.set_pointer(input.data(), frames);
    in2.set_pointer(input.data() + 1024, frames);
    out1.set_pointer(output.data(), frames);
    out2.set_pointer(output.data() + 1024, frames);
    sink.run(frames);
  }

  std::vector<double> input = std::vector<double>(2048, 0.25);
  std::vector<double> output = std::vector<double>(2048);
  // The endpoints start with no array; pass() supplies one before the sink runs.
  Fendle::InPointerFilter<double> in1{nullptr, 1, 0, false};
  Fendle::InPointerFilter<double> in2{nullptr, 1, 0, false};
  Fendle::MiddleSideFilter<double> ms;
  Fendle::VolumeFilter<double> ms_scale{2};
  Fendle::PowerFilter<double> power1{1};
  Fendle::PowerFilter<double> power2{1};
  Fendle::SumFilter<double> linked;
  Fendle::GainCompressorFilter<double> curve1{1};
  Fendle::GainCompressorFilter<double> curve2{1};
  Fendle::AttackReleaseFilter<double> smoother1{1};
  Fendle::AttackReleaseFilter<double> smoother2{1};
  Fendle::ApplyGainFilter<double> apply{2};
  Fendle::VolumeFilter<double> makeup1{1};
  Fendle::VolumeFilter<double> makeup2{1};
  Fendle::MiddleSideFilter<double> lr;
  Fendle::VolumeFilter<double> lr_scale{2};
  Fendle::DryWetFilter<double> mix{2};
  Fendle::OutPointerFilter<double> out1{nullptr, 1, 0, false};
  Fendle::OutPointerFilter<double> out2{nullptr, 1, 0, false};
  Fendle::PipelineGlobalSinkFilter sink;
};

TEST(NoAllocation, PassesAndSettingsAllocateNothingOnceBuffersHaveGrown) {
  Graph g;
  // Grows the buffers to the largest size used below, and happens before the first reading so that
  // it does not count.
  g.pass(1024);
  const long before = allocations.load();
  // Mixes shorter, empty and odd sizes with full ones: a filter that gave memory back for a short
  // block would have to allocate again at 1023 or 1024.
  for (std::int64_t frames : {1024, 512, 0, 1, 1023, 64, 1024}) {
    g.pass(frames);
  }
  // What the parameter handler does inside the audio call.
  g.curve1.set_ratio(4.0);
  g.curve1.set_softness(0.5);
  g.curve2.set_threshold(0.01);
  g.makeup1.set_volume_db(3.0);
  g.mix.set_dry_wet(0.5);
  // Runs after the setters so that work they put off until the next pass is counted too.
  g.pass(1024);
  EXPECT_EQ(allocations.load() - before, 0);
}

TEST(NoAllocation, LongerBlockGrowsTheBuffersOnce) {
  Graph g;
  g.pass(512);
  const long before = allocations.load();
  // Twice the size the buffers have grown to, so this pass has to allocate.
  g.pass(1024);
  const long grown = allocations.load() - before;
  EXPECT_GT(grown, 0);
  g.pass(1024);
  // The total has not moved since the first long pass, so the second one fitted into what was
  // there.
  EXPECT_EQ(allocations.load() - before, grown);
}

// Sized beforehand, a graph allocates nothing from its very first pass, also
// in the filters no output reaches yet.
TEST(NoAllocation, ReservedGraphAllocatesNothingFromItsFirstPass) {
  Graph g;
  Fendle::TypedBaseFilter<double>* filters[] = {
      &g.in1,    &g.in2,      &g.ms,        &g.ms_scale,  &g.power1, &g.power2,  &g.linked,
      &g.curve1, &g.curve2,   &g.smoother1, &g.smoother2, &g.apply,  &g.makeup1, &g.makeup2,
      &g.lr,     &g.lr_scale, &g.mix,       &g.out1,      &g.out2};
  // The sink is not among the reserved filters, yet its own work falls between the two readings
  // below and must not allocate either.
  for (auto* f : filters) {
    f->reserve_block_size(1024);
  }
  const long before = allocations.load();
  g.pass(1024);
  g.curve1.set_ratio(4.0);
  g.curve2.set_softness(0.5);
  // Shorter than the reserved 1024, and the first pass after the settings changed.
  g.pass(1000);
  EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
