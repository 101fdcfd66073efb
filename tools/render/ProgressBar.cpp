/*
 * Draws progress by returning to the start of the terminal line and writing over it. Update skips
 * calls that would not change the figure, and Finish erases the line, at the latest from the
 * destructor.
 */
#include "tools/render/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace render {
namespace {
constexpr int kWidth = 40;
}

ProgressBar::ProgressBar(std::int64_t total) : mTotal(total), mEnabled(::isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(std::int64_t done) {
  if (!mEnabled) return;
  char line[128];
  if (mTotal > 0) {
    // Tenths of a percent: 500 of 4000 frames gives 125, drawn as 12.5% with 5 of 40 marks. Capped
    // at 1000, as a longer bar would make the padding below negative.
    const std::int64_t permille = std::min<std::int64_t>(1000, done * 1000 / mTotal);
    if (permille == mShown) return;
    mShown = permille;
    const int filled = static_cast<int>(permille * kWidth / 1000);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), '.');
    std::snprintf(line, sizeof line, "\rrendering [%s] %5.1f%%", bar.c_str(), static_cast<double>(permille) / 10.0);
  } else {
    // Redraw about every second of 44.1 kHz audio.
    if (done / 44100 == mShown) return;
    mShown = done / 44100;
    std::snprintf(line, sizeof line, "\rrendering: %lld frames", static_cast<long long>(done));
  }
  std::fputs(line, stderr);
  std::fflush(stderr);
  mDrawn = true;
}

void ProgressBar::Finish() {
  if (!mDrawn) return;
  // The carriage return only moves the cursor; the escape sequence erases the line.
  std::fputs("\r\033[2K", stderr);
  std::fflush(stderr);
  mDrawn = false;
}

}  // namespace render
