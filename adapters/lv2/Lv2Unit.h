#pragma once

// The LV2 unit of a control port, where the framework's unit label does not
// say it ("ms" and "dB" do; a ratio or a decibel gain labelled "-" does not).
enum class Lv2Unit { kFromLabel, kNone, kMilliseconds, kDecibels, kRatio, kCoefficient };
