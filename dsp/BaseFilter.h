#pragma once

#include <cstdint>
#include <utility>
#include <vector>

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

protected:
  bool pending;
  int input_port_count;
  int output_port_count;
  int input_sampling_rate;
  int output_sampling_rate;
  std::vector<std::pair<int, BaseFilter*>> connections;
  int input_history;
  int output_history;
  // The pass that last marked this filter; 0 for none.
  std::uint64_t marked_pass = 0;
};

}  // namespace Fendle
