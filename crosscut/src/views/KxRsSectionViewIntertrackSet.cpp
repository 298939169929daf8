// The intertracks of section views: the spacings between view alignments,
// their dimension elevation, filing and segment labels.
#include "KxRsSectionViewIntertrack.h"

#include "KxDbSectionView.h"
#include "KxRsSectionViewAlignmentSet.h"
#include "KxRsSectionViewLabelSet.h"
#include "KxScTypes.h"
#include "KxScViewRecordSupport.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>

#include <cfloat>
#include <memory>

// Keeps the ordered alignment numbers of each intertrack, works out the elevation of its dimension
// line, files the records and draws a label on each segment between neighbouring alignments. A
// record stores numbers, not pointers, and resolves them through the owning section view, so most
// geometry needs an owner. The set owns its records and hands out their numbers. For drawing,
// generateIntertracks connects static callbacks to a label style, puts the current segment into
// the static layout_data and calls drawLabel; the callbacks take text and position from there. As
// layout_data is shared by all sets, one drawing pass at a time can use it.
KxRsSectionViewIntertrackSet::LayoutData KxRsSectionViewIntertrackSet::layout_data;

KxRsSectionViewIntertrack::KxRsSectionViewIntertrack(ZcDbObject* owner) : KxRsObject(owner) {}
KxRsSectionViewIntertrack::~KxRsSectionViewIntertrack() = default;

int KxRsSectionViewIntertrack::number() const { assertReadEnabled(); return m_number; }
CString KxRsSectionViewIntertrack::name() const { assertReadEnabled(); return m_name; }
// Returns false and keeps the old name when the new one is empty, differs from the current one
// only in case, or is already held by the view's intertrack set. A record without a view skips
// that last check.
bool KxRsSectionViewIntertrack::setName(const CString& name) {
  assertWriteEnabled();
  if (name.IsEmpty() || name.CompareNoCase(m_name) == 0) return false;
  if (KxDbSectionView* view = ownerSectionView(); view != nullptr && view->intertrackSet().contains(name)) return false;
  m_name = name;
  return true;
}
CString KxRsSectionViewIntertrack::description() const { assertReadEnabled(); return m_description; }
void KxRsSectionViewIntertrack::setDescription(const CString& text) { assertWriteEnabled(); m_description = text; }
int KxRsSectionViewIntertrack::visibility() const { assertReadEnabled(); return m_visibility; }
void KxRsSectionViewIntertrack::setVisibility(int visible) { assertWriteEnabled(); m_visibility = visible; }
ZcDbObjectId KxRsSectionViewIntertrack::labelStyleId() const { assertReadEnabled(); return m_labelStyle; }
void KxRsSectionViewIntertrack::setLabelStyleId(const ZcDbObjectId& id) { assertWriteEnabled(); m_labelStyle = id; }
KxSc::DimensionType KxRsSectionViewIntertrack::dimensionType() const { assertReadEnabled(); return m_type; }
void KxRsSectionViewIntertrack::setDimensionType(KxSc::DimensionType type) { assertWriteEnabled(); m_type = type; }
double KxRsSectionViewIntertrack::dimensionValue() const { assertReadEnabled(); return m_value; }
void KxRsSectionViewIntertrack::setDimensionValue(double value) { assertWriteEnabled(); m_value = value; }
// A segment needs two ends, so a record with fewer than two numbers has nothing to dimension, and
// generateIntertracks passes it over.
bool KxRsSectionViewIntertrack::isValid() const { assertReadEnabled(); return m_numbers.length() > 1; }
int KxRsSectionViewIntertrack::count() const { assertReadEnabled(); return m_numbers.length(); }
int KxRsSectionViewIntertrack::numberAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_numbers.length() ? m_numbers[index] : -1;
}
// Looks the alignment up anew on each call. The result is null without a view or with an index out
// of range, and callers here also allow for a number the view no longer resolves.
KxRsSectionViewAlignment* KxRsSectionViewIntertrack::at(int index) const {
  KxDbSectionView* view = ownerSectionView();
  if (view == nullptr || index < 0 || index >= m_numbers.length()) return nullptr;
  return view->alignmentSet().atNumber(m_numbers[index]);
}
bool KxRsSectionViewIntertrack::contains(int number) const { assertReadEnabled(); return m_numbers.contains(number); }
// Duplicates are not checked: a number already held is added again. With order set the whole list
// is sorted by offset, which has an effect only once the record has a view.
void KxRsSectionViewIntertrack::append(int number, bool order) {
  assertWriteEnabled();
  m_numbers.append(number);
  if (order) sortAlignment();
}
void KxRsSectionViewIntertrack::removeAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_numbers.length()) m_numbers.removeAt(index);
}
// Takes out the one entry that find reports; false means the number was not held and the list is
// unchanged.
bool KxRsSectionViewIntertrack::removeAtNumbet(int number) {
  assertWriteEnabled();
  int index = -1;
  if (!m_numbers.find(number, index)) return false;
  m_numbers.removeAt(index);
  return true;
}
void KxRsSectionViewIntertrack::removeAll() { assertWriteEnabled(); m_numbers.setLogicalLength(0); }

// Exchange sort by ascending offset. Offsets 30, 10, 20 become 10, 30, 20 on the first pass and
// 10, 20, 30 on the second. Without a view every at() is null and nothing moves.
void KxRsSectionViewIntertrack::sortAlignment() {
  assertWriteEnabled();
  // Numbers without an alignment stay where the exchanges leave them.
  for (int j = 0; j + 1 < m_numbers.length(); ++j) {
    for (int k = j + 1; k < m_numbers.length(); ++k) {
      // Fetched again for every k, because an exchange puts another number into slot j.
      const KxRsSectionViewAlignment* a = at(j);
      const KxRsSectionViewAlignment* b = at(k);
      if (a != nullptr && b != nullptr && a->offset() > b->offset()) {
        const int t = m_numbers[j];
        m_numbers[j] = m_numbers[k];
        m_numbers[k] = t;
      }
    }
  }
}

// Highest elevation among the alignments that resolve; if none does, the start value -DBL_MAX is
// returned.
double KxRsSectionViewIntertrack::dimensionValueAbove() const {
  assertReadEnabled();
  double best = -DBL_MAX;
  for (int i = 0; i < m_numbers.length(); ++i)
    if (const KxRsSectionViewAlignment* a = at(i); a != nullptr && a->elevation() > best) best = a->elevation();
  return best;
}

// Lowest elevation, the counterpart of dimensionValueAbove; DBL_MAX is returned when no alignment
// resolves.
double KxRsSectionViewIntertrack::dimensionValueBelow() const {
  assertReadEnabled();
  double best = DBL_MAX;
  for (int i = 0; i < m_numbers.length(); ++i)
    if (const KxRsSectionViewAlignment* a = at(i); a != nullptr && a->elevation() < best) best = a->elevation();
  return best;
}

// Base elevation to which m_value is added: the highest alignment for type 1, the lowest for 2,
// the view's maximum for 3 and its datum for 4. Since it is computed on demand, the dimension line
// follows when alignments or the view change.
double KxRsSectionViewIntertrack::reference() const {
  switch (m_type) {
    case 1: return dimensionValueAbove();
    case 2: return dimensionValueBelow();
    case 3:
    case 4: {
      // Without its view a record has no top or bottom to refer to.
      KxDbSectionView* view = ownerSectionView();
      if (view == nullptr) return 0.0;
      return m_type == 3 ? view->maximumElevation() : view->datumElevation();
    }
    default: return 0.0;
  }
}

double KxRsSectionViewIntertrack::dimensionElevation() const {
  assertReadEnabled();
  // For type 0 the stored value is itself the elevation; for the others it is a signed distance
  // from reference().
  return m_type == 0 ? m_value : reference() + m_value;
}

// Inverse of dimensionElevation: stores the distance that gives the wanted elevation under the
// current type. For type 2 with the lowest alignment at 98.5, elevation 96 is stored as -2.5, and
// reading gives 98.5 - 2.5 = 96. Set the type first, as changing it later keeps m_value and so
// moves the line.
void KxRsSectionViewIntertrack::setDimensionElevation(double elevation) {
  assertWriteEnabled();
  if (m_type < 0 || m_type > 4) return;
  m_value = m_type == 0 ? elevation : elevation - reference();
}

// Alignments that do not resolve are left out, so the result can be shorter than count() and its
// indices need not match those of m_numbers.
ZcGePoint2dArray KxRsSectionViewIntertrack::dimensionPointEndArray() const {
  ZcGePoint2dArray points;
  const double e = dimensionElevation();
  for (int i = 0; i < m_numbers.length(); ++i)
    if (const KxRsSectionViewAlignment* a = at(i)) points.append(ZcGePoint2d(a->offset(), e));
  return points;
}

// Halfway points between neighbouring ends, one fewer than the ends: offsets 0, 4, 10 give 2 and
// 7. Fewer than two ends give an empty array.
ZcGePoint2dArray KxRsSectionViewIntertrack::dimensionPointMidArray() const {
  ZcGePoint2dArray ends = dimensionPointEndArray();
  ZcGePoint2dArray points;
  for (int i = 0; i + 1 < ends.length(); ++i)
    points.append(ZcGePoint2d((ends[i].x + ends[i + 1].x) / 2.0, ends[i].y));
  return points;
}

// The cast gives null for an owner that is not a section view, which is why the callers test the
// result.
KxDbSectionView* KxRsSectionViewIntertrack::ownerSectionView() const { return KxDbSectionView::cast(ownerDbObject()); }

// The order and types of these writes are the file format; dwgInFields must read them in the same
// sequence, and a change to either needs the other and the version number looked at together.
Zcad::ErrorStatus KxRsSectionViewIntertrack::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_number);
  filer->writeString(m_name);
  filer->writeString(m_description);
  filer->writeBoolean(m_visibility);
  filer->writeHardPointerId(m_labelStyle);
  filer->writeInt32(m_type);
  filer->writeDouble(m_value);
  ZcGeDwgIO::outFields(filer, m_numbers);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSectionViewIntertrack::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  // Visibility, type and style go through locals because the filer fills its own types; each
  // starts from the member's present value.
  int visible = m_visibility;
  std::int32_t type = m_type;
  ZcDbHardPointerId style = m_labelStyle;
  filer->readInt32(&m_number);
  filer->readString(m_name);
  filer->readString(m_description);
  filer->readBoolean(&visible);
  m_visibility = visible;
  filer->readHardPointerId(&style);
  m_labelStyle = style;
  filer->readInt32(&type);
  m_type = static_cast<KxSc::DimensionType>(type);
  filer->readDouble(&m_value);
  ZcGeDwgIO::inFields(filer, m_numbers);
  return filer->filerStatus();
}

// --- set ---

KxRsSectionViewIntertrackSet::KxRsSectionViewIntertrackSet(ZcDbObject* owner) : KxRsObject(owner) {}
KxRsSectionViewIntertrackSet::KxRsSectionViewIntertrackSet(const KxRsSectionViewIntertrackSet& other)
    : KxRsObject(nullptr) {
  *this = other;
}
KxRsSectionViewIntertrackSet& KxRsSectionViewIntertrackSet::operator=(const KxRsSectionViewIntertrackSet& other) {
  // Without this test self-assignment would delete the records in removeAll before they could be
  // copied.
  if (this == &other) return *this;
  removeAll();
  // The counter is copied too, so records appended later go on from the source's numbering.
  m_nextNumber = other.m_nextNumber;
  kxsc::appendRecordCopies(m_records, other.m_records, ownerDbObject());
  return *this;
}
KxRsSectionViewIntertrackSet::~KxRsSectionViewIntertrackSet() { removeAll(); }

void KxRsSectionViewIntertrackSet::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  // Records find their view through their own owner, so a new owner of the set has to reach each
  // of them.
  kxsc::setRecordsOwner(m_records, owner);
}

int KxRsSectionViewIntertrackSet::count() const { assertReadEnabled(); return m_records.length(); }
KxRsSectionViewIntertrack* KxRsSectionViewIntertrackSet::at(int index) const {
  assertReadEnabled();
  return kxsc::recordAt(m_records, index);
}
// Unlike an index, a record's number does not shift when others are removed.
KxRsSectionViewIntertrack* KxRsSectionViewIntertrackSet::atNumber(int number) const {
  assertReadEnabled();
  return kxsc::findRecord(m_records, [number](const KxRsSectionViewIntertrack& r) { return r.m_number == number; });
}
bool KxRsSectionViewIntertrackSet::contains(const CString& name) const {
  assertReadEnabled();
  return kxsc::holdsRecordName(m_records, name);
}
CString KxRsSectionViewIntertrackSet::nextName(const CString& base) const {
  return kxsc::firstFreeName(base, [this](const CString& name) { return contains(name); });
}
int KxRsSectionViewIntertrackSet::nextNumber() const { assertReadEnabled(); return m_nextNumber; }
// The set takes ownership and overwrites the number the record had. With m_nextNumber at 5 the
// record becomes 5 and the counter 6; removal does not lower the counter, so a freed number is not
// given out again.
void KxRsSectionViewIntertrackSet::append(KxRsSectionViewIntertrack* record) {
  assertWriteEnabled();
  if (record == nullptr) return;
  record->m_number = m_nextNumber++;
  record->setOwnerDbObject(ownerDbObject());
  m_records.append(record);
}

// Switches off intertrack use on the alignments that point to this record. An alignment listed
// here but assigned to another intertrack number keeps its setting. The record must still be alive
// and non-null.
void KxRsSectionViewIntertrackSet::detach(KxRsSectionViewIntertrack* record) {
  if (record->ownerDbObject() == nullptr) return;
  for (int i = 0; i < record->m_numbers.length(); ++i) {
    KxRsSectionViewAlignment* a = record->at(i);
    if (a != nullptr && a->useIntertrack() != 0 && a->intertrackNumber() == record->m_number) a->setUseIntertrack(0);
  }
}

void KxRsSectionViewIntertrackSet::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_records.length()) return;
  // Must come before the delete, as detach reads the record's numbers and owner.
  detach(m_records[index]);
  delete m_records[index];
  m_records.removeAt(index);
}
void KxRsSectionViewIntertrackSet::removeAtNumber(int number) {
  assertWriteEnabled();
  for (int i = 0; i < m_records.length(); ++i) {
    if (m_records[i]->m_number == number) {
      removeAt(i);
      // Leaves at once, since removeAt has shortened the array being walked.
      return;
    }
  }
}
// Does not call detach, so the alignments keep their intertrack settings. The destructor,
// assignment and dwgInFields all clear the set this way.
void KxRsSectionViewIntertrackSet::removeAll() {
  kxsc::deleteRecords(m_records);
}
KxDbSectionView* KxRsSectionViewIntertrackSet::ownerSectionView() const {
  return KxDbSectionView::cast(ownerDbObject());
}

Zcad::ErrorStatus KxRsSectionViewIntertrackSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_nextNumber);
  kxsc::writeRecords(filer, m_records);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSectionViewIntertrackSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  filer->readInt32(&m_nextNumber);
  // Reading replaces the contents; without this the filed records would be added to those already
  // held.
  removeAll();
  ZcDbObject* owner = ownerDbObject();
  // Records go straight into m_records, not through append(), which would renumber them and
  // advance the counter just read. They are created with the owner so that their alignments can be
  // resolved.
  return kxsc::readRecords<KxRsSectionViewIntertrack>(
      filer, 4, [owner] { return new KxRsSectionViewIntertrack(owner); },
      [this](KxRsSectionViewIntertrack* r) { m_records.append(r); });
}

// --- labels ---

namespace {
// Used both to register the value and to recognise it in layout_FeatureGetValue, where the
// comparison is exact and case-sensitive.
const wchar_t* const kSviValueName = L"Значение междупутья";
}

// Registers the callbacks, the one value and the six anchor points that a style can use for
// intertracks. Existing feature data is cleared first, so connecting again does not pile up
// entries.
void KxRsSectionViewIntertrackSet::connectToLabelStyleDataIntertrack(KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetLocationFunc(&layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&layout_FeatureGetDirection);
  data.valueAppend(kxstDefaultValue(KxSt::kValueDistance, kSviValueName, nullptr), 1, 0, 0);
  const wchar_t* const names[] = {
      L"Начало сегмента",          L"Середина сегмента",          L"Конец сегмента",
      L"Начало сегмента - размер", L"Середина сегмента - размер", L"Конец сегмента - размер"};
  // The place in names fixes the code: the fifth name has i = 4 and code 84. Reordering the names
  // without the switch in layout_FeatureGetLocation would move the labels to other points.
  for (unsigned long i = 0; i < 6; ++i) data.locationAppend(CString(names[i]), 80 + i, 0);
  kxsc::attachStyleStorage(data, KxSc::kViewLabelStyleIntertrack);
}

void KxRsSectionViewIntertrackSet::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

// Supplies the segment length as end offset minus start offset: 100 and 104.1 give 4.1. The
// difference is signed, so it is positive only if the end has the larger offset, as in a sorted
// list.
int KxRsSectionViewIntertrackSet::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  // No segment being labelled (outside generateIntertracks): the name of
  // intertracks fails instead of reading through a null record.
  if (layout_data.start == nullptr || layout_data.end == nullptr) return name.Compare(kSviValueName) == 0 ? 0 : 1;
  // A name intertracks do not know is answered with the value left as it was.
  if (name.Compare(kSviValueName) == 0) value = COleVariant(layout_data.end->offset() - layout_data.start->offset());
  return 1;
}

// Codes 80 to 82 are start, middle and end at the alignments themselves; 83 to 85 are the same
// three at the dimension elevation. With offsets 10 and 14, elevations 100 and 102 and the
// dimension at 95, code 81 gives (12, 101) and code 84 gives (12, 95).
int KxRsSectionViewIntertrackSet::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                            const KxRsLabelEntity*) {
  const KxRsSectionViewAlignment* s = layout_data.start;
  const KxRsSectionViewAlignment* t = layout_data.end;
  KxDbSectionView* view = layout_data.view;
  // No segment or view being drawn: no position, instead of reading
  // through a null pointer.
  if (code < 80 || code > 85) return 1;  // not a point of intertracks: answered, the point left as it was
  if (s == nullptr || t == nullptr || view == nullptr) return 0;
  const double mid = (s->offset() + t->offset()) / 2.0;
  const double e = layout_data.elevation;
  ZcGePoint2d oe;
  switch (code) {
    case 80: oe = s->position(); break;
    case 81: oe.set(mid, (s->elevation() + t->elevation()) / 2.0); break;
    case 82: oe = t->position(); break;
    case 83: oe.set(s->offset(), e); break;
    case 84: oe.set(mid, e); break;
    // Only 85 gets here, because the range test above has turned away other codes.
    default: oe.set(t->offset(), e); break;
  }
  // The point so far is in offset and elevation; the view converts it to drawing coordinates, of
  // which x and y are kept.
  const ZcGePoint3d p = view->transToAcad(oe, 0);
  point.set(p.x, p.y);
  return 1;
}

// Labels run along the x axis whatever the slope between the two alignments.
int KxRsSectionViewIntertrackSet::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  direction.set(1.0, 0.0);
  return 1;
}

// Draws the segment labels of the listed intertracks, or of the whole set when indices is null.
// Hidden records, those with fewer than two alignments and those whose style is unset or cannot be
// opened are skipped.
void KxRsSectionViewIntertrackSet::generateIntertracks(ZcGiWorldDraw* draw, const ZcArray<int>* indices) {
  KxDbSectionView* view = ownerSectionView();
  if (draw == nullptr || view == nullptr) return;
  layout_data.view = view;
  KxRsLabel item(nullptr);
  const ZcGeBoundBlock2d box = view->bound();
  const int labels = view->labelSet().count();
  const int n = indices != nullptr ? indices->length() : m_records.length();
  for (int k = 0; k < n; ++k) {
    const KxRsSectionViewIntertrack* track = at(indices != nullptr ? (*indices)[k] : k);
    if (track == nullptr || track->visibility() == 0 || !track->isValid()) continue;
    KxDbLabelStyle* style = nullptr;
    if (track->labelStyleId().isNull() || zcdbOpenObject(style, track->labelStyleId(), ZcDb::kForRead) != Zcad::eOk)
      continue;
    if (style->visibility().value() != 0) {
      layout_data.intertrack = track;
      // Markers are negative and lie beyond the label count: with 5 labels, k = 2 gives -8, so
      // none falls within -1 to -5.
      draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(-(labels + 1 + k)));
      connectToLabelStyleDataIntertrack(style->featureData());
      // Computed once per intertrack, as all its segments share one dimension line.
      layout_data.elevation = track->dimensionElevation();
      const KxRsSectionViewAlignment* start = track->at(0);
      // Pairs each usable alignment with the next one inside the view's bounds. If A and C are
      // inside and B between them is not, B is passed over and one label spans A to C. A start
      // that is missing or outside gives way to the current alignment, which is itself tested on
      // the next turn.
      for (int i = 1; i < track->count(); ++i) {
        const KxRsSectionViewAlignment* current = track->at(i);
        if (start == nullptr) start = current;
        else if (current == nullptr) continue;
        else if (!box.contains(start->position())) start = current;
        else if (box.contains(current->position())) {
          // Both ends must be set before drawLabel, whose callbacks read them from layout_data.
          layout_data.start = start;
          layout_data.end = current;
          item.drawLabel(draw, style, view);
          // The end of this segment begins the next, so the labels form a chain without gaps.
          start = current;
        }
      }
      // Takes the callbacks and entries out of the style again while it is still open.
      style->featureData().removeAll();
    }
    // Reached for hidden styles too, so each successful open is matched by a close.
    style->close();
  }
  // Drops the pointers to the view and alignments, which may not outlive this pass; a callback run
  // later then finds null and takes its no-segment branch.
  layout_data = LayoutData();
}
