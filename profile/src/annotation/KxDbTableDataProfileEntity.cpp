// The profile element schedule: its rows (tangents and vertical curves in
// order), cell values through the label generator's answers, default style
// and filing.
#include "KxDbTableDataProfileEntity.h"

#include "KxPfModuleQueries.h"

#include "KxDbProfile.h"
#include "KxMtProfile.h"
#include "KxPfClassText.h"
#include "KxPfTableDataRefs.h"
#include "KxRsProfileGenerator.h"
#include "KxRsProfilePVI.h"

#include <KxDbAlignment.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <ge/LinearEnt2d.h>
#include <mfc/Variant.h>

// Lists the tangents and vertical curves of one profile as numbered table rows. PfEnRows walks the
// PVIs and serves both the row estimate and the real build, so the two follow the same rules. Rows
// keep pointers to the PVIs of the open profile, which is why startCreateTable leaves the profile
// open and finishCreateTable closes it and drops the rows. Cells are answered from the row itself
// for the number and element type, and by KxRsProfileGenerator for everything else. The rows and
// the open profile are static, so a start must be matched by a finish before another table of this
// class is built.
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataProfileEntity, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAPROFILEENTITY",
                        kxpfClassAppText(L"Класс ведомости профиля - Элементы профиля"))

ZcArray<KxDbTableDataProfileEntity::TableItem> KxDbTableDataProfileEntity::feature_table_data;
// The profile that owns the PVIs the rows point to. It stays open for read while rows exist;
// closing it earlier would leave those pointers without protection.
KxDbProfile* KxDbTableDataProfileEntity::feature_current_object = nullptr;

namespace {

// Values that both kinds of element share. They are added to the outer feature data and to each
// nested one, and layout_FeatureGetValue answers them before it looks at the kind of row.
void PfEnCommonValues(KxStFeatureData& data) {
  data.valueAppend(kxstDefaultValue(KxSt::kValueInteger, L"Номер строки", nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(KxSt::kValueString, L"Тип элемента", nullptr), 1, 0, 0);
}

// Turns an item index into a row, or null when the index is outside the current rows, as it is for
// any index when no table is being built.
const KxDbTableDataProfileEntity::TableItem* PfEnCurrentRow(int index) {
  if (index < 0 || index >= KxDbTableDataProfileEntity::feature_table_data.length()) return nullptr;
  return &KxDbTableDataProfileEntity::feature_table_data[index];
}

// From the second PVI on: the tangent before the PVI when it has a length
// and lies in the range, then the PVI's curve when it lies in the range.
// With `captions` null the rows are only counted.
int PfEnRows(const KxDbTableData& table, const KxDbProfile* profile, const CString* captions,
             ZcArray<KxDbTableDataProfileEntity::TableItem>* rows) {
  using TableItem = KxDbTableDataProfileEntity::TableItem;
  // n is the number of the next row, hence the n - 1 at the end. Four PVIs with curves at the
  // second and third give tangent, curve, tangent, curve, tangent, numbered 1 to 5. If the two
  // curves touch, the tangent between them has no length and four rows remain. Skipped elements
  // use up no number.
  int n = 1;
  for (int i = 1; i < profile->pviCount(); ++i) {
    KxRsProfilePVI* pvi = profile->pviAt(i);
    const ZcGeLineSeg2d tangent = pvi->tangentBefore(0);
    if (tangent.length() > 0.0 && table.isInsideRange(tangent.startPoint().x, tangent.endPoint().x) != 0) {
      // It is rows that decides between storing and counting; a caller that passes rows must also
      // pass captions with four entries, 0 for the tangent and 1 to 3 for the curve types.
      if (rows != nullptr) rows->append(TableItem{n, captions[0], pvi, false});
      ++n;
    }
    const int type = pvi->curveType();
    if (type != KxRsProfilePVI::kCurveNone && table.isInsideRange(pvi->curveStartPoint().x, pvi->curveEndPoint().x) != 0) {
      // Element kinds without a caption of their own show an empty one.
      if (rows != nullptr) rows->append(TableItem{n, type < 4 ? captions[type] : CString(), pvi, true});
      ++n;
    }
  }
  return n - 1;
}

}  // namespace

KxDbTableDataProfileEntity::KxDbTableDataProfileEntity() {
  KxDbTableData::setName(CString(L"Ведомость элементов профиля"));
}

// Copies the fields in the initialiser list and does not go through the assignment operator, so a
// new field has to be added in both places as well as in the filing methods.
KxDbTableDataProfileEntity::KxDbTableDataProfileEntity(const KxDbTableDataProfileEntity& other)
    : KxDbTableData(other), m_alignment(other.m_alignment), m_profile(other.m_profile) {}

KxDbTableDataProfileEntity& KxDbTableDataProfileEntity::operator=(const KxDbTableDataProfileEntity& other) {
  if (this == &other) return *this;
  KxDbTableData::operator=(other);
  assertWriteEnabled();
  m_alignment = other.m_alignment;
  m_profile = other.m_profile;
  return *this;
}

KxDbTableDataProfileEntity::~KxDbTableDataProfileEntity() = default;

ZcDbObjectId KxDbTableDataProfileEntity::alignmentId() const {
  assertReadEnabled();
  return KxPfCheckedId<KxDbAlignment>(m_alignment);
}

// The alignment does not supply rows; it is used for the automatic end of the range. A new one can
// therefore change which elements are listed, and the table is marked for update.
void KxDbTableDataProfileEntity::setAlignmentId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (id == m_alignment) return;
  m_alignment = id;
  setNeedUpdate(1);
}

ZcDbObjectId KxDbTableDataProfileEntity::profileId() const {
  assertReadEnabled();
  return KxPfCheckedId<KxDbProfile>(m_profile);
}

void KxDbTableDataProfileEntity::setProfileId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (id == m_profile) return;
  m_profile = id;
  setNeedUpdate(1);
}

KxSt::DocumentType KxDbTableDataProfileEntity::documentType() const { return KxSt::kProfileTableEntity; }

int KxDbTableDataProfileEntity::isDataUsingRange() const { return 1; }

// With the automatic end off, the stored value of the base class applies. Otherwise the alignment
// is opened briefly for its end station, and kNoValue is returned if that fails.
double KxDbTableDataProfileEntity::rangeEndValue() const {
  if (useRangeAutoEnd() == 0) return KxDbTableData::rangeEndValue();
  KxDbAlignment* alignment = nullptr;
  if (m_alignment.isNull() || zcdbOpenObject(alignment, m_alignment, ZcDb::kForRead) != Zcad::eOk) return KxSt::kNoValue;
  const double end = alignment->plan().endStation();
  alignment->close();
  return end;
}

// Runs the row walk in counting mode, so neither captions nor the static row array are touched.
// Without a profile the count is 0.
int KxDbTableDataProfileEntity::approximateItemCount() const {
  KxDbProfile* profile = KxPfOpenForRead<KxDbProfile>(m_profile);
  if (profile == nullptr) return 0;
  const int count = PfEnRows(*this, profile, nullptr, nullptr);
  profile->close();
  return count;
}

void KxDbTableDataProfileEntity::connectToTableStyle(KxDbTableStyle* style) const {
  if (style != nullptr) connectToTableStyleData(style->featureData());
}

// Has to leave three things ready for the cell callbacks: the profile open, KxMtProfile set to it,
// and the rows filled. Each failure path undoes what was done up to that point and returns 0.
int KxDbTableDataProfileEntity::startCreateTable(KxDbTableStyle*) const {
  KxDbProfile* profile = KxPfOpenForRead<KxDbProfile>(m_profile);
  if (profile == nullptr) return 0;
  // Whatever alignment and profile KxMtProfile still holds is released before it is set to this
  // profile.
  KxMtProfile::closeAlignmentProfile();
  if (KxMtProfile::openAlignmentProfile(profile) == 0) {
    profile->close();
    return 0;
  }
  // The element captions of the working drawing's profile settings.
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  // All captions are fetched before the first row is stored, so a failure here leaves the static
  // array as it was.
  CString captions[4];
  for (int type = 0; type < 4; ++type) {
    if (kxpfEntityTypeCaption(db, type, captions[type]) != 0) continue;
    // Settings that do not open (a drawing whose settings entry names
    // another object survives its load so) would stop the host and lose the
    // user's drawing: no table is built, and nothing stays open.
    KxMtProfile::closeAlignmentProfile();
    profile->close();
    return 0;
  }
  PfEnRows(*this, profile, captions, &feature_table_data);
  // From here on finishCreateTable is responsible for closing the profile.
  feature_current_object = profile;
  return 1;
}

int KxDbTableDataProfileEntity::itemCount() const { return feature_table_data.length(); }

// Undoes a successful start. The rows must go together with the profile, since they hold pointers
// into it, and the next start appends without clearing.
void KxDbTableDataProfileEntity::finishCreateTable(KxDbTableStyle*) const {
  KxMtProfile::closeAlignmentProfile();
  if (feature_current_object != nullptr) feature_current_object->close();
  feature_current_object = nullptr;
  feature_table_data.setLogicalLength(0);
}

// The row number and the element type come from the stored row. Any other name is passed with the
// row's PVI to the generator, to the curve or the tangent version as the row's flag says; the same
// PVI can stand in two rows, once for each.
int KxDbTableDataProfileEntity::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                      const KxStValue* format) {
  const TableItem* row = PfEnCurrentRow(currentItem());
  if (row == nullptr) return 0;
  if (name.Compare(L"Номер строки") == 0) {
    value = static_cast<long>(row->number);
    return 1;
  }
  if (name.Compare(L"Тип элемента") == 0) {
    value = row->type;
    return 1;
  }
  if (row->pvi == nullptr) return 0;
  return row->curve ? KxRsProfileGenerator::layout_FeatureGetValueCurve(row->pvi, name, value, format)
                    : KxRsProfileGenerator::layout_FeatureGetValueTangent(row->pvi, name, value, format);
}

// The index picks one of the nested feature data sets: 0 for a tangent, 1 for a curve. These
// numbers depend on the order in which connectToTableStyleData appends them.
int KxDbTableDataProfileEntity::layout_FeatureGetMultiTypeFeatureIndex(int& index) {
  const TableItem* row = PfEnCurrentRow(currentItem());
  if (row == nullptr || row->pvi == nullptr) return 0;
  index = row->curve ? 1 : 0;
  return 1;
}

void KxDbTableDataProfileEntity::connectToTableStyleData(KxStFeatureData& data) {
  data.clearData();
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  data.setFeatureGetMultiTypeFeatureIndexFunc(&layout_FeatureGetMultiTypeFeatureIndex);
  PfEnCommonValues(data);
  // Kind 0 must be the tangent and kind 1 the curve, to agree with
  // layout_FeatureGetMultiTypeFeatureIndex. Each nested set uses the same cell callback as the
  // outer one, which tells the kinds apart by the current row.
  for (int kind = 0; kind < 2; ++kind) {
    auto* nested = new KxStFeatureData();
    nested->setFeatureGetValueFunc(&layout_FeatureGetValue);
    PfEnCommonValues(*nested);
    if (kind == 0) KxRsProfileGenerator::connectToLabelStyleDataTangent(*nested, 1);
    else KxRsProfileGenerator::connectToLabelStyleDataCurve(*nested, 1);
    // The nested set is handed over here and is not deleted by this method.
    data.multiTypeAppend(nested);
  }
}

void KxDbTableDataProfileEntity::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  style->makeDefault();
  style->setCanBeSorted(1);
  style->setCanBeShifted(0);
  // One column can carry a different content for each kind of element. The names below are added
  // in the order used elsewhere, straight element first and vertical curve second.
  style->setMultiContent(1);
  style->arrayMultiContentName().Add(CString(L"Прямая"));
  style->arrayMultiContentName().Add(CString(L"Вертикальная кривая"));
  struct Content {
    KxSt::ValueType type;
    const wchar_t* name;  // null: an empty content
  };
  // Contents are added by position, so the first belongs to the straight element and the second to
  // the curve. A null name adds an empty string and does not skip the position, which keeps later
  // contents in their places.
  auto add = [&](const wchar_t* upper, const wchar_t* header, std::initializer_list<Content> contents) {
    auto* column = new KxRsTableStyleColumn();
    if (upper != nullptr) column->setUpperHeaderText(CString(upper));
    column->setHeaderText(CString(header));
    for (const Content& c : contents)
      column->arrayMultiContentValue().Add(c.name != nullptr ? kxstDefaultValueFormatString(c.type, c.name, nullptr)
                                                             : CString());
    style->append(column);
  };
  const Content number{KxSt::kValueInteger, L"Номер строки"};
  const Content type{KxSt::kValueString, L"Тип элемента"};
  const Content none{KxSt::kValueString, nullptr};
  add(nullptr, L"№", {number, number, number});
  add(nullptr, L"Тип элемента", {type, type, type});
  add(L"Элемент", L"Длина элемента",
      {{KxSt::kValueDistance, L"Длина горизонтальной проекции"}, {KxSt::kValueDistance, L"Полная длина кривой"}});
  // A straight element has no radius, so its place is filled with an empty content.
  add(L"Элемент", L"Радиус кривой", {none, {KxSt::kValueDistance, L"Радиус кривой"}, none});
  add(L"Пикетаж", L"Пикет начала",
      {{KxSt::kValueStation, L"Пикет начала"}, {KxSt::kValueStation, L"Пикет начала кривой"}});
  add(L"Пикетаж", L"Пикет конца", {{KxSt::kValueStation, L"Пикет конца"}, {KxSt::kValueStation, L"Пикет конца кривой"}});
}

// --- filing ---

Zcad::ErrorStatus KxDbTableDataProfileEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  // Version, alignment, profile: dwgInFields depends on exactly this order after the base class
  // data.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_alignment));
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_profile));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableDataProfileEntity::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Any version other than 1 leaves the alignment and profile ids unread and unchanged.
  if (version != 1) return filer->filerStatus();
  // The filer reads into a soft pointer id, so one local is reused for both reads and assigned to
  // the members.
  ZcDbSoftPointerId id;
  filer->readSoftPointerId(&id);
  m_alignment = id;
  filer->readSoftPointerId(&id);
  m_profile = id;
  return filer->filerStatus();
}
