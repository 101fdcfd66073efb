#pragma once
// One LV2 instance as a host's track runs it: loaded through lilv, every
// control port at its default, the audio ports pointed at the track's
// buffers before each run, as hosts connect them every cycle.
#include "tests/lv2/Lv2Host.h"

#include <cstdint>
#include <stdexcept>

namespace FendleBench {

class Lv2Track {
public:
  explicit Lv2Track(int maxBlock) : mInstance(44100.0, maxBlock) {
    if (!mInstance.Ready()) throw std::runtime_error("the LV2 bundle did not instantiate");
    const char* symbols[4] = {"in_l", "in_r", "out_l", "out_r"};
    for (int p = 0; p < 4; ++p) mPorts[p] = lv2test::TheWorld().PortIndex(symbols[p]);
  }

  void Run(float** in, float** out, int frames) {
    LilvInstance* instance = mInstance.Get();
    lilv_instance_connect_port(instance, mPorts[0], in[0]);
    lilv_instance_connect_port(instance, mPorts[1], in[1]);
    lilv_instance_connect_port(instance, mPorts[2], out[0]);
    lilv_instance_connect_port(instance, mPorts[3], out[1]);
    lilv_instance_run(instance, static_cast<std::uint32_t>(frames));
  }

  lv2test::Instance& Instance() { return mInstance; }

private:
  lv2test::Instance mInstance;
  std::uint32_t mPorts[4] = {};
};

}  // namespace FendleBench
