#pragma once

#include "bench/common/FusedCompressorLoop.h"
#include "plugin/FendleStereoCompressor.h"

namespace FendleBench {

// The fused baseline set up with the plug-in's own gain tables and factors,
// so that it computes what the plug-in's graph computes for these settings.
// The plug-in must outlive the loop: the loop reads its tables in place.
inline FusedCompressorLoop FusedLoopFromPlugin(const FendleStereoCompressor& plug) {
  FusedCompressorLoop loop;
  const Fendle::GainCompressorFilter<double>* curves[2] = {&plug.curve1, &plug.curve2};
  const Fendle::AttackReleaseFilter<double>* smoothers[2] = {&plug.smoother1, &plug.smoother2};
  const Fendle::PowerFilter<double>* powers[2] = {&plug.power1, &plug.power2};
  const Fendle::VolumeFilter<double>* makeups[2] = {&plug.makeup1, &plug.makeup2};
  for (int c = 0; c < 2; ++c) {
    loop.channels[c].gain_table = curves[c]->get_gain_table().data();
    loop.channels[c].table_size = static_cast<int>(curves[c]->get_gain_table().size());
    loop.channels[c].inverse_threshold = curves[c]->get_inverse_threshold();
    loop.channels[c].memory = powers[c]->get_memory();
    loop.channels[c].attack = smoothers[c]->get_attack();
    loop.channels[c].release = smoothers[c]->get_release();
    loop.channels[c].makeup = makeups[c]->get_volume();
    loop.channels[c].initial_gain = smoothers[c]->get_initial_output_history();
  }
  loop.dry_wet = plug.dryWet.get_dry_wet();
  loop.reset();
  return loop;
}

}  // namespace FendleBench
