/*
 * Works out which container, sample encoding and byte order a rendered file gets, and hands them
 * back as an SF_INFO for two channels. Choose starts from the input's format bits, lets a
 * requested container or else the output name's extension replace the container, then lets a
 * requested encoding replace the encoding. libsndfile has the last word through sf_format_check.
 * Two name tables serve both the lookups and the lists of accepted names in error messages, so a
 * new entry shows up in both. Nothing here keeps state between calls.
 */
#include "tools/render/OutputFormat.h"

#include "tools/render/FilePaths.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace render {
namespace {

struct Named {
  const char* name;
  int value;
};

// ExtensionOf returns the first name with a matching value, so "aiff" has to stand before its
// alias "aif" to be the default extension.
constexpr std::array kContainers{
    Named{"wav", SF_FORMAT_WAV},   Named{"w64", SF_FORMAT_W64},  Named{"rf64", SF_FORMAT_RF64},
    Named{"aiff", SF_FORMAT_AIFF}, Named{"aif", SF_FORMAT_AIFF}, Named{"flac", SF_FORMAT_FLAC},
    Named{"ogg", SF_FORMAT_OGG},   Named{"caf", SF_FORMAT_CAF},  Named{"au", SF_FORMAT_AU},
};

constexpr std::array kEncodings{
    Named{"pcm16", SF_FORMAT_PCM_16}, Named{"pcm24", SF_FORMAT_PCM_24},  Named{"pcm32", SF_FORMAT_PCM_32},
    Named{"float", SF_FORMAT_FLOAT},  Named{"double", SF_FORMAT_DOUBLE}, Named{"vorbis", SF_FORMAT_VORBIS},
};

// Gives 0 for a name that is not in the table. Callers test for that, so no entry may have the
// value 0. The comparison is exact, so "WAV" is not found.
template <std::size_t N>
int Find(const std::array<Named, N>& table, const std::string& name) {
  for (const Named& entry : table) {
    if (name == entry.name) return entry.value;
  }
  return 0;
}

template <std::size_t N>
std::string Names(const std::array<Named, N>& table) {
  std::string out;
  for (const Named& entry : table) {
    if (!out.empty()) out += ", ";
    out += entry.name;
  }
  return out;
}

// Asks libsndfile whether a stereo file of this format and rate is valid, without opening one.
// Choose passes no byte order bits here.
bool Writable(int format, int sampleRate) {
  SF_INFO info{};
  info.channels = 2;
  info.samplerate = sampleRate;
  info.format = format;
  return ::sf_format_check(&info) != 0;
}

int DefaultEncoding(int container) { return container == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : SF_FORMAT_PCM_24; }

}  // namespace

SF_INFO OutputFormat::Choose(int inputFormat, int sampleRate, const std::string& outputPath,
                             const std::string& container, const std::string& encoding) {
  // The format word packs container, encoding and byte order into separate bit fields, so each can
  // be replaced on its own.
  int type = inputFormat & SF_FORMAT_TYPEMASK;
  int subtype = inputFormat & SF_FORMAT_SUBMASK;
  if (inputFormat == 0) {
    type = SF_FORMAT_WAV;
    subtype = SF_FORMAT_PCM_24;
  }
  const int asked = container.empty() ? 0 : Find(kContainers, container);
  if (!container.empty() && asked == 0) {
    throw std::runtime_error("unknown output format \"" + container + "\" (one of " + ContainerNames() + ")");
  }
  // The extension counts only when no container was requested by name. It arrives in lower case,
  // so OUT.FLAC matches "flac"; an unknown extension gives 0 and leaves the input's container in
  // place.
  int byName = asked ? 0 : Find(kContainers, FilePaths::Extension(outputPath));
  // An extension the input's container goes by too (.wav for a WAVE file
  // with the extensible header, as sox writes 24 bits) names no other one,
  // so a named output and a default-named one get the same header.
  if (byName != 0 && inputFormat != 0 && ExtensionOf(byName) == ExtensionOf(type)) byName = 0;
  const int chosen = asked ? asked : byName;
  if (chosen != 0 && chosen != type) {
    // For example, a float WAV rendered to a .flac name becomes FLAC with 24-bit PCM, because FLAC
    // holds no float samples.
    type = chosen;
    // Keep the input's encoding where the new container takes it.
    if (!Writable(type | subtype, sampleRate)) subtype = DefaultEncoding(type);
  }
  if (!encoding.empty()) {
    subtype = Find(kEncodings, encoding);
    if (subtype == 0) {
      throw std::runtime_error("unknown encoding \"" + encoding + "\" (one of " + EncodingNames() + ")");
    }
  }
  SF_INFO info{};
  info.channels = 2;
  info.samplerate = sampleRate;
  // The input's byte order is tried first. If the new container or encoding refuses it, the second
  // check drops those bits and leaves the order to libsndfile's default for the container.
  info.format = type | subtype | (inputFormat & SF_FORMAT_ENDMASK);
  if (::sf_format_check(&info) == 0) {
    info.format = type | subtype;
    if (::sf_format_check(&info) == 0) {
      throw std::runtime_error("cannot write this format combination; choose one with --format and --encoding");
    }
  }
  return info;
}

std::string OutputFormat::ExtensionOf(int format) {
  const int type = format & SF_FORMAT_TYPEMASK;
  for (const Named& entry : kContainers) {
    if (entry.value == type) return entry.name;
  }
  // Containers outside the table are looked up in libsndfile's own list, with "wav" as the last
  // resort.
  SF_FORMAT_INFO info{};
  info.format = type;
  if (::sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.extension) return info.extension;
  return "wav";
}

std::string OutputFormat::ContainerNames() { return Names(kContainers); }
std::string OutputFormat::EncodingNames() { return Names(kEncodings); }

}  // namespace render
