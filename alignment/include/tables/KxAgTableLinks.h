// KxAgTableLinks: what the alignment tables need of the module's style tree
// and settings object, installed by the application area at start-up.
// Without them the tables attach no expressions and find no settings object.
#pragma once

#include "KxAgTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <rx/ErrorStatus.h>

class ZcDbDatabase;

// The table captions of a drawing's alignment settings object.
struct KxAgTableCaptions {
  // By point type: 0 start, 1 PI, 2 end, 3..9 the geometry points.
  CString point[10];
  // By plan element type: 0 tangent, 1 circular curve, 2 transition curve.
  CString entity[3];
};

struct KxAgTableLinks {
  // The expression storage of a style kind's folder; null without one.
  ZcDbObjectId (*styleExpressionStorage)(KxAg::StyleType type, ZcDbDatabase* db) = nullptr;
  // Opens the drawing's alignment settings object for read, takes its
  // captions and closes it; the status of the open when it fails.
  Zcad::ErrorStatus (*tableCaptions)(ZcDbDatabase* db, KxAgTableCaptions& captions) = nullptr;
};

KxAgTableLinks& kxagTableLinks();
