#pragma once

// The compressor's parameters. The index is also the host's parameter ID and
// the slot in the stored state, so the order never changes. Plain, so that
// what only places or names controls (the editor's layout, the artwork) can
// use it without the plug-in.
struct CompressorParam {
  enum Index : int {
    kMiddleSide,
    kLinkChannels,
    kEnableChannel1,
    kEnableChannel2,
    kAttack1,
    kRelease1,
    kThreshold1,
    kRatio1,
    kSoftness1,
    kMakeup1,
    kAttack2,
    kRelease2,
    kThreshold2,
    kRatio2,
    kSoftness2,
    kMakeup2,
    kDryWet,
    kNumParams
  };
};
