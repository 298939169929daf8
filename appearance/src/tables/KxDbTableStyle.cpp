// The schedule table style: settings, owned columns, filing and the title.
#include <appearance/KxDbTableStyle.h>

#include <appearance/KxDbTableData.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>

#include <db/AdsNames.h>
#include <db/DwgFiler.h>
#include <dbent/TableStyle.h>
#include <ed/EntityUpdate.h>
#include <toolkit/KxUtDatabase.h>

#include "KxStInternal.h"

#include <utility>

// Holds the settings and columns that a schedule is drawn with, and stores them in the drawing.
// The column objects belong to the style: append takes them over, and removal, copying, reset,
// reading and destruction delete them. Copy construction, assignment and copyFrom share
// copyFields, while construction and makeDefault share resetFields, so a new setting has to be
// added to both of these and to the two filing methods. The filing methods must handle the same
// fields in the same order. After a change, referenceUpdate rebuilds the schedules that use the
// style.
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableStyle, L"KxDbStyleObject", 33, 4, 3071, L"KXDBTABLESTYLE",
                        kxstClassAppText(L"KxAppearance", L"Стиль ведомости", KxStAppTextStyle::kStandard))

KxDbTableStyle::KxDbTableStyle() { resetFields(); }

// The members get defined values first, and copyFields then replaces them with those of the other
// style, including copies of its columns.
KxDbTableStyle::KxDbTableStyle(const KxDbTableStyle& other) : KxDbStyleObject(other) {
  resetFields();
  copyFields(other);
}

KxDbTableStyle& KxDbTableStyle::operator=(const KxDbTableStyle& other) {
  // Without this test copyFields would delete the columns it is about to copy.
  if (this == &other) return *this;
  KxDbStyleObject::operator=(other);
  copyFields(other);
  return *this;
}

KxDbTableStyle::~KxDbTableStyle() {
  // The array holds plain pointers and does not free what they point to, so the columns are
  // deleted one by one.
  for (KxRsTableStyleColumn* column : m_arrColumns) delete column;
}

// Sets the simple settings only. The columns and the list of content names are left alone, which
// is why makeDefault empties these itself.
void KxDbTableStyle::resetFields() {
  m_bTitleVisible = 1;
  m_bHeaderVisible = 1;
  m_bHeaderNumberVisible = 0;
  // A null id means that no host table style is chosen; makeDefault tries to fill it in.
  m_idAcadTableStyle = ZcDbObjectId::kNull;
  m_strTitleTextContent = L"Ведомость";
  m_strEmptyCellText = L"---";
  m_bUseDrawingScale = 1;
  m_bCanBeShifted = 0;
  m_bCanBeSorted = 0;
  m_bCanBeSortedExtra = 0;
  m_dTitleRowHeight = 10.0;
  m_dUpperHeaderRowHeight = 10.0;
  m_dHeaderRowHeight = 10.0;
  m_dHeaderNumberRowHeight = 8.0;
  m_dDataRowHeight = 8.0;
  m_bSortData = 0;
  // Column indexes count from 0, so by default the first column is the main key and the second one
  // breaks ties. Both sorts are switched off at first.
  m_nSortColumnIndex = 0;
  m_bSortAscending = 1;
  m_bSortDataExtra = 0;
  m_nSortColumnIndexExtra = 1;
  m_bSortAscendingExtra = 1;
  m_nExcelStartRowShift = 0;
  m_nExcelStartColumnShift = 0;
  m_dExcelRowHeightScale = 2.8;
  m_bMultiContent = 0;
  m_bSplitRepeatTitle = 1;
  m_bSplitRepeatHeader = 1;
  m_bSplitRepeatHeaderNumber = 1;
  m_eCoordinateReference = KxSt::kCoordinateReferenceWorld;
  m_strCoordinateUCSName = L"STROYSETKA";
}

// Copies the fields of this class but not those of the base; the callers copy the base part first.
// The other style must not be this one, since the columns here are deleted before the others are
// read.
void KxDbTableStyle::copyFields(const KxDbTableStyle& other, bool withFeatureData) {
  m_bTitleVisible = other.m_bTitleVisible;
  m_bHeaderVisible = other.m_bHeaderVisible;
  m_bHeaderNumberVisible = other.m_bHeaderNumberVisible;
  m_idAcadTableStyle = other.m_idAcadTableStyle;
  m_strTitleTextContent = other.m_strTitleTextContent;
  m_strEmptyCellText = other.m_strEmptyCellText;
  m_bUseDrawingScale = other.m_bUseDrawingScale;
  m_bCanBeShifted = other.m_bCanBeShifted;
  m_bCanBeSorted = other.m_bCanBeSorted;
  m_bCanBeSortedExtra = other.m_bCanBeSortedExtra;
  m_dTitleRowHeight = other.m_dTitleRowHeight;
  m_dUpperHeaderRowHeight = other.m_dUpperHeaderRowHeight;
  m_dHeaderRowHeight = other.m_dHeaderRowHeight;
  m_dHeaderNumberRowHeight = other.m_dHeaderNumberRowHeight;
  m_dDataRowHeight = other.m_dDataRowHeight;
  m_bSortData = other.m_bSortData;
  m_nSortColumnIndex = other.m_nSortColumnIndex;
  m_bSortAscending = other.m_bSortAscending;
  m_bSortDataExtra = other.m_bSortDataExtra;
  m_nSortColumnIndexExtra = other.m_nSortColumnIndexExtra;
  m_bSortAscendingExtra = other.m_bSortAscendingExtra;
  m_nExcelStartRowShift = other.m_nExcelStartRowShift;
  m_nExcelStartColumnShift = other.m_nExcelStartColumnShift;
  m_dExcelRowHeightScale = other.m_dExcelRowHeightScale;
  // The old columns go before the new ones come in, and the length is set to 0 so that no deleted
  // pointer remains in the array.
  for (KxRsTableStyleColumn* column : m_arrColumns) delete column;
  m_arrColumns.setLogicalLength(0);
  for (const KxRsTableStyleColumn* column : other.m_arrColumns) {
    // Each column is duplicated, because two styles sharing one would both delete it. The copy is
    // then given this style as owner in place of the one it came from.
    auto* copy = new KxRsTableStyleColumn(*column);
    copy->setOwnerDbObject(this);
    m_arrColumns.append(copy);
  }
  m_bMultiContent = other.m_bMultiContent;
  // CStringArray cannot be assigned, so its contents are transferred with Copy, which also sets
  // the size.
  m_arrMultiContentName.Copy(other.m_arrMultiContentName);
  m_bSplitRepeatTitle = other.m_bSplitRepeatTitle;
  m_bSplitRepeatHeader = other.m_bSplitRepeatHeader;
  m_bSplitRepeatHeaderNumber = other.m_bSplitRepeatHeaderNumber;
  m_eCoordinateReference = other.m_eCoordinateReference;
  m_strCoordinateUCSName = other.m_strCoordinateUCSName;
  // Copying feature data resets the shared coordinate reference: only done
  // when a whole style is copied.
  if (withFeatureData) m_featureData = other.m_featureData;
}

// --- accessors: the setters store without comparing ---

KXOB_ACCESSORS(KxDbTableStyle, int, isTitleVisible, setTitleVisible, m_bTitleVisible)
KXOB_ACCESSORS(KxDbTableStyle, int, isHeaderVisible, setHeaderVisible, m_bHeaderVisible)
KXOB_ACCESSORS(KxDbTableStyle, int, isHeaderNumberVisible, setHeaderNumberVisible, m_bHeaderNumberVisible)
KXOB_ACCESSORS(KxDbTableStyle, int, useDrawingScale, setUseDrawingScale, m_bUseDrawingScale)
KXOB_ACCESSORS(KxDbTableStyle, int, canBeSortedExtra, setCanBeSortedExtra, m_bCanBeSortedExtra)
KXOB_ACCESSORS(KxDbTableStyle, double, titleRowHeight, setTitleRowHeight, m_dTitleRowHeight)
KXOB_ACCESSORS(KxDbTableStyle, double, upperHeaderRowHeight, setUpperHeaderRowHeight, m_dUpperHeaderRowHeight)
KXOB_ACCESSORS(KxDbTableStyle, double, headerRowHeight, setHeaderRowHeight, m_dHeaderRowHeight)
KXOB_ACCESSORS(KxDbTableStyle, double, headerNumberRowHeight, setHeaderNumberRowHeight, m_dHeaderNumberRowHeight)
KXOB_ACCESSORS(KxDbTableStyle, double, dataRowHeight, setDataRowHeight, m_dDataRowHeight)
KXOB_ACCESSORS(KxDbTableStyle, int, sortData, setSortData, m_bSortData)
KXOB_ACCESSORS(KxDbTableStyle, int, sortColumnIndex, setSortColumnIndex, m_nSortColumnIndex)
KXOB_ACCESSORS(KxDbTableStyle, int, isSortAscending, setSortAscending, m_bSortAscending)
KXOB_ACCESSORS(KxDbTableStyle, int, sortDataExtra, setSortDataExtra, m_bSortDataExtra)
KXOB_ACCESSORS(KxDbTableStyle, int, sortColumnIndexExtra, setSortColumnIndexExtra, m_nSortColumnIndexExtra)
KXOB_ACCESSORS(KxDbTableStyle, int, isSortAscendingExtra, setSortAscendingExtra, m_bSortAscendingExtra)
KXOB_ACCESSORS(KxDbTableStyle, int, excelStartRowShift, setExcelStartRowShift, m_nExcelStartRowShift)
KXOB_ACCESSORS(KxDbTableStyle, int, excelStartColumnShift, setExcelStartColumnShift, m_nExcelStartColumnShift)
KXOB_ACCESSORS(KxDbTableStyle, double, excelRowHeightScale, setExcelRowHeightScale, m_dExcelRowHeightScale)
KXOB_REF_ACCESSORS(KxDbTableStyle, int, isMultiContent, setMultiContent, m_bMultiContent)
KXOB_ACCESSORS(KxDbTableStyle, int, isSplitRepeatTitle, setSplitRepeatTitle, m_bSplitRepeatTitle)
KXOB_ACCESSORS(KxDbTableStyle, int, isSplitRepeatHeader, setSplitRepeatHeader, m_bSplitRepeatHeader)
KXOB_ACCESSORS(KxDbTableStyle, int, isSplitRepeatHeaderNumber, setSplitRepeatHeaderNumber, m_bSplitRepeatHeaderNumber)
KXOB_ACCESSORS(KxDbTableStyle, KxSt::CoordinateReferenceType, coordinateReference, setCoordinateReference, m_eCoordinateReference)

ZcDbObjectId KxDbTableStyle::acadTableStyleId() const {
  assertReadEnabled();
  return m_idAcadTableStyle;
}
void KxDbTableStyle::setAcadTableStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idAcadTableStyle = id;
}
CString KxDbTableStyle::titleTextContent() const {
  assertReadEnabled();
  return m_strTitleTextContent;
}
void KxDbTableStyle::setTitleTextContent(const CString& text) {
  assertWriteEnabled();
  m_strTitleTextContent = text;
}
CString KxDbTableStyle::emptyCellText() const {
  assertReadEnabled();
  return m_strEmptyCellText;
}
void KxDbTableStyle::setEmptyCellText(const CString& text) {
  assertWriteEnabled();
  m_strEmptyCellText = text;
}
CString KxDbTableStyle::coordinateUCSName() const {
  assertReadEnabled();
  return m_strCoordinateUCSName;
}
void KxDbTableStyle::setCoordinateUCSName(const CString& name) {
  assertWriteEnabled();
  m_strCoordinateUCSName = name;
}

int KxDbTableStyle::canBeShifted() const {
  assertReadEnabled();
  return m_bCanBeShifted;
}
// Shifting and sorting exclude each other: switching one on switches the other off. Switching one
// off leaves the other as it is, so both may be off at once. For example, a sorted style that gets
// setCanBeShifted(1) is no longer sortable, and setCanBeShifted(0) does not bring sorting back.
void KxDbTableStyle::setCanBeShifted(const int& can) {
  assertWriteEnabled();
  m_bCanBeShifted = can;
  if (can != 0) m_bCanBeSorted = 0;
}
int KxDbTableStyle::canBeSorted() const {
  assertReadEnabled();
  return m_bCanBeSorted;
}
// The counterpart of setCanBeShifted, keeping the same rule from the other side.
void KxDbTableStyle::setCanBeSorted(const int& can) {
  assertWriteEnabled();
  m_bCanBeSorted = can;
  if (can != 0) m_bCanBeShifted = 0;
}

CString KxDbTableStyle::acadTableStyleName() const {
  assertReadEnabled();
  ZcDbTableStyle* style = nullptr;
  // A null or erased id cannot be opened and yields an empty name, so callers need no separate
  // check of the id.
  if (zcdbOpenObject(style, m_idAcadTableStyle, ZcDb::kForRead) != Zcad::eOk) return CString();
  CString name;
  style->getName(name);
  style->close();
  return name;
}

// --- columns ---
int KxDbTableStyle::count() const {
  assertReadEnabled();
  return m_arrColumns.length();
}

// The style keeps ownership of the column it returns, and the pointer is good only until that
// column is removed. An index out of range gives null; the table output loops stay below count()
// and use the result unchecked.
KxRsTableStyleColumn* KxDbTableStyle::at(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_arrColumns.length() ? m_arrColumns[index] : nullptr;
}

// Takes ownership of the column, so the caller must not delete it after a successful call. For
// null it returns -1 and leaves the array unchanged.
int KxDbTableStyle::append(KxRsTableStyleColumn* column) {
  assertWriteEnabled();
  // A null column would be dereferenced by every walk over the columns.
  if (column == nullptr) return -1;
  column->setOwnerDbObject(this);
  if (m_bMultiContent) {
    // Each content name needs a template at the same index in each column. With 3 names and a
    // column that brings 1 template, 2 empty ones are added; surplus templates are kept.
    CStringArray& templates = column->arrayMultiContentValue();
    while (templates.GetSize() < m_arrMultiContentName.GetSize()) templates.Add(CString());
  }
  return m_arrColumns.append(column);
}

// Up means towards index 0. The first column and indexes out of range are refused with 0, so a
// dialog can call this without checking first.
int KxDbTableStyle::moveColumnUp(int index) {
  assertWriteEnabled();
  if (index <= 0 || index >= m_arrColumns.length()) return 0;
  std::swap(m_arrColumns[index], m_arrColumns[index - 1]);
  return 1;
}

// The last column has no successor to swap with: with 3 columns, index 2 is refused. With no
// columns the bound is -1, and each index fails the test.
int KxDbTableStyle::moveColumnDown(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_arrColumns.length() - 1) return 0;
  std::swap(m_arrColumns[index], m_arrColumns[index + 1]);
  return 1;
}

void KxDbTableStyle::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_arrColumns.length()) return;
  // The object is deleted while the array still holds its pointer; once the entry is gone there
  // would be no way to reach it. An index out of range is ignored.
  delete m_arrColumns[index];
  m_arrColumns.removeAt(index);
}

// Deletes the objects and then drops their pointers, leaving an empty array ready for new columns.
// dwgInFields uses it before it reads.
void KxDbTableStyle::removeAll() {
  assertWriteEnabled();
  for (KxRsTableStyleColumn* column : m_arrColumns) delete column;
  m_arrColumns.setLogicalLength(0);
}

// One column with an upper text is enough to give the whole table a second header row; columns
// without one then span both rows.
int KxDbTableStyle::isContainUpperHeader() const {
  assertReadEnabled();
  for (const KxRsTableStyleColumn* column : m_arrColumns)
    if (!column->upperHeaderText().IsEmpty()) return 1;
  return 0;
}

int KxDbTableStyle::isContainShifted() const {
  assertReadEnabled();
  // The style's switch overrides the flags of the columns, so columns may stay marked as shifted
  // without effect. A result of 1 makes the output use two table rows per item.
  if (!m_bCanBeShifted) return 0;
  for (const KxRsTableStyleColumn* column : m_arrColumns)
    if (column->isShifted()) return 1;
  return 0;
}

// The title can contain fields that are looked up through the static feature_data of
// KxDbTableData. It is pointed at this schedule and style while the text is resolved, and then set
// back, so a title resolved inside another lookup does not disturb it.
CString KxDbTableStyle::titleTextValue(const KxDbTableData* table) const {
  assertReadEnabled();
  KxStFeatureData data;
  KxDbTableData::connectToTitleData(data);
  const KxDbTableData::FeatureData saved = KxDbTableData::feature_data;
  KxDbTableData::feature_data.table = table;
  KxDbTableData::feature_data.style = this;
  const CString text = kxstContentToDisplay(m_strTitleTextContent, &data);
  // Left pointing at them, a later title lookup would read a schedule or a
  // style that has been closed meanwhile.
  KxDbTableData::feature_data = saved;
  return text;
}

// Unlike resetFields this also removes columns and content names, so the style is as good as new
// afterwards.
void KxDbTableStyle::makeDefault() {
  assertWriteEnabled();
  for (KxRsTableStyleColumn* column : m_arrColumns) delete column;
  m_arrColumns.setLogicalLength(0);
  m_arrMultiContentName.RemoveAll();
  resetFields();
  ZcDbObjectId standard;
  // resetFields has just set the id to null, so it stays null if the drawing has no style of that
  // name. The reset must come first, or it would wipe out this id and the title below.
  if (kxdbGetTableStyleIdFromString(L"Standard", standard)) m_idAcadTableStyle = standard;
  m_strTitleTextContent = kxstDefaultValueFormatString(KxSt::kValueString, L"Название ведомости", nullptr);
}

void KxDbTableStyle::referenceUpdate() {
  assertReadEnabled();
  ZcDbObjectIdArray users;
  // Collects the ids of the users first; the loop then opens them one at a time for writing.
  referenceEntityGetArray(users);
  // The schedules use this style as it is open now.
  KxDbTableStyle* const previous = KxDbTableData::s_pOpenStyle;
  KxDbTableData::s_pOpenStyle = this;
  for (const ZcDbObjectId& id : users) {
    KxDbTableData* table = nullptr;
    // A schedule that cannot be opened is skipped, and the result of createAcadTable is not
    // examined, so one failure does not keep the others from being rebuilt.
    if (zcdbOpenObject(table, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    table->createAcadTable(0);
    table->close();
  }
  // The earlier value is put back rather than null, so a call made while another style is set
  // leaves that one in force. The display is refreshed once, after the last schedule.
  KxDbTableData::s_pOpenStyle = previous;
  zcedUpdateDisplay();
}

ZcRxObject* KxDbTableStyle::clone() const {
  assertReadEnabled();
  // A deep copy with columns of its own; the caller owns the new object.
  return new KxDbTableStyle(*this);
}

// The checks run before anything is changed: null and foreign classes are refused, and copying
// from itself succeeds without work. If the base part fails, the fields of this class are still
// untouched.
Zcad::ErrorStatus KxDbTableStyle::copyFrom(const ZcRxObject* source) {
  assertWriteEnabled();
  if (source == nullptr) return Zcad::eNullObjectPointer;
  if (source == this) return Zcad::eOk;
  const KxDbTableStyle* other = KxDbTableStyle::cast(source);
  if (other == nullptr) return Zcad::eNotThatKindOfClass;
  if (const Zcad::ErrorStatus es = KxDbStyleObject::copyFrom(source); es != Zcad::eOk) return es;
  copyFields(*other);
  return Zcad::eOk;
}

// The order of the writes is the stored format, and dwgInFields reads in exactly this order. A
// field added, dropped or moved on one side alone would shift everything read after it, so a
// change here needs a new version number.
Zcad::ErrorStatus KxDbTableStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersion);
  filer->writeBoolean(m_bTitleVisible);
  filer->writeBoolean(m_bHeaderVisible);
  filer->writeBoolean(m_bHeaderNumberVisible);
  // A hard pointer makes the database keep the host table style as long as this style refers to
  // it, so it is not purged.
  filer->writeHardPointerId(m_idAcadTableStyle);
  filer->writeString(m_strTitleTextContent);
  filer->writeString(m_strEmptyCellText);
  filer->writeBoolean(m_bUseDrawingScale);
  filer->writeBoolean(m_bCanBeShifted);
  filer->writeBoolean(m_bCanBeSorted);
  filer->writeBoolean(m_bCanBeSortedExtra);
  filer->writeDouble(m_dTitleRowHeight);
  filer->writeDouble(m_dUpperHeaderRowHeight);
  filer->writeDouble(m_dHeaderRowHeight);
  filer->writeDouble(m_dHeaderNumberRowHeight);
  filer->writeDouble(m_dDataRowHeight);
  filer->writeBoolean(m_bSortData);
  filer->writeInt32(m_nSortColumnIndex);
  filer->writeBoolean(m_bSortAscending);
  filer->writeBoolean(m_bSortDataExtra);
  filer->writeInt32(m_nSortColumnIndexExtra);
  filer->writeBoolean(m_bSortAscendingExtra);
  filer->writeInt32(m_nExcelStartRowShift);
  filer->writeInt32(m_nExcelStartColumnShift);
  filer->writeDouble(m_dExcelRowHeightScale);
  filer->writeBoolean(m_bSplitRepeatTitle);
  filer->writeBoolean(m_bSplitRepeatHeader);
  filer->writeBoolean(m_bSplitRepeatHeaderNumber);
  // The enumeration is stored in one byte, so its values must stay below 256, and existing ones
  // must not be renumbered.
  filer->writeUInt8(static_cast<std::uint8_t>(m_eCoordinateReference));
  filer->writeString(m_strCoordinateUCSName);
  filer->writeBoolean(m_bMultiContent);
  // The size is narrowed to 32 bits, since INT_PTR differs between 32-bit and 64-bit builds and
  // the stored record must not. The count stands before the names so that the reader knows how
  // many follow.
  filer->writeInt32(static_cast<std::int32_t>(m_arrMultiContentName.GetSize()));
  for (INT_PTR i = 0; i < m_arrMultiContentName.GetSize(); ++i) filer->writeString(m_arrMultiContentName[i]);
  filer->writeInt32(m_arrColumns.length());
  // The columns come last, each writing its own fields after the common count. The first one that
  // fails ends the writing.
  for (const KxRsTableStyleColumn* column : m_arrColumns)
    if (const Zcad::ErrorStatus es = column->dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersion, version); es != Zcad::eOk) return es;
  // Reading can hit an object that already has columns, as with undo, and the loop below appends.
  // Without this the columns would be doubled. It stands before the version test, so an old record
  // also leaves the style without columns.
  removeAll();
  // For versions 0 and 1 no further field is read, and the settings keep the values they had.
  if (version < 2) return filer->filerStatus();

  // The fields are read in place: a record that ends early keeps what was
  // read before the failure.
  filer->readBoolean(&m_bTitleVisible);
  filer->readBoolean(&m_bHeaderVisible);
  filer->readBoolean(&m_bHeaderNumberVisible);
  // Read into a local and stored only on success, so a failed read does not replace the present
  // id.
  ZcDbHardPointerId tableStyle;
  if (filer->readHardPointerId(&tableStyle) == Zcad::eOk) m_idAcadTableStyle = tableStyle;
  filer->readString(m_strTitleTextContent);
  filer->readString(m_strEmptyCellText);
  filer->readBoolean(&m_bUseDrawingScale);
  filer->readBoolean(&m_bCanBeShifted);
  filer->readBoolean(&m_bCanBeSorted);
  filer->readBoolean(&m_bCanBeSortedExtra);
  filer->readDouble(&m_dTitleRowHeight);
  filer->readDouble(&m_dUpperHeaderRowHeight);
  filer->readDouble(&m_dHeaderRowHeight);
  filer->readDouble(&m_dHeaderNumberRowHeight);
  filer->readDouble(&m_dDataRowHeight);
  filer->readBoolean(&m_bSortData);
  filer->readInt32(&m_nSortColumnIndex);
  filer->readBoolean(&m_bSortAscending);
  filer->readBoolean(&m_bSortDataExtra);
  filer->readInt32(&m_nSortColumnIndexExtra);
  filer->readBoolean(&m_bSortAscendingExtra);
  filer->readInt32(&m_nExcelStartRowShift);
  filer->readInt32(&m_nExcelStartColumnShift);
  filer->readDouble(&m_dExcelRowHeightScale);
  filer->readBoolean(&m_bSplitRepeatTitle);
  filer->readBoolean(&m_bSplitRepeatHeader);
  filer->readBoolean(&m_bSplitRepeatHeaderNumber);
  // Goes through a byte as well, because the enumeration cannot be passed to the filer directly;
  // the member changes only if the read succeeds.
  std::uint8_t reference = 0;
  if (filer->readUInt8(&reference) == Zcad::eOk)
    m_eCoordinateReference = static_cast<KxSt::CoordinateReferenceType>(reference);
  filer->readString(m_strCoordinateUCSName);
  filer->readBoolean(&m_bMultiContent);
  std::int32_t names = 0;
  filer->readInt32(&names);
  // One check covers the run of reads above. It comes before the old names are dropped, so a
  // record that breaks off earlier leaves them in place.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  m_arrMultiContentName.RemoveAll();
  // Counts are not trusted: each loop ends at the first failed read.
  for (std::int32_t i = 0; i < names; ++i) {
    CString name;
    // A count of 3 reads three names. If the second read fails, the first stays in the list and
    // the method returns before the columns.
    if (filer->readString(name) != Zcad::eOk) return filer->filerStatus();
    m_arrMultiContentName.Add(name);
  }
  // A count of 0 or below simply gives a style without columns.
  std::int32_t columns = 0;
  if (filer->readInt32(&columns) != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < columns; ++i) {
    auto* column = new KxRsTableStyleColumn(this);
    const Zcad::ErrorStatus es = column->dwgInFields(filer);
    // The column goes into the array before its status is checked. A half-read one thereby belongs
    // to the style and is freed with it, instead of being lost on the return below.
    m_arrColumns.append(column);
    if (es != Zcad::eOk) return es;
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  }
  return filer->filerStatus();
}
