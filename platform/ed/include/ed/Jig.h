// The host's jig: an interactive drag whose entity follows the cursor.
//
// drag() runs one drag. A subclass's sampler() acquires one value
// (acquirePoint / acquireDist / acquireAngle / acquireString) and answers
// kNoChange when the value did not change; update() then adjusts the entity
// that entity() returns, and the entity is drawn as the drag's preview.
//
// Input comes from the editor's input script (InputScript.h), so a drag is a
// sequence of samples:
//   - first the cursor positions queued with kxp::PushJigMove (UCS points;
//     a drag observer, kxp::SetJigDragObserver, may queue them as it starts),
//     each sampled as a cursor move: sampler, then, for kNormal, update and
//     a preview frame; moves never end the drag;
//   - then one input item from the script, read by the prompt that matches
//     the acquisition (the display prompt and keyword list shown, the user
//     input controls mapped to the prompt's zcedInitGet flags). That input
//     ends the drag: drag() answers kNormal (after update and a preview
//     frame), kNull (Enter), kCancel (Esc or an empty script), kKW1...
//     (the 1-based position of the keyword in the keyword list), kOther
//     (other text with kAcceptOtherInputString), or kNoChange when the
//     input changed nothing and no cursor move came before it. An input
//     that repeats the last cursor move accepts the moved-to state: kNormal.
// Points acquired go through the current document's input-point manager
// (InputPointManager.h): filters may change them, monitors see them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class ZcDbEntity;
class ZcDbDimData;

namespace kxp {
class RecordingDraw;
}

class ZcEdJig {
public:
  enum UserInputControls {
    kGovernedByOrthoMode = 0x0001,
    kNullResponseAccepted = 0x0002,
    kDontEchoCancelForCtrlC = 0x0004,
    kDontUpdateLastPoint = 0x0008,
    kNoDwgLimitsChecking = 0x0010,
    kNoZeroResponseAccepted = 0x0020,
    kNoNegativeResponseAccepted = 0x0040,
    kAccept3dCoordinates = 0x0080,
    kAcceptMouseUpAsPoint = 0x0100,
    kAnyBlankTerminatesInput = 0x0200,
    kInitialBlankTerminatesInput = 0x0400,
    kAcceptOtherInputString = 0x0800,
    kGovernedByUCSDetect = 0x1000,
    kNoZDirectionOrtho = 0x2000,
    kImpliedFaceForUCSChange = 0x4000,
    kUseBasePointElevation = 0x8000,
    kDisableDirectDistanceInput = 0x10000
  };

  enum DragStatus {
    kModeless = -17,
    kNoChange = -6,
    kCancel = -4,
    kOther = -3,
    kNone = -5,
    kNull = -1,
    kNormal = 0,
    kKW1 = 1, kKW2, kKW3, kKW4, kKW5, kKW6, kKW7, kKW8, kKW9, kKW10,
    kKW11, kKW12, kKW13, kKW14, kKW15, kKW16, kKW17, kKW18, kKW19, kKW20
  };

  enum CursorType {
    kNoSpecialCursor = -1,
    kCrosshair = 0,
    kRectCursor,
    kRubberBand,
    kNotRotated,
    kTargetBox,
    kRotatedCrosshair,
    kCrosshairNoRotate,
    kInvisible,
    kEntitySelect,
    kParallelogram,
    kEntitySelectNoPersp,
    kPkfirstOrGrips,
    kCrosshairDashed
  };

  ZcEdJig();
  virtual ~ZcEdJig();
  ZcEdJig(const ZcEdJig&) = delete;
  ZcEdJig& operator=(const ZcEdJig&) = delete;

  // Runs one drag (see above).
  DragStatus drag();
  virtual DragStatus sampler();
  virtual bool update();
  // Appends entity() to model space of the working database; the null id
  // when there is no entity or the append fails. On success the entity is
  // closed and belongs to the database: the caller must not delete it.
  ZcDbObjectId append();

  const wchar_t* keywordList() const { return mKeywords.c_str(); }
  void setKeywordList(const wchar_t* keywords) { mKeywords = keywords != nullptr ? keywords : L""; }
  const wchar_t* dispPrompt() const { return mPrompt.c_str(); }
  // The prompt, formatted with the host's wide-printf rules.
  void setDispPrompt(const wchar_t* format, ...);

  DragStatus acquireString(CString& s);
  DragStatus acquireAngle(double& ang);
  DragStatus acquireAngle(double& ang, const ZcGePoint3d& basePnt);
  DragStatus acquireDist(double& dist);
  DragStatus acquireDist(double& dist, const ZcGePoint3d& basePnt);
  // Points are UCS points.
  DragStatus acquirePoint(ZcGePoint3d& point);
  DragStatus acquirePoint(ZcGePoint3d& point, const ZcGePoint3d& basePnt);

  CursorType specialCursorType() const { return mCursor; }
  void setSpecialCursorType(CursorType type) { mCursor = type; }
  UserInputControls userInputControls() const { return mControls; }
  void setUserInputControls(UserInputControls controls) { mControls = controls; }

  virtual ZcDbEntity* entity() const;
  // Dynamic dimensions of the drag (a ZcDbDimDataPtrArray): none by default.
  virtual ZcArray<ZcDbDimData*>* dimData(const double dimScale);
  virtual Zcad::ErrorStatus setDimValue(const ZcDbDimData* dimData, const double dimValue);

  // --- platform: the preview ---
  // The last frame drawn (the entity as the user saw it last).
  const kxp::RecordingDraw& previewDraw() const;
  // Frames drawn since the jig was made.
  int previewFrames() const { return mFrames; }

private:
  enum class Phase { kIdle, kMove, kInput };
  DragStatus acquire(int kind, void* out, const ZcGePoint3d* base);
  void drawFrame();

  std::wstring mKeywords;
  std::wstring mPrompt;
  CursorType mCursor = kNoSpecialCursor;
  UserInputControls mControls = static_cast<UserInputControls>(0);
  Phase mPhase = Phase::kIdle;
  ZcGePoint3d mMove;
  bool mInputWasValue = false;
  int mFrames = 0;
  std::unique_ptr<kxp::RecordingDraw> mPreview;
};

namespace kxp {

// Cursor moves (UCS points) that the next drag samples before its input.
void PushJigMove(const ZcGePoint3d& ucsPoint);
void ClearJigMoves();
// Called when any jig starts a drag, before it takes the queued moves: a
// test that runs a whole prompt sequence queues the moves of one drag from
// here. Returns the previous observer.
using JigDragObserver = std::function<void(ZcEdJig& jig)>;
JigDragObserver SetJigDragObserver(JigDragObserver observer);
// Called after every preview frame of any jig (tests collect previews with
// it); returns the previous observer.
using JigFrameObserver = std::function<void(ZcEdJig& jig, const RecordingDraw& frame)>;
JigFrameObserver SetJigFrameObserver(JigFrameObserver observer);

}  // namespace kxp
