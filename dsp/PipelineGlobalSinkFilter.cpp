/*
 * Drives one pass over the listed end filters. While the graph version matches the recorded one,
 * compute replays the prepared steps; otherwise it records the order anew first. If no usable
 * order results, it marks the filters and then runs each at a size scaled to its own rate. The
 * filters are held as plain pointers and not deleted here.
 */
#include "dsp/PipelineGlobalSinkFilter.h"

#include <algorithm>

namespace Fendle {

PipelineGlobalSinkFilter::PipelineGlobalSinkFilter() : BaseFilter(0, 0) {
  // Made now, so that recording an order in a pass never allocates.
  pass_order.reserve(pass_order_capacity);
  pass_steps.reserve(pass_order_capacity);
}

PipelineGlobalSinkFilter::~PipelineGlobalSinkFilter() = default;

int PipelineGlobalSinkFilter::get_sample_type() const { return reported_sample_type; }

void PipelineGlobalSinkFilter::add_filter(BaseFilter* filter) {
  if (filter == nullptr) {
    return;
  }
  if (std::find(filters.begin(), filters.end(), filter) == filters.end()) {
    filters.push_back(filter);
    pass_order_version = 0;
  }
}

const std::vector<BaseFilter*>& PipelineGlobalSinkFilter::get_filters() const { return filters; }

void PipelineGlobalSinkFilter::make_pass_order(std::uint64_t version) {
  pass_order.clear();
  // Stored before the outcome is known, so a graph without a usable order is not tried again on
  // each pass, only once its version differs.
  pass_order_version = version;
  const std::uint64_t pass = next_pass();
  bool usable = true;
  for (BaseFilter* filter : filters) {
    // Every listed filter must be asked for the pass size itself.
    usable = (input_sampling_rate == 0 || filter->get_output_rate() == input_sampling_rate) &&
             append_pass_order(filter, pass, pass_order);
    if (!usable) {
      break;
    }
  }
  pass_order_usable = usable;
  if (usable) {
    pair_pass_order(pass_order, pass_steps);
  }
}

void PipelineGlobalSinkFilter::compute(std::int64_t size) {
  const std::uint64_t version = graph_version();
  if (version != pass_order_version) {
    make_pass_order(version);
  }
  if (pass_order_usable) {
    run_pass_steps(pass_steps, size);
    return;
  }
  const std::uint64_t pass = next_pass();
  for (BaseFilter* filter : filters) {
    filter->mark_pending_for_pass(pass);
  }
  for (BaseFilter* filter : filters) {
    // Without a reference rate the pass size is taken as it is, rather than
    // dividing by zero.
    const int rate = filter->get_output_rate();
    // The product is taken before the division, which drops the fraction: 512 frames at 48000
    // become 470 for a filter at 44100, while dividing first would give 0.
    const std::int64_t filter_size = input_sampling_rate != 0 && rate != input_sampling_rate
                                         ? size * rate / input_sampling_rate
                                         : size;
    filter->run_if_pending(filter_size);
  }
}

// With no inputs or outputs of its own, the sink has no buffers to prepare.
void PipelineGlobalSinkFilter::prepare_inputs(std::int64_t) {}

void PipelineGlobalSinkFilter::prepare_outputs(std::int64_t) {}

}  // namespace Fendle
