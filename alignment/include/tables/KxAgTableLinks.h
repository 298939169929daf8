// KxAgTableLinks: what the alignment tables need of the module's style tree
// and settings object, installed by the application area at start-up.
// Without them the tables find no captions and attach no expressions.
#pragma once

#include "KxAgTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>

class ZcDbDatabase;

struct KxAgTableLinks {
  // The expression storage of a style kind's folder; null without one.
  ZcDbObjectId (*styleExpressionStorage)(KxAg::StyleType type, ZcDbDatabase* db) = nullptr;
  // The caption of a point type (0 start, 1 PI, 2 end, 3..9 the geometry
  // points) from the drawing's alignment settings; 0 when the settings
  // object cannot be read.
  int (*pointTypeCaption)(ZcDbDatabase* db, KxAg::AlignmentPointType type, CString& caption) = nullptr;
  // The caption of a plan element type (0 tangent, 1 curve, 2 spiral).
  int (*entityTypeCaption)(ZcDbDatabase* db, int type, CString& caption) = nullptr;
};

KxAgTableLinks& kxagTableLinks();
