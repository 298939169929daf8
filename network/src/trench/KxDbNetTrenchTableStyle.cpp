/*
 * Keeps an ordered list of columns for a trench table, which serves either segments or ditches,
 * and stores it with the drawing. createDefault() fills the list from the table type; callers can
 * then reorder it or add columns made by the createNew functions, which stay outside the list
 * until append() or insertAt() takes them. dwgOutFields() writes a version, the fields and then
 * the columns in list order, and dwgInFields() must read them back in exactly that sequence. The
 * CAD table style is kept by name and looked up when its id is asked for.
 */
#include "KxDbNetTrenchTableStyle.h"
#include <primitives/KxDbFiling.h>

#include "KxNtClassText.h"
#include "KxNtFiling.h"

#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFiler.h>
#include <toolkit/KxUtDatabase.h>

#include <initializer_list>
#include <utility>

ZCRX_DXF_DEFINE_MEMBERS(KxDbNetTrenchTableStyle, L"KxDbTableStyle", 33, 4, 3071, L"KXDBNETTRENCHTABLESTYLE",
                        kxntClassAppText(L"Object of KxDbNetTrenchTableStyle"))

KxDbNetTrenchTableStyle::KxDbNetTrenchTableStyle() = default;

KxDbNetTrenchTableStyle::KxDbNetTrenchTableStyle(TableType type) : m_tableType(type) {}

KxDbNetTrenchTableStyle::~KxDbNetTrenchTableStyle() = default;

namespace {

// Value types of the default columns, by property (KxSt::ValueType codes).
const int kNtSegmentColumnValueTypes[29] = {0, 1, 1, 11, 11, 3, 3, 5, 3, 5, 3, 8, 8, 8, 10,
                                            3, 3, 9, 9, 3, 3, 9, 9, 9, 9, 9, 2, 2, 1};
// Both arrays are indexed by property number, so their lengths must stay equal to the loop bounds
// 29 and 26 in createDefault(). Ditch property 7, for instance, gets value type 10.
const int kNtDitchColumnValueTypes[26] = {0, 0, 1, 1, 3, 3, 3, 10, 3, 3, 2, 3, 3,
                                          8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 2, 3, 1};

bool NtIsOneOf(int value, std::initializer_list<int> values) {
  for (int v : values)
    if (v == value) return true;
  return false;
}

}  // namespace

// Clearing first lets a repeated call rebuild the list instead of doubling it. A table type other
// than the two handled leaves the list empty and the type string as it was.
void KxDbNetTrenchTableStyle::createDefault() {
  assertWriteEnabled();
  m_columns.clear();
  if (m_tableType == kTableSegment) {
    setTypeString(CString(L"Стиль таблицы участков траншеи"));
    // Columns go in by property number, so at first position and property agree. A move, insertion
    // or removal can break that, which is why columnByType() searches.
    for (int type = 0; type < 29; ++type) {
      std::unique_ptr<KxRsNetTrenchTableColumn> column(new KxRsNetTrenchTableColumn(kTableSegment, type));
      column->setOwnerDbObject(this);
      column->setVisibility(NtIsOneOf(type, {10, 21, 22}) ? 0 : 1);
      column->setEditable(NtIsOneOf(type, {16, 27, 28}) ? 1 : 0);
      column->setValueType(kNtSegmentColumnValueTypes[type]);
      m_columns.push_back(std::move(column));
    }
  } else if (m_tableType == kTableDitch) {
    setTypeString(CString(L"Стиль таблицы котлованов"));
    for (int type = 0; type < 26; ++type) {
      std::unique_ptr<KxRsNetTrenchTableColumn> column(new KxRsNetTrenchTableColumn(kTableDitch, type));
      column->setOwnerDbObject(this);
      column->setVisibility(type == 1 ? 0 : 1);
      column->setEditable(NtIsOneOf(type, {3, 7, 8, 10, 11, 25}) ? 1 : 0);
      column->setValueType(kNtDitchColumnValueTypes[type]);
      m_columns.push_back(std::move(column));
    }
  }
}

KxRsNetTrenchTableColumn* KxDbNetTrenchTableStyle::at(int index) const {
  return m_columns[static_cast<std::size_t>(index)].get();
}

KxRsNetTrenchTableColumn* KxDbNetTrenchTableStyle::columnByType(int propertyType) const {
  for (const auto& column : m_columns)
    if (column->typeAsInt() == propertyType) return column.get();
  return nullptr;
}

// Takes ownership of the raw pointer. The owner object is not set here; the createNew functions
// have already done that for their columns.
void KxDbNetTrenchTableStyle::append(KxRsNetTrenchTableColumn* column) {
  m_columns.emplace_back(column);
}

// An index equal to count() appends. For an index out of range nothing is taken over and the
// column still belongs to the caller.
void KxDbNetTrenchTableStyle::insertAt(int index, KxRsNetTrenchTableColumn* column) {
  if (index < 0 || index > count()) return;
  m_columns.emplace(m_columns.begin() + index, column);
}

KxRsNetTrenchTableColumn* KxDbNetTrenchTableStyle::createNewSegmentColumn(
    KxRsNetTrenchSegment::PropertyType propertyType) {
  auto* column = new KxRsNetTrenchTableColumn(kTableSegment, propertyType);
  column->setOwnerDbObject(this);
  return column;
}

KxRsNetTrenchTableColumn* KxDbNetTrenchTableStyle::createNewDitchColumn(
    KxRsNetTrenchDitch::PropertyType propertyType) {
  auto* column = new KxRsNetTrenchTableColumn(kTableDitch, propertyType);
  column->setOwnerDbObject(this);
  return column;
}

// The index must be that of an existing column. The column is destroyed, so pointers to it
// obtained from at() or columnByType() dangle afterwards.
void KxDbNetTrenchTableStyle::removeAt(int index) {
  m_columns.erase(m_columns.begin() + index);
}

int KxDbNetTrenchTableStyle::moveColumnUp(int index) {
  if (index <= 0 || index >= count()) return 0;
  // Swaps the owning pointers, not the columns, so column pointers held elsewhere stay valid.
  std::swap(m_columns[static_cast<std::size_t>(index)], m_columns[static_cast<std::size_t>(index - 1)]);
  return 1;
}

int KxDbNetTrenchTableStyle::moveColumnDown(int index) {
  if (index < 0 || index >= count() - 1) return 0;
  std::swap(m_columns[static_cast<std::size_t>(index)], m_columns[static_cast<std::size_t>(index + 1)]);
  return 1;
}

ZcDbObjectId KxDbNetTrenchTableStyle::cadTableStyleId() const {
  ZcDbDatabase* db = kxdbGetDb();
  if (db == nullptr) return ZcDbObjectId::kNull;
  // Stays null when the dictionary, the named style or the name itself is absent, and the
  // database's current table style is then returned.
  ZcDbObjectId found;
  ZcDbDictionary* nod = nullptr;
  if (db->getNamedObjectsDictionary(nod, ZcDb::kForRead) == Zcad::eOk) {
    ZcDbObject* object = nullptr;
    if (nod->getAt(L"ACAD_TABLESTYLE", object, ZcDb::kForRead) == Zcad::eOk) {
      if (auto* styles = ZcDbDictionary::cast(object); styles != nullptr && !m_cadTableStyle.IsEmpty())
        styles->getAt(static_cast<const wchar_t*>(m_cadTableStyle), found);
      // The lookup opened this object for reading, so it is closed here even when it turns out not
      // to be a dictionary.
      object->close();
    }
    nod->close();
  }
  return found.isNull() ? db->tablestyle() : found;
}

Zcad::ErrorStatus KxDbNetTrenchTableStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_tableType);
  filer->writeString(m_emptyItemText);
  filer->writeDouble(m_rowHeight);
  filer->writeString(m_cadTableStyle);
  filer->writeString(m_separator);
  filer->writeBoolean(m_totalValuesEnabled);
  filer->writeBoolean(m_singleRow);
  filer->writeBoolean(m_groupByTypeNet);
  filer->writeInt32(count());
  for (const auto& column : m_columns)
    if (const Zcad::ErrorStatus es = column->dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbNetTrenchTableStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  std::int32_t tableType = m_tableType;
  filer->readInt32(&tableType);
  // Must be known before the columns are read, because each one is constructed with it.
  m_tableType = tableType;
  filer->readString(m_emptyItemText);
  filer->readDouble(&m_rowHeight);
  filer->readString(m_cadTableStyle);
  filer->readString(m_separator);
  filer->readBoolean(&m_totalValuesEnabled);
  filer->readBoolean(&m_singleRow);
  filer->readBoolean(&m_groupByTypeNet);
  std::int32_t columns = 0;
  const Zcad::ErrorStatus countRead = filer->readInt32(&columns);
  // The old columns go even if the count could not be read, so they do not mix with the fields
  // just loaded.
  m_columns.clear();
  if (countRead != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < columns; ++i) {
    std::unique_ptr<KxRsNetTrenchTableColumn> column(new KxRsNetTrenchTableColumn(m_tableType));
    column->setOwnerDbObject(this);
    // On failure the column being read is destroyed and those read before it remain in the list.
    if (const Zcad::ErrorStatus es = column->dwgInFields(filer); es != Zcad::eOk) return es;
    m_columns.push_back(std::move(column));
  }
  return Zcad::eOk;
}
