#pragma once
#include <string>

namespace artwork {

class Canvas;

// How many channels the file stores: the panel is opaque and stored without
// alpha, the knobs and the switch keep theirs.
enum class PngChannels { Rgb, Rgba };

// Writes a canvas as an 8-bit PNG, straight (not premultiplied) alpha, with
// no time stamp or other chunk that would change from one run to the next.
class PngFile {
public:
  // Writes next to the target and renames, so a failed run leaves the old
  // file in place. Throws std::runtime_error on any failure.
  static void Write(const Canvas& canvas, const std::string& path, PngChannels channels);
};

}  // namespace artwork
