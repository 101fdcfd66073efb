/*
 * Moves interleaved double samples to and from sound files through libsndfile, generates a test
 * tone and measures levels in decibels. Write and Read count in frames, one sample per channel,
 * and turn a failed open or an incomplete transfer into std::runtime_error. Sample c of frame i
 * sits at i * channels + c throughout, so SteppedTone's result can go straight to Write.
 */
#include "tests/render/SoundFiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

std::vector<double> Sound::Channel(int channel) const {
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(Frames()));
  for (long long i = 0; i < Frames(); ++i) out.push_back(At(i, channel));
  return out;
}

namespace SoundFiles {

void Write(const std::string& path, int format, int sampleRate, int channels, const std::vector<double>& interleaved) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = ::sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) throw std::runtime_error("cannot write test file " + path + ": " + ::sf_strerror(nullptr));
  // Integer division drops a trailing partial frame: 7 samples in 2 channels give 3 frames.
  // channels must not be 0.
  const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels));
  const sf_count_t written = ::sf_writef_double(file, interleaved.data(), frames);
  ::sf_close(file);
  // Checked after the close, so that the throw does not leak the handle.
  if (written != frames) throw std::runtime_error("short write of test file " + path);
}

Sound Read(const std::string& path) {
  Sound sound;
  // libsndfile wants the format field zero before it opens a file for reading; Sound's initializer
  // sees to that.
  SNDFILE* file = ::sf_open(path.c_str(), SFM_READ, &sound.info);
  if (!file) throw std::runtime_error("cannot read " + path + ": " + ::sf_strerror(nullptr));
  sound.samples.resize(static_cast<std::size_t>(sound.info.frames * sound.info.channels));
  const sf_count_t n = ::sf_readf_double(file, sound.samples.data(), sound.info.frames);
  ::sf_close(file);
  if (n != sound.info.frames) throw std::runtime_error("short read of " + path);
  return sound;
}

std::vector<double> SteppedTone(int sampleRate, int channels, long long frames) {
  std::vector<double> out(static_cast<std::size_t>(frames * channels));
  // 11025 frames at 44100 Hz: frames 0 to 11024 are quiet, 11025 to 22049 loud. The rate must be
  // at least 4, or the division by quarter below is by zero.
  const long long quarter = sampleRate / 4;
  for (long long i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double level = (i / quarter) % 2 == 0 ? 0.05 : 0.8;
    for (int c = 0; c < channels; ++c) {
      const double frequency = c == 0 ? 220.0 : 330.0;
      out[static_cast<std::size_t>(i * channels + c)] = level * std::sin(2.0 * std::numbers::pi * frequency * t);
    }
  }
  return out;
}

// A peak of 1.0 gives 0 dB and 0.5 about -6.02; silence or an empty vector gives minus infinity.
double PeakDb(const std::vector<double>& samples) {
  double peak = 0.0;
  for (double v : samples) peak = std::max(peak, std::abs(v));
  return 20.0 * std::log10(peak);
}

// The factor 10 on the mean square equals 20 on its root: a constant 0.5 has mean square 0.25,
// about -6.02 dB. An empty vector gives NaN.
double RmsDb(const std::vector<double>& samples) {
  double sum = 0.0;
  for (double v : samples) sum += v * v;
  return 10.0 * std::log10(sum / static_cast<double>(samples.size()));
}

}  // namespace SoundFiles
