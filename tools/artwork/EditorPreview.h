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

  // `linked` shows the channel-2 controls greyed, as with the channels linked.
  void Write(const std::string& path, bool linked) const;

private:
  std::string mFolder;
  const Font& mBold;
};

}  // namespace artwork
