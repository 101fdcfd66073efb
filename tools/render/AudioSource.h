#pragma once
#include <cstdint>

namespace render {

// Where the audio to render comes from: a sound file or the built-in demo.
class AudioSource {
public:
  virtual ~AudioSource() = default;

  virtual int Channels() const = 0;
  virtual int SampleRate() const = 0;
  // Total length, or -1 when the source cannot tell.
  virtual std::int64_t Frames() const = 0;
  // Up to maxFrames interleaved frames; 0 at the end. Throws
  // std::runtime_error on a read error.
  virtual std::int64_t Read(double* interleaved, std::int64_t maxFrames) = 0;
};

}  // namespace render
