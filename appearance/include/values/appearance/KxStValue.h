// The typed value family: every value class, for callers that use several.
// KxStValueBase.h holds the base KxStValue; the kinds have their own headers.
#pragma once

#include <appearance/KxStValueBase.h>
#include <appearance/KxStValueNumeric.h>
#include <appearance/KxStValueMeasured.h>
#include <appearance/KxStValueAngle.h>
#include <appearance/KxStValueGrade.h>
#include <appearance/KxStValueCoordinate.h>
#include <appearance/KxStValueStation.h>
