// Helpers of the styled entity and styled curve bases (not exported).
#pragma once

#include <db/Date.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <mfc/Guid.h>
#include <rx/ZcArray.h>

class ZcDbDwgFiler;
class ZcDbEntity;

namespace kxst {

// Enters (append true) or removes `self` in the users of the style object
// `style`: true for a null style, false when the style cannot be opened for
// write as a KxDbStyleObject.
int TellStyle(const ZcDbObjectId& style, const ZcDbObjectId& self, bool append);

// The rule of the grip-drag marker list: a positive marker stands alone and
// replaces whatever was there, negative markers accumulate without repeats.
void AppendMarker(ZcArray<int>& markers, int marker);

// A GUID as UInt32, UInt16, UInt16 and eight raw bytes.
void WriteGuid(ZcDbDwgFiler* filer, const GUID& guid);
void ReadGuid(ZcDbDwgFiler* filer, GUID& guid);

// Whether a project is current and its GUID is `guid`.
bool ProjectIsCurrent(const GUID& guid);

// Draws a clone of `entity` into a capture seeded from the entity itself and
// appends the captured plain entities to `out` (the caller owns them).
void CaptureClone(const ZcDbEntity* entity, ZcArray<void*>& out);

CString LoginName();
// "dd.mm.yyyy hh:mm:ss".
CString DateText(const ZcDbDate& date);

// Marks an object as visited for the span of a recursive walk over links or
// children; first() is false when the walk has met the object already.
class VisitGuard {
public:
  explicit VisitGuard(const ZcDbObjectId& id);
  ~VisitGuard();
  VisitGuard(const VisitGuard&) = delete;
  VisitGuard& operator=(const VisitGuard&) = delete;
  bool first() const { return m_first; }

private:
  ZcDbObjectId m_id;
  bool m_first;
};

}  // namespace kxst
