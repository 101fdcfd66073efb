#pragma once

// What a plug-in tells the framework about itself when it is constructed.
// The texts must outlive the plug-in object (they are normally literals).
struct IPlugConfig {
  int nParams;
  // Space-separated "inputs-outputs" pairs, e.g. "2-2"; LegalIO accepts only these.
  const char* channelIOStr;
  int nPresets;
  const char* effectName;
  const char* productName;
  const char* mfrName;
  // 0xMMMMmmpp: major, minor, patch.
  int vendorVersion;
  // Four characters, the first in the most significant byte.
  int uniqueID;
  int mfrID;
  int latency;
  bool plugDoesMidi;
  bool plugHasSideChain;
  bool plugIsInstrument;
};
