// The bands of section views and their band set: lists, stacking, filing.
#include "KxDbSectionViewBandSet.h"

#include "KxDbSectionView.h"
#include "KxDbSectionViewBandStyle.h"
#include "KxDbSectionViewBandStyleSection.h"
#include "KxDbSectionViewBandStyleSegment.h"
#include "KxScHooks.h"
#include "KxScTypes.h"
#include "KxScViewFrame.h"
#include "KxScViewLineAccess.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <ge/BoundBlock2d.h>

#include <memory>

// Keeps two ordered lists of bands for a section view, one stacked upward from its maximum
// elevation and one downward from its datum, and draws, copies and files them. The lists own their
// bands, and single inserts and removals pass through two helpers that keep the neighbour links in
// step with the array order. A band stores no position: its box is worked out by following the
// previous links back to the first band of its stack. A set with an owner sends its access checks
// there; without one it is the database object itself, and its bands have no frame and do not
// draw.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionViewBandSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBSECTIONVIEWBANDSET",
                        kxsc::classAppText(L"KxCrossCutModel", L"Набор полосок окна сечения"))

// --- band ---

KxRsSectionViewBand::KxRsSectionViewBand(BandType type) : m_type(type) {}

KxRsSectionViewBand::KxRsSectionViewBand(const KxRsSectionViewBand& other)
    : KxRsObject(other), m_type(other.m_type) {
  *this = other;
  m_selector.setOwnerDbObject(ownerDbObject());
}

// The type is copied too, so assignment can turn a segment band into a data band. The owner is not
// assigned here: the selector is pointed back at this band's own owner after its contents are
// copied. The neighbour links come across as they stand, and no neighbour points back at the copy
// until listInsert rewrites them.
KxRsSectionViewBand& KxRsSectionViewBand::operator=(const KxRsSectionViewBand& other) {
  if (this == &other) return *this;
  m_location = other.m_location;
  m_type = other.m_type;
  m_visibility = other.m_visibility;
  m_style = other.m_style;
  m_description = other.m_description;
  m_gap = other.m_gap;
  m_code1 = other.m_code1;
  m_code2 = other.m_code2;
  m_weeding = other.m_weeding;
  m_selector = other.m_selector;
  m_selector.setOwnerDbObject(ownerDbObject());
  m_prev = other.m_prev;
  m_next = other.m_next;
  return *this;
}

KxRsSectionViewBand::~KxRsSectionViewBand() = default;

// The selector holds an owner of its own, so both must change together whenever the band moves
// between sets or views.
void KxRsSectionViewBand::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  m_selector.setOwnerDbObject(owner);
}

KxRsSectionViewBand::BandType KxRsSectionViewBand::type() const { assertReadEnabled(); return m_type; }
KxRsSectionViewBand::BandLocation KxRsSectionViewBand::location() const { assertReadEnabled(); return m_location; }
int KxRsSectionViewBand::visibility() const { assertReadEnabled(); return m_visibility; }
void KxRsSectionViewBand::setVisibility(int visible) { assertWriteEnabled(); m_visibility = visible; }
ZcDbObjectId KxRsSectionViewBand::style() const { assertReadEnabled(); return m_style; }
void KxRsSectionViewBand::setStyle(const ZcDbObjectId& id) { assertWriteEnabled(); m_style = id; }
CString KxRsSectionViewBand::description() const { assertReadEnabled(); return m_description; }
void KxRsSectionViewBand::setDescription(const CString& text) { assertWriteEnabled(); m_description = text; }
double KxRsSectionViewBand::gap() const { assertReadEnabled(); return m_gap; }
void KxRsSectionViewBand::setGap(double gap) { assertWriteEnabled(); m_gap = gap; }
CString KxRsSectionViewBand::sectionCode1() const { assertReadEnabled(); return m_code1; }
void KxRsSectionViewBand::setSectionCode1(const CString& name) { assertWriteEnabled(); m_code1 = name; }
CString KxRsSectionViewBand::sectionCode2() const { assertReadEnabled(); return m_code2; }
void KxRsSectionViewBand::setSectionCode2(const CString& name) { assertWriteEnabled(); m_code2 = name; }
double KxRsSectionViewBand::weeding() const { assertReadEnabled(); return m_weeding; }
void KxRsSectionViewBand::setWeeding(double weeding) { assertWriteEnabled(); m_weeding = weeding; }

// An unknown type, such as one read from a record and cast without a range check, gives an empty
// string.
CString KxRsSectionViewBand::typeString() const {
  assertReadEnabled();
  switch (m_type) {
    case kSectionData: return CString(L"Данные сечения");
    case kSectionSegments: return CString(L"Сегменты сечения");
    default: return CString();
  }
}

// Height belongs to the style, not to the band, so editing a style restacks the bands that use it.
// A style that is null or does not open counts as zero height; the band's gap still takes up room
// in the stack.
double KxRsSectionViewBand::height() const {
  KxDbSectionViewBandStyle* style = nullptr;
  if (m_style.isNull() || zcdbOpenObject(style, m_style, ZcDb::kForRead) != Zcad::eOk || style == nullptr) return 0.0;
  const double h = style->height();
  style->close();
  return h;
}

// Null when the owner is not a section view, as for a band in a set that stands alone, so callers
// must test the result.
KxDbSectionView* KxRsSectionViewBand::ownerSectionView() const { return KxDbSectionView::cast(ownerDbObject()); }

// The owner is either the set itself, when the set stands alone, or the view that holds the set as
// a member; both cases are tried before giving null.
KxDbSectionViewBandSet* KxRsSectionViewBand::ownerBandSet() const {
  ZcDbObject* owner = ownerDbObject();
  if (auto* set = KxDbSectionViewBandSet::cast(owner)) return set;
  if (auto* view = KxDbSectionView::cast(owner)) return &view->bandSet();
  return nullptr;
}

// Recurses through m_prev to the first band, opening the style of each band on the way for its
// height. The cost therefore grows with the band's place in the stack, and the links must form a
// chain without loops or the recursion would not end.
ZcGeBoundBlock2d KxRsSectionViewBand::acadBound() const {
  KxDbSectionView* view = ownerSectionView();
  // A band outside a view (a set in the style tree) has no frame to stack
  // on: an empty box instead of a call through a null view (a crash).
  if (view == nullptr) return ZcGeBoundBlock2d();
  const double h = height();
  // Any location other than kTop stacks downward, so an odd value read from a record still gets a
  // box.
  const bool below = m_location != kTop;
  ZcGePoint2d lo, hi;
  if (m_prev != nullptr) {
    const ZcGeBoundBlock2d prev = m_prev->acadBound();
    const double prevH = m_prev->height();
    lo = prev.getMinPoint();
    hi = prev.getMaxPoint();
    if (below) {
      // The two edges move by different heights because each starts from the same edge of the
      // previous band. With the previous band at 85 to 95 (height 10), a band of height 20 and gap
      // 5 gets a low edge of 85 - 25 = 60 and a high edge of 95 - 15 = 80: 20 tall, and 5 below
      // 85.
      lo.y -= h + m_gap;
      hi.y -= prevH + m_gap;
    } else {
      // Mirror of the case below: from a previous band at 205 to 215, height 20 and gap 5 give 205
      // + 15 = 220 and 215 + 25 = 240.
      lo.y += prevH + m_gap;
      hi.y += h + m_gap;
    }
  } else {
    // The first band hangs on the frame itself: the left and right offsets give its width, and the
    // datum or the maximum elevation gives the line it is measured from. Later bands inherit the x
    // range through the previous box.
    const double e = below ? view->datumElevation() : view->maximumElevation();
    const ZcGePoint3d a = view->transToAcad(view->leftOffset(), e, 0);
    const ZcGePoint3d b = view->transToAcad(view->rightOffset(), e, 0);
    // The gap lies between the frame and the band. With the datum drawn at y = 100, height 10 and
    // gap 5 give 85 to 95; with the top drawn at y = 200 they give 205 to 215.
    lo.set(a.x, below ? a.y - (h + m_gap) : a.y + m_gap);
    hi.set(b.x, below ? b.y - m_gap : b.y + h + m_gap);
  }
  return ZcGeBoundBlock2d(lo, hi);
}

double KxRsSectionViewBand::top() const { return acadBound().getMaxPoint().y; }
double KxRsSectionViewBand::bottom() const { return acadBound().getMinPoint().y; }

// Draws in two stages: the border through the common style class, then the contents through the
// class that matches the band type. The counter and the two point arrays are passed by reference
// to the border drawing, so a caller can carry them from one band to the next.
void KxRsSectionViewBand::worldDraw(ZcGiWorldDraw* draw, int& counter, ZcArray<ZcGePoint2d>& starts,
                                    ZcArray<ZcGePoint2d>& ends) {
  assertReadEnabled();
  // Bands of a set in the style tree never draw.
  ZcDbObject* owner = ownerDbObject();
  // An exact class test, so an object of a class derived from the section view does not draw bands
  // here either.
  if (owner == nullptr || owner->isA() != KxDbSectionView::desc()) return;
  KxDbSectionView* view = KxDbSectionView::cast(owner);
  const ZcGeBoundBlock2d box = acadBound();
  // A band whose style does not open draws nothing.
  KxDbSectionViewBandStyle* style = nullptr;
  if (m_style.isNull() || zcdbOpenObject(style, m_style, ZcDb::kForRead) != Zcad::eOk || style == nullptr) return;
  style->drawBandBorder(draw, view, this, box.getMinPoint(), box.getMaxPoint(), counter, starts, ends);
  // Closed before the same id is opened again below as a more specific style class.
  style->close();
  // Visibility governs the contents only; the border has already been drawn, and a hidden band
  // keeps its place in the stack.
  if (m_visibility == 0) return;
  // The cross sections the band labels, by their names in the view's line,
  // opened for read; null where the line or the section is missing.
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  // The lookup functions come from a table whose entries may be null, so both are tested before
  // the name is turned into an id and the id into an open section. A section returned here must go
  // back through close.
  const auto openNamed = [&access, view](const CString& name) -> KxDbCrossSection* {
    if (access.sectionAtName == nullptr || access.openSection == nullptr) return nullptr;
    return access.openSection(access.sectionAtName(view->sampleLineId(), name));
  };
  const auto close = [&access](KxDbCrossSection* section) {
    if (section != nullptr && access.closeSection != nullptr) access.closeSection(section);
  };
  if (m_type == kSectionSegments) {
    KxDbSectionViewBandStyleSegment* segment = nullptr;
    // A style of another class than the band type calls for does not open as this one, and the
    // band is left with its border alone.
    if (zcdbOpenObject(segment, m_style, ZcDb::kForRead) != Zcad::eOk || segment == nullptr) return;
    if (KxDbCrossSection* section = openNamed(m_code1); section != nullptr) {
      segment->drawBand(draw, bottom(), view, section, &m_selector);
      close(section);
    }
    segment->close();
  } else if (m_type == kSectionData) {
    KxDbSectionViewBandStyleSection* data = nullptr;
    if (zcdbOpenObject(data, m_style, ZcDb::kForRead) != Zcad::eOk || data == nullptr) return;
    KxDbCrossSection* first = openNamed(m_code1);
    KxDbCrossSection* second = openNamed(m_code2);
    // Unlike the segment case, the style is called even if one or both sections are null, so
    // drawBand has to cope with missing sections.
    data->drawBand(draw, bottom(), view, first, second, m_weeding, &m_selector);
    close(first);
    close(second);
    data->close();
  }
}

// The order here is the file format: dwgInFields reads the same fields in the same sequence. A new
// field needs a higher version number and a matching branch in the reader, as the selector has.
Zcad::ErrorStatus KxRsSectionViewBand::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_location);
  filer->writeUInt8(m_type);
  filer->writeBoolean(m_visibility);
  // A hard pointer keeps the style from being purged while a band refers to it.
  filer->writeHardPointerId(m_style);
  filer->writeString(m_description);
  filer->writeDouble(m_gap);
  filer->writeString(m_code1);
  filer->writeString(m_code2);
  filer->writeDouble(m_weeding);
  m_selector.dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSectionViewBand::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t v = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, v); es != Zcad::eOk) return es;
  // Another version leaves the band's fields as they were, since their layout is not known.
  if (v != 1 && v != 2) return filer->filerStatus();
  // Fields are read in place; a record cut short keeps what was read.
  std::uint8_t location = m_location, type = m_type;
  int visible = m_visibility;
  ZcDbHardPointerId style = m_style;
  // Enumerations and flags are read into locals first, so a failed read leaves the member
  // untouched. For a band read by the set, the location is then overwritten by that of the list it
  // is appended to.
  if (filer->readUInt8(&location) == Zcad::eOk) m_location = static_cast<BandLocation>(location);
  if (filer->readUInt8(&type) == Zcad::eOk) m_type = static_cast<BandType>(type);
  if (filer->readBoolean(&visible) == Zcad::eOk) m_visibility = visible;
  if (filer->readHardPointerId(&style) == Zcad::eOk) m_style = style;
  filer->readString(m_description);
  filer->readDouble(&m_gap);
  filer->readString(m_code1);
  filer->readString(m_code2);
  filer->readDouble(&m_weeding);
  // Covers the reads above whose results are not tested one by one; the selector is read only if
  // they all succeeded.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A version-1 record has no selector: the band keeps its own.
  if (v == 2) {
    if (const Zcad::ErrorStatus es = m_selector.dwgInFields(filer); es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

// --- band set ---

KxDbSectionViewBandSet::KxDbSectionViewBandSet() = default;

// Starts from the default constructor so that the members, the lists included, are in a valid
// state before assignment clears and fills them. The owner is not among the members assigned here.
KxDbSectionViewBandSet::KxDbSectionViewBandSet(const KxDbSectionViewBandSet& other) : KxDbSectionViewBandSet() {
  *this = other;
}

KxDbSectionViewBandSet& KxDbSectionViewBandSet::operator=(const KxDbSectionViewBandSet& other) {
  // Needed for more than speed: on self-assignment the removal below would delete the very bands
  // about to be copied.
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbLabelSet::operator=(other);
  m_insertBlock = other.m_insertBlock;
  m_blockName = other.m_blockName;
  bandTopRemoveAll();
  // Bands are copied deeply, since each list deletes its own. Appending in index order gives the
  // copies fresh links among themselves and this set's owner.
  for (int i = 0; i < other.m_top.length(); ++i) bandTopAppend(new KxRsSectionViewBand(*other.m_top[i]));
  bandBottomRemoveAll();
  for (int i = 0; i < other.m_bottom.length(); ++i) bandBottomAppend(new KxRsSectionViewBand(*other.m_bottom[i]));
  return *this;
}

// Calls the list helper directly, because the public removal methods demand write access, which an
// object being destroyed need not have.
KxDbSectionViewBandSet::~KxDbSectionViewBandSet() {
  listRemoveAll(m_top);
  listRemoveAll(m_bottom);
}

// A set held inside another object is not opened by itself, so the open state that counts is the
// owner's. For writes this also puts the undo and modified flags on the owner.
void KxDbSectionViewBandSet::assertReadEnabled() const {
  if (m_owner != nullptr) m_owner->assertReadEnabled();
  else KxDbLabelSet::assertReadEnabled();
}

void KxDbSectionViewBandSet::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (m_owner != nullptr) m_owner->assertWriteEnabled(autoUndo, recordModified);
  else KxDbLabelSet::assertWriteEnabled(autoUndo, recordModified);
}

// With no owner the set names itself, which is how ownerBandSet on a band finds a set that stands
// alone. The cast is needed because the method is const while bands take a plain pointer.
ZcDbObject* KxDbSectionViewBandSet::ownerDbObject() const {
  return m_owner != nullptr ? m_owner : const_cast<KxDbSectionViewBandSet*>(this);
}

void KxDbSectionViewBandSet::setOwnerDbObject(ZcDbObject* owner) {
  m_owner = owner;
  for (int i = 0; i < m_top.length(); ++i) m_top[i]->setOwnerDbObject(owner);
  for (int i = 0; i < m_bottom.length(); ++i) m_bottom[i]->setOwnerDbObject(owner);
}

// On success the list takes ownership of the band and the index is returned; on -1 the band still
// belongs to the caller. An index equal to the length appends.
int KxDbSectionViewBandSet::listInsert(BandList& list, int index, KxRsSectionViewBand* band,
                                       KxRsSectionViewBand::BandLocation location) {
  assertWriteEnabled();
  // An index outside the list would write past its end: the band is not taken.
  if (band == nullptr || index < 0 || index > list.length()) return -1;
  band->setOwnerDbObject(ownerDbObject());
  // Appending also clears links the band brought along (a copy carries its
  // source's neighbours), which would otherwise point into another list or
  // at deleted bands.
  band->m_prev = index > 0 ? list[index - 1] : nullptr;
  // Read before insertAt, while the slot still holds the band that will follow. Inserting B at 1
  // into A, C links A to B and B to C, and only then does C shift to index 2.
  band->m_next = index < list.length() ? list[index] : nullptr;
  if (band->m_prev != nullptr) band->m_prev->m_next = band;
  if (band->m_next != nullptr) band->m_next->m_prev = band;
  band->m_location = location;
  list.insertAt(index, band);
  return index;
}

// The neighbours are joined to each other before the delete, since acadBound on the next band
// would otherwise follow a pointer to freed memory. Pointers a caller kept to the removed band are
// no longer valid.
void KxDbSectionViewBandSet::listRemoveAt(BandList& list, int index) {
  assertWriteEnabled();
  // An index outside the list would delete memory the set does not own.
  if (index < 0 || index >= list.length()) return;
  KxRsSectionViewBand* band = list[index];
  if (band->m_prev != nullptr) band->m_prev->m_next = band->m_next;
  if (band->m_next != nullptr) band->m_next->m_prev = band->m_prev;
  list.removeAt(index);
  delete band;
}

// No relinking is needed because the whole chain goes at once. Write access is left to the
// callers, which lets the destructor use this too.
void KxDbSectionViewBandSet::listRemoveAll(BandList& list) {
  for (int i = 0; i < list.length(); ++i) delete list[i];
  list.setLogicalLength(0);
}

int KxDbSectionViewBandSet::bandTopCount() const { assertReadEnabled(); return m_top.length(); }
int KxDbSectionViewBandSet::bandBottomCount() const { assertReadEnabled(); return m_bottom.length(); }
int KxDbSectionViewBandSet::bandTopAppend(KxRsSectionViewBand* band) {
  return listInsert(m_top, m_top.length(), band, KxRsSectionViewBand::kTop);
}
int KxDbSectionViewBandSet::bandBottomAppend(KxRsSectionViewBand* band) {
  return listInsert(m_bottom, m_bottom.length(), band, KxRsSectionViewBand::kBottom);
}
// The result of listInsert is not passed on, so the caller must keep the index between 0 and the
// count for the band to be taken.
void KxDbSectionViewBandSet::bandTopInsertAt(int index, KxRsSectionViewBand* band) {
  listInsert(m_top, index, band, KxRsSectionViewBand::kTop);
}
void KxDbSectionViewBandSet::bandBottomInsertAt(int index, KxRsSectionViewBand* band) {
  listInsert(m_bottom, index, band, KxRsSectionViewBand::kBottom);
}
// An index outside the list gives null rather than reading past its end.
KxRsSectionViewBand* KxDbSectionViewBandSet::bandTopAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_top.length() ? m_top[index] : nullptr;
}
KxRsSectionViewBand* KxDbSectionViewBandSet::bandBottomAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_bottom.length() ? m_bottom[index] : nullptr;
}
KxRsSectionViewBand* KxDbSectionViewBandSet::bandTopFirst() const { return bandTopAt(0); }
// On an empty list the index becomes -1, which bandTopAt answers with null.
KxRsSectionViewBand* KxDbSectionViewBandSet::bandTopLast() const { return bandTopAt(m_top.length() - 1); }
KxRsSectionViewBand* KxDbSectionViewBandSet::bandBottomFirst() const { return bandBottomAt(0); }
KxRsSectionViewBand* KxDbSectionViewBandSet::bandBottomLast() const { return bandBottomAt(m_bottom.length() - 1); }
void KxDbSectionViewBandSet::bandTopRemoveAt(int index) { listRemoveAt(m_top, index); }
void KxDbSectionViewBandSet::bandBottomRemoveAt(int index) { listRemoveAt(m_bottom, index); }
void KxDbSectionViewBandSet::bandTopRemoveAll() { assertWriteEnabled(); listRemoveAll(m_top); }
void KxDbSectionViewBandSet::bandBottomRemoveAll() { assertWriteEnabled(); listRemoveAll(m_bottom); }

// Location 0 means the top list and any other value the bottom one; the methods below that take a
// location follow the same rule.
int KxDbSectionViewBandSet::count(unsigned short location) const {
  return location == 0 ? bandTopCount() : bandBottomCount();
}
KxRsSectionViewBand* KxDbSectionViewBandSet::at(int index, unsigned short location) const {
  return location == 0 ? bandTopAt(index) : bandBottomAt(index);
}
int KxDbSectionViewBandSet::append(KxRsSectionViewBand* band, unsigned short location) {
  return location == 0 ? bandTopAppend(band) : bandBottomAppend(band);
}
void KxDbSectionViewBandSet::insertAt(int index, KxRsSectionViewBand* band, unsigned short location) {
  if (location == 0) bandTopInsertAt(index, band);
  else bandBottomInsertAt(index, band);
}
void KxDbSectionViewBandSet::removeAt(int index, unsigned short location) {
  if (location == 0) bandTopRemoveAt(index);
  else bandBottomRemoveAt(index);
}

// Up means towards index 0, which is nearer the frame: in the top stack the band therefore moves
// lower on the drawing. Returns 1 if it moved and 0 if it was first or the index was out of range.
int KxDbSectionViewBandSet::moveBandUp(int index, unsigned short location) {
  const BandList& list = listOf(location);
  // An index past the list would copy a band that is not there.
  if (index <= 0 || index >= list.length()) return 0;
  // Copied first because removeAt deletes the original, so callers must fetch the band again after
  // a move. For A, B, C and index 2: C is copied, removal leaves A, B, and inserting at 1 gives A,
  // C, B.
  auto* copy = new KxRsSectionViewBand(*list[index]);
  removeAt(index, location);
  insertAt(index - 1, copy, location);
  return 1;
}

int KxDbSectionViewBandSet::moveBandDown(int index, unsigned short location) {
  const BandList& list = listOf(location);
  // A negative index would copy a band that is not there.
  if (index < 0 || index + 1 >= list.length()) return 0;
  auto* copy = new KxRsSectionViewBand(*list[index]);
  removeAt(index, location);
  // The list is one shorter by now, so index + 1 lands just past the old follower. For A, B, C and
  // index 1, removal leaves A, C, and inserting at 2 appends, giving A, C, B.
  insertAt(index + 1, copy, location);
  return 1;
}

int KxDbSectionViewBandSet::insertBlock() const { assertReadEnabled(); return m_insertBlock; }
void KxDbSectionViewBandSet::setInsertBlock(int insert) { assertWriteEnabled(); m_insertBlock = insert; }
CString KxDbSectionViewBandSet::blockName() const { assertReadEnabled(); return m_blockName; }
void KxDbSectionViewBandSet::setBlockName(const CString& name) { assertWriteEnabled(); m_blockName = name; }

// Adds one section data band to the bottom list without clearing what is already there, so calling
// it twice gives two such bands.
void KxDbSectionViewBandSet::createDefault() {
  assertWriteEnabled();
  auto* band = new KxRsSectionViewBand(KxRsSectionViewBand::kSectionData);
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  KxDbTreeNode* node = nullptr;
  const Zcad::ErrorStatus es =
      zcdbOpenObject(node, kxsc::styleRoot(KxSc::kViewBandStyleSection, db), ZcDb::kForRead);
  if (es != Zcad::eOk || node == nullptr) kxst::failStatus(L"KxScStyleManager", __LINE__, es);
  // The style is found by this literal name. Only its id is kept, which stays usable after the
  // node is closed.
  const ZcDbObjectId standard = node->at(CString(L"Стандартный"));
  node->close();
  band->setStyle(standard);
  band->setGap(5.0);
  bandBottomAppend(band);
}

Zcad::ErrorStatus KxDbSectionViewBandSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeBoolean(m_insertBlock);
  filer->writeString(m_blockName);
  // Top before bottom, each led by its count; the reader depends on this order, as nothing in the
  // record marks which list is which.
  for (const BandList* list : {&m_top, &m_bottom}) {
    filer->writeInt32(list->length());
    for (int i = 0; i < list->length(); ++i) (*list)[i]->dwgOutFields(filer);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSectionViewBandSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version != 1) return filer->filerStatus();
  // Read in place: a record cut short keeps the bands read before the damage.
  int insert = m_insertBlock;
  if (filer->readBoolean(&insert) == Zcad::eOk) m_insertBlock = insert;
  filer->readString(m_blockName);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Cleared only once the header has been read, so a failure before this point leaves the existing
  // bands in place.
  bandTopRemoveAll();
  bandBottomRemoveAll();
  for (unsigned short location : {0, 1}) {
    std::int32_t n = 0;
    if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
    // A damaged count would make up to 2^31 bands before the reads fail.
    if (!kxst::countFits(filer, n, 4)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    for (std::int32_t i = 0; i < n; ++i) {
      // The type given here is only a starting value, replaced by the one in the record.
      auto* band = new KxRsSectionViewBand(KxRsSectionViewBand::kSectionData);
      const Zcad::ErrorStatus es = band->dwgInFields(filer);
      // Appended before the status is tested, so that a partly read band is owned by the list and
      // not leaked on the early return.
      append(band, location);
      // The bands after one that cannot be read cannot be found in the record.
      if (es != Zcad::eOk) return es;
      if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    }
  }
  return filer->filerStatus();
}
