// Helpers of the styled entity and styled curve bases.
#include "KxStStyledSupport.h"

#include <appearance/KxDbStyleObject.h>

#include <db/DwgFiler.h>
#include <db/Entity.h>
#include <db/Resbuf.h>
#include <ed/SysVars.h>
#include <primitives/KxGiWorldDraw.h>
#include <toolkit/KxUtTextHeight.h>

#include <cstring>
#include <set>

namespace kxst {

// Small services for styled entities: they keep a style's list of users, file GUIDs, capture the
// drawing of a clone and stop endless recursion. The functions stand apart from one another, while
// the VisitGuard objects share one set of ids. TellStyle opens the style for the single change and
// closes it again.
int TellStyle(const ZcDbObjectId& style, const ZcDbObjectId& self, bool append) {
  if (style.isNull()) return 1;
  KxDbStyleObject* object = nullptr;
  if (zcdbOpenObject(object, style, ZcDb::kForWrite) != Zcad::eOk) return 0;
  if (append)
    object->referenceEntityAppend(self);
  else
    object->referenceEntityRemove(self);
  object->close();
  return 1;
}

void AppendMarker(ZcArray<int>& markers, int marker) {
  // Examples: -1, -2 plus -3 gives -1, -2, -3; adding 5 then leaves just 5; adding -1 after that
  // leaves just -1.
  if (!markers.isEmpty() && (markers.first() > 0 || (markers.first() < 0 && marker > 0))) markers.removeAll();
  if (!markers.contains(marker)) markers.append(marker);
}

void WriteGuid(ZcDbDwgFiler* filer, const GUID& guid) {
  filer->writeUInt32(guid.Data1);
  filer->writeUInt16(guid.Data2);
  filer->writeUInt16(guid.Data3);
  filer->writeBytes(guid.Data4, sizeof(guid.Data4));
}

// Reads into locals and checks the filer once, so a failed read leaves `guid` as it was, never
// half replaced. Widths and order must match WriteGuid.
void ReadGuid(ZcDbDwgFiler* filer, GUID& guid) {
  std::uint32_t d1 = 0;
  std::uint16_t d2 = 0, d3 = 0;
  std::uint8_t d4[8] = {};
  filer->readUInt32(&d1);
  filer->readUInt16(&d2);
  filer->readUInt16(&d3);
  filer->readBytes(d4, sizeof(d4));
  if (filer->filerStatus() != Zcad::eOk) return;
  guid.Data1 = d1;
  guid.Data2 = d2;
  guid.Data3 = d3;
  std::memcpy(guid.Data4, d4, sizeof(d4));
}

bool ProjectIsCurrent(const GUID& guid) {
  int open = 0;
  GUID current = GUID_NULL;
  kxutGetProjectData(open, current);
  return open != 0 && current.Data1 == guid.Data1 && current.Data2 == guid.Data2 && current.Data3 == guid.Data3 &&
         std::memcmp(current.Data4, guid.Data4, sizeof(guid.Data4)) == 0;
}

void CaptureClone(const ZcDbEntity* entity, ZcArray<void*>& out) {
  ZcDbEntity* copy = ZcDbEntity::cast(entity->clone());
  if (copy == nullptr) return;
  KxGiWorldDraw capture;
  capture.setInitialProps(const_cast<ZcDbEntity*>(entity));
  copy->worldDraw(&capture);
  // The clone never joined a database, so it is deleted here, after drawing; the captured entities
  // are collected from the capture afterwards.
  delete copy;
  capture.entityArray(out);
}

CString LoginName() {
  resbuf rb{};
  CString name;
  if (zcedGetVar(L"LOGINNAME", &rb) == RTNORM && rb.restype == RTSTR) {
    if (rb.resval.rstring != nullptr) name = rb.resval.rstring;
    // The string in the result buffer belongs to the caller of zcedGetVar, so it is freed once
    // copied.
    zcutDelString(rb.resval.rstring);
  }
  return name;
}

CString DateText(const ZcDbDate& d) {
  CString text;
  text.Format(L"%02d.%02d.%d %02d:%02d:%02d", d.day(), d.month(), d.year(), d.hour(), d.minute(), d.second());
  return text;
}

namespace {
// One set serves each guard in the process, so walks of different kinds see one another's marks.
std::set<ZcDbObjectId>& Visiting() {
  static std::set<ZcDbObjectId> visiting;
  return visiting;
}
}  // namespace

VisitGuard::VisitGuard(const ZcDbObjectId& id) : m_id(id), m_first(true) {
  if (id.isNull()) return;  // outside a database: nothing can lead back here
  // On a walk A, B, A the second insert of A fails and first() turns false, which tells the walk
  // to stop there.
  m_first = Visiting().insert(id).second;
}

VisitGuard::~VisitGuard() {
  // Just the guard that made the mark removes it; otherwise the inner guard would unmark an object
  // the outer walk is still in.
  if (m_first && !m_id.isNull()) Visiting().erase(m_id);
}

}  // namespace kxst
