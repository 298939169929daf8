// The style selector.
#include <appearance/KxRsStyleSelector.h>
#include <primitives/KxDbFiling.h>

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>

#include <cstdint>

namespace {

constexpr std::uint32_t kSelectorVersion = 1;
// The least a filed range takes: its two doubles.
constexpr std::int64_t kRangeBytes = 16;

}  // namespace

KxRsStyleSelector::KxRsStyleSelector(ZcDbObject* owner) : KxRsObject(owner), m_bUseSelector(0), m_arrRanges(0, 8) {}
KxRsStyleSelector::KxRsStyleSelector(const KxRsStyleSelector& other) = default;
KxRsStyleSelector& KxRsStyleSelector::operator=(const KxRsStyleSelector& other) = default;
KxRsStyleSelector::~KxRsStyleSelector() = default;

Zcad::ErrorStatus KxRsStyleSelector::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kSelectorVersion);
  filer->writeBoolean(m_bUseSelector);
  filer->writeInt32(m_arrRanges.length());
  for (const Range& range : m_arrRanges) {
    filer->writeDouble(range.from);
    filer->writeDouble(range.to);
    filer->writeHardPointerId(range.styleId);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsStyleSelector::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kSelectorVersion, version); es != Zcad::eOk) return es;
  if (version == 0) return filer->filerStatus();
  std::int32_t count = 0;
  filer->readBoolean(&m_bUseSelector);
  filer->readInt32(&count);
  if (kxst::remainingBytes(filer) < 0 || !kxst::countFits(filer, count, kRangeBytes)) {
    // A count the record cannot hold (or one the filer cannot check) does not
    // size the list: sizing it first would exhaust memory on a damaged
    // count. The list grows one range at a time while the filer delivers.
    m_arrRanges.removeAll();
    for (std::int32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
      Range range;
      ZcDbHardPointerId style;
      filer->readDouble(&range.from);
      filer->readDouble(&range.to);
      filer->readHardPointerId(&style);
      range.styleId = style;
      m_arrRanges.append(range);
    }
    return filer->filerStatus();
  }
  // The list takes the stored number of ranges, and each range's fields are
  // read into it in turn.
  m_arrRanges.setLogicalLength(0);
  m_arrRanges.setLogicalLength(count);
  for (Range& range : m_arrRanges) {
    ZcDbHardPointerId style;
    filer->readDouble(&range.from);
    filer->readDouble(&range.to);
    if (filer->readHardPointerId(&style) == Zcad::eOk) range.styleId = style;
  }
  return filer->filerStatus();
}

int KxRsStyleSelector::useSelector() const {
  assertReadEnabled();
  return m_bUseSelector;
}
void KxRsStyleSelector::setUseSelector(int use) {
  assertWriteEnabled();
  m_bUseSelector = use;
}
int KxRsStyleSelector::count() const {
  assertReadEnabled();
  return m_arrRanges.length();
}
int KxRsStyleSelector::append(double from, double to, const ZcDbObjectId& styleId) {
  assertWriteEnabled();
  m_arrRanges.append(Range{from, to, styleId});
  return 1;
}
KxRsStyleSelector::Range KxRsStyleSelector::at(int index) const {
  assertReadEnabled();
  return m_arrRanges[index];
}
int KxRsStyleSelector::setAt(int index, const Range& range) {
  assertWriteEnabled();
  m_arrRanges[index] = range;
  return 1;
}
void KxRsStyleSelector::removeAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_arrRanges.length()) return;
  m_arrRanges.removeAt(index);
}
int KxRsStyleSelector::getStyleId(double value, ZcDbObjectId& styleId) const {
  assertReadEnabled();
  for (const Range& range : m_arrRanges) {
    if (range.from <= value && value <= range.to) {
      styleId = range.styleId;
      return 1;
    }
  }
  return 0;
}
