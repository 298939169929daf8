// The record readers' helpers of the module: the styles module's.
#pragma once

#include <appearance/KxStFilingLimits.h>

namespace kxag {

using kxst::countFits;
using kxst::dwgInEmptyRecord;
using kxst::dwgOutEmptyRecord;
using kxst::remainingBytes;

}  // namespace kxag
