#pragma once

// Where an instance that backs an LV2 UI sends its editor's edits: the
// host's touch and write functions, by parameter index.
class Lv2UiSink {
public:
  virtual ~Lv2UiSink() = default;
  virtual void Touch(int paramIdx, bool grabbed) = 0;
  virtual void Write(int paramIdx, float plainValue) = 0;
};
