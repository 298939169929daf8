#include "KxDbTableDataAlignmentSegment.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgTableColumns.h"
#include "KxDbAlignment.h"

#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentSegment, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTSEGMENT", kxagClassAppText(L"Класс ведомости трассы - Элементы плана"))

KxDbTableDataAlignmentSegment::KxDbTableDataAlignmentSegment() { KxDbTableData::setName(CString(L"Ведомость элементов плана")); }
KxDbTableDataAlignmentSegment::~KxDbTableDataAlignmentSegment() = default;

Zcad::ErrorStatus KxDbTableDataAlignmentSegment::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kxag::kTableRecordVersion);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_alignmentId));
  filer->writeBoolean(m_useTangent);
  filer->writeBoolean(m_useCurve);
  filer->writeBoolean(m_useSpiral);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableDataAlignmentSegment::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // A record that fails part-way leaves the table as it was.
  kxp::MemoryDwgFiler keep(ZcDb::kCopyFiler, database());
  KxDbTableData::dwgOutFields(&keep);
  const ZcDbObjectId keptAlignment = m_alignmentId;
  const int kept_useTangent = m_useTangent;
  const int kept_useCurve = m_useCurve;
  const int kept_useSpiral = m_useSpiral;
  auto restore = [&](Zcad::ErrorStatus es) {
    keep.rewind();
    KxDbTableData::dwgInFields(&keep);
    m_alignmentId = keptAlignment;
    m_useTangent = kept_useTangent;
    m_useCurve = kept_useCurve;
    m_useSpiral = kept_useSpiral;
    return es;
  };
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return restore(es);
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return restore(filer->filerStatus());
  if (version > kxag::kTableRecordVersion) return restore(Zcad::eMakeMeProxy);
  if (version == 0) return Zcad::eOk;
  ZcDbSoftPointerId alignment;
  filer->readSoftPointerId(&alignment);
  int useTangent = m_useTangent;
  filer->readBoolean(&useTangent);
  int useCurve = m_useCurve;
  filer->readBoolean(&useCurve);
  int useSpiral = m_useSpiral;
  filer->readBoolean(&useSpiral);
  if (filer->filerStatus() != Zcad::eOk) return restore(filer->filerStatus());
  m_alignmentId = alignment;
  m_useTangent = useTangent;
  m_useCurve = useCurve;
  m_useSpiral = useSpiral;
  return Zcad::eOk;
}

KxSt::DocumentType KxDbTableDataAlignmentSegment::documentType() const { return KxSt::kAlignmentTableSegment; }

ZcDbObjectId KxDbTableDataAlignmentSegment::alignmentId() const {
  assertReadEnabled();
  KxDbAlignment* alignment = nullptr;
  if (m_alignmentId.isNull() || zcdbOpenObject(alignment, m_alignmentId, ZcDb::kForRead) != Zcad::eOk)
    return ZcDbObjectId::kNull;
  alignment->close();
  return m_alignmentId;
}

void KxDbTableDataAlignmentSegment::setAlignmentId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (id == m_alignmentId) return;
  m_alignmentId = id;
  setNeedUpdate(1);
}

int KxDbTableDataAlignmentSegment::useTangent() const {
  assertReadEnabled();
  return m_useTangent;
}

void KxDbTableDataAlignmentSegment::setUseTangent(const int& value) {
  assertWriteEnabled();
  if (value == m_useTangent) return;
  m_useTangent = value;
  setNeedUpdate(1);
}

int KxDbTableDataAlignmentSegment::useCurve() const {
  assertReadEnabled();
  return m_useCurve;
}

void KxDbTableDataAlignmentSegment::setUseCurve(const int& value) {
  assertWriteEnabled();
  if (value == m_useCurve) return;
  m_useCurve = value;
  setNeedUpdate(1);
}

int KxDbTableDataAlignmentSegment::useSpiral() const {
  assertReadEnabled();
  return m_useSpiral;
}

void KxDbTableDataAlignmentSegment::setUseSpiral(const int& value) {
  assertWriteEnabled();
  if (value == m_useSpiral) return;
  m_useSpiral = value;
  setNeedUpdate(1);
}

void KxDbTableDataAlignmentSegment::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  style->makeDefault();
  style->setCanBeSorted(1);
  style->setCanBeShifted(0);
  style->setMultiContent(1);
  for (const wchar_t* variant : {L"Прямая", L"Кривая", L"Клотоида"}) style->arrayMultiContentName().Add(CString(variant));
  // One template per element type: tangent, circular curve, transition curve.
  struct Column {
    const wchar_t* upperHeader;
    const wchar_t* header;
    CString templates[3];
  };
  auto field = [](KxSt::ValueType type, const wchar_t* name) { return kxstDefaultValueFormatString(type, name); };
  const CString number = field(KxSt::kValueInteger, L"Номер строки");
  const CString kind = field(KxSt::kValueString, L"Тип элемента");
  const CString length = field(KxSt::kValueDistance, L"Длина");
  const CString start = field(KxSt::kValueStation, L"Начало - Пикет");
  const CString end = field(KxSt::kValueStation, L"Конец - Пикет");
  const Column columns[] = {
      {nullptr, L"№", {number, number, number}},
      {nullptr, L"Тип элемента", {kind, kind, kind}},
      {L"Элемент", L"Длина элемента", {length, length, length}},
      {L"Элемент", L"Радиус кривой", {CString(), field(KxSt::kValueDistance, L"Радиус"), CString()}},
      {L"Пикетаж", L"Пикет начала", {start, start, start}},
      {L"Пикетаж", L"Пикет конца", {end, end, end}},
  };
  for (const Column& c : columns) {
    auto* column = new KxRsTableStyleColumn();
    if (c.upperHeader != nullptr) column->setUpperHeaderText(CString(c.upperHeader));
    column->setHeaderText(CString(c.header));
    for (const CString& t : c.templates) column->arrayMultiContentValue().Add(t);
    style->append(column);
  }
}
