#include "graphics/IControl.h"

IControl::~IControl() = default;

void IControl::SetGrayed(bool isGrayed) { grayed = isGrayed; }

bool IControl::IsGrayed() const { return grayed; }
