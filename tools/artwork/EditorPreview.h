#pragma once
#include <string>

namespace artwork {

class Font;

// A quick look at the whole editor: the images read back from the folder
// they were written to, the knobs and switches placed at their controls
// with the default settings, and sample value texts in black as the editor
// writes them. Only for judging the art; the editor draws the real thing.
class EditorPreview {
public:
  EditorPreview(const std::string& imageFolder, const Font& bold) : mFolder(imageFolder), mBold(bold) {}

  // With `linked`, the channels are shown linked (the channel-2 controls
  // greyed) and every knob at the setting with its widest value text.
  void Write(const std::string& path, bool linked) const;

private:
  std::string mFolder;
  const Font& mBold;
};

}  // namespace artwork
