#include "KxDbTableDataAlignmentEntity.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgTableColumns.h"
#include "KxDbAlignment.h"

#include <db/DwgFiler.h>
#include <foundation/KxBsServices.h>
#include <ge/GeTol.h>
#include <db/MemoryDwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentEntity, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTENTITY", kxagClassAppText(L"Класс ведомости трассы - Разбивочная"))

KxDbTableDataAlignmentEntity::KxDbTableDataAlignmentEntity() { KxDbTableData::setName(CString(L"Разбивочная ведомость")); }
KxDbTableDataAlignmentEntity::~KxDbTableDataAlignmentEntity() = default;

Zcad::ErrorStatus KxDbTableDataAlignmentEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kxag::kTableRecordVersion);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_alignmentId));
  filer->writeBoolean(m_useEntityMinLength);
  filer->writeDouble(m_entityMinLength);
  filer->writeBoolean(m_usePointOnCurve);
  filer->writeDouble(m_pointOnCurveStep);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableDataAlignmentEntity::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // A record that fails part-way leaves the table as it was.
  kxp::MemoryDwgFiler keep(ZcDb::kCopyFiler, database());
  KxDbTableData::dwgOutFields(&keep);
  const ZcDbObjectId keptAlignment = m_alignmentId;
  const int kept_useEntityMinLength = m_useEntityMinLength;
  const double kept_entityMinLength = m_entityMinLength;
  const int kept_usePointOnCurve = m_usePointOnCurve;
  const double kept_pointOnCurveStep = m_pointOnCurveStep;
  auto restore = [&](Zcad::ErrorStatus es) {
    keep.rewind();
    KxDbTableData::dwgInFields(&keep);
    m_alignmentId = keptAlignment;
    m_useEntityMinLength = kept_useEntityMinLength;
    m_entityMinLength = kept_entityMinLength;
    m_usePointOnCurve = kept_usePointOnCurve;
    m_pointOnCurveStep = kept_pointOnCurveStep;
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
  int useEntityMinLength = m_useEntityMinLength;
  filer->readBoolean(&useEntityMinLength);
  double entityMinLength = m_entityMinLength;
  filer->readDouble(&entityMinLength);
  int usePointOnCurve = m_usePointOnCurve;
  filer->readBoolean(&usePointOnCurve);
  double pointOnCurveStep = m_pointOnCurveStep;
  filer->readDouble(&pointOnCurveStep);
  if (filer->filerStatus() != Zcad::eOk) return restore(filer->filerStatus());
  m_alignmentId = alignment;
  m_useEntityMinLength = useEntityMinLength;
  m_entityMinLength = entityMinLength;
  m_usePointOnCurve = usePointOnCurve;
  m_pointOnCurveStep = pointOnCurveStep;
  return Zcad::eOk;
}

KxSt::DocumentType KxDbTableDataAlignmentEntity::documentType() const { return KxSt::kAlignmentTableEntity; }

ZcDbObjectId KxDbTableDataAlignmentEntity::alignmentId() const {
  assertReadEnabled();
  KxDbAlignment* alignment = nullptr;
  if (m_alignmentId.isNull() || zcdbOpenObject(alignment, m_alignmentId, ZcDb::kForRead) != Zcad::eOk)
    return ZcDbObjectId::kNull;
  alignment->close();
  return m_alignmentId;
}

void KxDbTableDataAlignmentEntity::setAlignmentId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (id == m_alignmentId) return;
  m_alignmentId = id;
  setNeedUpdate(1);
}

int KxDbTableDataAlignmentEntity::useEntityMinLength() const {
  assertReadEnabled();
  return m_useEntityMinLength;
}

void KxDbTableDataAlignmentEntity::setUseEntityMinLength(const int& value) {
  assertWriteEnabled();
  if (value == m_useEntityMinLength) return;
  m_useEntityMinLength = value;
  setNeedUpdate(1);
}

double KxDbTableDataAlignmentEntity::entityMinLength() const {
  assertReadEnabled();
  return m_entityMinLength;
}

void KxDbTableDataAlignmentEntity::setEntityMinLength(const double& value) {
  assertWriteEnabled();
  if (isEqual(value, m_entityMinLength, ZcGeContext::gTol)) return;
  m_entityMinLength = value;
  setNeedUpdate(1);
}

int KxDbTableDataAlignmentEntity::usePointOnCurve() const {
  assertReadEnabled();
  return m_usePointOnCurve;
}

void KxDbTableDataAlignmentEntity::setUsePointOnCurve(const int& value) {
  assertWriteEnabled();
  if (value == m_usePointOnCurve) return;
  m_usePointOnCurve = value;
  setNeedUpdate(1);
}

double KxDbTableDataAlignmentEntity::pointOnCurveStep() const {
  assertReadEnabled();
  return m_pointOnCurveStep;
}

void KxDbTableDataAlignmentEntity::setPointOnCurveStep(const double& value) {
  assertWriteEnabled();
  if (isEqual(value, m_pointOnCurveStep, ZcGeContext::gTol)) return;
  m_pointOnCurveStep = value;
  setNeedUpdate(1);
}

void KxDbTableDataAlignmentEntity::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  style->makeDefault();
  style->setCanBeSorted(0);
  style->setCanBeShifted(1);
  const wchar_t* const coordinates = L"Координаты точки";
  const wchar_t* const part = L"Параметры участка";
  kxag::appendTableColumns(style, {{nullptr, L"№", 0, L"Номер строки", KxSt::kValueInteger},
                                   {nullptr, L"Тип точки", 0, L"Точка - Тип", KxSt::kValueString},
                                   {nullptr, L"Пикетаж", 0, L"Точка - Пикет", KxSt::kValueStation},
                                   {coordinates, L"X", 0, L"Точка - Восток", KxSt::kValueCoordinate},
                                   {coordinates, L"Y", 0, L"Точка - Север", KxSt::kValueCoordinate},
                                   {nullptr, L"Вид участка", 1, L"Элемент - Тип", KxSt::kValueString},
                                   {part, L"D", 1, L"Элемент - Направление", KxSt::kValueDirection},
                                   {part, L"L", 1, L"Элемент - Длина", KxSt::kValueDistance},
                                   {part, L"A", 1, L"Кривая - Угол", KxSt::kValueAngle},
                                   {part, L"R", 1, L"Кривая - Радиус", KxSt::kValueDistance},
                                   {part, L"T", 1, L"Кривая - Тангенс", KxSt::kValueDistance},
                                   {part, L"K", 1, L"Кривая - Длина", KxSt::kValueDistance},
                                   {part, L"Б", 1, L"Кривая - Биссектриса", KxSt::kValueDistance},
                                   {part, L"Д", 1, L"Кривая - Домер", KxSt::kValueDistance}});
}
