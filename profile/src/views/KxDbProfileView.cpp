// The profile view: its fields, copies, erase, id lists and filing.
#include "KxDbProfileView.h"

#include "KxPfModuleQueries.h"
#include "KxDbProfileEntity.h"

#include "KxDbProfile.h"
#include "KxDbProfileViewStyle.h"
#include "KxPfTypes.h"
#include "KxPfClassText.h"
#include "KxRsProfileOverride.h"
#include "KxDbProfileViewPrivate.h"
#include "ProfileViewSupport.h"

#include "KxAgExports.h"
#include "KxPfProfileRactorSwitch.h"
#include "KxDbAlignment.h"
#include <appearance/KxDbLabel.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>
#include <appearance/KxDbStyleCurve.h>
#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <cmath>
#include <memory>

// Keeps a profile view's station and elevation window, its scales and switches, and the ids of the
// alignment, profiles and sub-entities it refers to, and owns one band set and one label set.
// Linking a profile edits both sides, the id list here and the view list in the profile, with the
// profile reactor switched off meanwhile. Erasing passes on to the sub-entities and labels and,
// unless a parent started it, takes the view off its alignment and profiles. dwgOutFields writes a
// versioned record which dwgInFields hands to readOwn, and the two must keep one field order.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileView, L"KxDbBaseView", 33, 4, 0, L"KXDBPROFILEVIEW", kxpfClassAppText(L"Окно профиля"))

KxDbProfileView::KxDbProfileView()
    : m_pBandSet(new KxDbProfileViewBandSet()), m_pLabelSet(new KxRsProfileViewLabelSet(this)) {
  // The set is told its owner here, whereas the label set gets it through its constructor.
  m_pBandSet->setOwnerDbObject(this);
}

// Both sets are created before the assignment runs, because operator= copies into the objects
// behind these pointers and would otherwise write through unset ones.
KxDbProfileView::KxDbProfileView(const KxDbProfileView& other)
    : KxDbBaseView(other), m_pBandSet(new KxDbProfileViewBandSet()), m_pLabelSet(new KxRsProfileViewLabelSet(this)) {
  m_pBandSet->setOwnerDbObject(this);
  *this = other;
}

// Copies the values field by field but the two sets by content, so the views never share a set. A
// field added to the class has to be added here too, as the copy constructor and clone() rely on
// this list.
KxDbProfileView& KxDbProfileView::operator=(const KxDbProfileView& other) {
  // Assigning a view to itself stops here, before write access is asked for.
  if (this == &other) return *this;
  assertWriteEnabled();
  setPropertiesFrom(&other);
  KxDbBaseView::operator=(other);
  m_alignmentId = other.m_alignmentId;
  m_position = other.m_position;
  m_startStation = other.m_startStation;
  m_startElevation = other.m_startElevation;
  m_endStation = other.m_endStation;
  m_endElevation = other.m_endElevation;
  m_stationDynamic = other.m_stationDynamic;
  m_elevationDynamic = other.m_elevationDynamic;
  m_scaleHorizontal = other.m_scaleHorizontal;
  m_scaleVertical = other.m_scaleVertical;
  m_scaleGround = other.m_scaleGround;
  m_showTooltip = other.m_showTooltip;
  m_clipLabels = other.m_clipLabels;
  m_autoUpdate = other.m_autoUpdate;
  m_clipProfile = other.m_clipProfile;
  m_useFaults = other.m_useFaults;
  // The break points and their style ids are copied together, since entry i of one list belongs to
  // entry i of the other.
  m_faults = other.m_faults;
  m_faultStyleIds = other.m_faultStyleIds;
  m_useWipeoutInView = other.m_useWipeoutInView;
  m_useWipeoutInBand = other.m_useWipeoutInBand;
  m_wipeouts = other.m_wipeouts;
  m_auxiliaryObjectId = other.m_auxiliaryObjectId;
  m_profileIds = other.m_profileIds;
  m_entityIds = other.m_entityIds;
  m_showTooltipCurveDistance = other.m_showTooltipCurveDistance;
  m_showGeology = other.m_showGeology;
  m_overloadStyle = other.m_overloadStyle;
  m_sectionStyleId = other.m_sectionStyleId;
  m_groundOffset = other.m_groundOffset;
  *m_pBandSet = *other.m_pBandSet;
  // The owner is set again after the content is assigned, so it is this view whatever the set's
  // own assignment did with it. The label set below is handled alike.
  m_pBandSet->setOwnerDbObject(this);
  *m_pLabelSet = *other.m_pLabelSet;
  m_pLabelSet->setOwnerDbObject(this);
  return *this;
}

// The view is the sole owner of both sets through plain pointers. A copy that took over the
// pointers instead of the contents would delete them twice.
KxDbProfileView::~KxDbProfileView() {
  delete m_pBandSet;
  delete m_pLabelSet;
}

// Goes through the copy constructor, so the result has its own sets. The caller owns the new
// object.
KxDbProfileView* KxDbProfileView::clone() const { return new KxDbProfileView(*this); }

// --- ranges and scales ---

double KxDbProfileView::startStation() const { assertReadEnabled(); return m_startStation; }
double KxDbProfileView::startElevation() const { assertReadEnabled(); return m_startElevation; }
double KxDbProfileView::endStation() const { assertReadEnabled(); return m_endStation; }
double KxDbProfileView::endElevation() const { assertReadEnabled(); return m_endElevation; }

// Each of the four single setters refuses a value that would put the start above the end, answers
// 0 and leaves the range alone; equal values pass. Order therefore matters when moving a range:
// from 0..500 to 600..900, setting the start first fails because 600 > 500, while setting the end
// to 900 and then the start to 600 works.
int KxDbProfileView::setStartStation(double value) {
  assertWriteEnabled();
  if (value > m_endStation) return 0;
  m_startStation = value;
  return 1;
}
int KxDbProfileView::setStartElevation(double value) {
  assertWriteEnabled();
  if (value > m_endElevation) return 0;
  m_startElevation = value;
  return 1;
}
int KxDbProfileView::setEndStation(double value) {
  assertWriteEnabled();
  if (value < m_startStation) return 0;
  m_endStation = value;
  return 1;
}
int KxDbProfileView::setEndElevation(double value) {
  assertWriteEnabled();
  if (value < m_startElevation) return 0;
  m_endElevation = value;
  return 1;
}
// Sets the whole window at once without comparing the values, so a range can move anywhere in one
// call. The caller has to pass each start no greater than its end, as the single setters measure
// against what is stored here.
int KxDbProfileView::setStationElevation(double startStation, double startElevation, double endStation,
                                         double endElevation) {
  assertWriteEnabled();
  m_startStation = startStation;
  m_startElevation = startElevation;
  m_endStation = endStation;
  m_endElevation = endElevation;
  return 1;
}

double KxDbProfileView::scaleHorizontal() const { assertReadEnabled(); return m_scaleHorizontal; }
double KxDbProfileView::scaleVertical() const { assertReadEnabled(); return m_scaleVertical; }
double KxDbProfileView::scaleGround() const { assertReadEnabled(); return m_scaleGround; }
void KxDbProfileView::setScaleHorizontal(double scale) { assertWriteEnabled(); m_scaleHorizontal = scale; }
void KxDbProfileView::setScaleVertical(double scale) { assertWriteEnabled(); m_scaleVertical = scale; }
void KxDbProfileView::setScaleGround(double scale) { assertWriteEnabled(); m_scaleGround = scale; }
void KxDbProfileView::setScale(double horizontal, double vertical, double ground) {
  assertWriteEnabled();
  m_scaleHorizontal = horizontal;
  m_scaleVertical = vertical;
  m_scaleGround = ground;
}
ZcGePoint3d KxDbProfileView::position() { assertReadEnabled(); return m_position; }
ZcGePoint3d KxDbProfileView::position() const { assertReadEnabled(); return m_position; }
void KxDbProfileView::setPosition(const ZcGePoint3d& position) { assertWriteEnabled(); m_position = position; }

// --- switches ---

ZcDbObjectId KxDbProfileView::alignmentId() const { assertReadEnabled(); return m_alignmentId; }
void KxDbProfileView::setAlignmentId(const ZcDbObjectId& id) { m_alignmentId = id; }
// The plan entity of a profile view is its alignment, so this answers the same id as
// alignmentId().
ZcDbObjectId KxDbProfileView::planEntityId() { assertReadEnabled(); return m_alignmentId; }
int KxDbProfileView::isStationDynamic() const { assertReadEnabled(); return m_stationDynamic; }
void KxDbProfileView::setStationDynamic(int value) { assertWriteEnabled(); m_stationDynamic = value; }
int KxDbProfileView::isElevationDynamic() const { assertReadEnabled(); return m_elevationDynamic; }
void KxDbProfileView::setElevationDynamic(int value) { assertWriteEnabled(); m_elevationDynamic = value; }
int KxDbProfileView::showTooltip() const { assertReadEnabled(); return m_showTooltip; }
void KxDbProfileView::setShowTooltip(int value) { assertWriteEnabled(); m_showTooltip = value; }
int KxDbProfileView::showTooltipCurveDistance() const { assertReadEnabled(); return m_showTooltipCurveDistance; }
void KxDbProfileView::setShowTooltipCurveDistance(int value) { assertWriteEnabled(); m_showTooltipCurveDistance = value; }
int KxDbProfileView::clipLabels() const { assertReadEnabled(); return m_clipLabels; }
void KxDbProfileView::setClipLabels(int value) { assertWriteEnabled(); m_clipLabels = value; }
int KxDbProfileView::autoUpdate() const { assertReadEnabled(); return m_autoUpdate; }
void KxDbProfileView::setAutoUpdate(int value) { assertWriteEnabled(); m_autoUpdate = value; }
int KxDbProfileView::clipProfile() const { assertReadEnabled(); return m_clipProfile; }
// The value is an index and not a switch, which is why it is filed as a 32-bit integer among
// fields filed as booleans.
void KxDbProfileView::setClipProfile(int index) { assertWriteEnabled(); m_clipProfile = index; }
int KxDbProfileView::useFaults() const { assertReadEnabled(); return m_useFaults; }
void KxDbProfileView::setUseFaults(int value) { assertWriteEnabled(); m_useFaults = value; }
int KxDbProfileView::useWipeoutInView() const { assertReadEnabled(); return m_useWipeoutInView; }
void KxDbProfileView::setUseWipeoutInView(int value) { assertWriteEnabled(); m_useWipeoutInView = value; }
int KxDbProfileView::useWipeoutInBand() const { assertReadEnabled(); return m_useWipeoutInBand; }
void KxDbProfileView::setUseWipeoutInBand(int value) { assertWriteEnabled(); m_useWipeoutInBand = value; }
int KxDbProfileView::showGeology() const { assertReadEnabled(); return m_showGeology; }
void KxDbProfileView::setShowGeology(int value) { assertWriteEnabled(); m_showGeology = value; }
int KxDbProfileView::overloadStyle() const { assertReadEnabled(); return m_overloadStyle; }
void KxDbProfileView::setOverloadStyle(int value) { assertWriteEnabled(); m_overloadStyle = value; }
ZcDbObjectId KxDbProfileView::sectionStyleId() { assertReadEnabled(); return m_sectionStyleId; }
void KxDbProfileView::setSectionStyleId(const ZcDbObjectId& id) { assertWriteEnabled(); m_sectionStyleId = id; }
double KxDbProfileView::groundOffset() const { assertReadEnabled(); return m_groundOffset; }
void KxDbProfileView::setGroundOffset(double offset) { assertWriteEnabled(); m_groundOffset = offset; }
namespace {
// One hook for the whole module, not one per view; null means that the built-in lookup is used.
KxPvStyleRootFunc g_pvStyleRoot = nullptr;
}  // namespace

// Replaces the lookup for every later call of kxpvStyleRoot. Passing null brings back
// kxpfStyleRootOf.
void kxpvSetStyleRootFunc(KxPvStyleRootFunc func) { g_pvStyleRoot = func; }

ZcDbObjectId kxpvStyleRoot(int type, ZcDbDatabase* db) {
  return g_pvStyleRoot != nullptr ? g_pvStyleRoot(type, db) : kxpfStyleRootOf(type, db);
}

// Finds the style by its name in the tree node for `type`. `line` only goes into the failure
// report, and `openObject` is an object the caller holds open, or null. When the node does not
// open and the report returns, the answer is the null id and `openObject` is already closed.
ZcDbObjectId kxpvStandardStyle(int type, ZcDbDatabase* db, int line, ZcDbObject* openObject) {
  KxDbTreeNode* node = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, kxpvStyleRoot(type, db), ZcDb::kForRead); es != Zcad::eOk) {
    // The caller's object is closed first, so that a host whose abort
    // returns (a test's hook) finds it closed.
    if (openObject != nullptr) openObject->close();
    kxst::failStatus(L"KxPfStyleManager", line, es);
    return ZcDbObjectId::kNull;
  }
  // The id is taken by value while the node is open, so the node can be closed before returning.
  const ZcDbObjectId id = node->at(CString(L"Стандартный"));
  node->close();
  return id;
}

// Replaces the break points and their styles together; the view must be open for write.
void kxpvSetFaults(KxDbProfileView& view, const ZcArray<ZcGePoint2d>& faults, const ZcDbObjectIdArray& styleIds) {
  view.assertWriteEnabled();
  view.m_faults = faults;
  // The two lists keep one length: missing styles are the view's own.
  view.m_faultStyleIds.setLogicalLength(0);
  // With three break points and one style id, the list becomes styleIds[0] followed by the view's
  // own style twice. Style ids beyond the number of break points are dropped.
  for (int i = 0; i < faults.length(); ++i)
    view.m_faultStyleIds.append(i < styleIds.length() ? styleIds[i] : view.styleId());
}
// Both marker accessors return a reference to the view's own array, so a caller must not keep it
// beyond the time it holds the view open.
const ZcArray<ZcGePoint2d>& kxpvMarkerSegmentStarts(const KxDbProfileView& view) {
  view.assertReadEnabled();
  return view.m_markerSegmentStarts;
}
const ZcArray<ZcGePoint2d>& kxpvMarkerSegmentEnds(const KxDbProfileView& view) {
  view.assertReadEnabled();
  return view.m_markerSegmentEnds;
}

KxDbProfileViewBandSet& KxDbProfileView::bandSet() { assertReadEnabled(); return *m_pBandSet; }
const KxDbProfileViewBandSet& KxDbProfileView::bandSet() const { assertReadEnabled(); return *m_pBandSet; }
KxRsProfileViewLabelSet& KxDbProfileView::labelSet() { assertReadEnabled(); return *m_pLabelSet; }
const KxRsProfileViewLabelSet& KxDbProfileView::labelSet() const { assertReadEnabled(); return *m_pLabelSet; }

CString KxDbProfileView::objectTypeName() const { return CString(L"Окно профиля"); }

bool KxDbProfileView::isPlanar() const { return true; }

Zcad::ErrorStatus KxDbProfileView::getClassID(GUID* classId) const {
  // A null pointer is answered with an error instead of a write through it,
  // which would crash the host.
  if (classId == nullptr) return Zcad::eInvalidInput;
  // {03E9FC06-56BF-46CD-AA7C-72C3B84DBD21}
  *classId = GUID{0x03E9FC06, 0x56BF, 0x46CD, {0xAA, 0x7C, 0x72, 0xC3, 0xB8, 0x4D, 0xBD, 0x21}};
  return Zcad::eOk;
}

void KxDbProfileView::setName(const CString& name) {
  // The first call checks write access without an undo record or a modified mark. The full call
  // below is made only when the name really changes, so setting the same name again leaves no
  // trace in undo.
  assertWriteEnabled(false, false);
  if (KxDbStyleEntity::name() == name) return;
  assertWriteEnabled();
  KxDbStyleEntity::setName(name);
}

int KxDbProfileView::getChildObjects(long kind, ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  // Kind 11 adds the label ids behind whatever the array already holds, while any other kind
  // empties it. The result only says whether the array ends up with entries.
  if (kind == 11) ids.append(m_pLabelSet->getLabelsArray());
  else ids.setLogicalLength(0);
  return ids.isEmpty() ? 0 : 1;
}

KxDbAlignment* KxDbProfileView::alignment() const {
  assertReadEnabled();
  // A view whose alignment does not open (a damaged drawing whose view
  // names an object that is not an alignment, or none) answers null instead
  // of stopping the host: the dynamic ranges ask for it at every draw, so
  // opening such a drawing would end the session. Every caller draws or
  // measures without the alignment then.
  KxDbAlignment* alignment = nullptr;
  // The alignment is returned open for read, and the caller must close it. The null id is tested
  // first so that no open is tried for a view without an alignment.
  if (m_alignmentId.isNull() || zcdbOpenObject(alignment, m_alignmentId, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return alignment;
}

// --- profiles ---

int KxDbProfileView::profileCount() const { assertReadEnabled(); return m_profileIds.length(); }
ZcDbObjectId KxDbProfileView::profileIdAt(int index) const {
  assertReadEnabled();
  // An index outside the list answers the null id (or changes nothing)
  // instead of reading or writing outside the array.
  return index >= 0 && index < m_profileIds.length() ? m_profileIds[index] : ZcDbObjectId::kNull;
}
int KxDbProfileView::profileContains(const ZcDbObjectId& id) const {
  assertReadEnabled();
  return m_profileIds.contains(id) ? 1 : 0;
}

// Returns the profile open in the requested mode, and the caller must close it. An index outside
// the list gives the null id from profileIdAt and so a null pointer here, the same answer as for a
// profile that does not open.
KxDbProfile* KxDbProfileView::profileAt(int index, ZcDb::OpenMode mode) const {
  const ZcDbObjectId id = profileIdAt(index);
  KxDbProfile* profile = nullptr;
  if (id.isNull() || zcdbOpenObject(profile, id, mode) != Zcad::eOk) return nullptr;
  return profile;
}

// Links a profile to the view in three steps: the id goes into the view's list, a record for this
// view goes into the profile, and bands still without a profile take this one. A profile already
// in the list is answered with 0 and nothing is changed.
int KxDbProfileView::profileAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (m_profileIds.contains(id)) return 0;
  m_profileIds.append(id);
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, id, ZcDb::kForWrite) != Zcad::eOk || profile == nullptr) return 0;
  // The profile lists the view with a record whose style is the drawing's
  // standard profile style; a style tree without its profile styles node
  // stops the host.
  const ZcDbObjectId standard = kxpvStandardStyle(KxPf::kStyleProfileObject, profile->database(), 654, profile);
  auto* record = new KxRsProfileOverride(profile);
  record->setStyleId(standard);
  // The profile reactor stays out of the view's own edit of the profile.
  profileRactorActive = 0;
  // The profile is given this view's objectId(), so the view must already be in the drawing when a
  // profile is appended.
  profile->viewAppend(objectId(), record);
  profile->close();
  // The switch is not a member of the view and outlives this call, so it has to be on again before
  // the method goes on.
  profileRactorActive = 1;
  // Walks both band lists, 0 and 1, and fills only empty places. A profile-data band without
  // profiles gets the first appended profile in both places, so a second profile appended later
  // changes nothing in it; bands of other types take the profile in the first place only.
  for (int list = 0; list < 2; ++list) {
    for (int i = 0; i < m_pBandSet->count(static_cast<unsigned short>(list)); ++i) {
      KxRsProfileViewBand* band = m_pBandSet->at(i, static_cast<unsigned short>(list));
      if (band->profile1().isNull()) band->setProfile1(id);
      if (band->type() == KxRsProfileViewBand::kProfileData && band->profile2().isNull()) band->setProfile2(id);
    }
  }
  return 1;
}

// Undoes the link on both sides: the id leaves this list and the profile drops its record of the
// view. An id that is not in the list answers 0 before the profile is opened.
int KxDbProfileView::profileRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  int index = -1;
  if (!m_profileIds.find(id, index)) return 0;
  m_profileIds.removeAt(index);
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, id, ZcDb::kForWrite) != Zcad::eOk || profile == nullptr) return 0;
  profile->viewRemove(objectId());
  profile->close();
  return 1;
}

// Shortens the view's list only. Unlike profileRemove, it does not open the profile, whose own
// list of views stays as it was.
void KxDbProfileView::profileRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_profileIds.length()) m_profileIds.removeAt(index);
}

// --- sub-entities ---

int KxDbProfileView::entityCount() const { assertReadEnabled(); return m_entityIds.length(); }
ZcDbObjectId KxDbProfileView::entityIdAt(int index) const {
  assertReadEnabled();
  // An index outside the list answers the null id (or changes nothing)
  // instead of reading or writing outside the array.
  return index >= 0 && index < m_entityIds.length() ? m_entityIds[index] : ZcDbObjectId::kNull;
}
// Keeps the list free of duplicates, and like the two removals below edits only the view's list
// without opening the sub-entity.
int KxDbProfileView::entityAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (m_entityIds.contains(id)) return 0;
  m_entityIds.append(id);
  return 1;
}
int KxDbProfileView::entityRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  int index = -1;
  if (!m_entityIds.find(id, index)) return 0;
  m_entityIds.removeAt(index);
  return 1;
}
void KxDbProfileView::entityRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_entityIds.length()) m_entityIds.removeAt(index);
}

// --- erase ---

Zcad::ErrorStatus KxDbProfileView::subErase(bool erasing) {
  // During undo nothing is done, so no linked object is opened or edited from here while the
  // drawing is being rolled back.
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // A parent erasing the view is known either by pointer or by id. In that case the alignment and
  // the profiles are left unedited, and only the view's own sub-entities and labels follow.
  const bool byParent = parenForErase() != nullptr || !idParenForErase().isNull();
  if (!byParent) {
    // The alignment's reactor is silenced while the view takes itself off the alignment, as is
    // done for the profiles below, and is switched on again whether or not the alignment opened.
    kxagSetAlignmentRactorActive(0);
    KxDbAlignment* alignment = nullptr;
    if (!m_alignmentId.isNull() && zcdbOpenObject(alignment, m_alignmentId, ZcDb::kForWrite) == Zcad::eOk) {
      alignment->viewRemove(objectId());
      alignment->close();
    }
    kxagSetAlignmentRactorActive(1);
    // The profile reactor stays out of the view's own edit of its profiles.
    profileRactorActive = 0;
    for (int i = 0; i < m_profileIds.length(); ++i) {
      KxDbProfile* profile = nullptr;
      // The last argument opens erased objects too, so a profile that was erased earlier still
      // loses its record of the view. One that cannot be opened is passed over and the loop goes
      // on.
      if (zcdbOpenObject(profile, m_profileIds[i], ZcDb::kForWrite, true) != Zcad::eOk) continue;
      profile->viewRemove(objectId());
      profile->close();
    }
    profileRactorActive = 1;
  }
  for (int i = 0; i < m_entityIds.length(); ++i) {
    KxDbStyleCurve* curve = nullptr;
    // Erased sub-entities must open as well, otherwise erase(false) could not reach them when the
    // view is brought back. m_entityIds keeps its ids through the erase, which is what makes that
    // way back possible.
    if (zcdbOpenObject(curve, m_entityIds[i], ZcDb::kForWrite, true) != Zcad::eOk) continue;
    // A sub-entity erased by its view does not call back into it.
    curve->m_bParentForErase = 1;
    curve->erase(erasing);
    curve->m_bParentForErase = 0;
    curve->close();
  }
  // The set is walked by index while its labels are being erased. That works because the flag set
  // below keeps the ids in the set; if they dropped out, the indexes would shift and labels would
  // be skipped.
  for (int i = 0; i < m_pLabelSet->count(); ++i) {
    KxDbLabel* label = nullptr;
    if (zcdbOpenObject(label, m_pLabelSet->at(i), ZcDb::kForWrite, true) != Zcad::eOk) continue;
    // A label erased with its view keeps its id in the view's set.
    label->erasedByOwner = 1;
    label->erase(erasing);
    label->erasedByOwner = 0;
    label->close();
  }
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus KxDbProfileView::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbBaseView::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  // Hard pointers keep their target from being purged and soft ones do not. The alignment,
  // sub-entities and styles are held hard, the profiles and the auxiliary object soft.
  filer->writeHardPointerId(m_alignmentId);
  filer->writeBoolean(m_showTooltip);
  filer->writeBoolean(m_clipLabels);
  filer->writeBoolean(m_autoUpdate);
  filer->writeInt32(m_clipProfile);
  filer->writeBoolean(m_useFaults);
  ZcGeDwgIO::outFields(filer, m_faults);
  filer->writeBoolean(m_useWipeoutInView);
  filer->writeBoolean(m_useWipeoutInBand);
  ZcGeDwgIO::outFields(filer, m_wipeouts);
  filer->writePoint3d(m_position);
  filer->writeDouble(m_startStation);
  filer->writeDouble(m_startElevation);
  filer->writeDouble(m_endStation);
  filer->writeDouble(m_endElevation);
  filer->writeDouble(m_scaleHorizontal);
  filer->writeDouble(m_scaleVertical);
  filer->writeDouble(m_scaleGround);
  filer->writeBoolean(m_stationDynamic);
  filer->writeBoolean(m_elevationDynamic);
  filer->writeSoftPointerId(m_auxiliaryObjectId);
  filer->writeBoolean(m_showTooltipCurveDistance);
  filer->writeInt32(m_profileIds.length());
  for (int i = 0; i < m_profileIds.length(); ++i) filer->writeSoftPointerId(m_profileIds[i]);
  filer->writeInt32(m_entityIds.length());
  for (int i = 0; i < m_entityIds.length(); ++i) filer->writeHardPointerId(m_entityIds[i]);
  // The lines of the last draw are filed, so snaps answer after loading
  // without a redraw.
  ZcGeDwgIO::outFields(filer, m_markerSegmentStarts);
  ZcGeDwgIO::outFields(filer, m_markerSegmentEnds);
  // The embedded sets write inline; a failure shows in the filer's status.
  m_pBandSet->dwgOutFields(filer);
  m_pLabelSet->dwgOutFields(filer);
  filer->writeBoolean(m_showGeology);
  filer->writeBoolean(m_overloadStyle);
  filer->writeHardPointerId(m_sectionStyleId);
  filer->writeDouble(m_groundOffset);
  // The style ids stand at the end, far from m_faults, because they joined the record with version
  // 8.
  filer->writeInt32(m_faultStyleIds.length());
  for (int i = 0; i < m_faultStyleIds.length(); ++i) filer->writeHardPointerId(m_faultStyleIds[i]);
  return filer->filerStatus();
}

// The base class reads first, as it wrote first. A version of 0 leaves this class's own fields
// untouched and answers the filer's status.
Zcad::ErrorStatus KxDbProfileView::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbBaseView::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  return readOwn(filer, version);
}

// Reads the record as version `v` stored it. Version 2 brought the alignment id and the two
// dynamic switches, 3 the wipeouts, 4 the curve distance tooltip, 5 the sub-entities, 6 the
// geology, style overload and section style, 7 the ground offset and 8 the break styles. Each test
// must stay at its field's place, since one value read too many or too few shifts everything after
// it.
Zcad::ErrorStatus KxDbProfileView::readOwn(ZcDbDwgFiler* filer, std::uint32_t v) {
  // Fields are read in place; a field the stored version lacks is left as
  // it is, and a failed read leaves what was read before it.
  auto flag = [filer](int& field) {
    int b = 0;
    // Whatever nonzero value is read, the field becomes 1, so the switches hold 0 or 1 after
    // loading.
    if (filer->readBoolean(&b) == Zcad::eOk) field = b != 0 ? 1 : 0;
  };
  auto hardId = [filer](ZcDbObjectId& field) {
    ZcDbHardPointerId id;
    if (filer->readHardPointerId(&id) == Zcad::eOk) field = id;
  };
  if (v >= 2) hardId(m_alignmentId);
  flag(m_showTooltip);
  flag(m_clipLabels);
  flag(m_autoUpdate);
  filer->readInt32(&m_clipProfile);
  flag(m_useFaults);
  ZcGeDwgIO::inFields(filer, m_faults);
  if (v < 8) {
    // Older records hold the breaks only: a leading entry opens the first
    // part, and every part takes the view's own style.
    m_faultStyleIds.setLogicalLength(0);
    if (m_faults.isEmpty()) {
      m_useFaults = 0;
    } else {
      // Two stored breaks become three entries, the first holding kNoValue in both coordinates,
      // and three style ids are added to match. styleId() can be asked here because the base class
      // has already read its fields.
      m_faults.insertAt(0, ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue));
      for (int i = 0; i < m_faults.length(); ++i) m_faultStyleIds.append(styleId());
    }
  } else if (m_faults.isEmpty()) {
    // With either kind of record, an empty list turns the switch off, so it is not left on without
    // breaks to apply.
    m_useFaults = 0;
  }
  if (v >= 3) {
    flag(m_useWipeoutInView);
    flag(m_useWipeoutInBand);
    ZcGeDwgIO::inFields(filer, m_wipeouts);
  }
  filer->readPoint3d(&m_position);
  filer->readDouble(&m_startStation);
  filer->readDouble(&m_startElevation);
  filer->readDouble(&m_endStation);
  filer->readDouble(&m_endElevation);
  filer->readDouble(&m_scaleHorizontal);
  filer->readDouble(&m_scaleVertical);
  filer->readDouble(&m_scaleGround);
  if (v >= 2) {
    flag(m_stationDynamic);
    flag(m_elevationDynamic);
  }
  {
    ZcDbSoftPointerId id;
    if (filer->readSoftPointerId(&id) == Zcad::eOk) m_auxiliaryObjectId = id;
  }
  if (v >= 4) flag(m_showTooltipCurveDistance);
  std::int32_t n = 0;
  // The list is emptied before the count is read, so reading into a used object does not add to
  // old ids, and a failed count leaves it empty.
  m_profileIds.setLogicalLength(0);
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < n; ++i) {
    // Version 1 filed the profiles as hard pointers. The matching read call is needed, because the
    // two kinds are distinct to the filer.
    if (v == 1) {
      ZcDbHardPointerId id;
      // A count larger than what is stored ends at the first failed read, keeping the ids read up
      // to then.
      if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
      m_profileIds.append(id);
    } else {
      ZcDbSoftPointerId id;
      if (filer->readSoftPointerId(&id) != Zcad::eOk) return filer->filerStatus();
      m_profileIds.append(id);
    }
  }
  if (v >= 5) {
    m_entityIds.setLogicalLength(0);
    if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
    for (std::int32_t i = 0; i < n; ++i) {
      ZcDbHardPointerId id;
      if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
      m_entityIds.append(id);
    }
  }
  ZcGeDwgIO::inFields(filer, m_markerSegmentStarts);
  ZcGeDwgIO::inFields(filer, m_markerSegmentEnds);
  // A set that fails to read ends the whole read, because the position of the fields behind it is
  // then unknown.
  if (const Zcad::ErrorStatus es = m_pBandSet->dwgInFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = m_pLabelSet->dwgInFields(filer); es != Zcad::eOk) return es;
  if (v >= 6) {
    flag(m_showGeology);
    flag(m_overloadStyle);
    hardId(m_sectionStyleId);
  }
  if (v >= 7) filer->readDouble(&m_groundOffset);
  if (v >= 8) {
    // For these records the list is filled here; for older ones it was already built next to the
    // break points above.
    m_faultStyleIds.setLogicalLength(0);
    if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
    for (std::int32_t i = 0; i < n; ++i) {
      ZcDbHardPointerId id;
      if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
      m_faultStyleIds.append(id);
    }
  }
  return filer->filerStatus();
}
