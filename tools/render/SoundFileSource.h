#pragma once
#include "tools/render/AudioSource.h"

#include <sndfile.h>

#include <string>

namespace render {

// A sound file in any format libsndfile reads, with one or two channels.
class SoundFileSource final : public AudioSource {
public:
  // Throws std::runtime_error when the file cannot be read or has a channel
  // count or rate we cannot render.
  explicit SoundFileSource(const std::string& path);
  ~SoundFileSource() override;
  SoundFileSource(const SoundFileSource&) = delete;
  SoundFileSource& operator=(const SoundFileSource&) = delete;

  int Channels() const override { return mInfo.channels; }
  int SampleRate() const override { return mInfo.samplerate; }
  std::int64_t Frames() const override { return mInfo.frames; }
  std::int64_t Read(double* interleaved, std::int64_t maxFrames) override;

  // The file's container and encoding, SF_FORMAT_* bits.
  int Format() const { return mInfo.format; }

private:
  std::string mPath;
  SF_INFO mInfo{};
  SNDFILE* mFile = nullptr;
};

}  // namespace render
