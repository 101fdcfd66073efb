#pragma once

#include "graphics/ResourceBytes.h"

// Where an editor finds the PNG images it loads by identifier
// (IGraphics::LoadBitmap): the plug-in gives it its own, under identifiers of
// its choosing. Any thread.
class IPngResources {
public:
  IPngResources() = default;
  IPngResources(const IPngResources&) = delete;
  IPngResources& operator=(const IPngResources&) = delete;
  virtual ~IPngResources() = default;

  // The PNG file under id; empty when there is none.
  virtual ResourceBytes FindPng(int id) const = 0;
};
