#pragma once
#include <cstdint>

namespace render {

// A one-line progress bar on stderr, drawn only when stderr is a terminal so
// that logs and pipes get nothing but the final lines. Redrawn only when the
// shown figure changes.
class ProgressBar {
public:
  // total: frames to render, or -1 when unknown (then frames are counted).
  explicit ProgressBar(std::int64_t total);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Update(std::int64_t done);
  // Clears the line, leaving the terminal as it was.
  void Finish();
  bool Enabled() const { return mEnabled; }

private:
  std::int64_t mTotal;
  bool mEnabled;
  bool mDrawn = false;
  std::int64_t mShown = -1;
};

}  // namespace render
