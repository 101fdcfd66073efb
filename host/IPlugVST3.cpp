/*
 * Hands construction straight to IPlugBase and adds no behaviour here.
 */
#include "host/IPlugVST3.h"

IPlugVST3::IPlugVST3(const IPlugInstanceInfo& info, const IPlugConfig& config) : IPlugBase(info, config) {}

IPlugVST3::~IPlugVST3() = default;
