#include "dsp/TypedBaseFilter.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Fendle {

template <typename T>
TypedBaseFilter<T>::TypedBaseFilter(int input_port_count_, int output_port_count_)
    : BaseFilter(input_port_count_, output_port_count_), buffers(std::make_unique<Buffers>()) {
  reset_inputs(input_port_count_);
  reset_outputs(output_port_count_);
}

template <typename T>
TypedBaseFilter<T>::~TypedBaseFilter() = default;

template <typename T>
void TypedBaseFilter<T>::reset_inputs(int count) {
  const auto n = static_cast<std::size_t>(count);
  buffers->input.assign(n, Buffer());
  inputs.assign(n, nullptr);
}

template <typename T>
void TypedBaseFilter<T>::reset_outputs(int count) {
  const auto n = static_cast<std::size_t>(count);
  buffers->output.assign(n, Buffer());
  outputs.assign(n, nullptr);
  output_block_size = 0;
  outputs_fit = -1;
}

template <typename T>
void TypedBaseFilter<T>::set_input_port_count(int count) {
  if (count == input_port_count) {
    return;
  }
  BaseFilter::set_input_port_count(count);
  reset_inputs(count);
}

template <typename T>
void TypedBaseFilter<T>::set_output_port_count(int count) {
  if (count == output_port_count) {
    return;
  }
  BaseFilter::set_output_port_count(count);
  reset_outputs(count);
}

template <typename T>
int TypedBaseFilter<T>::get_sample_type() const {
  return sample_type_code<T>();
}

template <typename T>
const T* TypedBaseFilter<T>::get_output(int port) const {
  if (port < 0 || port >= static_cast<int>(outputs.size())) {
    return nullptr;
  }
  return outputs[static_cast<std::size_t>(port)];
}

template <typename T>
void TypedBaseFilter<T>::set_initial_output_history(T value) {
  initial_output_history = value;
}

template <typename T>
T TypedBaseFilter<T>::get_initial_output_history() const {
  return initial_output_history;
}

template <typename T>
void TypedBaseFilter<T>::compute(std::int64_t) {}

template <typename T>
void TypedBaseFilter<T>::reinitialize() {
  // The old buffers are released only after configure() has run.
  auto old_inputs = std::move(buffers->input);
  auto old_outputs = std::move(buffers->output);
  reset_inputs(input_port_count);
  reset_outputs(output_port_count);
  BaseFilter::reinitialize();
}

template <typename T>
void TypedBaseFilter<T>::prepare_buffer(Buffer& buffer, T*& pointer, std::int64_t block_size,
                                        int history, T initial, std::int64_t frames) {
  if (!buffer.storage || buffer.capacity < frames) {
    reserve_buffer(buffer, pointer, block_size, history, initial, frames);
  }
  // Source indices never lie below destination indices, so an ascending copy
  // is right even when the previous block was shorter than the history.
  for (int k = 0; k < history; ++k) {
    pointer[k - history] = pointer[block_size - history + k];
  }
}

// Out of line: every pass takes the path that needs no new buffer.
template <typename T>
[[gnu::noinline]] void TypedBaseFilter<T>::reserve_buffer(Buffer& buffer, T*& pointer,
                                                          std::int64_t block_size, int history,
                                                          T initial, std::int64_t frames) {
  if (buffer.storage && buffer.capacity >= frames) {
    return;
  }
  boost::shared_array<T> grown(new T[static_cast<std::size_t>(frames + history)]);
  T* start = grown.get() + history;
  if (buffer.storage) {
    // The last block and the history in front of it, where the next block
    // (and get_output) expect them.
    std::copy(pointer - history, pointer + block_size, start - history);
  } else {
    std::fill(start - history, start, initial);
  }
  buffer.storage.swap(grown);
  pointer = start;
  buffer.capacity = frames;
}

template <typename T>
void TypedBaseFilter<T>::reserve_block_size(std::int64_t frames) {
  if (frames <= 0) {
    return;
  }
  std::int64_t fit = std::numeric_limits<std::int64_t>::max();
  for (std::size_t j = 0; j < outputs.size(); ++j) {
    reserve_buffer(buffers->output[j], outputs[j], output_block_size, output_history,
                   initial_output_history, frames);
    fit = std::min(fit, buffers->output[j].capacity);
  }
  outputs_fit = fit;
  for (std::size_t i = 0; i < connections.size(); ++i) {
    if (connections[i].second != nullptr && converts_input(i)) {
      Buffer& buffer = buffers->input[i];
      reserve_buffer(buffer, inputs[i], buffer.block_size, input_history, T(0), frames);
    }
  }
}

template <typename T>
bool TypedBaseFilter<T>::converts_input(std::size_t port) const {
  const BaseFilter* source = connections[port].second;
  return input_history > source->get_output_history() ||
         sample_type_code<T>() != source->get_sample_type();
}

// Only the usual case stays in line: every port read in place, connections
// unchanged. It needs no saved registers, so it costs the pass little more
// than the call.
template <typename T>
void TypedBaseFilter<T>::prepare_inputs(std::int64_t size) {
  if (this->connections_changed || !inputs_in_place) {
    prepare_inputs_generally(size);
    return;
  }
  const std::pair<int, BaseFilter*>* connection = connections.data();
  T** input = inputs.data();
  const std::size_t ports = connections.size();
  for (std::size_t i = 0; i < ports; ++i) {
    input[i] = static_cast<const TypedBaseFilter<T>*>(connection[i].second)
                   ->outputs[static_cast<std::size_t>(connection[i].first)];
  }
}

template <typename T>
[[gnu::noinline]] void TypedBaseFilter<T>::prepare_inputs_generally(std::int64_t size) {
  if (this->connections_changed) {
    inputs_in_place = true;
    for (std::size_t i = 0; i < connections.size(); ++i) {
      inputs_in_place = inputs_in_place && connections[i].second != nullptr && !converts_input(i);
    }
    this->connections_changed = false;
  }
  for (std::size_t i = 0; i < connections.size(); ++i) {
    const auto [port, source] = connections[i];
    if (!converts_input(i)) {
      inputs[i] = static_cast<TypedBaseFilter<T>*>(source)->outputs[static_cast<std::size_t>(port)];
      continue;
    }
    // A negative size (only possible with negative rates) is an empty block.
    const std::int64_t frames = std::max<std::int64_t>(size, 0);
    Buffer& buffer = buffers->input[i];
    prepare_buffer(buffer, inputs[i], buffer.block_size, input_history, T(0), frames);
    buffer.block_size = frames;
    convert_input(static_cast<int>(i), *source, port, size);
  }
}

template <typename T>
void TypedBaseFilter<T>::convert_input(int port, const BaseFilter& source, int source_port,
                                       std::int64_t size) {
  T* destination = inputs[static_cast<std::size_t>(port)];
  const auto p = static_cast<std::size_t>(source_port);
  // Only TypedBaseFilter<double> is instantiated, and the sink, which answers
  // another code, has no outputs to connect: a double source is the only one
  // there can be. Any other code converts nothing.
  if (source.get_sample_type() == static_cast<int>(SampleType::float64)) {
    convert_array(static_cast<const TypedBaseFilter<double>&>(source).outputs[p], destination, size,
                  0, 1);
  }
}

// In line only while every buffer holds the block and the history is at
// most one sample (all this system's filters): then a pass moves that sample
// and notes the block's length, nothing else.
template <typename T>
void TypedBaseFilter<T>::prepare_outputs(std::int64_t size) {
  const int history = output_history;
  if (size < 0 || size > outputs_fit || history > 1) {
    prepare_outputs_growing(size);
    return;
  }
  T* const* output = outputs.data();
  const std::int64_t block = output_block_size;
  const std::size_t ports = outputs.size();
  if (history == 1) {
    for (std::size_t j = 0; j < ports; ++j) {
      output[j][-1] = output[j][block - 1];
    }
  }
  output_block_size = size;
}

template <typename T>
[[gnu::noinline]] void TypedBaseFilter<T>::prepare_outputs_growing(std::int64_t size) {
  // A negative size (only possible with negative rates) is an empty block.
  const std::int64_t frames = std::max<std::int64_t>(size, 0);
  std::int64_t fit = std::numeric_limits<std::int64_t>::max();
  for (std::size_t j = 0; j < outputs.size(); ++j) {
    prepare_buffer(buffers->output[j], outputs[j], output_block_size, output_history,
                   initial_output_history, frames);
    fit = std::min(fit, buffers->output[j].capacity);
  }
  // Only once every port holds its new block: a port that failed to grow
  // still has its last block where the size says.
  output_block_size = frames;
  outputs_fit = fit;
}

template class TypedBaseFilter<double>;

}  // namespace Fendle
