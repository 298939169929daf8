// The band record of a profile view: its fields, its place on the view and
// its inline filing.
#include "KxRsProfileViewBand.h"

#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandSet.h"
#include "KxDbProfileViewBandStyle.h"
#include "ProfileBandContent.h"

#include "KxDbAlignment.h"
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>

#include <memory>

namespace {

// Tests whether an id is still usable: the object is opened for read as a T, closed at once, and
// the same id handed back. An erased object, or one of another class, does not open as a T, and
// the caller gets a null id instead.
template <class T>
ZcDbObjectId pfBandIdIfOpens(const ZcDbObjectId& id) {
  if (id.isNull()) return id;
  T* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk || obj == nullptr) return ZcDbObjectId::kNull;
  obj->close();
  return id;
}

}  // namespace

KxRsProfileViewBand::KxRsProfileViewBand(BandType type) : m_type(type) {}

// The copy starts with a null owner and takes its fields through operator=. Until
// setOwnerDbObject() is called, ownerProfileView() gives null and the copy draws nothing.
KxRsProfileViewBand::KxRsProfileViewBand(const KxRsProfileViewBand& other) : KxRsObject(nullptr), m_type(other.m_type) {
  *this = other;
}

// Copies the band's own data but neither the owner nor m_prev, since both describe where a band
// sits and not what it holds. A field added to the class must be added here too, as the copy
// constructor also relies on this list.
KxRsProfileViewBand& KxRsProfileViewBand::operator=(const KxRsProfileViewBand& other) {
  if (this == &other) return *this;
  m_location = other.m_location;
  m_type = other.m_type;
  m_visibility = other.m_visibility;
  m_description = other.m_description;
  m_style = other.m_style;
  m_alignment = other.m_alignment;
  m_profile1 = other.m_profile1;
  m_useAliasProfile1 = other.m_useAliasProfile1;
  m_aliasProfile1 = other.m_aliasProfile1;
  m_profile2 = other.m_profile2;
  m_useAliasProfile2 = other.m_useAliasProfile2;
  m_aliasProfile2 = other.m_aliasProfile2;
  m_useStartStation = other.m_useStartStation;
  m_startStation = other.m_startStation;
  m_useEndStation = other.m_useEndStation;
  m_endStation = other.m_endStation;
  m_gap = other.m_gap;
  m_weeding = other.m_weeding;
  m_stationDataNames = other.m_stationDataNames;
  m_styleSelector = other.m_styleSelector;
  // The selector must answer to this band's owner, whatever the assignment above did with the
  // owner of the source.
  m_styleSelector.setOwnerDbObject(ownerDbObject());
  m_errorMarkers = other.m_errorMarkers;
  m_errorStrings = other.m_errorStrings;
  return *this;
}

KxRsProfileViewBand::~KxRsProfileViewBand() = default;

// The selector keeps an owner of its own, so both are changed together; setting one alone would
// leave them pointing at different objects.
void KxRsProfileViewBand::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  m_styleSelector.setOwnerDbObject(owner);
}

KxRsProfileViewBand::BandType KxRsProfileViewBand::type() const { assertReadEnabled(); return m_type; }
KxRsProfileViewBand::BandLocation KxRsProfileViewBand::location() const { assertReadEnabled(); return m_location; }
int KxRsProfileViewBand::visibility() const { assertReadEnabled(); return m_visibility; }
void KxRsProfileViewBand::setVisibility(int visible) { assertWriteEnabled(); m_visibility = visible; }
ZcDbObjectId KxRsProfileViewBand::style() const { assertReadEnabled(); return m_style; }
void KxRsProfileViewBand::setStyle(const ZcDbObjectId& id) { assertWriteEnabled(); m_style = id; }
CString KxRsProfileViewBand::description() const { assertReadEnabled(); return m_description; }
void KxRsProfileViewBand::setDescription(const CString& text) { assertWriteEnabled(); m_description = text; }
double KxRsProfileViewBand::gap() const { assertReadEnabled(); return m_gap; }
void KxRsProfileViewBand::setGap(double gap) { assertWriteEnabled(); m_gap = gap; }
// Gives null when the stored id no longer opens as an alignment, while m_alignment itself stays
// unchanged. Filing writes the field directly, so a reference that cannot be opened now is still
// kept in the record.
ZcDbObjectId KxRsProfileViewBand::alignment() const {
  assertReadEnabled();
  return pfBandIdIfOpens<KxDbAlignment>(m_alignment);
}
ZcDbObjectId KxRsProfileViewBand::profile1() const {
  assertReadEnabled();
  return pfBandIdIfOpens<KxDbProfile>(m_profile1);
}
ZcDbObjectId KxRsProfileViewBand::profile2() const {
  assertReadEnabled();
  return pfBandIdIfOpens<KxDbProfile>(m_profile2);
}
// The id is stored unchecked; the test that it opens is made on each read, in alignment(),
// profile1() and profile2().
void KxRsProfileViewBand::setAlignment(const ZcDbObjectId& id) { assertWriteEnabled(); m_alignment = id; }
void KxRsProfileViewBand::setProfile1(const ZcDbObjectId& id) { assertWriteEnabled(); m_profile1 = id; }
void KxRsProfileViewBand::setProfile2(const ZcDbObjectId& id) { assertWriteEnabled(); m_profile2 = id; }
int KxRsProfileViewBand::useAliasProfile1() const { assertReadEnabled(); return m_useAliasProfile1; }
void KxRsProfileViewBand::setUseAliasProfile1(int use) { assertWriteEnabled(); m_useAliasProfile1 = use; }
CString KxRsProfileViewBand::aliasProfile1() const { assertReadEnabled(); return m_aliasProfile1; }
void KxRsProfileViewBand::setAliasProfile1(const CString& name) { assertWriteEnabled(); m_aliasProfile1 = name; }
int KxRsProfileViewBand::useAliasProfile2() const { assertReadEnabled(); return m_useAliasProfile2; }
void KxRsProfileViewBand::setUseAliasProfile2(int use) { assertWriteEnabled(); m_useAliasProfile2 = use; }
CString KxRsProfileViewBand::aliasProfile2() const { assertReadEnabled(); return m_aliasProfile2; }
void KxRsProfileViewBand::setAliasProfile2(const CString& name) { assertWriteEnabled(); m_aliasProfile2 = name; }

// The profile to draw from. With the alias switched off this is profile1(); with it switched on,
// the alias name is looked up in the band set of the owner and m_profile1 is ignored. Null means
// no profile, for instance when the owner is neither a band set nor a profile view.
ZcDbObjectId KxRsProfileViewBand::profile1Work() const {
  assertReadEnabled();
  if (m_useAliasProfile1 == 0) return profile1();
  const KxDbProfileViewBandSet* set = ownerBandSet();
  return set != nullptr ? set->aliasProfileAt(m_aliasProfile1) : ZcDbObjectId::kNull;
}

ZcDbObjectId KxRsProfileViewBand::profile2Work() const {
  assertReadEnabled();
  if (m_useAliasProfile2 == 0) return profile2();
  const KxDbProfileViewBandSet* set = ownerBandSet();
  return set != nullptr ? set->aliasProfileAt(m_aliasProfile2) : ZcDbObjectId::kNull;
}

int KxRsProfileViewBand::useStartStation() const { assertReadEnabled(); return m_useStartStation; }
void KxRsProfileViewBand::setUseStartStation(int use) { assertWriteEnabled(); m_useStartStation = use; }
double KxRsProfileViewBand::startStation() const { assertReadEnabled(); return m_startStation; }
void KxRsProfileViewBand::setStartStation(double station) { assertWriteEnabled(); m_startStation = station; }
int KxRsProfileViewBand::useEndStation() const { assertReadEnabled(); return m_useEndStation; }
void KxRsProfileViewBand::setUseEndStation(int use) { assertWriteEnabled(); m_useEndStation = use; }
double KxRsProfileViewBand::endStation() const { assertReadEnabled(); return m_endStation; }
void KxRsProfileViewBand::setEndStation(double station) { assertWriteEnabled(); m_endStation = station; }
double KxRsProfileViewBand::weeding() const { assertReadEnabled(); return m_weeding; }
void KxRsProfileViewBand::setWeeding(double weeding) { assertWriteEnabled(); m_weeding = weeding; }

// Answers for a list of exactly one name. With none, or with two such as "A" and "B", the result
// is an empty string, not the first name.
CString KxRsProfileViewBand::stationDataName() const {
  assertReadEnabled();
  return m_stationDataNames.length() == 1 ? m_stationDataNames[0] : CString();
}

// Replaces the whole list, so it ends with one name, or with none when the name is empty. Clearing
// first is what keeps stationDataName() working after repeated calls.
void KxRsProfileViewBand::setStationDataName(const CString& name) {
  assertWriteEnabled();
  m_stationDataNames.setLogicalLength(0);
  if (!name.IsEmpty()) m_stationDataNames.append(name);
}

// Text for display: a fixed "no value" text for an empty list, the single name for a station-data
// band, and otherwise the names joined, so "A" and "B" give "A; B".
CString KxRsProfileViewBand::stationDataNameString() const {
  assertReadEnabled();
  if (m_stationDataNames.length() == 0) return CString(L"<НЕТ ЗНАЧЕНИЯ>");
  if (m_type == kStationData) return stationDataName();
  CString text;
  for (int i = 0; i < m_stationDataNames.length(); ++i) {
    if (i > 0) text += L"; ";
    text += m_stationDataNames[i];
  }
  return text;
}

// An unlisted type gives an empty string. That can occur because dwgInFields() casts the stored
// byte to BandType without a range check.
CString KxRsProfileViewBand::typeString() const {
  switch (m_type) {
    case kProfileData: return CString(L"Данные профиля");
    case kVerticalGeometry: return CString(L"Вертикальная геометрия");
    case kHorizontalGeometry: return CString(L"Горизонтальная геометрия");
    case kStationData: return CString(L"Пикетажные данные");
    case kViolationControl: return CString(L"Контроль нарушений");
    default: return CString();
  }
}

// The height belongs to the style, not to the band. A style that is null or does not open counts
// as height 0, so acadBound() still yields a box and the bands stacked after this one keep a
// position.
double KxRsProfileViewBand::height() const {
  KxDbProfileViewBandStyle* style = nullptr;
  if (m_style.isNull() || zcdbOpenObject(style, m_style, ZcDb::kForRead) != Zcad::eOk || style == nullptr) return 0.0;
  const double h = style->height();
  style->close();
  return h;
}

// The owner may be the band set itself or a profile view, which then supplies its own set. The
// class is compared exactly, so an object of a derived class gives null. The result belongs to the
// owner and must not be closed or deleted by the caller.
KxDbProfileViewBandSet* KxRsProfileViewBand::ownerBandSet() const {
  ZcDbObject* owner = ownerDbObject();
  if (owner == nullptr) return nullptr;
  if (owner->isA() == KxDbProfileViewBandSet::desc()) return static_cast<KxDbProfileViewBandSet*>(owner);
  if (owner->isA() == KxDbProfileView::desc()) return &static_cast<KxDbProfileView*>(owner)->bandSet();
  return nullptr;
}

KxDbProfileView* KxRsProfileViewBand::ownerProfileView() const {
  ZcDbObject* owner = ownerDbObject();
  if (owner != nullptr && owner->isA() == KxDbProfileView::desc()) return static_cast<KxDbProfileView*>(owner);
  return nullptr;
}

// Works out the box by recursion along m_prev, back to the first band of the list, which is placed
// from the view. The chain must therefore end in a band whose m_prev is null. Nothing is cached,
// so a changed gap or style height moves all later bands at the next call. Any location other than
// kTop is stacked downwards.
ZcGeBoundBlock2d KxRsProfileViewBand::acadBound() const {
  KxDbProfileView* view = ownerProfileView();
  if (view == nullptr) return ZcGeBoundBlock2d();
  const double h = height();
  const bool bottomList = m_location != kTop;
  if (m_prev != nullptr) {
    const ZcGeBoundBlock2d prev = m_prev->acadBound();
    const double prevH = m_prev->height();
    ZcGePoint2d lo = prev.getMinPoint();
    ZcGePoint2d hi = prev.getMaxPoint();
    if (bottomList) {
      // Example: the previous box spans y 88 to 98 (height 10), this band has height 5 and gap 1.
      // The low edge becomes 88 - 6 = 82 and the high edge 98 - 11 = 87, leaving the gap of 1
      // below 88.
      lo.y -= h + m_gap;
      hi.y -= prevH + m_gap;
    } else {
      // Mirror case: a previous box from 202 to 212, height 5 and gap 1 give 202 + 11 = 213 and
      // 212 + 6 = 218.
      lo.y += prevH + m_gap;
      hi.y += h + m_gap;
    }
    return ZcGeBoundBlock2d(lo, hi);
  }
  // On a reversed graph the end station lies on the left, so the two ends trade places.
  const double left = view->isGraphReversed() ? view->endStation() : view->startStation();
  const double right = view->isGraphReversed() ? view->startStation() : view->endStation();
  // The first lower band hangs from the line of the start elevation, the first upper band stands
  // on that of the end elevation.
  const double elevation = bottomList ? view->startElevation() : view->endElevation();
  const ZcGePoint3d a3 = view->transToAcad(left, elevation, 0);
  const ZcGePoint3d b3 = view->transToAcad(right, elevation, 0);
  ZcGePoint2d a(a3.x, a3.y);
  ZcGePoint2d b(b3.x, b3.y);
  if (bottomList) {
    // With that line at y 100, height 10 and gap 2, the box runs from 88 to 98.
    a.y -= h + m_gap;
    b.y -= m_gap;
  } else {
    a.y += m_gap;
    b.y += h + m_gap;
  }
  // The corners are sorted because the block is built from a minimum and a maximum point, and the
  // converted stations need not come out in rising x.
  return ZcGeBoundBlock2d(ZcGePoint2d(std::min(a.x, b.x), std::min(a.y, b.y)),
                          ZcGePoint2d(std::max(a.x, b.x), std::max(a.y, b.y)));
}

double KxRsProfileViewBand::bottom() const { return acadBound().getMinPoint().y; }

// Draws the border first and then the content, both with the same open style and the same box. The
// marker counter and the two point arrays are passed to the border alone.
void KxRsProfileViewBand::worldDraw(ZcGiWorldDraw* draw, int& markerCounter, ZcArray<ZcGePoint2d>& starts,
                                    ZcArray<ZcGePoint2d>& ends) {
  KxDbProfileView* view = ownerProfileView();
  if (view == nullptr || draw == nullptr) return;
  const ZcGeBoundBlock2d box = acadBound();
  KxDbProfileViewBandStyle* style = nullptr;
  // A band read from a drawing whose style pointer is null or names an
  // erased object would otherwise stop the host, losing the session's
  // unsaved work for one damaged reference: such a band draws nothing.
  if (m_style.isNull() || zcdbOpenObject(style, m_style, ZcDb::kForRead) != Zcad::eOk || style == nullptr) return;
  // Closed however the drawing ends.
  const std::unique_ptr<KxDbProfileViewBandStyle, void (*)(KxDbProfileViewBandStyle*)> held(
      style, [](KxDbProfileViewBandStyle* s) { s->close(); });
  style->drawBandBorder(draw, view, this, box.getMinPoint(), box.getMaxPoint(), markerCounter, starts, ends);
  // A hidden band keeps its border and title only.
  if (m_visibility != 0) kxpfDrawBandContent(draw, this, style, box);
}

// The order of these writes is the file format: dwgInFields() reads the same sequence, so any
// change needs a new version number and a matching branch there. m_prev is not filed.
Zcad::ErrorStatus KxRsProfileViewBand::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_location);
  filer->writeUInt8(m_type);
  filer->writeBoolean(m_visibility);
  // The style is a hard pointer, which protects it from being purged while the band refers to it;
  // the alignment and profiles are soft pointers and get no such protection.
  filer->writeHardPointerId(m_style);
  filer->writeString(m_description);
  filer->writeDouble(m_gap);
  filer->writeSoftPointerId(m_alignment);
  filer->writeSoftPointerId(m_profile1);
  filer->writeBoolean(m_useAliasProfile1);
  filer->writeString(m_aliasProfile1);
  filer->writeSoftPointerId(m_profile2);
  filer->writeBoolean(m_useAliasProfile2);
  filer->writeString(m_aliasProfile2);
  filer->writeBoolean(m_useStartStation);
  filer->writeDouble(m_startStation);
  filer->writeBoolean(m_useEndStation);
  filer->writeDouble(m_endStation);
  filer->writeDouble(m_weeding);
  filer->writeInt32(m_stationDataNames.length());
  for (int i = 0; i < m_stationDataNames.length(); ++i) filer->writeString(m_stationDataNames[i]);
  m_styleSelector.dwgOutFields(filer);
  return filer->filerStatus();
}

// Reads what dwgOutFields() writes, skipping fields that a lower version lacks: the alignment came
// with 2, the style selector with 3, the station limits with 4 and the counted name list with 5.
// Skipped fields keep the values they had.
Zcad::ErrorStatus KxRsProfileViewBand::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t v = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, v); es != Zcad::eOk) return es;
  // The fields are read in place: a record that breaks off keeps what was
  // read before the break, and the filer's status reports it.
  m_stationDataNames.setLogicalLength(0);
  // Reads through a local, so a failed read leaves the field as it was, and any nonzero value
  // becomes 1.
  auto flag = [filer](int& field) {
    int b = 0;
    if (filer->readBoolean(&b) == Zcad::eOk) field = b != 0 ? 1 : 0;
  };
  auto soft = [filer](ZcDbObjectId& field) {
    ZcDbSoftPointerId id;
    if (filer->readSoftPointerId(&id) == Zcad::eOk) field = id;
  };
  std::uint8_t location = 0, type = 0;
  if (filer->readUInt8(&location) == Zcad::eOk) m_location = static_cast<BandLocation>(location);
  if (filer->readUInt8(&type) == Zcad::eOk) m_type = static_cast<BandType>(type);
  flag(m_visibility);
  {
    ZcDbHardPointerId id;
    if (filer->readHardPointerId(&id) == Zcad::eOk) m_style = id;
  }
  filer->readString(m_description);
  filer->readDouble(&m_gap);
  if (v >= 2) soft(m_alignment);
  soft(m_profile1);
  flag(m_useAliasProfile1);
  filer->readString(m_aliasProfile1);
  soft(m_profile2);
  flag(m_useAliasProfile2);
  filer->readString(m_aliasProfile2);
  if (v >= 4) {
    flag(m_useStartStation);
    filer->readDouble(&m_startStation);
    flag(m_useEndStation);
    filer->readDouble(&m_endStation);
  }
  filer->readDouble(&m_weeding);
  // From version 5 a count precedes the names; below it there is one name without a count, which
  // becomes a list of one. A count of zero or less reads no names.
  if (v >= 5) {
    std::int32_t n = 0;
    if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
    // The count is not checked against the bytes left: the loop stops at the
    // first name that cannot be read, keeping the names read before it.
    for (std::int32_t i = 0; i < n; ++i) {
      CString name;
      if (filer->readString(name) != Zcad::eOk) return filer->filerStatus();
      m_stationDataNames.append(name);
    }
  } else {
    CString name;
    if (filer->readString(name) != Zcad::eOk) return filer->filerStatus();
    m_stationDataNames.append(name);
  }
  if (v >= 3) m_styleSelector.dwgInFields(filer);
  return filer->filerStatus();
}
