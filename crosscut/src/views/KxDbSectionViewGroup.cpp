// The section view group: membership, ordered id lists for its callers,
// layout through its group plot style, the back-links of its views and its
// sample group, erasing its views with it, and its record.
#include "KxDbSectionViewGroup.h"

#include "KxDbGroupPlotStyle.h"
#include "KxDbSectionView.h"
#include "KxScExchangeOrder.h"
#include "KxScHooks.h"
#include "KxScTypes.h"
#include "KxScViewLineAccess.h"

#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>

// Keeps the ordered id list of the section views in one group, with links to a sample group and a
// group plot style. Callers fill the list through viewAppend and the viewRemove methods, and the
// queries walk it by opening each view for read and skipping those that do not open. Sample lines
// and the sample group are reached through the function pointers of kxsc::viewLineAccess, which
// are tested for null before use. The views hold a link back to the group, which fixReferences
// renews. Erasing the group passes the same erase flag on to its views.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionViewGroup, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBSECTIONVIEWGROUP",
                        kxsc::classAppText(L"KxAppearance", L"Группа окон сечения"))

namespace {

// The group plot style lays the views out.
void SvgrLayoutByStyle(const KxDbGroupPlotStyle* style, const ZcDbObjectIdArray& views, const ZcGePoint2d& base,
                       KxDbAlignment* alignment) {
  style->plotViews(views, base, alignment);
}

// Exchange ordering: position j is compared with every later position k
// and the two swap when key j is greater than key k; an item that does not
// open keeps its place and the others are ordered among the remaining
// places. Each key is read once, its object closed straight after.
template <class Key>
void SvgrOrder(ZcDbObjectIdArray& ids, Key key) {
  using Value = decltype(key(ids[0]).second);
  // The places and keys arrays run in parallel: keys[i] belongs to the id at ids[places[i]]. With
  // ids A, B, C, D, where B does not open and the others have keys 3, 1 and 2, places is {0, 2, 3}
  // and keys is {3, 1, 2}.
  std::vector<int> places;
  std::vector<Value> keys;
  for (int i = 0; i < ids.length(); ++i) {
    auto k = key(ids[i]);
    if (!k.first) continue;
    places.push_back(i);
    keys.push_back(std::move(k.second));
  }
  // Equal keys can change their relative order under this exchange rule: 2a, 2b, 1 becomes 1, 2b,
  // 2a. A stable sort put here would give callers a different list.
  const std::vector<std::size_t> order =
      kxsc::exchangeOrder(keys, [](const Value& a, const Value& b) { return a > b; });
  // The ids are gathered in a second array first, since writing straight into ids would overwrite
  // entries still to be read. For A, B, C, D above the order is {1, 2, 0}, moved becomes C, D, A,
  // and the list ends as C, B, D, A.
  std::vector<ZcDbObjectId> moved(places.size());
  for (std::size_t i = 0; i < places.size(); ++i) moved[i] = ids[places[order[i]]];
  for (std::size_t i = 0; i < places.size(); ++i) ids[places[i]] = moved[i];
}

struct SvgrName {
  CString text;
  // Names compare as text without regard to case, so "Section 10" comes before "Section 2", and
  // "a1" and "A1" count as equal.
  bool operator>(const SvgrName& other) const { return text.CompareNoCase(other.text) > 0; }
};

}  // namespace

KxDbSectionViewGroup::KxDbSectionViewGroup(ZcDbObject*) { KxDbStyleEntity::setName(L"Группа окон сечений"); }

// Delegates to the default constructor, so the members are in a valid state before the assignment
// copies over them.
KxDbSectionViewGroup::KxDbSectionViewGroup(const KxDbSectionViewGroup& other) : KxDbSectionViewGroup() {
  *this = other;
}

KxDbSectionViewGroup& KxDbSectionViewGroup::operator=(const KxDbSectionViewGroup& other) {
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  m_sampleGroupId = other.m_sampleGroupId;
  m_plotStyleId = other.m_plotStyleId;
  // Only the ids are copied. Both groups then list the same views, and the views' own links stay
  // as they were until fixReferences is called on a group that should own them.
  m_views = other.m_views;
  return *this;
}

KxDbSectionViewGroup::~KxDbSectionViewGroup() = default;

int KxDbSectionViewGroup::viewCount() const {
  assertReadEnabled();
  return m_views.length();
}
bool KxDbSectionViewGroup::viewContains(const ZcDbObjectId& id) const {
  assertReadEnabled();
  return !id.isNull() && m_views.contains(id);
}
ZcDbObjectId KxDbSectionViewGroup::viewAt(int index) const {
  assertReadEnabled();
  // An index outside the list gives the null id rather than reading past
  // the array.
  return index >= 0 && index < m_views.length() ? m_views[index] : ZcDbObjectId::kNull;
}
void KxDbSectionViewGroup::viewAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  // An id already in the list is not added again, so the layout and the erase loop do not meet the
  // view twice. KxDbSectionView::updateReferences relies on this list when it enters a view in its
  // group.
  if (!viewContains(id)) m_views.append(id);
}
void KxDbSectionViewGroup::viewRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_views.length()) m_views.removeAt(index);
}
void KxDbSectionViewGroup::viewRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  int index = -1;
  // An id that is not listed changes nothing. A view being erased on its own calls this to leave
  // its group.
  if (m_views.find(id, index)) m_views.removeAt(index);
}
void KxDbSectionViewGroup::viewRemoveAll() {
  assertWriteEnabled();
  // Empties the list only; the views are neither erased nor told that they have left the group.
  m_views.setLogicalLength(0);
}
ZcDbObjectId KxDbSectionViewGroup::sampleGroupId() const {
  assertReadEnabled();
  return m_sampleGroupId;
}
void KxDbSectionViewGroup::setSampleGroupId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sampleGroupId = id;
}
ZcDbObjectId KxDbSectionViewGroup::groupPlotStyle() const {
  assertReadEnabled();
  return m_plotStyleId;
}
void KxDbSectionViewGroup::setGroupPlotStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_plotStyleId = id;
}

void KxDbSectionViewGroup::plotViews(const ZcGePoint2d& base, KxDbAlignment* alignment) const {
  assertReadEnabled();
  KxDbGroupPlotStyle* style = nullptr;
  // Without a plot style that opens for read there is no layout rule, so the views stay where they
  // are.
  if (m_plotStyleId.isNull() || zcdbOpenObject(style, m_plotStyleId, ZcDb::kForRead) != Zcad::eOk || style == nullptr)
    return;
  SvgrLayoutByStyle(style, m_views, base, alignment);
  // The style stays open for read during the whole layout and has to be closed here, or later
  // attempts to open it for write would fail.
  style->close();
}

void KxDbSectionViewGroup::viewGetObjectIdArray(ZcDbObjectIdArray& ids, int ordered) const {
  assertReadEnabled();
  // The caller's array is replaced, not extended. Views that do not open are kept in it, unlike in
  // lineGetObjectIdArray.
  ids = m_views;
  if (ordered == 0) return;
  SvgrOrder(ids, [](const ZcDbObjectId& id) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, id, ZcDb::kForRead) != Zcad::eOk || view == nullptr)
      return std::make_pair(false, SvgrName{});
    SvgrName name{view->name()};
    view->close();
    return std::make_pair(true, name);
  });
}

void KxDbSectionViewGroup::lineGetObjectIdArray(ZcDbObjectIdArray& ids, int ordered) const {
  assertReadEnabled();
  ids.setLogicalLength(0);
  for (int i = 0; i < m_views.length(); ++i) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, m_views[i], ZcDb::kForRead) != Zcad::eOk || view == nullptr) continue;
    // A view that does not open adds nothing, so the result may be shorter than the view list, and
    // an index in it need not match viewAt.
    ids.append(view->sampleLineId());
    view->close();
  }
  if (ordered == 0 || ids.length() < 2) return;
  SvgrOrder(ids, [](const ZcDbObjectId& id) {
    const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
    double station = 0.0;
    // If the station function is absent or finds no station, the line keeps its place. With no
    // function at all, the list stays in view order.
    const bool found = access.lineStation != nullptr && access.lineStation(id, station) != 0;
    return std::make_pair(found, station);
  });
}

namespace {

// Finds the smallest or the largest station among the sample lines of the views. With stations
// 120, 80 and 200 the start is 80 and the end is 200.
double SvgrStation(const ZcDbObjectIdArray& views, bool largest) {
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  // kNoValue also marks that no station has been found yet, so the first one found is taken
  // whatever its size. It is what callers get for an empty group or one without readable stations.
  double result = KxSt::kNoValue;
  for (int i = 0; i < views.length(); ++i) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, views[i], ZcDb::kForRead) != Zcad::eOk || view == nullptr) continue;
    const ZcDbObjectId line = view->sampleLineId();
    // The view is closed before the outside function is called, so it is not held open while the
    // line is looked up.
    view->close();
    double station = 0.0;
    if (access.lineStation == nullptr || access.lineStation(line, station) == 0) continue;
    if (result == KxSt::kNoValue || (largest ? station > result : station < result)) result = station;
  }
  return result;
}

}  // namespace

double KxDbSectionViewGroup::startViewStation() const {
  assertReadEnabled();
  return SvgrStation(m_views, false);
}
double KxDbSectionViewGroup::endViewStation() const {
  assertReadEnabled();
  return SvgrStation(m_views, true);
}

int KxDbSectionViewGroup::isChildObjectsOnLockedLayer() const {
  assertReadEnabled();
  for (int i = 0; i < m_views.length(); ++i)
    if (kxdbIsEntityLayerLocked(m_views[i])) return 1;
  return 0;
}

bool KxDbSectionViewGroup::updateReferences(KxDbSampleGroup* sampleGroup) {
  assertWriteEnabled();
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  // The last argument, 1, enters this group in the sample group; subErase passes 0 to take it out.
  return access.sampleGroupLink != nullptr && access.sampleGroupLink(sampleGroup, m_sampleGroupId, objectId(), 1) != 0;
}

bool KxDbSectionViewGroup::fixReferences() const {
  assertReadEnabled();
  bool changed = false;
  for (int i = 0; i < m_views.length(); ++i) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, m_views[i], ZcDb::kForRead) != Zcad::eOk || view == nullptr) continue;
    // The view is opened for read and upgraded only when its link differs, so views that already
    // point here are not marked as modified.
    if (view->sectionViewGroupId() != objectId() && view->upgradeOpen() == Zcad::eOk) {
      view->setSectionViewGroupId(objectId());
      changed = true;
    }
    view->close();
  }
  return changed;
}

Zcad::ErrorStatus KxDbSectionViewGroup::subErase(bool erasing) {
  // During undo the host restores each object by itself, so the links and the views must not be
  // handled a second time.
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // One view on a locked layer refuses the whole operation, before the sample group link or any
  // view is touched.
  if (isChildObjectsOnLockedLayer()) return Zcad::eOnLockedLayer;
  if (!m_sampleGroupId.isNull() && idParenForErase() != m_sampleGroupId) {
    // Erasing and unerasing alike take the group out of its sample group.
    const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
    if (access.sampleGroupLink != nullptr) access.sampleGroupLink(nullptr, m_sampleGroupId, objectId(), 0);
  }
  kxsc::SwitchOff quiet(kxsc::switches().view);
  for (int i = 0; i < m_views.length(); ++i) {
    KxDbStyleEntity* view = nullptr;
    // The last argument also opens erased objects; without it an unerase could not reach the views
    // that were erased with the group.
    if (zcdbOpenObject(view, m_views[i], ZcDb::kForWrite, true) != Zcad::eOk || view == nullptr) continue;
    // Naming the group as the parent makes the view's subErase skip viewRemove on it, so m_views
    // does not shrink while this loop walks it.
    view->setParentForErase(this);
    view->erase(erasing);
    // The mark is cleared so that a later erase of the view alone does take it out of the group.
    view->resetParentForErase();
    view->close();
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSectionViewGroup::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The order from here on is the format that readRecord expects: version, sample group, plot
  // style, count, then the view ids.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(m_sampleGroupId);
  filer->writeHardPointerId(m_plotStyleId);
  filer->writeInt32(m_views.length());
  for (int i = 0; i < m_views.length(); ++i) filer->writeHardPointerId(m_views[i]);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSectionViewGroup::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return readRecord(filer);
}

// Fields take what is read, in order: a record cut short leaves the group as
// far as it was read.
Zcad::ErrorStatus KxDbSectionViewGroup::readRecord(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A version 0 record holds no fields of this class, so the members keep their present values.
  if (version == 0) return filer->filerStatus();
  ZcDbHardPointerId sampleGroup, style;
  if (filer->readHardPointerId(&sampleGroup) == Zcad::eOk) m_sampleGroupId = sampleGroup;
  if (filer->readHardPointerId(&style) == Zcad::eOk) m_plotStyleId = style;
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  // A count that is negative or larger than the record can hold would size
  // the array from damaged data (an allocation that can exhaust memory).
  if (n < 0 || !kxst::countFits(filer, n, 1)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  m_views.setLogicalLength(n);
  for (std::int32_t i = 0; i < n; ++i) {
    ZcDbHardPointerId id;
    // If a read fails, the freshly built null id is stored, so no slot of the resized array is
    // left unset.
    filer->readHardPointerId(&id);
    m_views[i] = id;
  }
  return filer->filerStatus();
}
