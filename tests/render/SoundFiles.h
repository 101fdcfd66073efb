#pragma once
#include <sndfile.h>

#include <string>
#include <vector>

// Real sound files for the renderer, written and read with libsndfile.
struct Sound {
  SF_INFO info{};
  std::vector<double> samples;  // interleaved

  int Channels() const { return info.channels; }
  long long Frames() const { return static_cast<long long>(samples.size()) / info.channels; }
  double At(long long frame, int channel) const {
    return samples[static_cast<std::size_t>(frame * info.channels + channel)];
  }
  std::vector<double> Channel(int channel) const;
};

namespace SoundFiles {

void Write(const std::string& path, int format, int sampleRate, int channels, const std::vector<double>& interleaved);
Sound Read(const std::string& path);

// Test material: a tone whose level steps between quiet and loud every
// quarter second, so that a compressor's settings make an audible
// difference; the second channel is a fifth higher.
std::vector<double> SteppedTone(int sampleRate, int channels, long long frames);

double PeakDb(const std::vector<double>& samples);
double RmsDb(const std::vector<double>& samples);

}  // namespace SoundFiles
