#pragma once

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "dsp/PortArray.h"

namespace Fendle {

// Root of every processing node: ports, connections, rates and the pull-model
// block protocol. Knows nothing of samples or buffers. A graph is used by one
// thread at a time; nothing here locks.
class BaseFilter {
public:
  BaseFilter(int input_port_count, int output_port_count);
  // Releases only the connection table; consumers are not told.
  virtual ~BaseFilter();

  BaseFilter(const BaseFilter&) = delete;
  BaseFilter& operator=(const BaseFilter&) = delete;

  // New ports start unconnected; the connections of removed ports are dropped.
  virtual void set_input_port_count(int count);
  // Consumers are not told: a consumer still connected to a port that is gone
  // would read past the source's outputs. Change output ports only before
  // connecting consumers to them.
  virtual void set_output_port_count(int count);
  // 0 int16, 1 int32, 2 int64, 3 float, 4 double.
  virtual int get_sample_type() const = 0;

protected:
  virtual void compute(std::int64_t size) = 0;
  virtual void prepare_inputs(std::int64_t size) = 0;
  virtual void prepare_outputs(std::int64_t size) = 0;
  virtual void configure();
  // Called after every rate change.
  virtual void reinitialize();

public:
  // Throws std::runtime_error when a port is out of range; when the rates
  // differ it throws after the connection has been recorded.
  void connect_input(int input_port, BaseFilter* source, int output_port);

  // The output rate follows the first non-zero input rate until it is set itself.
  void set_input_rate(int rate);
  void set_output_rate(int rate);
  int get_input_rate() const;
  int get_output_rate() const;

  int get_input_port_count() const;
  int get_output_port_count() const;
  // Inline: every pass asks it of every connection.
  int get_output_history() const { return output_history; }

  // (source output port, source); (-1, nullptr) for an unconnected or unknown port.
  std::pair<int, BaseFilter*> get_connection(int input_port) const;

  // One whole pass started on this filter: marks everything upstream, then pulls.
  void run(std::int64_t size);
  // Marks this filter and, once per path, everything upstream of it.
  void mark_pending();
  // The same marking, visiting each filter once however many paths lead to
  // it: a filter already reached with this pass number is skipped, with all
  // of its upstream, which that visit marked already.
  void mark_pending_for_pass(std::uint64_t pass);
  // A pass number no earlier call returned, on any thread.
  static std::uint64_t next_pass();
  // Processes one block of `size` output samples unless already done this pass.
  void run_if_pending(std::int64_t size);

  // Counts every change anywhere that can alter which filters a pass reaches,
  // in which order and with which sizes (connections, input port counts,
  // rates, the filters' lifetimes). Equal numbers mean nothing of that kind
  // changed. The count is one for the whole process, so a change in any graph
  // makes every global sink record its order again on its next pass: a cost
  // of O(filters), never an allocation, and what keeps a sink from replaying
  // an order over filters another thread has rewired or destroyed.
  static std::uint64_t graph_version();

protected:
  // What run_if_pending does once the sources have run: the filter's own
  // block, leaving it not pending.
  void process_block(std::int64_t input_size, std::int64_t size);

  // Appends to `order` the filters a pass started at `filter` processes, in
  // the order it processes them, each once (`pass` marks those appended).
  // False when the pass would not simply ask every one of them for the same
  // size: a rate of 0 or unequal rates on a filter, an unconnected port, or
  // more filters than `order` has room for without growing.
  static bool append_pass_order(BaseFilter* filter, std::uint64_t pass,
                                std::vector<BaseFilter*>& order);
  // How a kind of filter runs two of its filters in one call, so that work
  // neither can overlap alone (a recursion's chain of dependent steps)
  // interleaves: the kind's exact type, and a compute of both that leaves
  // each exactly as its own compute would, bit for bit. A kind that has one
  // sets `paired_compute` in its constructor; a class derived from it is
  // never paired, as its compute may differ.
  struct PairedCompute {
    const std::type_info* kind;
    void (*compute)(BaseFilter& first, BaseFilter& second, std::int64_t size) noexcept;
  };

  // One step of a replayed pass: a filter processed as in the pulled pass;
  // or the first filter of a pair, whose inputs and outputs are prepared at
  // its own place in the order; or the second, prepared where it stands and
  // computed together with its `partner`.
  struct PassStep {
    enum class Action : std::uint8_t { process, prepare, finish_pair };
    BaseFilter* filter;
    // A finishing step's partner: the index of the pair's first step.
    std::uint32_t partner;
    Action action;
  };

  // The steps for an order made by append_pass_order (`steps` has room for
  // as many as `order` holds). Two filters of a kind with a paired compute
  // run as one step when they have the same port counts and neither reads
  // the other's output: the first is prepared where it stands and computed
  // at the second's place, so no filter in between may read it either.
  static void pair_pass_order(const std::vector<BaseFilter*>& order, std::vector<PassStep>& steps);
  // One pass over those steps, every filter asked for `size`: the same
  // marking, the same results and, when a filter fails, the same end state
  // as the pulled pass.
  static void run_pass_steps(const std::vector<PassStep>& steps, std::int64_t size);
  static void note_graph_change();

  // The fields a pass reads, first and together: with the typed layer's
  // port pointers behind them, a filter's whole bookkeeping for a pass lies
  // on a few adjacent lines of the filter object.
  bool pending;
  // Set whenever `connections` changes; the typed layer clears it once it
  // has worked out again which inputs it reads in place.
  bool connections_changed = true;
  // Worked out by the typed layer when the connections changed: whether
  // every input port reads its source in place. A source's sample type and
  // history are fixed once it is built, so the answer holds until the
  // connections change again.
  bool inputs_in_place = false;
  int input_port_count;
  int output_port_count;
  int input_sampling_rate;
  int output_sampling_rate;
  // Both set in constructors only: whether an input is read in place is
  // worked out when connections change, so a history that changed later
  // would have to flag every consumer's connections as changed.
  int input_history;
  int output_history;
  // The pass that last marked this filter; 0 for none.
  std::uint64_t marked_pass = 0;
  // Null for a kind that is never paired (see PairedCompute).
  const PairedCompute* paired_compute = nullptr;
  // Room inside for two inputs (see the typed layer's port pointers).
  PortArray<std::pair<int, BaseFilter*>, 2> connections;
};

}  // namespace Fendle
