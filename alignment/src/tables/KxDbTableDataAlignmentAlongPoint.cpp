#include "KxDbTableDataAlignmentAlongPoint.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgTableColumns.h"
#include "KxDbAlignment.h"

#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentAlongPoint, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTALONGPOINT", kxagClassAppText(L"Класс ведомости трассы - Объекты вдоль трассы"))

KxDbTableDataAlignmentAlongPoint::KxDbTableDataAlignmentAlongPoint() { KxDbTableData::setName(CString(L"Ведомость объектов вдоль трассы")); }
KxDbTableDataAlignmentAlongPoint::~KxDbTableDataAlignmentAlongPoint() = default;

Zcad::ErrorStatus KxDbTableDataAlignmentAlongPoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kxag::kTableRecordVersion);
  filer->writeDouble(m_leftOffset);
  filer->writeDouble(m_rightOffset);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_alignmentId));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableDataAlignmentAlongPoint::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // A record that fails part-way leaves the table as it was.
  kxp::MemoryDwgFiler keep(ZcDb::kCopyFiler, database());
  KxDbTableData::dwgOutFields(&keep);
  const ZcDbObjectId keptAlignment = m_alignmentId;
  const double kept_leftOffset = m_leftOffset;
  const double kept_rightOffset = m_rightOffset;
  auto restore = [&](Zcad::ErrorStatus es) {
    keep.rewind();
    KxDbTableData::dwgInFields(&keep);
    m_alignmentId = keptAlignment;
    m_leftOffset = kept_leftOffset;
    m_rightOffset = kept_rightOffset;
    return es;
  };
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return restore(es);
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return restore(filer->filerStatus());
  if (version > kxag::kTableRecordVersion) return restore(Zcad::eMakeMeProxy);
  if (version == 0) return Zcad::eOk;
  double leftOffset = m_leftOffset;
  filer->readDouble(&leftOffset);
  double rightOffset = m_rightOffset;
  filer->readDouble(&rightOffset);
  ZcDbSoftPointerId alignment;
  filer->readSoftPointerId(&alignment);
  if (filer->filerStatus() != Zcad::eOk) return restore(filer->filerStatus());
  m_alignmentId = alignment;
  m_leftOffset = leftOffset;
  m_rightOffset = rightOffset;
  return Zcad::eOk;
}

KxSt::DocumentType KxDbTableDataAlignmentAlongPoint::documentType() const { return KxSt::kAlignmentTableAlongPoint; }

ZcDbObjectId KxDbTableDataAlignmentAlongPoint::alignmentId() const {
  assertReadEnabled();
  KxDbAlignment* alignment = nullptr;
  if (m_alignmentId.isNull() || zcdbOpenObject(alignment, m_alignmentId, ZcDb::kForRead) != Zcad::eOk)
    return ZcDbObjectId::kNull;
  alignment->close();
  return m_alignmentId;
}

void KxDbTableDataAlignmentAlongPoint::setAlignmentId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (id == m_alignmentId) return;
  m_alignmentId = id;
  setNeedUpdate(1);
}

double KxDbTableDataAlignmentAlongPoint::leftOffset() const {
  assertReadEnabled();
  return m_leftOffset;
}

void KxDbTableDataAlignmentAlongPoint::setLeftOffset(const double& value) {
  assertWriteEnabled();
  if (value == m_leftOffset) return;
  m_leftOffset = value;
  setNeedUpdate(1);
}

double KxDbTableDataAlignmentAlongPoint::rightOffset() const {
  assertReadEnabled();
  return m_rightOffset;
}

void KxDbTableDataAlignmentAlongPoint::setRightOffset(const double& value) {
  assertWriteEnabled();
  if (value == m_rightOffset) return;
  m_rightOffset = value;
  setNeedUpdate(1);
}

void KxDbTableDataAlignmentAlongPoint::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  style->makeDefault();
  style->setCanBeSorted(1);
  style->setCanBeShifted(0);
  kxag::appendTableColumns(style, {{nullptr, L"№", 0, L"Номер строки", KxSt::kValueInteger},
                                   {L"Общие", L"тип", 0, L"Тип объекта", KxSt::kValueString},
                                   {L"Общие", L"слой", 0, L"Имя слоя", KxSt::kValueString},
                                   {L"Пикетаж", L"пикет", 0, L"Пикет", KxSt::kValueStation, 10},
                                   {L"Пикетаж", L"плюс", 0, L"Пикет", KxSt::kValueStation, 12},
                                   {L"Расстояние", L"вправо", 0, L"Расстояние вправо", KxSt::kValueDistance},
                                   {L"Расстояние", L"влево", 0, L"Расстояние влево", KxSt::kValueDistance},
                                   {L"Координаты", L"X", 0, L"Координата - X", KxSt::kValueCoordinate},
                                   {L"Координаты", L"Y", 0, L"Координата - Y", KxSt::kValueCoordinate},
                                   {L"Координаты", L"Z", 0, L"Координата - Z", KxSt::kValueElevation}});
}
