#pragma once

#include "vst3/IBStream.h"

class IPlugBase;

// The plug-in's state as a host keeps it in a project: every parameter's
// plain value as a little-endian double in index order, then the bypass flag
// as a little-endian 32-bit word (140 bytes for 17 parameters). No header, no
// version: any bytes are accepted and limited to the parameters' ranges.
class PluginState {
public:
  static constexpr int kBypassWordBytes = 4;
  // The chunk's size for a plug-in of nParams parameters.
  static constexpr int ChunkBytes(int nParams) { return 8 * nParams + kBypassWordBytes; }

  // Called on the host's UI thread; holds the plug-in mutex throughout.
  // kResultFalse without a stream or when the values could not be serialised;
  // an exception becomes a result code (see Guarded).
  static vst3::tresult Save(IPlugBase& plug, vst3::IBStream* stream) noexcept;
  // Called on the host's UI thread; holds the plug-in mutex throughout.
  // Bytes the stream does not deliver keep the current values; kResultFalse
  // when the bypass word's read fails (the values are restored all the same);
  // an exception becomes a result code (see Guarded).
  static vst3::tresult Restore(IPlugBase& plug, vst3::IBStream* stream) noexcept;
};
