#include "plugin/IReductionMeterControl.h"

#include "framework/PluginMeter.h"

IReductionMeterControl::IReductionMeterControl(IEditorDelegate* delegate, const IRECT& rect, double fullScaleDb,
                                               PluginMeter* meter)
    : IMeterControl(delegate, rect, fullScaleDb, Growth::kDown, kBallistics, kColors), mMeter(meter) {}

// The deepest reduction since the last refresh: a peak between two refreshes
// still reaches the bar.
double IReductionMeterControl::ReadLevel() { return mMeter ? mMeter->TakePeak() : 0.0; }
