// The column set of a borehole log and its column records.
#include "KxDbGeologyBoreholeViewColumnSet.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyBoreholeView.h"
#include "KxDbGeologyBoreholeViewColumnStyle.h"
#include "KxDbGeologyBoreholeViewColumnStyleConsistency.h"
#include "KxDbGeologyBoreholeViewColumnStyleElement.h"
#include "KxDbGeologyBoreholeViewColumnStyleGraph.h"
#include "KxDbGeologyBoreholeViewColumnStyleProbe.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxGoTypes.h"

#include <appearance/KxStFail.h>
#include <appearance/KxDbLabelSet.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>

// --- column record ---

namespace {

// The contents of a column through the style of its kind; nothing when the
// style is not of that kind or the borehole cannot be opened.
template <class Style>
void LogColumnContents(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log, KxRsGeologyBoreholeViewColumn* column,
                       const ZcDbObjectId& styleId, int& marker, ZcArray<ZcGePoint2d>& starts,
                       ZcArray<ZcGePoint2d>& ends) {
  Style* style = nullptr;
  if (zcdbOpenObject(style, styleId, ZcDb::kForRead) != Zcad::eOk) return;
  KxDbGeologyBorehole* borehole = nullptr;
  // The borehole is opened only once the style is open, and the style is closed whether or not the
  // borehole opened. Both stay open for reading during drawColumn, so code called from there
  // cannot open them for writing.
  if (zcdbOpenObject(borehole, log->boreholeId(), ZcDb::kForRead) == Zcad::eOk) {
    style->drawColumn(draw, log, borehole, column, marker, starts, ends);
    borehole->close();
  }
  style->close();
}

}  // namespace

KxRsGeologyBoreholeViewColumn::KxRsGeologyBoreholeViewColumn(ColumnType type) : m_type(type) {}

// The copy starts without an owner, and its links still point to the neighbours of the source. It
// has to be put into a set, whose relink gives it the right owner and neighbours, before either is
// used.
KxRsGeologyBoreholeViewColumn::KxRsGeologyBoreholeViewColumn(const KxRsGeologyBoreholeViewColumn& other)
    : KxRsObject(nullptr),
      m_type(other.m_type),
      m_visibility(other.m_visibility),
      m_style(other.m_style),
      m_description(other.m_description),
      m_gap(other.m_gap),
      m_prev(other.m_prev),
      m_next(other.m_next) {}

KxRsGeologyBoreholeViewColumn& KxRsGeologyBoreholeViewColumn::operator=(const KxRsGeologyBoreholeViewColumn& other) {
  if (this == &other) return *this;
  m_type = other.m_type;
  m_visibility = other.m_visibility;
  m_style = other.m_style;
  m_description = other.m_description;
  m_gap = other.m_gap;
  m_prev = other.m_prev;
  m_next = other.m_next;
  return *this;
}

KxRsGeologyBoreholeViewColumn::~KxRsGeologyBoreholeViewColumn() = default;

KxRsGeologyBoreholeViewColumn::ColumnType KxRsGeologyBoreholeViewColumn::type() const {
  assertReadEnabled();
  return static_cast<ColumnType>(m_type);
}
// A type value outside the five known kinds gives an empty string.
CString KxRsGeologyBoreholeViewColumn::typeString() const {
  switch (type()) {
    case kElement: return CString(L"ИГЭ");
    case kConsistency: return CString(L"Консистенция");
    case kProbe: return CString(L"Пробы");
    case kAquifer: return CString(L"Водоносный горизонт");
    case kGraph: return CString(L"Графики зондирования");
  }
  return CString();
}
ZcDbObjectId KxRsGeologyBoreholeViewColumn::style() const {
  assertReadEnabled();
  return m_style;
}
void KxRsGeologyBoreholeViewColumn::setStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_style = id;
}
double KxRsGeologyBoreholeViewColumn::gap() const {
  assertReadEnabled();
  return m_gap;
}
void KxRsGeologyBoreholeViewColumn::setGap(double gap) {
  assertWriteEnabled();
  m_gap = gap;
}
// The width belongs to the style, so columns that share a style share it too, and editing the
// style changes the layout of their logs. The style is opened on each call; if it does not open,
// the width is 0 and the column takes up just its gap.
double KxRsGeologyBoreholeViewColumn::width() const {
  KxDbGeologyBoreholeViewColumnStyle* style = nullptr;
  if (zcdbOpenObject(style, this->style(), ZcDb::kForRead) != Zcad::eOk) return 0.0;
  const double value = style->width();
  style->close();
  return value;
}
CString KxRsGeologyBoreholeViewColumn::description() const {
  assertReadEnabled();
  return m_description;
}
void KxRsGeologyBoreholeViewColumn::setDescription(const CString& text) {
  assertWriteEnabled();
  m_description = text;
}
int KxRsGeologyBoreholeViewColumn::visibility() const {
  assertReadEnabled();
  return m_visibility;
}
void KxRsGeologyBoreholeViewColumn::setVisibility(int visibility) {
  assertWriteEnabled();
  m_visibility = visibility;
}

// The owner is either the set itself, when the set has no log, or the log, whose set is then
// returned. The test compares exact classes, so an owner of a derived class is not recognized.
KxDbGeologyBoreholeViewColumnSet* KxRsGeologyBoreholeViewColumn::ownerColumnSet() const {
  ZcDbObject* owner = ownerDbObject();
  if (owner != nullptr && owner->isA() == KxDbGeologyBoreholeViewColumnSet::desc())
    return static_cast<KxDbGeologyBoreholeViewColumnSet*>(owner);
  if (const KxDbGeologyBoreholeView* log = ownerBoreholeView(); log != nullptr) return &log->columnSet();
  return nullptr;
}
KxDbGeologyBoreholeView* KxRsGeologyBoreholeViewColumn::ownerBoreholeView() const {
  ZcDbObject* owner = ownerDbObject();
  if (owner != nullptr && owner->isA() == KxDbGeologyBoreholeView::desc())
    return static_cast<KxDbGeologyBoreholeView*>(owner);
  return nullptr;
}

// Finds the record by its address, not by its contents, so two columns with equal settings keep
// separate indexes. The result is -1 when the owner is not a log, as for records of a set that
// stands alone.
int KxRsGeologyBoreholeViewColumn::indexInLog() const {
  const KxDbGeologyBoreholeView* log = ownerBoreholeView();
  if (log == nullptr) return -1;
  const KxDbGeologyBoreholeViewColumnSet& set = log->columnSet();
  for (int i = 0; i < set.count(); ++i)
    if (set.at(i) == this) return i;
  return -1;
}

// The layout is left to the log, since the place of a column depends on those before it. Outside a
// log the result is a default block.
ZcGeBoundBlock2d KxRsGeologyBoreholeViewColumn::acadBound() const {
  const int index = indexInLog();
  return index >= 0 ? ownerBoreholeView()->columnBound(index) : ZcGeBoundBlock2d();
}
ZcGeBoundBlock2d KxRsGeologyBoreholeViewColumn::acadBoundFull() const {
  const int index = indexInLog();
  return index >= 0 ? ownerBoreholeView()->columnBound(index, true) : ZcGeBoundBlock2d();
}
// The upper edge without the header, so for a log whose borehole opens this is the level of the
// mouth.
double KxRsGeologyBoreholeViewColumn::top() const {
  ZcGePoint2d lo, hi;
  acadBound().getMinMaxPoints(lo, hi);
  return hi.y;
}
double KxRsGeologyBoreholeViewColumn::bottom() const {
  ZcGePoint2d lo, hi;
  acadBound().getMinMaxPoints(lo, hi);
  return lo.y;
}

// Draws the border first and the contents after it, both adding to the marker and the segment
// lists that the log shares among its columns. A record without an owning log draws nothing.
void KxRsGeologyBoreholeViewColumn::worldDraw(ZcGiWorldDraw* draw, int& marker, ZcArray<ZcGePoint2d>& starts,
                                              ZcArray<ZcGePoint2d>& ends) {
  KxDbGeologyBoreholeView* log = ownerBoreholeView();
  if (log == nullptr) return;
  ZcGePoint2d lo, hi;
  acadBound().getMinMaxPoints(lo, hi);
  KxDbGeologyBoreholeViewColumnStyle* style = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(style, m_style, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxRsGeologyBoreholeViewColumn", 161, es);
  // The border is drawn before visibility is tested: a hidden column keeps its place and frame and
  // loses only its contents.
  style->drawColumnBorder(draw, log, this, lo, hi, marker, starts, ends);
  style->close();
  if (m_visibility == 0) return;
  // The style was opened above as the common column style. Each branch opens it again as the class
  // of its kind, and a style of another class leaves just the border. A new column type needs a
  // branch here and a name in typeString.
  switch (m_type) {
    case kElement:
      LogColumnContents<KxDbGeologyBoreholeViewColumnStyleElement>(draw, log, this, m_style, marker, starts, ends);
      break;
    case kProbe:
      LogColumnContents<KxDbGeologyBoreholeViewColumnStyleProbe>(draw, log, this, m_style, marker, starts, ends);
      break;
    case kConsistency:
      LogColumnContents<KxDbGeologyBoreholeViewColumnStyleConsistency>(draw, log, this, m_style, marker, starts, ends);
      break;
    case kAquifer:
      LogColumnContents<KxDbGeologyBoreholeViewColumnStyleAquifer>(draw, log, this, m_style, marker, starts, ends);
      break;
    case kGraph:
      LogColumnContents<KxDbGeologyBoreholeViewColumnStyleGraph>(draw, log, this, m_style, marker, starts, ends);
      break;
    default: break;
  }
}

// The neighbours and the owner are not written: they follow from the order of the records, and
// relink restores them after reading. The field order must match dwgInFields.
Zcad::ErrorStatus KxRsGeologyBoreholeViewColumn::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_type);
  filer->writeBoolean(m_visibility);
  filer->writeHardPointerId(ZcDbHardPointerId(m_style));
  filer->writeString(m_description);
  filer->writeDouble(m_gap);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsGeologyBoreholeViewColumn::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // For any other version the members keep the values they had before the read.
  if (version == 1) {
    filer->readUInt8(&m_type);
    filer->readBoolean(&m_visibility);
    ZcDbHardPointerId id;
    filer->readHardPointerId(&id);
    m_style = id;
    filer->readString(m_description);
    filer->readDouble(&m_gap);
  }
  return filer->filerStatus();
}

// --- column set ---

ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBoreholeViewColumnSet, L"KxDbLabelSet", 33, 4, 0,
                        L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSET", kxgo::classAppText(L"Набор колонок окна колонки"))

KxDbGeologyBoreholeViewColumnSet::KxDbGeologyBoreholeViewColumnSet() : m_columns(0, 8) {}

// The owner is not taken from the source. Whoever holds the copy has to call setOwnerDbObject, as
// the log's own copying does.
KxDbGeologyBoreholeViewColumnSet::KxDbGeologyBoreholeViewColumnSet(const KxDbGeologyBoreholeViewColumnSet& other)
    : KxDbLabelSet(other), m_insertBlock(other.m_insertBlock), m_blockName(other.m_blockName), m_columns(0, 8) {
  copyColumnsFrom(other);
}

KxDbGeologyBoreholeViewColumnSet& KxDbGeologyBoreholeViewColumnSet::operator=(
    const KxDbGeologyBoreholeViewColumnSet& other) {
  // The self test matters for more than speed: without it, clearAllColumn below would delete the
  // very records about to be copied.
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbLabelSet::operator=(other);
  m_insertBlock = other.m_insertBlock;
  m_blockName = other.m_blockName;
  clearAllColumn();
  copyColumnsFrom(other);
  return *this;
}

// The set owns its records, so a pointer obtained from at() is dead once the set is gone.
KxDbGeologyBoreholeViewColumnSet::~KxDbGeologyBoreholeViewColumnSet() {
  for (int i = 0; i < m_columns.length(); ++i) delete m_columns[i];
}

// Each record is copied into a new object, so the two sets never share one. Linking waits until
// the list is complete, which also replaces the neighbours carried over from the source.
void KxDbGeologyBoreholeViewColumnSet::copyColumnsFrom(const KxDbGeologyBoreholeViewColumnSet& other) {
  for (int i = 0; i < other.m_columns.length(); ++i)
    m_columns.append(new KxRsGeologyBoreholeViewColumn(*other.m_columns[i]));
  relink();
}

// Owners and links follow the order of the list.
void KxDbGeologyBoreholeViewColumnSet::relink() {
  // Must run after every change to the list or its owner. For records A, B, C it gives B the
  // neighbours A and C, and leaves A without a previous and C without a next one.
  ZcDbObject* owner = ownerDbObject();
  const int n = m_columns.length();
  for (int i = 0; i < n; ++i) {
    KxRsGeologyBoreholeViewColumn* column = m_columns[i];
    // The qualified name calls the version in KxRsObject directly, bypassing any override.
    column->KxRsObject::setOwnerDbObject(owner);
    column->m_prev = i > 0 ? m_columns[i - 1] : nullptr;
    column->m_next = i + 1 < n ? m_columns[i + 1] : nullptr;
  }
}

// Adds one element column with a gap of 5 and the standard style. It does not clear the set first,
// so on a set that already has columns the new one goes to the end. The style is looked up in the
// working database, not in the one the set belongs to.
void KxDbGeologyBoreholeViewColumnSet::createDefault() {
  assertWriteEnabled();
  auto* column = new KxRsGeologyBoreholeViewColumn(KxRsGeologyBoreholeViewColumn::kElement);
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId folder = kxgo::styleRoot(KxGo::kStyleBoreholeViewColumnElement, db);
  KxDbTreeNode* node = nullptr;
  ZcDbObjectId standard;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, folder, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxGoStyleManager", 875, es);
  // The style is found by this exact name. When the folder has no such entry, the column is still
  // added, with a null style id.
  if (node->at(CString(L"Стандартный"), standard) == 0) standard = ZcDbObjectId::kNull;
  node->close();
  column->m_style = standard;
  column->m_gap = 5.0;
  append(column);
}

void KxDbGeologyBoreholeViewColumnSet::setOwnerDbObject(ZcDbObject* owner) {
  // With both arguments zero the check neither records undo data nor marks the object as modified.
  // The owner is a link in memory that dwgOutFields does not write.
  assertWriteEnabled(0, 0);
  m_owner = owner;
  relink();
}

ZcDbObject* KxDbGeologyBoreholeViewColumnSet::ownerDbObject() const {
  assertReadEnabled();
  // A set without a log stands as its own owner, so relink never hands the records a null one, and
  // ownerColumnSet can still find the set. The cast is needed because the method is const.
  return m_owner != nullptr ? m_owner : const_cast<KxDbGeologyBoreholeViewColumnSet*>(this);
}

// Deletes the records as well as emptying the list, so pointers obtained earlier from at() must
// not be used afterwards.
void KxDbGeologyBoreholeViewColumnSet::clearAllColumn() {
  assertWriteEnabled();
  for (int i = 0; i < m_columns.length(); ++i) delete m_columns[i];
  m_columns.setLogicalLength(0);
}

int KxDbGeologyBoreholeViewColumnSet::count() const {
  assertReadEnabled();
  return m_columns.length();
}

int KxDbGeologyBoreholeViewColumnSet::append(KxRsGeologyBoreholeViewColumn* column) {
  return insertAt(count(), column);
}

// The set takes ownership of the record and will delete it, so the same record must not be put
// into two sets or inserted twice. Records from the index onward move up by one.
int KxDbGeologyBoreholeViewColumnSet::insertAt(int index, KxRsGeologyBoreholeViewColumn* column) {
  assertWriteEnabled();
  // The index is taken as given (0 to count): callers keep to it.
  m_columns.insertAt(index, column);
  relink();
  return index;
}

// Gives out the record without passing on ownership, and without checking the index: it must lie
// in 0 to count - 1.
KxRsGeologyBoreholeViewColumn* KxDbGeologyBoreholeViewColumnSet::at(int index) const {
  assertReadEnabled();
  return m_columns[index];
}

// Deletes the record, then drops its place in the list. The relink afterwards matters because the
// neighbours still point to the deleted record until then.
int KxDbGeologyBoreholeViewColumnSet::removeAt(int index) {
  assertWriteEnabled();
  delete m_columns[index];
  m_columns.removeAt(index);
  relink();
  return 1;
}

// first and last both need a set that is not empty, since at() does not check the index.
KxRsGeologyBoreholeViewColumn* KxDbGeologyBoreholeViewColumnSet::first() const { return at(0); }
KxRsGeologyBoreholeViewColumn* KxDbGeologyBoreholeViewColumnSet::last() const { return at(count() - 1); }

// Swaps the column with its left neighbour. With A, B, C and index 2, C is copied, the original is
// removed and the copy goes in at 1, giving A, C, B. Returns 0 for the first column or an index
// outside the list.
int KxDbGeologyBoreholeViewColumnSet::moveColumnLeft(int index) {
  assertWriteEnabled();
  if (index <= 0 || index >= m_columns.length()) return 0;
  // Copied before the removal, because removeAt deletes the record. The moved column is therefore
  // a new object, and pointers to the old one are no longer valid.
  auto* copy = new KxRsGeologyBoreholeViewColumn(*m_columns[index]);
  removeAt(index);
  insertAt(index - 1, copy);
  return 1;
}

// The mirror of moveColumnLeft. With A, B, C and index 0, the removal leaves B, C and the copy
// goes in at 1, giving B, A, C. The limit of length - 1 refuses the last column and keeps index +
// 1 within the shortened list.
int KxDbGeologyBoreholeViewColumnSet::moveColumnRight(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_columns.length() - 1) return 0;
  auto* copy = new KxRsGeologyBoreholeViewColumn(*m_columns[index]);
  removeAt(index);
  insertAt(index + 1, copy);
  return 1;
}

int KxDbGeologyBoreholeViewColumnSet::insertBlock() const {
  assertReadEnabled();
  return m_insertBlock;
}
void KxDbGeologyBoreholeViewColumnSet::setInsertBlock(int insert) {
  assertWriteEnabled();
  m_insertBlock = insert;
}
CString KxDbGeologyBoreholeViewColumnSet::blockName() const {
  assertReadEnabled();
  return m_blockName;
}
void KxDbGeologyBoreholeViewColumnSet::setBlockName(const CString& name) {
  assertWriteEnabled();
  m_blockName = name;
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeBoolean(m_insertBlock);
  filer->writeString(m_blockName);
  // The count goes before the records, because the reader needs it to know how many to expect.
  filer->writeInt32(m_columns.length());
  for (int i = 0; i < m_columns.length(); ++i) m_columns[i]->dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // A failed read keeps what was read before the failure.
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version != 1) return filer->filerStatus();
  filer->readBoolean(&m_insertBlock);
  filer->readString(m_blockName);
  // Reading replaces the present records rather than adding to them, as happens when undo reads
  // into a live object. It comes after the version test, so an unknown version leaves the old
  // columns in place.
  clearAllColumn();
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < n; ++i) {
    // The element type is only a starting value, which the read of a known version overwrites.
    auto* column = new KxRsGeologyBoreholeViewColumn(KxRsGeologyBoreholeViewColumn::kElement);
    const Zcad::ErrorStatus es = column->dwgInFields(filer);
    // Appended before the status is tested, so that the set owns the record even when its read
    // failed, and it is deleted with the others instead of leaking. The append also links it to
    // its owner and neighbours.
    append(column);
    if (es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}
