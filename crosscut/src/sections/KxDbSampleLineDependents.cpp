// The sample line's sample points, the lists of what is made at it (cross
// sections, section views, material sections), its filing into its
// container, and erasing with everything made at it.
#include "KxDbSampleLine.h"

#include "KxDbCrossSection.h"
#include "KxDbSections.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewLabel.h"
#include "KxRsSamplePoint.h"
#include "KxScHooks.h"

#include <KxAgTypes.h>
#include <KxDbAlignment.h>
#include <KxAgStationText.h>
#include <appearance/KxStConversion.h>
#include <db/AdsNames.h>
#include <ed/EntityUpdate.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <foundation/KxBsUniqueName.h>
#include <mfc/Variant.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>
#include <mfc/CArray.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>

namespace {

// The name is copied before the object is closed, since the object may not be used afterwards. An
// id that does not open as a KxDbStyleEntity gives an empty name.
CString LineNameOf(const ZcDbObjectId& id) {
  KxDbStyleEntity* object = nullptr;
  if (zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) return CString();
  const CString name = object->name();
  object->close();
  return name;
}

// The object is opened as a plain ZcDbObject, which is wider than what LineNameOf asks for. An
// object of another class therefore still takes part in the sort, with an empty name.
bool LineOpensForName(const ZcDbObjectId& id) {
  ZcDbObject* object = nullptr;
  if (zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) return false;
  object->close();
  return true;
}

// Orders ids by their objects' names (exchange sort, letter case aside);
// ids that do not open keep their place.
void SortIdsByName(ZcDbObjectIdArray& ids) {
  // Each pass puts the smallest remaining name at i, stepping over ids that do not open. With
  // names C, (not opening), A, the first pass swaps C and A and gives A, (not opening), C. An
  // empty or single-element array never enters the loop.
  for (int i = 0; i + 1 < ids.length(); ++i) {
    if (!LineOpensForName(ids[i])) continue;
    for (int j = i + 1; j < ids.length(); ++j) {
      if (!LineOpensForName(ids[j])) continue;
      // Both names are read anew for every comparison, because a swap changes which object stands
      // at i. Equal names are not swapped.
      if (LineNameOf(ids[i]).CollateNoCase(LineNameOf(ids[j])) > 0) {
        const ZcDbObjectId t = ids[i];
        ids[i] = ids[j];
        ids[j] = t;
      }
    }
  }
}

}  // namespace

// --- sample points ---

int KxDbSampleLine::countSamplePoint() const {
  assertReadEnabled();
  return static_cast<int>(m_samplePoints.size());
}

// The line owns the new point and deletes it on removal, so the caller may use the returned
// pointer but must not delete it. Numbers are handed out from m_lastNumber and not reused on
// removal: if it stands at 3, the point gets 3 and the next one 4, even when the first has gone by
// then.
KxRsSamplePoint* KxDbSampleLine::samplePointAppend(double offset, double elevation) {
  assertWriteEnabled();
  auto* point = new KxRsSamplePoint(this);
  point->m_type = KxSc::kSamplePointByOffset;
  point->m_number = m_lastNumber++;
  point->m_offset = offset;
  point->m_elevation = elevation;
  m_samplePoints.push_back(point);
  // updateLine comes after the push so that it works with a list that already holds the new point.
  updateLine();
  return point;
}

// Works as the offset overload does, but the point is placed by a plan coordinate; its type says
// which of the two values counts, and m_offset is not set here.
KxRsSamplePoint* KxDbSampleLine::samplePointAppend(const ZcGePoint2d& at, double elevation) {
  assertWriteEnabled();
  auto* point = new KxRsSamplePoint(this);
  point->m_type = KxSc::kSamplePointByCoordinate;
  point->m_number = m_lastNumber++;
  point->m_coordinate = at;
  point->m_elevation = elevation;
  m_samplePoints.push_back(point);
  updateLine();
  return point;
}

int KxDbSampleLine::samplePointAppend(KxRsSamplePoint* point) {
  assertWriteEnabled();
  // No point is taken when none is given: its owner and number would be set
  // through a null pointer.
  if (point == nullptr) return 0;
  point->setOwnerDbObject(this);
  // Only a point still carrying -1 is numbered. With m_lastNumber at 5 such a point becomes 5 and
  // the counter moves to 6, while a point that arrives with number 2 keeps it. From the push on,
  // the line owns the point.
  if (point->m_number == -1) point->m_number = m_lastNumber++;
  m_samplePoints.push_back(point);
  updateLine();
  return 1;
}

// An index outside the list gives null. The pointer stays the line's and is dead once the point
// has been removed.
KxRsSamplePoint* KxDbSampleLine::samplePointAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < static_cast<int>(m_samplePoints.size()) ? m_samplePoints[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

void KxDbSampleLine::samplePointRemoveAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= static_cast<int>(m_samplePoints.size())) return;
  // The point is deleted while its slot still exists, then the slot goes and later points move
  // down by one index. A loop that removes several points should therefore run from the end.
  delete m_samplePoints[static_cast<std::size_t>(index)];
  m_samplePoints.erase(m_samplePoints.begin() + index);
  updateLine();
}

// Unlike samplePointRemoveAt, this does not call updateLine.
void KxDbSampleLine::samplePointRemoveAll() {
  assertWriteEnabled();
  for (KxRsSamplePoint* p : m_samplePoints) delete p;
  m_samplePoints.clear();
}

// --- cross sections ---

int KxDbSampleLine::sectionAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  // The id is added without a look for duplicates and without opening the object.
  m_sectionIds.append(id);
  return 1;
}
int KxDbSampleLine::sectionCount() const {
  assertReadEnabled();
  return m_sectionIds.length();
}
// An index outside the list gives the null id, which section() relies on to return null without a
// check of its own.
ZcDbObjectId KxDbSampleLine::sectionAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_sectionIds.length() ? m_sectionIds[index] : ZcDbObjectId::kNull;
}
// Only the entry in the list goes; the cross section itself is neither opened nor erased.
void KxDbSampleLine::sectionRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sectionIds.remove(id);
}
void KxDbSampleLine::sectionRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_sectionIds.length()) m_sectionIds.removeAt(index);
}
void KxDbSampleLine::sectionRemoveAll() {
  assertWriteEnabled();
  m_sectionIds.setLogicalLength(0);
}

// The cross section is returned open in the given mode, and the caller has to close it. Null comes
// back for a bad index as well as for a section that cannot be opened that way.
KxDbCrossSection* KxDbSampleLine::section(int index, ZcDb::OpenMode mode) const {
  KxDbCrossSection* s = nullptr;
  const ZcDbObjectId id = sectionAt(index);
  if (id.isNull() || zcdbOpenObject(s, id, mode) != Zcad::eOk) return nullptr;
  return s;
}

KxDbCrossSection* KxDbSampleLine::section(const CString& name, ZcDb::OpenMode mode) const {
  KxDbCrossSection* s = nullptr;
  const ZcDbObjectId id = sectionAtName(name);
  if (id.isNull() || zcdbOpenObject(s, id, mode) != Zcad::eOk) return nullptr;
  return s;
}

// Each section is opened in turn and closed before the result is returned, so the search leaves
// nothing open. Sections that do not open are passed over, an empty name finds nothing, and among
// equal names the first in list order wins.
ZcDbObjectId KxDbSampleLine::sectionAtName(const CString& name) const {
  assertReadEnabled();
  if (name.IsEmpty()) return ZcDbObjectId::kNull;
  for (int i = 0; i < m_sectionIds.length(); ++i) {
    KxDbCrossSection* s = nullptr;
    if (zcdbOpenObject(s, m_sectionIds[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const bool same = isStringEqual(s->name(), name, 1) != 0;
    s->close();
    if (same) return m_sectionIds[i];
  }
  return ZcDbObjectId::kNull;
}

int KxDbSampleLine::sectionIsNameExist(const CString& name) const { return sectionAtName(name).isNull() ? 0 : 1; }

// The check for a taken name runs through sectionIsNameExist, so only this line's own sections
// count, and each candidate costs a walk through the list.
CString KxDbSampleLine::sectionNextName(const CString& base) const {
  return kxbs::uniqueName(base, [this](const CString& candidate) { return sectionIsNameExist(candidate) != 0; }, 999999);
}

ZcDbObjectId KxDbSampleLine::sectionAtNumber(int number) const {
  assertReadEnabled();
  for (int i = 0; i < m_sectionIds.length(); ++i) {
    KxDbCrossSection* s = nullptr;
    if (zcdbOpenObject(s, m_sectionIds[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const bool same = s->sectionNumber() == number;
    s->close();
    if (same) return m_sectionIds[i];
  }
  return ZcDbObjectId::kNull;
}

ZcDbObjectId KxDbSampleLine::sectionAtSource(const ZcDbObjectId& sourceId) const {
  assertReadEnabled();
  // Without this early return a null source would match the first section that has no source of
  // its own.
  if (sourceId.isNull()) return ZcDbObjectId::kNull;
  for (int i = 0; i < m_sectionIds.length(); ++i) {
    KxDbCrossSection* s = nullptr;
    if (zcdbOpenObject(s, m_sectionIds[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const bool same = s->sourceId() == sourceId;
    s->close();
    if (same) return m_sectionIds[i];
  }
  return ZcDbObjectId::kNull;
}

// The result can be shorter than the section list, because sections that do not open, and dynamic
// ones on request, are left out. A position in names must not be used as an index for sectionAt.
void KxDbSampleLine::sectionGetNameArray(CStringArray& names, int skipDynamic, int sorted) const {
  assertReadEnabled();
  names.RemoveAll();
  std::vector<CString> list;
  for (int i = 0; i < m_sectionIds.length(); ++i) {
    KxDbCrossSection* s = nullptr;
    if (zcdbOpenObject(s, m_sectionIds[i], ZcDb::kForRead) != Zcad::eOk) continue;
    if (!(skipDynamic && s->isDinamicMode())) list.push_back(s->name());
    s->close();
  }
  // The stable sort keeps names that differ only in case in list order: b, A, a becomes A, a, b.
  if (sorted)
    std::stable_sort(list.begin(), list.end(),
                     [](const CString& a, const CString& b) { return a.CollateNoCase(b) < 0; });
  for (const CString& n : list) names.Add(n);
}

void KxDbSampleLine::sectionGetObjectIdArray(ZcDbObjectIdArray& ids, int sorted) const {
  assertReadEnabled();
  // The sort works on the caller's copy, so the order of m_sectionIds does not change.
  ids = m_sectionIds;
  if (sorted) SortIdsByName(ids);
}

// The method can be const because it writes to the sections and not to the line. A section that
// cannot be opened for write is skipped and is not marked for redrawing.
void KxDbSampleLine::updateAllSection() const {
  assertReadEnabled();
  for (int i = 0; i < m_sectionIds.length(); ++i) {
    KxDbCrossSection* s = nullptr;
    if (zcdbOpenObject(s, m_sectionIds[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    s->recordGraphicsModified(true);
    s->close();
  }
}

// --- section views ---

int KxDbSampleLine::viewCount() const {
  assertReadEnabled();
  return m_viewIds.length();
}
ZcDbObjectId KxDbSampleLine::viewAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_viewIds.length() ? m_viewIds[index] : ZcDbObjectId::kNull;
}
int KxDbSampleLine::viewAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_viewIds.append(id);
  return 1;
}
void KxDbSampleLine::viewRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_viewIds.remove(id);
}
void KxDbSampleLine::viewRemoveAll() { m_viewIds.setLogicalLength(0); }

// As with section(), the view comes back open and the caller closes it.
KxDbSectionView* KxDbSampleLine::view(int index, ZcDb::OpenMode mode) const {
  const ZcDbObjectId id = viewAt(index);
  KxDbSectionView* v = nullptr;
  if (id.isNull() || zcdbOpenObject(v, id, mode) != Zcad::eOk) return nullptr;
  return v;
}

int KxDbSampleLine::viewIsNameExist(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_viewIds.length(); ++i) {
    KxDbSectionView* v = nullptr;
    if (zcdbOpenObject(v, m_viewIds[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const bool same = isStringEqual(v->name(), name, 1) != 0;
    v->close();
    if (same) return 1;
  }
  return 0;
}

CString KxDbSampleLine::viewNextName(const CString& base) const {
  return kxbs::uniqueName(base, [this](const CString& candidate) { return viewIsNameExist(candidate) != 0; }, 999999);
}

void KxDbSampleLine::viewGetObjectIdArray(ZcDbObjectIdArray& ids, int sorted) const {
  assertReadEnabled();
  ids = m_viewIds;
  if (sorted) SortIdsByName(ids);
}

// With keepRanges at 0 the dynamic offset and elevation ranges are worked out first, and the
// graphics are marked afterwards. Any other value leaves the ranges alone and only marks the view
// and its labels.
void KxDbSampleLine::updateAllView(int keepRanges) const {
  assertReadEnabled();
  for (int i = 0; i < m_viewIds.length(); ++i) {
    KxDbSectionView* v = nullptr;
    if (zcdbOpenObject(v, m_viewIds[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    // The view takes its dynamic ranges from this line (open for read or
    // notify here, so the view may read it) as it does everywhere else.
    if (keepRanges == 0) {
      if (v->isOffsetDynamic()) v->updateOffsetDynamic();
      if (v->isElevationDynamic()) v->updateElevationDynamic();
    }
    v->recordGraphicsModified(true);
    // The labels are entities of their own, so marking the view does not mark them. They are
    // reached through the view's label set, which is why the view stays open until the loop is
    // done.
    const ZcDbObjectIdArray labels = v->labelSet().getLabelsArray();
    for (int k = 0; k < labels.length(); ++k) {
      KxDbSectionViewLabel* label = nullptr;
      if (zcdbOpenObject(label, labels[k], ZcDb::kForWrite) != Zcad::eOk) continue;
      label->recordGraphicsModified(true);
      label->close();
    }
    v->close();
  }
}

// --- material sections ---

int KxDbSampleLine::volumeSectionCount() const {
  assertReadEnabled();
  return m_volumeSectionIds.length();
}
ZcDbObjectId KxDbSampleLine::volumeSectionAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_volumeSectionIds.length() ? m_volumeSectionIds[index] : ZcDbObjectId::kNull;
}
void KxDbSampleLine::volumeSectionAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_volumeSectionIds.append(id);
}
void KxDbSampleLine::volumeSectionRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_volumeSectionIds.remove(id);
}
void KxDbSampleLine::volumeSectionRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_volumeSectionIds.length()) m_volumeSectionIds.removeAt(index);
}
void KxDbSampleLine::volumeSectionRemoveAll() {
  assertWriteEnabled();
  m_volumeSectionIds.setLogicalLength(0);
}

void KxDbSampleLine::updateRedSection() const {
  assertReadEnabled();
  ads_name name;
  // A design section missing from the drawing the line was read from leaves
  // a null id, which has no entity name: stopping the host there would stop
  // it on bad data from the file, so the redraw is passed over.
  if (zcdbGetZdsName(name, m_redSectionId) != Zcad::eOk) return;
  // The entity name is used only after the lookup has succeeded; otherwise the name array would
  // hold no valid value.
  zcdbEntUpd(name);
}

// --- filing into the container ---

int KxDbSampleLine::updateReferences(KxDbSections* container, const KxDbAlignment* owner) {
  assertWriteEnabled();
  KxDbSections* opened = nullptr;
  // A caller that already has the container open for write passes it in, because a second open for
  // write would fail. With none given, the container is opened through m_sectionsId, and if that
  // fails the method returns 0 with nothing filed.
  if (container == nullptr) {
    if (m_sectionsId.isNull() || zcdbOpenObject(opened, m_sectionsId, ZcDb::kForWrite) != Zcad::eOk) return 0;
    container = opened;
  }
  // The line has to be in the container's list before the sort, or it would not be given its place
  // there.
  container->lineAppend(objectId());
  container->sortLines(this);
  KxDbAlignment* own = nullptr;
  // The pointer own is set only when the alignment is opened here, so an alignment passed in by
  // the caller is used but not closed. The container is handled the same way through opened.
  if (owner == nullptr) owner = own = container->alignment(ZcDb::kForRead);
  updateLine(owner);
  if (own != nullptr) own->close();
  if (opened != nullptr) opened->close();
  return 1;
}

// --- erasing and project membership ---

int KxDbSampleLine::isChildObjectsOnLockedLayer() const {
  // The answer is 1 at the first dependent found on a locked layer. Cross sections, the design
  // section and section views are examined; material sections are not.
  assertReadEnabled();
  for (int i = 0; i < m_sectionIds.length(); ++i)
    if (kxdbIsEntityLayerLocked(m_sectionIds[i])) return 1;
  if (!m_redSectionId.isNull() && kxdbIsEntityLayerLocked(m_redSectionId)) return 1;
  for (int i = 0; i < m_viewIds.length(); ++i)
    if (kxdbIsEntityLayerLocked(m_viewIds[i])) return 1;
  return 0;
}

// The return value only tells whether ids holds anything afterwards. A kind other than the three
// handled here empties the array and so gives 0.
int KxDbSampleLine::getChildObjects(long kind, ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  if (kind == KxAg::kObjectCrossSection) {
    ids = m_sectionIds;
  } else if (kind == KxAg::kObjectSectionView) {
    ids = m_viewIds;
  } else if (kind == KxAg::kObjectSectionViewLabel) {
    // The line keeps no list of labels, so they are gathered from the label set of each view that
    // opens.
    for (int i = 0; i < m_viewIds.length(); ++i) {
      KxDbSectionView* v = nullptr;
      if (zcdbOpenObject(v, m_viewIds[i], ZcDb::kForRead) != Zcad::eOk) continue;
      ids.append(v->labelSet().getLabelsArray());
      v->close();
    }
  } else {
    ids.setLogicalLength(0);
  }
  return ids.isEmpty() ? 0 : 1;
}

namespace {

// Erases (or restores) one dependent with the line as its erase parent.
void LineEraseDependent(KxDbSampleLine* line, const ZcDbObjectId& id, bool erasing) {
  // The last argument of the open lets erased objects open too; without it a restore could not
  // reach the dependents it has to bring back.
  KxDbStyleEntity* object = nullptr;
  if (id.isNull() || zcdbOpenObject(object, id, ZcDb::kForWrite, true) != Zcad::eOk) return;
  // The parent is set just for the erase call, so that the dependent can tell who started it, and
  // is taken off before the object closes. subErase below makes the same distinction with
  // idParenForErase.
  object->setParentForErase(line);
  object->erase(erasing);
  object->resetParentForErase();
  object->close();
}

// Erased objects are opened here as well, since a dependent may already be erased when its project
// membership changes.
void LineDependentLeavesProject(const ZcDbObjectId& id, int erased) {
  KxDbStyleEntity* object = nullptr;
  if (id.isNull() || zcdbOpenObject(object, id, ZcDb::kForWrite, true) != Zcad::eOk) return;
  object->setErasedFromProject(erased, 0);
  object->close();
}

}  // namespace

// The same walk serves erasing and restoring, chosen by the flag. Each SwitchOff object lives to
// the end of its own block, so it covers one kind of dependent and is gone before the next kind is
// handled. Null ids and objects that do not open are skipped in LineEraseDependent.
void KxDbSampleLine::cascade(bool erasing, bool withMaterials) {
  {
    kxsc::SwitchOff quiet(kxsc::switches().section);
    for (int i = 0; i < m_sectionIds.length(); ++i) LineEraseDependent(this, m_sectionIds[i], erasing);
  }
  {
    kxsc::SwitchOff quiet(kxsc::switches().redSection);
    LineEraseDependent(this, m_redSectionId, erasing);
  }
  if (withMaterials)
    for (int i = 0; i < m_volumeSectionIds.length(); ++i) LineEraseDependent(this, m_volumeSectionIds[i], erasing);
  {
    kxsc::SwitchOff quiet(kxsc::switches().view);
    for (int i = 0; i < m_viewIds.length(); ++i) LineEraseDependent(this, m_viewIds[i], erasing);
  }
}

Zcad::ErrorStatus KxDbSampleLine::subErase(bool erasing) {
  // An erased line no longer opens: the container's station index notes it.
  moveStationWatch(objectId());
  // During undo only the station watch above is told; the base erase, the container's lists and
  // the dependents are not touched from here.
  if (isUndoing()) return Zcad::eOk;
  // The locked-layer refusal comes before the base erase, which drops the
  // line's style references: refused after it, the line that stays would be
  // missing from its styles' lists of users (a style it still uses could be
  // purged).
  if (isChildObjectsOnLockedLayer()) return static_cast<Zcad::ErrorStatus>(kxscStatusOnLockedLayer);
  // If the base class refuses, the method leaves before the container's lists and the dependents
  // are changed, so a line that stays is still filed.
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // An erase started by the container leaves its lists and the material
  // sections to it.
  const bool byContainer = idParenForErase() == m_sectionsId;
  if (!byContainer) {
    KxDbSections* container = nullptr;
    if (!m_sectionsId.isNull() && zcdbOpenObject(container, m_sectionsId, ZcDb::kForWrite) == Zcad::eOk) {
      // Erasing takes the line out of both the container's list and its groups. Restoring, when
      // erasing is false, appends it again and lets the container update all its groups, as the
      // line does not remember which group it was in.
      if (erasing) {
        container->lineRemove(objectId());
        container->groupRemoveSampleLine(objectId());
      } else {
        container->lineAppend(objectId());
        container->updateAllGroups(nullptr);
      }
      container->close();
    }
  }
  // Material sections follow only when the line is erased on its own: with the container as erase
  // parent byContainer is true and withMaterials false. The dependents come last, after every step
  // that can still refuse.
  cascade(erasing, !byContainer);
  return Zcad::eOk;
}

// The base class is always called with 0 for the children, because they are handled here, kind by
// kind. Unlike cascade, this walk includes the material sections each time withChildren is set.
void KxDbSampleLine::setErasedFromProject(int erased, int withChildren) {
  KxDbStyleEntity::setErasedFromProject(erased, 0);
  if (!withChildren) return;
  {
    kxsc::SwitchOff quiet(kxsc::switches().section);
    for (int i = 0; i < m_sectionIds.length(); ++i) LineDependentLeavesProject(m_sectionIds[i], erased);
  }
  {
    kxsc::SwitchOff quiet(kxsc::switches().redSection);
    LineDependentLeavesProject(m_redSectionId, erased);
  }
  for (int i = 0; i < m_volumeSectionIds.length(); ++i) LineDependentLeavesProject(m_volumeSectionIds[i], erased);
  {
    kxsc::SwitchOff quiet(kxsc::switches().view);
    for (int i = 0; i < m_viewIds.length(); ++i) LineDependentLeavesProject(m_viewIds[i], erased);
  }
}

// --- name template ---

namespace {

// Holds one of two sources for the name values. When line is set, the callback takes all values
// from it; otherwise alignment, station and number are used. The pointers are borrowed and not
// owned.
struct SampleLineNameSource {
  const KxDbSampleLine* line = nullptr;
  const KxDbAlignment* alignment = nullptr;
  double station = 0;
  int number = 0;
};

// The values are shared through one static object because the callback is a static function whose
// arguments carry no line or alignment. The source must be filled before the template is evaluated
// and cleared afterwards, and a second fill replaces the first.
SampleLineNameSource& NameSource() {
  static SampleLineNameSource source;
  return source;
}

// The three names are keys and must match, letter for letter, the ones registered in
// connectToSampleLineNameData. For an unknown name the value stays as the caller passed it.
void FillNameValue(const CString& name, COleVariant& value, const KxStValue* definition, const KxDbAlignment* alignment,
                   double station, int number) {
  if (name == CString(L"Название трассы")) {
    value = COleVariant(alignment->name());
  } else if (name == CString(L"Пикет линии сечения")) {
    value = COleVariant(kxdbStationToString(station, const_cast<KxDbAlignment*>(alignment), 0,
                                            const_cast<KxStValue*>(definition)));
  } else if (name == CString(L"Следующий счетчик")) {
    value = COleVariant(static_cast<long>(number));
  }
}

}  // namespace

void KxDbSampleLine::connectToSampleLineNameData(KxStFeatureData& data) {
  // The data is emptied first, so connecting the same object twice does not list the values twice.
  data.removeAll();
  data.setFeatureGetValueFunc(&KxDbSampleLine::layout_FeatureGetValueName);
  data.valueAppend(kxstDefaultValue(KxSt::kValueString, L"Название трассы", nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(KxSt::kValueStation, L"Пикет линии сечения", nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(KxSt::kValueInteger, L"Следующий счетчик", nullptr), 1, 0, 0);
}

int KxDbSampleLine::layout_FeatureGetValueName(const CString& name, COleVariant& value, const KxStValue* definition) {
  const SampleLineNameSource& source = NameSource();
  if (source.line != nullptr) {
    // In this branch the callback opens the alignment itself and closes it after the value is
    // filled. In the other branch the alignment belongs to whoever filled the source and is left
    // open.
    KxDbAlignment* alignment = source.line->alignment(ZcDb::kForRead);
    if (alignment == nullptr) return 0;
    FillNameValue(name, value, definition, alignment, source.line->station(), source.line->sampleLineNumber());
    alignment->close();
    return 1;
  }
  // With neither source set the callback reports 0. Once there is a source it returns 1, even for
  // a name that FillNameValue does not know.
  if (source.alignment == nullptr) return 0;
  FillNameValue(name, value, definition, source.alignment, source.station, source.number);
  return 1;
}

void KxDbSampleLine::fillSampleLineNameData(const KxDbSampleLine* line) { NameSource() = {line, nullptr, 0, 0}; }

// The alignment has to stay valid until clearSampleLineNameData is called, since only its pointer
// is kept. Setting line to null is what sends the callback to these values.
void KxDbSampleLine::fillSampleLineNameData(const KxDbAlignment* alignment, double station, int number) {
  NameSource() = {nullptr, alignment, station, number};
}

void KxDbSampleLine::clearSampleLineNameData() { NameSource() = {}; }

void KxDbSampleLine::updateDynamicName(const KxDbAlignment* owner) {
  if (!m_isDynamicName || m_nameContent.IsEmpty()) return;
  KxStFeatureData data;
  connectToSampleLineNameData(data);
  // The source is filled from the owner passed in together with this line's station and number, so
  // the callback does not have to open the alignment. The text is evaluated next, and the source
  // is cleared straight after it, so no pointer to the owner is left in the static object.
  fillSampleLineNameData(owner, m_station, m_number);
  const CString text = kxstContentToDisplay(m_nameContent, &data);
  clearSampleLineNameData();
  data.removeAll();
  // An unchanged name stops here, before the container is asked for a free one. The comparison
  // ignores case, so a text that differs from the present name only in case does not rename the
  // line either.
  if (text.CollateNoCase(name()) == 0) return;
  KxDbSections* container = nullptr;
  // Without a container that opens, the line keeps its present name, as the new one could not be
  // checked against the other lines.
  if (m_sectionsId.isNull() || zcdbOpenObject(container, m_sectionsId, ZcDb::kForRead) != Zcad::eOk) return;
  setName(container->lineNextName(text, objectId()));
  container->close();
}
