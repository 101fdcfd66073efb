// fendle-artwork: draws the editor's four images at every scale the editor
// is drawn at.
//   fendle-artwork OUTDIR [--preview FILE] [--preview-linked FILE]
// writes Background.png, KNB02uni43.png, KNB02bi43.png and Switch.png into
// OUTDIR, and the same at 1.5, 2 and 3 times the size as Background@1.5x.png,
// Background@2x.png, Background@3x.png and so on; the same bytes on every run.
#include <cmath>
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

// An empty preview path means that this preview was not asked for.
struct Options {
  std::string folder;
  std::string preview;
  std::string previewLinked;
};

// Takes the folder before, between or after the options, but only once. A second name, an unknown
// option or an empty argument makes it return false, as does a missing folder.
bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A preview option in last place has no value; it fails this test and, because of its dash,
    // the next one too, and so ends in the usage message.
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

// The scales the editor has artwork for, and the suffix of their files.
struct Scale {
  double factor;
  const char* suffix;
};
constexpr Scale kScales[] = {{1.0, ""}, {1.5, "@1.5x"}, {2.0, "@2x"}, {3.0, "@3x"}};

// An image's size at a scale: the 1x size times the scale, rounded, as the
// editor computes it; a filmstrip's frames each have that size.
int Scaled(int pixels, double factor) { return static_cast<int>(std::floor(pixels * factor + 0.5)); }

void WriteImages(const std::string& folder, const Font& bold, const Scale& scale) {
  const double s = scale.factor;
  const std::string suffix = std::string(scale.suffix) + ".png";
  Canvas panel(Scaled(EditorLayout::kWidth, s), Scaled(EditorLayout::kHeight, s), s);
  PanelArt(bold).Draw(panel);
  PngFile::Write(panel, folder + "/Background" + suffix, PngChannels::Rgb);

  const int knob = Scaled(EditorLayout::kKnobSize, s);
  Canvas uni(knob, knob * EditorLayout::kKnobFrames, s);
  KnobArt(LightOrigin::Minimum).Draw(uni);
  PngFile::Write(uni, folder + "/KNB02uni43" + suffix, PngChannels::Rgba);

  Canvas bi(knob, knob * EditorLayout::kKnobFrames, s);
  KnobArt(LightOrigin::Centre).Draw(bi);
  PngFile::Write(bi, folder + "/KNB02bi43" + suffix, PngChannels::Rgba);

  Canvas slide(Scaled(EditorLayout::kSwitchWidth, s),
               Scaled(EditorLayout::kSwitchHeight, s) * EditorLayout::kSwitchFrames, s);
  SwitchArt().Draw(slide);
  PngFile::Write(slide, folder + "/Switch" + suffix, PngChannels::Rgba);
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
    for (const Scale& scale : kScales) {
      WriteImages(options.folder, bold, scale);
    }
    const EditorPreview preview(options.folder, bold);
    if (!options.preview.empty()) preview.Write(options.preview, false);
    if (!options.previewLinked.empty()) preview.Write(options.previewLinked, true);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fendle-artwork: %s\n", e.what());
    return 1;
  }
  return 0;
}
