#include "dsp/BaseFilter.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace Fendle {

BaseFilter::BaseFilter(int input_port_count_, int output_port_count_)
    : pending(true),
      input_port_count(input_port_count_),
      output_port_count(output_port_count_),
      input_sampling_rate(0),
      output_sampling_rate(0),
      input_history(0),
      output_history(0),
      connections(static_cast<std::size_t>(input_port_count_), {-1, nullptr}) {}

namespace {

// Starts at 1: a recorded version of 0 is never current.
std::atomic<std::uint64_t> graph_changes{1};

}  // namespace

// A filter that goes may have been a source of a recorded pass order.
BaseFilter::~BaseFilter() { note_graph_change(); }

std::uint64_t BaseFilter::graph_version() { return graph_changes.load(std::memory_order_relaxed); }

// Relaxed is enough: the owner of a graph serialises its changes and its
// passes with one lock (the plug-in holds its mutex around both), and that
// lock orders the count too. Bumps from other graphs only make a sink record
// its order again.
void BaseFilter::note_graph_change() { graph_changes.fetch_add(1, std::memory_order_relaxed); }

void BaseFilter::set_input_port_count(int count) {
  connections.resize(static_cast<std::size_t>(count), {-1, nullptr});
  input_port_count = count;
  connections_changed = true;
  note_graph_change();
}

void BaseFilter::set_output_port_count(int count) { output_port_count = count; }

void BaseFilter::configure() {}

void BaseFilter::reinitialize() { configure(); }

void BaseFilter::connect_input(int input_port, BaseFilter* source, int output_port) {
  // A null source has no ports at all.
  const int source_outputs = source != nullptr ? source->get_output_port_count() : 0;
  if (output_port < 0 || output_port >= source_outputs) {
    throw std::runtime_error("Output port does not exist for this filter");
  }
  if (input_port < 0 || input_port >= input_port_count) {
    throw std::runtime_error("Input port doesn't exist for this filter");
  }
  connections[static_cast<std::size_t>(input_port)] = {output_port, source};
  connections_changed = true;
  note_graph_change();
  if (source->get_output_rate() != input_sampling_rate) {
    throw std::runtime_error(
        "Input sample rate from this filter must be equal to the output sample rate of the "
        "connected filter");
  }
}

void BaseFilter::set_input_rate(int rate) {
  input_sampling_rate = rate;
  if (output_sampling_rate == 0) {
    output_sampling_rate = rate;
  }
  note_graph_change();
  reinitialize();
}

void BaseFilter::set_output_rate(int rate) {
  output_sampling_rate = rate;
  note_graph_change();
  reinitialize();
}

int BaseFilter::get_input_rate() const { return input_sampling_rate; }

int BaseFilter::get_output_rate() const { return output_sampling_rate; }

int BaseFilter::get_input_port_count() const { return input_port_count; }

int BaseFilter::get_output_port_count() const { return output_port_count; }

std::pair<int, BaseFilter*> BaseFilter::get_connection(int input_port) const {
  if (input_port < 0 || input_port >= static_cast<int>(connections.size())) {
    return {-1, nullptr};
  }
  return connections[static_cast<std::size_t>(input_port)];
}

void BaseFilter::run(std::int64_t size) {
  // Without sources the marking is the filter's own flag, and no pass number
  // is needed: the global sink, run once per block, then touches no count
  // shared with other graphs.
  if (connections.empty()) {
    pending = true;
  } else {
    mark_pending_for_pass(next_pass());
  }
  run_if_pending(size);
}

void BaseFilter::mark_pending() {
  for (const auto& [port, source] : connections) {
    if (source != nullptr) {
      source->mark_pending();
    }
  }
  pending = true;
}

void BaseFilter::mark_pending_for_pass(std::uint64_t pass) {
  if (marked_pass == pass) {
    return;
  }
  marked_pass = pass;
  for (const auto& [port, source] : connections) {
    if (source != nullptr) {
      source->mark_pending_for_pass(pass);
    }
  }
  pending = true;
}

std::uint64_t BaseFilter::next_pass() {
  static std::atomic<std::uint64_t> passes{0};
  return passes.fetch_add(1, std::memory_order_relaxed) + 1;
}

namespace {

// Out of line, so that building the messages costs the pass nothing.
[[noreturn]] [[gnu::noinline]] [[gnu::cold]] void throw_no_output_rate() {
  throw std::runtime_error(
      "Output sampling rate is 0, must be non 0 to compute the needed size for filters "
      "processing");
}

[[noreturn]] [[gnu::noinline]] [[gnu::cold]] void throw_unconnected(std::size_t port) {
  throw std::runtime_error("Input port " + std::to_string(port) + " is not connected");
}

}  // namespace

void BaseFilter::run_if_pending(std::int64_t size) {
  // Checked before the pending test: a filter without an output rate fails
  // every pass, even one that already reached it.
  if (output_sampling_rate == 0) {
    throw_no_output_rate();
  }
  if (!pending) {
    return;
  }
  // Equal rates, the usual case, need no 64-bit division.
  const std::int64_t input_size = input_sampling_rate == output_sampling_rate
                                      ? size
                                      : size * input_sampling_rate / output_sampling_rate;
  for (std::size_t port = 0; port < connections.size(); ++port) {
    BaseFilter* source = connections[port].second;
    if (source == nullptr) {
      throw_unconnected(port);
    }
    // The test run_if_pending starts with, made here: a source that already
    // ran in this pass costs no call.
    if (source->pending || source->output_sampling_rate == 0) {
      source->run_if_pending(input_size);
    }
  }
  process_block(input_size, size);
}

void BaseFilter::process_block(std::int64_t input_size, std::int64_t size) {
  prepare_inputs(input_size);
  prepare_outputs(size);
  compute(size);
  pending = false;
}

bool BaseFilter::append_pass_order(BaseFilter* filter, std::uint64_t pass,
                                   std::vector<BaseFilter*>& order) {
  if (filter->marked_pass == pass) {
    return true;
  }
  filter->marked_pass = pass;
  if (filter->output_sampling_rate == 0 ||
      filter->input_sampling_rate != filter->output_sampling_rate) {
    return false;
  }
  // The sources in port order, then the filter: the order run_if_pending
  // pulls and processes them in.
  for (const auto& [port, source] : filter->connections) {
    if (source == nullptr || !append_pass_order(source, pass, order)) {
      return false;
    }
  }
  // Growing here would allocate in the middle of an audio block.
  if (order.size() == order.capacity()) {
    return false;
  }
  order.push_back(filter);
  return true;
}

namespace {

template <typename Connections>
bool reads_from(const Connections& connections, const BaseFilter* source) {
  return std::any_of(connections.begin(), connections.end(),
                     [source](const auto& connection) { return connection.second == source; });
}

}  // namespace

void BaseFilter::pair_pass_order(const std::vector<BaseFilter*>& order,
                                 std::vector<PassStep>& steps) {
  steps.clear();
  for (BaseFilter* filter : order) {
    steps.push_back({filter, 0, PassStep::Action::process});
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    BaseFilter* first = steps[i].filter;
    const PairedCompute* paired = first->paired_compute;
    if (paired == nullptr || steps[i].action != PassStep::Action::process ||
        typeid(*first) != *paired->kind) {
      continue;
    }
    for (std::size_t j = i + 1; j < steps.size(); ++j) {
      BaseFilter* second = steps[j].filter;
      // A filter reading the first one's output needs it computed where it
      // stands: the first cannot wait beyond it. A filter depending on it
      // further upstream reads something that does, in between.
      if (reads_from(second->connections, first)) {
        break;
      }
      if (steps[j].action == PassStep::Action::process && second->paired_compute == paired &&
          typeid(*second) == *paired->kind && second->input_port_count == first->input_port_count &&
          second->output_port_count == first->output_port_count) {
        steps[i].action = PassStep::Action::prepare;
        steps[j] = {second, static_cast<std::uint32_t>(i), PassStep::Action::finish_pair};
        break;
      }
    }
  }
}

void BaseFilter::run_pass_steps(const std::vector<PassStep>& steps, std::int64_t size) {
  // All marked before any processes, as the pulled pass leaves them when a
  // filter fails half-way.
  for (const PassStep& step : steps) {
    step.filter->pending = true;
  }
  std::size_t k = 0;
  try {
    for (; k < steps.size(); ++k) {
      BaseFilter* filter = steps[k].filter;
      switch (steps[k].action) {
        case PassStep::Action::process: filter->process_block(size, size); break;
        case PassStep::Action::prepare:
          filter->prepare_inputs(size);
          filter->prepare_outputs(size);
          break;
        case PassStep::Action::finish_pair: {
          BaseFilter* first = steps[steps[k].partner].filter;
          filter->prepare_inputs(size);
          filter->prepare_outputs(size);
          filter->paired_compute->compute(*first, *filter, size);
          first->pending = false;
          filter->pending = false;
          break;
        }
      }
    }
  } catch (...) {
    // The pulled pass had computed every first filter of a pair that stands
    // before the failing one; nothing in between reads it, so computing it
    // now gives it the same block. Paired kinds' computes do not throw.
    for (std::size_t j = 0; j < k; ++j) {
      if (steps[j].action == PassStep::Action::prepare && steps[j].filter->pending) {
        steps[j].filter->compute(size);
        steps[j].filter->pending = false;
      }
    }
    throw;
  }
}

}  // namespace Fendle
