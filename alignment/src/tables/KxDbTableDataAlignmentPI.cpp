#include "KxDbTableDataAlignmentPI.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"
#include "KxAgTableColumns.h"
#include "KxDbAlignment.h"

#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataAlignmentPI, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAALIGNMENTPI", kxagClassAppText(L"Класс ведомости трассы - Углы поворота"))

KxDbTableDataAlignmentPI::KxDbTableDataAlignmentPI() { KxDbTableData::setName(CString(L"Ведомость углов поворота")); }
KxDbTableDataAlignmentPI::~KxDbTableDataAlignmentPI() = default;

Zcad::ErrorStatus KxDbTableDataAlignmentPI::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kxag::kTableRecordVersion);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_alignmentId));
  filer->writeUInt8(m_breakMultiCurveType);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableDataAlignmentPI::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // A record that fails part-way leaves the table as it was.
  kxp::MemoryDwgFiler keep(ZcDb::kCopyFiler, database());
  KxDbTableData::dwgOutFields(&keep);
  const ZcDbObjectId keptAlignment = m_alignmentId;
  const std::uint8_t kept_breakMultiCurveType = m_breakMultiCurveType;
  auto restore = [&](Zcad::ErrorStatus es) {
    keep.rewind();
    KxDbTableData::dwgInFields(&keep);
    m_alignmentId = keptAlignment;
    m_breakMultiCurveType = kept_breakMultiCurveType;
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
  std::uint8_t breakMultiCurveType = m_breakMultiCurveType;
  filer->readUInt8(&breakMultiCurveType);
  if (filer->filerStatus() != Zcad::eOk) return restore(filer->filerStatus());
  m_alignmentId = alignment;
  m_breakMultiCurveType = breakMultiCurveType;
  return Zcad::eOk;
}

KxSt::DocumentType KxDbTableDataAlignmentPI::documentType() const { return KxSt::kAlignmentTablePI; }

ZcDbObjectId KxDbTableDataAlignmentPI::alignmentId() const {
  assertReadEnabled();
  KxDbAlignment* alignment = nullptr;
  if (m_alignmentId.isNull() || zcdbOpenObject(alignment, m_alignmentId, ZcDb::kForRead) != Zcad::eOk)
    return ZcDbObjectId::kNull;
  alignment->close();
  return m_alignmentId;
}

void KxDbTableDataAlignmentPI::setAlignmentId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (id == m_alignmentId) return;
  m_alignmentId = id;
  setNeedUpdate(1);
}

std::uint8_t KxDbTableDataAlignmentPI::breakMultiCurveType() const {
  assertReadEnabled();
  return m_breakMultiCurveType;
}

void KxDbTableDataAlignmentPI::setBreakMultiCurveType(const std::uint8_t& value) {
  assertWriteEnabled();
  if (value == m_breakMultiCurveType) return;
  m_breakMultiCurveType = value;
  setNeedUpdate(1);
}

void KxDbTableDataAlignmentPI::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  style->makeDefault();
  style->setCanBeSorted(0);
  style->setCanBeShifted(1);
  const wchar_t* const coordinates = L"Координаты точки";
  const wchar_t* const curve = L"Элементы кривой";
  // "KК": a Latin K, then a Cyrillic К, as stored styles have it.
  kxag::appendTableColumns(
      style, {{nullptr, L"№", 0, L"Номер строки", KxSt::kValueInteger},
              {nullptr, L"Обозначение точки", 0, L"ВУ - Тип", KxSt::kValueString},
              {coordinates, L"А", 0, L"ВУ - Восток", KxSt::kValueCoordinate},
              {coordinates, L"Б", 0, L"ВУ - Север", KxSt::kValueCoordinate},
              {nullptr, L"Расстояние между точками", 1, L"Расстояние между ВУ", KxSt::kValueDistance},
              {curve, L"Угол", 0, L"Кривая - Угол", KxSt::kValueAngle},
              {curve, L"Радиус", 0, L"Кривая - Радиус", KxSt::kValueDistance},
              {curve, L"Тангенс", 0, L"Кривая - Входной тангенс", KxSt::kValueDistance},
              {curve, L"Кривая", 0, L"Кривая - Длина", KxSt::kValueDistance},
              {curve, L"Длина переходной кривой", 0, L"Кривая - Длина начальной клотоиды", KxSt::kValueDistance},
              {L"Пикет", L"НК", 0, L"Пикетаж - Начало кривой", KxSt::kValueStation},
              {L"Пикет", L"K\u041a", 0, L"Пикетаж - Конец кривой", KxSt::kValueStation},
              {nullptr, L"Прямая вставка", 1, L"Прямая вставка - Длина", KxSt::kValueDistance}});
}
