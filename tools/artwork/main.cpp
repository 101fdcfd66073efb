// fendle-artwork: draws the editor's four images.
//   fendle-artwork OUTDIR [--preview FILE] [--preview-linked FILE]
// writes Background.png, KNB02uni43.png, KNB02bi43.png and Switch.png into
// OUTDIR, the same bytes on every run.
#include <cstdio>
#include <exception>
#include <string>

#include "plugin/EditorLayout.h"
#include "tools/artwork/Canvas.h"
#include "tools/artwork/EditorPreview.h"
#include "tools/artwork/Font.h"
#include "tools/artwork/KnobArt.h"
#include "tools/artwork/PanelArt.h"
#include "tools/artwork/PngFile.h"
#include "tools/artwork/SwitchArt.h"

namespace {

using namespace artwork;

struct Options {
  std::string folder;
  std::string preview;
  std::string previewLinked;
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--preview" || arg == "--preview-linked") && i + 1 < argc) {
      (arg == "--preview" ? options.preview : options.previewLinked) = argv[++i];
    } else if (options.folder.empty() && !arg.empty() && arg[0] != '-') {
      options.folder = arg;
    } else {
      return false;
    }
  }
  return !options.folder.empty();
}

void WriteImages(const std::string& folder, const Font& bold) {
  Canvas panel(EditorLayout::kWidth, EditorLayout::kHeight);
  PanelArt(bold).Draw(panel);
  PngFile::Write(panel, folder + "/Background.png", PngChannels::Rgb);

  Canvas uni(EditorLayout::kKnobSize, EditorLayout::kKnobSize * EditorLayout::kKnobFrames);
  KnobArt(LightOrigin::Minimum).Draw(uni);
  PngFile::Write(uni, folder + "/KNB02uni43.png", PngChannels::Rgba);

  Canvas bi(EditorLayout::kKnobSize, EditorLayout::kKnobSize * EditorLayout::kKnobFrames);
  KnobArt(LightOrigin::Centre).Draw(bi);
  PngFile::Write(bi, folder + "/KNB02bi43.png", PngChannels::Rgba);

  Canvas slide(EditorLayout::kSwitchWidth, EditorLayout::kSwitchHeight * EditorLayout::kSwitchFrames);
  SwitchArt().Draw(slide);
  PngFile::Write(slide, folder + "/Switch.png", PngChannels::Rgba);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fputs("usage: fendle-artwork OUTDIR [--preview FILE] [--preview-linked FILE]\n", stderr);
    return 2;
  }
  try {
    const Font bold("DejaVu Sans", true);
    WriteImages(options.folder, bold);
    const EditorPreview preview(options.folder, bold);
    if (!options.preview.empty()) preview.Write(options.preview, false);
    if (!options.previewLinked.empty()) preview.Write(options.previewLinked, true);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fendle-artwork: %s\n", e.what());
    return 1;
  }
  return 0;
}
