// The jig: drags driven by queued cursor moves and the editor's input script.
#include <ed/Jig.h>

#include "EdInternal.h"
#include "InputPointHook.h"

#include <ed/UserInput.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <gi/RecordingDraw.h>

#include <cmath>
#include <cstdarg>
#include <deque>
#include <numbers>
#include <vector>

namespace kxp {
namespace {

// Cursor moves waiting for the next drag, oldest first. The deque is never freed, so it has no
// destruction order to respect at exit.
std::deque<ZcGePoint3d>& Moves() {
  static auto* moves = new std::deque<ZcGePoint3d>();
  return *moves;
}

JigFrameObserver& Observer() {
  static auto* observer = new JigFrameObserver();
  return *observer;
}

JigDragObserver& DragObserver() {
  static auto* observer = new JigDragObserver();
  return *observer;
}

// The keywords of a keyword list: the global names (those after "_"; the
// local ones when there is no "_" part), in list order.
std::vector<std::wstring> GlobalKeywords(const std::wstring& list) {
  // Both lists are filled in one pass, and the choice between them falls at the end: "Yes No _ Y
  // N" gives Y and N, while "Yes No" gives Yes and No.
  std::vector<std::wstring> local, global;
  bool afterUnderscore = false;
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && list[i] == L' ') ++i;
    std::size_t j = i;
    while (j < list.size() && list[j] != L' ') ++j;
    if (j > i) {
      std::wstring token = list.substr(i, j - i);
      if (token == L"_") {
        afterUnderscore = true;
      } else {
        const std::size_t comma = token.find(L',');
        // Only the part before the comma is the keyword's name; "Undo,U" is kept as "Undo".
        if (comma != std::wstring::npos) token.resize(comma);
        (afterUnderscore ? global : local).push_back(token);
      }
    }
    i = j;
  }
  return global.empty() ? local : global;
}

}  // namespace

void PushJigMove(const ZcGePoint3d& ucsPoint) { Moves().push_back(ucsPoint); }
void ClearJigMoves() { Moves().clear(); }

// Returns the observer that was set before, so a caller can put it back later. An empty observer
// turns the notification off, because drag() tests it before calling.
JigDragObserver SetJigDragObserver(JigDragObserver observer) {
  JigDragObserver old = std::move(DragObserver());
  DragObserver() = std::move(observer);
  return old;
}

JigFrameObserver SetJigFrameObserver(JigFrameObserver observer) {
  JigFrameObserver old = std::move(Observer());
  Observer() = std::move(observer);
  return old;
}

}  // namespace kxp

namespace {

enum AcquireKind { kPoint, kDist, kAngle, kString };

// Translates the jig's input controls to zcedInitGet flags. The null case is inverted: the jig
// control permits an empty answer, while RSG_NONULL forbids one.
int InitGetFlags(int controls) {
  int flags = 0;
  if ((controls & ZcEdJig::kNullResponseAccepted) == 0) flags |= RSG_NONULL;
  if ((controls & ZcEdJig::kNoZeroResponseAccepted) != 0) flags |= RSG_NOZERO;
  if ((controls & ZcEdJig::kNoNegativeResponseAccepted) != 0) flags |= RSG_NONEG;
  if ((controls & ZcEdJig::kAcceptOtherInputString) != 0) flags |= RSG_OTHER;
  return flags;
}

// Angle in the XY plane, brought from atan2's range to 0 up to 2 pi; z is ignored. From (0,0) to
// (0,-1), atan2 gives -pi/2 and the result is 3 pi/2.
double PlanAngle(const ZcGePoint3d& from, const ZcGePoint3d& to) {
  double a = std::atan2(to.y - from.y, to.x - from.x);
  if (a < 0) a += 2.0 * std::numbers::pi;
  return a;
}

}  // namespace

ZcEdJig::ZcEdJig() : mPreview(std::make_unique<kxp::RecordingDraw>()) {}
ZcEdJig::~ZcEdJig() = default;

void ZcEdJig::setDispPrompt(const wchar_t* format, ...) {
  if (format == nullptr) {
    mPrompt.clear();
    return;
  }
  va_list args;
  va_start(args, format);
  // Formatting goes to a local string first, so an argument that points into the current prompt
  // stays readable until the new text is complete.
  std::wstring out;
  kxp::FormatAppendV(out, format, args);
  va_end(args);
  mPrompt = out;
}

// The defaults make a jig that does nothing: no sample changes, no update and no entity to draw or
// append. Derived jigs override what they need.
ZcEdJig::DragStatus ZcEdJig::sampler() { return kNoChange; }
bool ZcEdJig::update() { return false; }
ZcDbEntity* ZcEdJig::entity() const { return nullptr; }
ZcArray<ZcDbDimData*>* ZcEdJig::dimData(const double) { return nullptr; }
Zcad::ErrorStatus ZcEdJig::setDimValue(const ZcDbDimData*, const double) { return Zcad::eNotImplementedYet; }

const kxp::RecordingDraw& ZcEdJig::previewDraw() const { return *mPreview; }

void ZcEdJig::drawFrame() {
  ZcDbEntity* ent = entity();
  // Clearing comes before the entity check, so a jig without an entity does not keep showing an
  // older frame.
  mPreview->clear();
  if (ent == nullptr) return;
  mPreview->setDragging(true);
  mPreview->drawTopLevel(ent);
  ++mFrames;
  // The observer runs after the drawing is recorded and the frame is counted, so it sees the
  // finished frame.
  if (kxp::Observer()) kxp::Observer()(*this, *mPreview);
}

// Runs the queued cursor moves through sampler(), update() and drawFrame(), then calls sampler()
// once more for the real input. The phase set before each call decides whether acquire() answers
// from the move or from the editor prompt.
ZcEdJig::DragStatus ZcEdJig::drag() {
  // Called before the queue is taken, so the observer can still push moves for this drag.
  if (kxp::DragObserver()) kxp::DragObserver()(*this);
  std::deque<ZcGePoint3d> moves;
  // Swapping empties the shared queue. Moves pushed by sampler() or update() during the loop wait
  // for the next drag and do not disturb the iteration.
  moves.swap(kxp::Moves());
  bool moved = false;
  for (const ZcGePoint3d& m : moves) {
    mPhase = Phase::kMove;
    mMove = m;
    if (sampler() == kNormal) {
      moved = true;
      if (update()) drawFrame();
    }
  }
  mPhase = Phase::kInput;
  // Reset here because acquire() sets it only when the prompt returns a value; a flag left from an
  // earlier drag would turn a plain kNoChange into an acceptance.
  mInputWasValue = false;
  DragStatus st = sampler();
  mPhase = Phase::kIdle;
  if (st == kNormal) {
    if (update()) drawFrame();
    return kNormal;
  }
  // The input repeats the state the cursor moved to: it accepts it.
  if (st == kNoChange && mInputWasValue && moved) return kNormal;
  return st;
}

// Common body of the acquire functions. The kind fixes what out must point to: a point for kPoint,
// a double for kDist and kAngle, a CString for kString. The casts are unchecked, so the two must
// agree.
ZcEdJig::DragStatus ZcEdJig::acquire(int kind, void* out, const ZcGePoint3d* base) {
  if (mPhase == Phase::kMove) {
    // Without a base point, distances and angles are measured from the editor's last point.
    const ZcGePoint3d ref = base != nullptr ? *base : kxp::ed::LastPoint();
    const ZcGePoint3d p = kxp::ed::FilterInputPoint(mMove, ref);
    switch (kind) {
      case kPoint: *static_cast<ZcGePoint3d*>(out) = p; return kNormal;
      case kDist: *static_cast<double*>(out) = p.distanceTo(ref); return kNormal;
      case kAngle: *static_cast<double*>(out) = PlanAngle(ref, p); return kNormal;
      // A cursor move carries no text, so a string jig sees no change until the input phase.
      default: return kNoChange;
    }
  }
  const std::wstring keywords = mKeywords;
  // Must directly precede the zcedGet call below, since the flags and keywords apply to the next
  // input request.
  zcedInitGet(InitGetFlags(mControls), keywords.empty() ? nullptr : keywords.c_str());
  const wchar_t* prompt = mPrompt.c_str();
  int rc = RTERROR;
  ads_point b = {0, 0, 0};
  if (base != nullptr) {
    b[0] = base->x;
    b[1] = base->y;
    b[2] = base->z;
  }
  switch (kind) {
    case kPoint: {
      ads_point r = {0, 0, 0};
      rc = zcedGetPoint(base != nullptr ? b : nullptr, prompt, r);
      if (rc == RTNORM) *static_cast<ZcGePoint3d*>(out) = ZcGePoint3d(r[0], r[1], r[2]);
      break;
    }
    case kDist: {
      double v = 0.0;
      rc = zcedGetDist(base != nullptr ? b : nullptr, prompt, &v);
      if (rc == RTNORM) *static_cast<double*>(out) = v;
      break;
    }
    case kAngle: {
      double v = 0.0;
      rc = zcedGetAngle(base != nullptr ? b : nullptr, prompt, &v);
      if (rc == RTNORM) *static_cast<double*>(out) = v;
      break;
    }
    default: {
      std::vector<wchar_t> buf(2049, L'\0');
      // With 0 a blank ends the string; with 1 blanks are part of it and Enter ends it.
      rc = zcedGetString((mControls & kAnyBlankTerminatesInput) != 0 ? 0 : 1, prompt, buf.data(), buf.size());
      if (rc == RTNORM || rc == RTINPUTTRUNCATED) {
        *static_cast<CString*>(out) = buf.data();
        // Truncated text is still accepted as a value, so the status is folded into RTNORM for the
        // switch below.
        rc = RTNORM;
      }
      break;
    }
  }
  switch (rc) {
    case RTNORM: mInputWasValue = true; return kNormal;
    case RTNONE: return kNull;
    case RTCAN: return kCancel;
    case RTKWORD: {
      wchar_t kw[512] = L"";
      if (zcedGetInput(kw, 512) != RTNORM) return kOther;
      const std::vector<std::wstring> list = kxp::GlobalKeywords(keywords);
      // The position in the list selects the status: the first keyword gives kKW1, the third kKW1
      // + 2. Matches beyond the twentieth are reported as kOther.
      for (std::size_t i = 0; i < list.size() && i < 20; ++i) {
        if (kxp::ed::EqualNoCase(list[i], kw)) return static_cast<DragStatus>(kKW1 + static_cast<int>(i));
      }
      return kOther;
    }
    default: return kOther;
  }
}

ZcEdJig::DragStatus ZcEdJig::acquireString(CString& s) { return acquire(kString, &s, nullptr); }
ZcEdJig::DragStatus ZcEdJig::acquireAngle(double& ang) { return acquire(kAngle, &ang, nullptr); }
ZcEdJig::DragStatus ZcEdJig::acquireAngle(double& ang, const ZcGePoint3d& basePnt) {
  return acquire(kAngle, &ang, &basePnt);
}
ZcEdJig::DragStatus ZcEdJig::acquireDist(double& dist) { return acquire(kDist, &dist, nullptr); }
ZcEdJig::DragStatus ZcEdJig::acquireDist(double& dist, const ZcGePoint3d& basePnt) {
  return acquire(kDist, &dist, &basePnt);
}
ZcEdJig::DragStatus ZcEdJig::acquirePoint(ZcGePoint3d& point) { return acquire(kPoint, &point, nullptr); }
ZcEdJig::DragStatus ZcEdJig::acquirePoint(ZcGePoint3d& point, const ZcGePoint3d& basePnt) {
  return acquire(kPoint, &point, &basePnt);
}

// Adds the jig's entity to model space of the working database. Each failure returns a null id and
// leaves the entity open, still the caller's to delete or reuse.
ZcDbObjectId ZcEdJig::append() {
  ZcDbObjectId id;
  ZcDbEntity* ent = entity();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (ent == nullptr || db == nullptr) return id;
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return id;
  ZcDbBlockTableRecord* space = nullptr;
  const Zcad::ErrorStatus es = table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite);
  // The table is closed whether or not the lookup worked, before the status is examined.
  table->close();
  if (es != Zcad::eOk) return id;
  if (space->appendZcDbEntity(id, ent) != Zcad::eOk) id.setNull();
  space->close();
  // Once appended, the database owns the entity. It is closed here, so the caller must reopen it
  // through the returned id.
  if (!id.isNull()) ent->close();
  return id;
}
