#pragma once

#include <boost/shared_array.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/BaseFilter.h"
#include "dsp/ConvertArray.h"
#include "dsp/PortArray.h"

namespace Fendle {

// Gives a filter sample buffers of type T with a history in front of sample 0:
// a filter that declared an output history of h reads outputs[j][-h .. -1],
// the last h samples of the block it wrote before (the initial output
// history at first, 0 unless set).
template <typename T>
class TypedBaseFilter : public BaseFilter {
public:
  TypedBaseFilter(int input_port_count, int output_port_count);
  ~TypedBaseFilter() override;

  void set_input_port_count(int count) override;
  void set_output_port_count(int count) override;
  int get_sample_type() const override;

  // Sample 0 of the port's current output block; nullptr before the first pass
  // (or reservation) and for a port that does not exist.
  const T* get_output(int port) const;

  // What every output history holds before the first block and again after
  // a rate change drops the buffers. A recursive filter starts from it: a
  // gain smoother given 1 starts at unity instead of fading in from silence.
  // Takes effect when the buffers are next made afresh.
  void set_initial_output_history(T value);
  T get_initial_output_history() const;

  // Sizes every output buffer, and every input buffer the current connections
  // convert into, for blocks of up to `frames`, keeping what they hold (a
  // buffer made afresh holds the initial history): no later block of that
  // size allocates, even the first one. A rate change drops the buffers
  // again. Nothing happens for frames <= 0.
  void reserve_block_size(std::int64_t frames);

protected:
  void compute(std::int64_t size) override;
  void prepare_inputs(std::int64_t size) override;
  void prepare_outputs(std::int64_t size) override;
  void reinitialize() override;

  // What a pass reads, right behind the base's fields. Room inside for two
  // ports a side, the usual counts: a filter with more keeps these on the
  // heap (the mixing filters' four inputs of two channels: one line more for
  // each of them costs a pass less than the unused room in every filter).
  PortArray<T*, 2> inputs;
  PortArray<T*, 2> outputs;
  // Length of the block every output buffer held last (one pass prepares
  // them all for one size): its end is the next history, wherever it lies
  // in the capacity.
  std::int64_t output_block_size = 0;
  // The longest block every output buffer holds as it is; -1 while a port
  // has no buffer yet.
  std::int64_t outputs_fit = -1;

  T initial_output_history = T(0);
  // A port's own buffer: what only making or growing one, a reservation and
  // a converted input read, so it stays off the lines a pass touches.
  struct Buffer {
    boost::shared_array<T> storage;
    // Block length the buffer was allocated for; 0 while there is none.
    std::int64_t capacity = 0;
    // Length of the block it held last (an own input buffer's; the outputs
    // share output_block_size).
    std::int64_t block_size = 0;
  };
  struct Buffers {
    std::vector<Buffer> input;
    std::vector<Buffer> output;
  };
  // Made with the filter and never null. Behind a pointer, so that the
  // object holds one word of it rather than two vectors between the pass's
  // fields and the derived filter's settings.
  std::unique_ptr<Buffers> buffers;

private:
  // Sources of another sample type are read through their own outputs.
  template <typename U>
  friend class TypedBaseFilter;

  void reset_inputs(int count);
  void reset_outputs(int count);
  // Makes `pointer` the start of a block of `frames` samples behind
  // `history` samples carried over from the buffer's previous block,
  // `block_size` samples long, or of `initial` for a buffer made afresh.
  static void prepare_buffer(Buffer& buffer, T*& pointer, std::int64_t block_size, int history,
                             T initial, std::int64_t frames);
  // Grows a buffer to `frames`, keeping its last block and history.
  static void reserve_buffer(Buffer& buffer, T*& pointer, std::int64_t block_size, int history,
                             T initial, std::int64_t frames);
  // prepare_outputs when a buffer is missing or too short.
  void prepare_outputs_growing(std::int64_t size);
  // prepare_inputs when a port copies or the connections changed.
  void prepare_inputs_generally(std::int64_t size);
  bool converts_input(std::size_t port) const;
  void convert_input(int port, const BaseFilter& source, int source_port, std::int64_t size);
};

}  // namespace Fendle
