#pragma once
#include <sndfile.h>

#include <string>

namespace render {

// Decides the container and encoding of the rendered file: the input's
// unless told otherwise by --format / --encoding or by an output name whose
// extension names another container. The output is always stereo.
class OutputFormat {
public:
  // inputFormat: SF_FORMAT_* bits of the input, or 0 for the demo signal
  // (24-bit WAV unless told). Throws std::runtime_error for an unknown name
  // or a combination libsndfile cannot write.
  static SF_INFO Choose(int inputFormat, int sampleRate, const std::string& outputPath, const std::string& container,
                        const std::string& encoding);

  // The usual file extension of a container, for default output names.
  static std::string ExtensionOf(int format);
  // Names accepted by --format and --encoding, for the help text.
  static std::string ContainerNames();
  static std::string EncodingNames();
};

}  // namespace render
