#pragma once

#include <cstdint>
#include <vector>

#include "dsp/BaseFilter.h"
#include "dsp/ConvertArray.h"

namespace Fendle {

// Drives the end filters of a graph: one run marks all of them (and everything
// upstream) before pulling any, so a filter shared by several end filters
// processes once per pass.
class PipelineGlobalSinkFilter : public BaseFilter {
public:
  PipelineGlobalSinkFilter();
  ~PipelineGlobalSinkFilter() override;

  // The sink holds no samples; by the library's convention it answers the
  // first code, which no source it drives can be confused with.
  static constexpr int reported_sample_type = static_cast<int>(SampleType::int16);

  int get_sample_type() const override;

  // Appends `filter` unless it is listed already; a null pointer is ignored.
  void add_filter(BaseFilter* filter);

  const std::vector<BaseFilter*>& get_filters() const;

protected:
  void compute(std::int64_t size) override;
  void prepare_inputs(std::int64_t size) override;
  void prepare_outputs(std::int64_t size) override;

private:
  // Changed only through add_filter, which also makes the recorded order
  // stale.
  std::vector<BaseFilter*> filters;

  // Room for the pass order of any graph up to this many filters; a larger
  // one is pulled filter by filter, as when there is no order.
  static constexpr std::size_t pass_order_capacity = 256;

  void make_pass_order(std::uint64_t version);

  // The filters a pass processes, in its order, recorded for the graph as it
  // was at `pass_order_version`. While nothing has changed a pass walks the
  // steps made from it instead of marking and pulling through every
  // connection again: the same filters process with the same sizes and
  // give the same blocks, two independent filters of a paired kind (the
  // compressor's smoothers) in one call.
  std::vector<BaseFilter*> pass_order;
  std::vector<PassStep> pass_steps;
  std::uint64_t pass_order_version = 0;
  // False when the graph needs the general protocol (unequal or missing
  // rates, an unconnected port, too many filters).
  bool pass_order_usable = false;
};

}  // namespace Fendle
