#pragma once

// A factory preset: its name, a line about it, and a plain value for every
// parameter in index order.
struct Lv2Preset {
  const char* name;
  const char* comment;
  const double* values;
};
