#pragma once
#include <cstdint>
#include <string>

namespace render {

// Peak and RMS of the input and output over the whole render, and the
// deepest gain reduction: the largest drop of the output's power below the
// input's over any 10 ms window in which the input is above -60 dBFS. A host
// sees only audio, so make-up gain and the dry/wet mix count in that figure.
class LevelSummary {
public:
  explicit LevelSummary(int sampleRate);

  // One block of stereo input and output (a mono input counted on both
  // sides). False when the output holds a sample that is not a finite number
  // (or so large that its square is not).
  bool Add(const double* inLeft, const double* inRight, const double* outLeft, const double* outRight, int nFrames);

  double InputPeakDb() const { return ToDb(inPeak_); }
  double InputRmsDb() const;
  double OutputPeakDb() const { return ToDb(outPeak_); }
  double OutputRmsDb() const;
  // 0 when the output never fell below the input.
  double DeepestReductionDb() const { return deepestDb_; }
  std::int64_t Frames() const { return frames_; }

  // The summary lines printed at the end of a render.
  std::string Report() const;

private:
  static double ToDb(double amplitude);
  void CloseWindow();

  std::int64_t windowLength_;
  std::int64_t windowFill_ = 0;
  double windowIn_ = 0.0;
  double windowOut_ = 0.0;
  double inPeak_ = 0.0;
  double outPeak_ = 0.0;
  double inSum_ = 0.0;
  double outSum_ = 0.0;
  double deepestDb_ = 0.0;
  std::int64_t frames_ = 0;
};

}  // namespace render
