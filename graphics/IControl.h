#pragma once

// An editor control. A greyed control is drawn faintly and ignores the mouse.
class IControl {
public:
  IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;
  virtual ~IControl();

  void SetGrayed(bool isGrayed);
  bool IsGrayed() const;

private:
  bool grayed = false;
};
