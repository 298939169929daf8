#include "KxDbGroupPlotStyle.h"

#include "KxScFiling.h"
#include "KxScHooks.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbGroupPlotStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBGROUPPLOTSTYLE",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль вычерчивания окон сечения"))

KxDbGroupPlotStyle::KxDbGroupPlotStyle() = default;

KxDbGroupPlotStyle::KxDbGroupPlotStyle(const KxDbGroupPlotStyle& other) : KxDbObjectStyle() { *this = other; }

KxDbGroupPlotStyle& KxDbGroupPlotStyle::operator=(const KxDbGroupPlotStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m = other.m;
  return *this;
}

KxDbGroupPlotStyle::~KxDbGroupPlotStyle() = default;

ZcRxObject* KxDbGroupPlotStyle::clone() const {
  assertReadEnabled();
  return new KxDbGroupPlotStyle(*this);
}

Zcad::ErrorStatus KxDbGroupPlotStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbGroupPlotStyle* style = KxDbGroupPlotStyle::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

#define KXGPS_FIELD(T, get, set, member) \
  T KxDbGroupPlotStyle::get() const {    \
    assertReadEnabled();                 \
    return m.member;                     \
  }                                      \
  void KxDbGroupPlotStyle::set(T value) { \
    assertWriteEnabled();                \
    m.member = value;                    \
  }
KXGPS_FIELD(KxDbGroupPlotStyle::PlotRule, plotRule, setPlotRule, plotRule)
KXGPS_FIELD(long, inRowCount, setInRowCount, inRowCount)
KXGPS_FIELD(long, inColumnCount, setInColumnCount, inColumnCount)
KXGPS_FIELD(KxDbGroupPlotStyle::StartCorner, startCorner, setStartCorner, startCorner)
KXGPS_FIELD(KxDbGroupPlotStyle::AlignView, alignView, setAlignView, alignView)
KXGPS_FIELD(KxDbGroupPlotStyle::CellSize, cellSize, setCellSize, cellSize)
KXGPS_FIELD(double, rowSpace, setRowSpace, rowSpace)
KXGPS_FIELD(double, columnSpace, setColumnSpace, columnSpace)
KXGPS_FIELD(int, useBandBound, setUseBandBound, useBandBound)
KXGPS_FIELD(long, kilometreRatio, setKilometreRatio, kilometreRatio)
#undef KXGPS_FIELD

Zcad::ErrorStatus KxDbGroupPlotStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(static_cast<std::uint8_t>(m.plotRule));
  filer->writeInt32(static_cast<std::int32_t>(m.inRowCount));
  filer->writeInt32(static_cast<std::int32_t>(m.inColumnCount));
  filer->writeUInt8(static_cast<std::uint8_t>(m.startCorner));
  filer->writeUInt8(static_cast<std::uint8_t>(m.alignView));
  filer->writeUInt8(static_cast<std::uint8_t>(m.cellSize));
  filer->writeDouble(m.rowSpace);
  filer->writeDouble(m.columnSpace);
  filer->writeBoolean(m.useBandBound != 0 ? 1 : 0);
  filer->writeInt32(static_cast<std::int32_t>(m.kilometreRatio));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGroupPlotStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxsc::readOrRestore(this, filer, [this](ZcDbDwgFiler* f) { return readRecord(f); });
}

Zcad::ErrorStatus KxDbGroupPlotStyle::readRecord(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  if (version == 0) return filer->filerStatus();
  std::uint8_t rule = 0, corner = 0, align = 1, cell = 1;
  std::int32_t inRow = 3, inColumn = 3, ratio = static_cast<std::int32_t>(m.kilometreRatio);
  Fields f = m;
  filer->readUInt8(&rule);
  filer->readInt32(&inRow);
  filer->readInt32(&inColumn);
  filer->readUInt8(&corner);
  filer->readUInt8(&align);
  filer->readUInt8(&cell);
  filer->readDouble(&f.rowSpace);
  filer->readDouble(&f.columnSpace);
  if (version >= 2) filer->readBoolean(&f.useBandBound);
  if (version >= 3) filer->readInt32(&ratio);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (rule > 3 || corner > 3 || align > 2 || cell > 1) return kxst::refuse(filer, Zcad::eInvalidInput);
  f.plotRule = static_cast<PlotRule>(rule);
  f.inRowCount = inRow;
  f.inColumnCount = inColumn;
  f.startCorner = static_cast<StartCorner>(corner);
  f.alignView = static_cast<AlignView>(align);
  f.cellSize = static_cast<CellSize>(cell);
  f.kilometreRatio = ratio;
  m = f;
  return Zcad::eOk;
}
