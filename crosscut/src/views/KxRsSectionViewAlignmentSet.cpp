// The view alignments of section views: records, their refresh from the
// alignment and profiles they name, filing and labels.
#include "KxRsSectionViewAlignmentSet.h"

#include "KxDbSectionView.h"
#include "KxRsSectionViewIntertrack.h"
#include "KxScTypes.h"
#include "KxScViewLineAccess.h"
#include "KxScViewRecordSupport.h"

#include <KxDbAlignment.h>
#include <KxDbProfile.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStLabelMarker.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <ge/GeTol.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>

#include <cmath>
#include <memory>

// Working state of generateAlignments, read by the static layout functions, which get no set or
// record to work on. It is filled for each label and goes back to a fresh LayoutData at the end of
// the drawing.
KxRsSectionViewAlignmentSet::LayoutData KxRsSectionViewAlignmentSet::layout_data;

namespace {
const CString kSvaNoValue(L"<НЕТ ЗНАЧЕНИЯ>");

// Refuses an empty name and one that matches the present name apart from case, so the stored
// spelling stays: with "Axis" in place, "AXIS" gives false. The write check comes first and so
// applies to a refused name too.
bool SvaSetName(KxRsObject* record, CString& field, const CString& name) {
  record->assertWriteEnabled();
  if (name.IsEmpty() || name.CompareNoCase(field) == 0) return false;
  field = name;
  return true;
}
}  // namespace

KxRsSectionViewAlignment::KxRsSectionViewAlignment(double offset, double elevation, ZcDbObject* owner)
    : KxRsObject(owner), m_offset(offset), m_elevation(elevation) {}
KxRsSectionViewAlignment::~KxRsSectionViewAlignment() = default;

int KxRsSectionViewAlignment::number() const { assertReadEnabled(); return m_number; }
CString KxRsSectionViewAlignment::name() const { assertReadEnabled(); return m_name; }
bool KxRsSectionViewAlignment::setName(const CString& name) { return SvaSetName(this, m_name, name); }
CString KxRsSectionViewAlignment::description() const { assertReadEnabled(); return m_description; }
void KxRsSectionViewAlignment::setDescription(const CString& text) { assertWriteEnabled(); m_description = text; }
CString KxRsSectionViewAlignment::profileName() const { assertReadEnabled(); return m_profileName; }
bool KxRsSectionViewAlignment::setProfileName(const CString& name) { return SvaSetName(this, m_profileName, name); }
CString KxRsSectionViewAlignment::profileOtherName() const { assertReadEnabled(); return m_otherName; }
bool KxRsSectionViewAlignment::setProfileOtherName(const CString& name) { return SvaSetName(this, m_otherName, name); }
double KxRsSectionViewAlignment::offset() const { assertReadEnabled(); return m_offset; }
void KxRsSectionViewAlignment::setOffset(double offset) { assertWriteEnabled(); m_offset = offset; }
double KxRsSectionViewAlignment::elevation() const { assertReadEnabled(); return m_elevation; }
void KxRsSectionViewAlignment::setElevation(double elevation) { assertWriteEnabled(); m_elevation = elevation; }
double KxRsSectionViewAlignment::profileOtherElevation() const { assertReadEnabled(); return m_otherElevation; }
void KxRsSectionViewAlignment::setProfileOtherElevation(double e) { assertWriteEnabled(); m_otherElevation = e; }
ZcGePoint2d KxRsSectionViewAlignment::position() const {
  assertReadEnabled();
  return ZcGePoint2d(m_offset, m_elevation);
}
void KxRsSectionViewAlignment::setPosition(const ZcGePoint2d& p) {
  assertWriteEnabled();
  m_offset = p.x;
  m_elevation = p.y;
}
// Both values must be present for the record to be drawn. The other profile's elevation is left
// out of the test, since it may have no value on a record that can otherwise be labelled.
bool KxRsSectionViewAlignment::isValid() const {
  assertReadEnabled();
  return m_offset != KxSt::kNoValue && m_elevation != KxSt::kNoValue;
}
double KxRsSectionViewAlignment::elevationDifference() const {
  assertReadEnabled();
  // An other elevation without a value (-1e20: the other profile has none at
  // the crossing) gives no difference: subtracting it would label the axis
  // with a plainly wrong difference near 1e20. Without an other profile its
  // elevation is 0, so the difference is the elevation itself.
  if (m_elevation == KxSt::kNoValue || m_otherElevation == KxSt::kNoValue) return KxSt::kNoValue;
  return m_elevation - m_otherElevation;
}
int KxRsSectionViewAlignment::visibility() const { assertReadEnabled(); return m_visibility; }
void KxRsSectionViewAlignment::setVisibility(int visible) { assertWriteEnabled(); m_visibility = visible; }
ZcDbObjectId KxRsSectionViewAlignment::labelStyleId() const { assertReadEnabled(); return m_labelStyle; }
void KxRsSectionViewAlignment::setLabelStyleId(const ZcDbObjectId& id) { assertWriteEnabled(); m_labelStyle = id; }
KxSc::AlignmentType KxRsSectionViewAlignment::alignmentType() const { assertReadEnabled(); return m_type; }
void KxRsSectionViewAlignment::setAlignmentType(KxSc::AlignmentType type) { assertWriteEnabled(); m_type = type; }
ZcDbObjectId KxRsSectionViewAlignment::alignmentEntityId() const { assertReadEnabled(); return m_alignment; }
void KxRsSectionViewAlignment::setAlignmentEntityId(const ZcDbObjectId& id) { assertWriteEnabled(); m_alignment = id; }
ZcDbObjectId KxRsSectionViewAlignment::profileEntityId() const { assertReadEnabled(); return m_profile; }
void KxRsSectionViewAlignment::setProfileEntityId(const ZcDbObjectId& id) { assertWriteEnabled(); m_profile = id; }
ZcDbObjectId KxRsSectionViewAlignment::profileOtherEntityId() const { assertReadEnabled(); return m_otherProfile; }
void KxRsSectionViewAlignment::setProfileOtherEntityId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_otherProfile = id;
}
int KxRsSectionViewAlignment::useIntertrack() const { assertReadEnabled(); return m_useIntertrack; }
void KxRsSectionViewAlignment::setUseIntertrack(int use) {
  assertWriteEnabled();
  // The intertrack number goes back to -1 at each call, even if the flag does not change, so
  // setIntertrackNumber has to be called after this and not before.
  m_useIntertrack = use;
  m_intertrackNumber = -1;
}
int KxRsSectionViewAlignment::intertrackNumber() const { assertReadEnabled(); return m_intertrackNumber; }
void KxRsSectionViewAlignment::setIntertrackNumber(int number) { assertWriteEnabled(); m_intertrackNumber = number; }
KxDbSectionView* KxRsSectionViewAlignment::ownerSectionView() const { return KxDbSectionView::cast(ownerDbObject()); }
KxRsSectionViewIntertrack* KxRsSectionViewAlignment::intertrack() const {
  KxDbSectionView* view = ownerSectionView();
  return view != nullptr ? view->intertrackSet().atNumber(intertrackNumber()) : nullptr;
}

// Refreshes the record from the drawing: the crossing of the alignment with the sample line gives
// the offset, the offset gives a plan point, the point gives a station on the alignment, and the
// station gives the elevations on both profiles. A false result can come after offset, name and
// description have already been refreshed, with the elevation still the earlier one.
bool KxRsSectionViewAlignment::updateAlignment(KxDbSampleLine* line) {
  assertWriteEnabled();
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  if (line == nullptr || access.projectCurve == nullptr || access.pointLocation == nullptr) return false;
  KxDbAlignment* alignment = nullptr;
  if (m_alignment.isNull() || zcdbOpenObject(alignment, m_alignment, ZcDb::kForRead) != Zcad::eOk) return false;
  ZcArray<ZcGePoint2d> crossings;
  access.projectCurve(line, alignment, crossings);
  // Exactly one crossing is accepted. With none there is no offset, and with two or more there is
  // no telling which one the record should stand at.
  if (crossings.length() != 1 || crossings[0].x == KxSt::kNoValue) {
    alignment->close();
    return false;
  }
  m_offset = crossings[0].x;
  m_name = alignment->name();
  m_description = alignment->description();
  ZcGePoint2d plan;
  double station = KxSt::kNoValue;
  // The station starts without a value and keeps none if no plan point is found. The alignment
  // must still be open here, as the station is taken from its plan geometry; it is closed before
  // the result is tested, so that each way out leaves it closed.
  if (access.pointLocation(line, m_offset, plan)) station = alignment->plan().stationOffset(plan).x;
  alignment->close();
  if (station == KxSt::kNoValue) return false;
  KxDbProfile* profile = nullptr;
  if (m_profile.isNull() || zcdbOpenObject(profile, m_profile, ZcDb::kForRead) != Zcad::eOk) return false;
  const double value = profile->elevationAt(station);
  // The name is taken over even if the profile has no elevation at this station; the earlier
  // elevation then stays.
  m_profileName = profile->name();
  profile->close();
  if (value == KxSt::kNoValue) return false;
  m_elevation = value;
  KxDbProfile* other = nullptr;
  if (!m_otherProfile.isNull() && zcdbOpenObject(other, m_otherProfile, ZcDb::kForRead) == Zcad::eOk) {
    m_otherElevation = other->elevationAt(station);
    m_otherName = other->name();
    other->close();
  } else {
    // These values replace what an earlier refresh may have left from a profile that is no longer
    // set or cannot be opened, so labels do not go on showing it.
    m_otherElevation = 0.0;
    m_otherName = kSvaNoValue;
  }
  return true;
}

Zcad::ErrorStatus KxRsSectionViewAlignment::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The version comes first and the fields follow in a fixed order that dwgInFields repeats. The
  // filer stores no field names, so a field moved or added on one side alone shifts everything
  // after it.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_number);
  filer->writeString(m_name);
  filer->writeString(m_description);
  filer->writeString(m_profileName);
  filer->writeString(m_otherName);
  filer->writeDouble(m_offset);
  filer->writeDouble(m_elevation);
  filer->writeDouble(m_otherElevation);
  filer->writeBoolean(m_visibility);
  // A hard pointer keeps the label style from being purged while the record uses it; the alignment
  // and profiles are soft pointers, which do not hold their objects in the drawing.
  filer->writeHardPointerId(m_labelStyle);
  filer->writeInt32(m_type);
  filer->writeSoftPointerId(m_alignment);
  filer->writeSoftPointerId(m_profile);
  filer->writeSoftPointerId(m_otherProfile);
  filer->writeBoolean(m_useIntertrack);
  filer->writeInt32(m_intertrackNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSectionViewAlignment::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  // Nothing of the record has changed yet when the version is refused. Version 0 ends the read
  // with the present values kept.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  int visible = m_visibility, use = m_useIntertrack;
  std::int32_t type = m_type;
  ZcDbHardPointerId style = m_labelStyle;
  ZcDbSoftPointerId alignment = m_alignment, profile = m_profile, other = m_otherProfile;
  filer->readInt32(&m_number);
  filer->readString(m_name);
  filer->readString(m_description);
  filer->readString(m_profileName);
  filer->readString(m_otherName);
  filer->readDouble(&m_offset);
  filer->readDouble(&m_elevation);
  filer->readDouble(&m_otherElevation);
  filer->readBoolean(&visible);
  m_visibility = visible;
  filer->readHardPointerId(&style);
  m_labelStyle = style;
  filer->readInt32(&type);
  m_type = static_cast<KxSc::AlignmentType>(type);
  filer->readSoftPointerId(&alignment);
  m_alignment = alignment;
  filer->readSoftPointerId(&profile);
  m_profile = profile;
  filer->readSoftPointerId(&other);
  m_otherProfile = other;
  filer->readBoolean(&use);
  m_useIntertrack = use;
  filer->readInt32(&m_intertrackNumber);
  return filer->filerStatus();
}

// --- set ---

KxRsSectionViewAlignmentSet::KxRsSectionViewAlignmentSet(ZcDbObject* owner) : KxRsObject(owner) {}

// The copy starts without an owner, and its records are copied with that null owner;
// setOwnerDbObject later passes the owner to the set and its records alike.
KxRsSectionViewAlignmentSet::KxRsSectionViewAlignmentSet(const KxRsSectionViewAlignmentSet& other)
    : KxRsObject(nullptr) {
  *this = other;
}

KxRsSectionViewAlignmentSet& KxRsSectionViewAlignmentSet::operator=(const KxRsSectionViewAlignmentSet& other) {
  // Without this test removeAll would delete the very records about to be copied.
  if (this == &other) return *this;
  removeAll();
  m_nextNumber = other.m_nextNumber;
  kxsc::appendRecordCopies(m_records, other.m_records, ownerDbObject());
  return *this;
}

KxRsSectionViewAlignmentSet::~KxRsSectionViewAlignmentSet() { removeAll(); }

// Each record holds the owner itself and finds its view through it, so a change has to reach the
// records as well.
void KxRsSectionViewAlignmentSet::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  kxsc::setRecordsOwner(m_records, owner);
}

int KxRsSectionViewAlignmentSet::count() const { assertReadEnabled(); return m_records.length(); }
KxRsSectionViewAlignment* KxRsSectionViewAlignmentSet::at(int index) const {
  assertReadEnabled();
  return kxsc::recordAt(m_records, index);
}
KxRsSectionViewAlignment* KxRsSectionViewAlignmentSet::atNumber(int number) const {
  assertReadEnabled();
  return kxsc::findRecord(m_records, [number](const KxRsSectionViewAlignment& r) { return r.m_number == number; });
}
KxRsSectionViewAlignment* KxRsSectionViewAlignmentSet::atOffset(double offset) const {
  assertReadEnabled();
  for (int i = 0; i < m_records.length(); ++i)
    if (std::fabs(m_records[i]->m_offset - offset) <= ZcGeContext::gTol.equalPoint()) return m_records[i];
  return nullptr;
}
bool KxRsSectionViewAlignmentSet::contains(const CString& name) const {
  assertReadEnabled();
  return kxsc::holdsRecordName(m_records, name);
}
CString KxRsSectionViewAlignmentSet::nextName(const CString& base) const {
  return kxsc::firstFreeName(base, [this](const CString& name) { return contains(name); });
}
int KxRsSectionViewAlignmentSet::nextNumber() const { assertReadEnabled(); return m_nextNumber; }

// Takes over the record, which the set later deletes. The number comes from a counter that is not
// lowered by a removal: with the counter at 3, the record gets 3, and removing it still leaves 4
// for the next one.
void KxRsSectionViewAlignmentSet::append(KxRsSectionViewAlignment* record) {
  assertWriteEnabled();
  if (record == nullptr) return;
  record->m_number = m_nextNumber++;
  record->setOwnerDbObject(ownerDbObject());
  m_records.append(record);
}
void KxRsSectionViewAlignmentSet::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_records.length()) return;
  // The record is deleted while its slot still holds the pointer. Later records move down one
  // index but keep their numbers, so a number, not an index, is what to hold on to.
  delete m_records[index];
  m_records.removeAt(index);
}
void KxRsSectionViewAlignmentSet::removeAtNumber(int number) {
  assertWriteEnabled();
  for (int i = 0; i < m_records.length(); ++i) {
    if (m_records[i]->m_number == number) {
      removeAt(i);
      return;
    }
  }
}
void KxRsSectionViewAlignmentSet::removeAll() {
  kxsc::deleteRecords(m_records);
}
void KxRsSectionViewAlignmentSet::updateAlignments(KxDbSampleLine* line) {
  assertWriteEnabled();
  // The result of each record is dropped, so one whose alignment or profile is missing does not
  // stop the rest.
  for (int i = 0; i < m_records.length(); ++i) m_records[i]->updateAlignment(line);
}
KxDbSectionView* KxRsSectionViewAlignmentSet::ownerSectionView() const {
  return KxDbSectionView::cast(ownerDbObject());
}

Zcad::ErrorStatus KxRsSectionViewAlignmentSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_nextNumber);
  kxsc::writeRecords(filer, m_records);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSectionViewAlignmentSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  filer->readInt32(&m_nextNumber);
  // Records are cleared once the version is accepted, as the read replaces the list instead of
  // adding to it.
  removeAll();
  ZcDbObject* owner = ownerDbObject();
  // New records start with no offset, so isValid answers false until one is read. They go straight
  // into m_records because append would give them a new number and move the counter just read.
  return kxsc::readRecords<KxRsSectionViewAlignment>(
      filer, 4, [owner] { return new KxRsSectionViewAlignment(KxSt::kNoValue, 0.0, owner); },
      [this](KxRsSectionViewAlignment* r) { m_records.append(r); });
}

// --- labels ---

namespace {

struct SvaValueName {
  const wchar_t* name;
  KxSt::ValueType type;
};
// layout_FeatureGetValue picks rows by index, so a row's place is tied to its branch there: row 0
// is the offset, row 3 the difference of elevations. The name is what a label asks for, and the
// type sets the kind of default value.
const SvaValueName kSvaValues[] = {
    {L"Смещение оси", KxSt::kValueDistance},         {L"Отметка профиля", KxSt::kValueElevation},
    {L"Отметка другого профиля", KxSt::kValueElevation}, {L"Разность отметок", KxSt::kValueElevation},
    {L"Трасса - Название", KxSt::kValueString},       {L"Трасса - Описание", KxSt::kValueString},
    {L"Профиль - Название", KxSt::kValueString},      {L"Другой профиль - Название", KxSt::kValueString}};

}  // namespace

void KxRsSectionViewAlignmentSet::connectToLabelStyleDataAlignment(KxStFeatureData& data) {
  // The style's data may still hold entries from an earlier connection, which would otherwise
  // stand beside the new ones.
  data.removeAll();
  data.setFeatureGetLocationFunc(&layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&layout_FeatureGetDirection);
  for (const SvaValueName& v : kSvaValues) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), 1, 0, 0);
  // The codes 70 to 73 come back to layout_FeatureGetLocation, whose switch must know the same
  // four.
  data.locationAppend(CString(L"Точка вставки"), 70, 0);
  data.locationAppend(CString(L"Точка междупутья"), 71, 0);
  data.locationAppend(CString(L"Верх окна сечения"), 72, 0);
  data.locationAppend(CString(L"Низ окна сечения"), 73, 0);
  kxsc::attachStyleStorage(data, KxSc::kViewLabelStyleAlignment);
}

void KxRsSectionViewAlignmentSet::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

int KxRsSectionViewAlignmentSet::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const KxRsSectionViewAlignment* r = layout_data.alignment;
  // Asked while no record is being labelled (outside generateAlignments),
  // a name of view alignments fails instead of reading through a null
  // record; any other name is answered as always.
  if (r == nullptr) {
    for (const auto& v : kSvaValues)
      if (name.Compare(v.name) == 0) return 0;
    return 1;
  }
  if (name.Compare(kSvaValues[0].name) == 0) value = COleVariant(r->offset());
  else if (name.Compare(kSvaValues[1].name) == 0) value = COleVariant(r->elevation());
  else if (name.Compare(kSvaValues[2].name) == 0) value = COleVariant(r->profileOtherElevation());
  else if (name.Compare(kSvaValues[3].name) == 0) value = COleVariant(r->elevationDifference());
  else if (name.Compare(kSvaValues[4].name) == 0) value = COleVariant(r->name());
  else if (name.Compare(kSvaValues[5].name) == 0) value = COleVariant(r->description());
  else if (name.Compare(kSvaValues[6].name) == 0) value = COleVariant(r->profileName());
  else if (name.Compare(kSvaValues[7].name) == 0) value = COleVariant(r->profileOtherName());
  return 1;  // a name view alignments do not know: answered, the value left as it was
}

int KxRsSectionViewAlignmentSet::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                           const KxRsLabelEntity*) {
  const KxRsSectionViewAlignment* r = layout_data.alignment;
  KxDbSectionView* view = layout_data.view;
  // No record or view being drawn: no position for a point of view
  // alignments, instead of reading through a null pointer.
  if (r == nullptr || view == nullptr) return code >= 70 && code <= 73 ? 0 : 1;
  double e = 0.0;
  // The four points share the record's offset and differ in elevation: with offset 3.5, code 70
  // stands at the profile's elevation and code 72 at the same 3.5 on the view's maximum elevation.
  switch (code) {
    case 70: e = r->elevation(); break;
    case 71: e = layout_data.intertrackHeight; break;
    case 72: e = view->maximumElevation(); break;
    case 73: e = view->datumElevation(); break;
    default: return 1;  // not a point of view alignments: answered, the point left as it was
  }
  const ZcGePoint3d p = view->transToAcad(r->offset(), e, 0);
  point.set(p.x, p.y);
  return 1;
}

int KxRsSectionViewAlignmentSet::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  direction.set(1.0, 0.0);
  return 1;
}

// Draws a label for each record that is visible, has a place inside the view's bounds and names a
// label style that opens and is visible. For each, the shared layout data and the style's feature
// data are set up before drawLabel, because the label's values and points come from the layout
// functions through them.
void KxRsSectionViewAlignmentSet::generateAlignments(ZcGiWorldDraw* draw) {
  KxDbSectionView* view = ownerSectionView();
  if (draw == nullptr || view == nullptr) return;
  layout_data.view = view;
  const ZcGeBoundBlock2d box = view->bound();
  KxRsLabel item(nullptr);
  for (int i = 0; i < m_records.length(); ++i) {
    const KxRsSectionViewAlignment* r = m_records[i];
    // Validity is tested before the bounds so that a position holding kNoValue is not offered to
    // the box.
    if (r->visibility() == 0 || !r->isValid() || !box.contains(r->position())) continue;
    KxDbLabelStyle* style = nullptr;
    if (r->labelStyleId().isNull() || zcdbOpenObject(style, r->labelStyleId(), ZcDb::kForRead) != Zcad::eOk) continue;
    if (style->visibility().value() != 0) {
      layout_data.alignment = r;
      const KxRsSectionViewIntertrack* track = r->useIntertrack() != 0 ? r->intertrack() : nullptr;
      // Without an intertrack the height is the record's own elevation, so points 70 and 71 fall
      // together.
      layout_data.intertrackHeight = track != nullptr ? track->dimensionElevation() : r->elevation();
      draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(KxSt::kLabelMarker));
      connectToLabelStyleDataAlignment(style->featureData());
      item.drawLabel(draw, style, view);
      // The entries serve this one label and are taken out before the style is closed.
      style->featureData().removeAll();
    }
    // Reached for a hidden style too, because it was opened above.
    style->close();
  }
  // Drops the pointers to the view and the last record, which may be deleted later; the layout
  // functions then answer as if nothing were being drawn.
  layout_data = LayoutData();
}
