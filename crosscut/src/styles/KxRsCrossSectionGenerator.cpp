// The settings, minors, offset sequences and filing of cross-section label
// generators; their drawing lives with the cross sections they label.
#include "KxRsCrossSectionGenerator.h"

#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <ge/GeTol.h>
#include <KxRsProfileLabel.h>

#include <algorithm>
#include <cmath>

namespace {

// Compares within the global point tolerance, so offsets that differ only by rounding count as
// one.
bool CsgEqual(double a, double b) { return std::fabs(a - b) <= ZcGeContext::gTol.equalPoint(); }

// Minors nest one level in stored drawings; deeper nesting read from a file
// is bounded so that a damaged record cannot exhaust the stack.
constexpr int kCsgMaxDepth = 8;

}  // namespace

KxRsCrossSectionGenerator::KxRsCrossSectionGenerator(ZcDbObject* owner) : KxRsLabelGenerator(owner) {
  // Asks for at least 1000 buckets at the start, which spares the table repeated rehashing while
  // overrides are added.
  m_overrides.rehash(1000);
}

KxRsCrossSectionGenerator::KxRsCrossSectionGenerator(const KxRsCrossSectionGenerator& other)
    : KxRsLabelGenerator(nullptr) {
  m_overrides.rehash(1000);
  *this = other;
}

KxRsCrossSectionGenerator& KxRsCrossSectionGenerator::operator=(const KxRsCrossSectionGenerator& other) {
  if (this == &other) return *this;
  KxRsLabelGenerator::operator=(other);
  copyOwnFields(other);
  return *this;
}

// The overrides and the m_main link are not touched here. A copy gets its m_main only when
// minorAppend puts it under a generator.
void KxRsCrossSectionGenerator::copyOwnFields(const KxRsCrossSectionGenerator& other) {
  m_type = other.m_type;
  m_sectionId = other.m_sectionId;
  m_stationDataName = other.m_stationDataName;
  m_dimensionType = other.m_dimensionType;
  m_dimensionValue = other.m_dimensionValue;
  // The minors are copied before the old ones are cleared because other may be one of them:
  // assigning a generator from its own minorAt(0) would otherwise destroy the source before its
  // minors were read. Each copy takes its own nested minors along through the copy constructor.
  std::vector<std::unique_ptr<KxRsCrossSectionGenerator>> minors;
  for (const auto& minor : other.m_minors) minors.push_back(std::make_unique<KxRsCrossSectionGenerator>(*minor));
  m_minors.clear();
  for (auto& minor : minors) minorAppend(minor.release());
}

KxRsCrossSectionGenerator::~KxRsCrossSectionGenerator() = default;

// Each minor passes the owner on to its own minors, so the whole tree changes owner in one call.
void KxRsCrossSectionGenerator::setOwnerDbObject(ZcDbObject* owner) {
  KxRsLabelGenerator::setOwnerDbObject(owner);
  for (auto& minor : m_minors) minor->setOwnerDbObject(owner);
}

KxRsCrossSectionGenerator::GeneratorType KxRsCrossSectionGenerator::generatorType() const {
  assertReadEnabled();
  return m_type;
}

void KxRsCrossSectionGenerator::setGeneratorType(GeneratorType type) {
  assertWriteEnabled();
  m_type = type;
}

KxRsCrossSectionGenerator::DimensionType KxRsCrossSectionGenerator::dimensionType() const {
  assertReadEnabled();
  return m_dimensionType;
}

void KxRsCrossSectionGenerator::setDimensionType(DimensionType type) {
  assertWriteEnabled();
  m_dimensionType = type;
}

double KxRsCrossSectionGenerator::dimensionValue() const {
  assertReadEnabled();
  return m_dimensionValue;
}

void KxRsCrossSectionGenerator::setDimensionValue(double value) {
  assertWriteEnabled();
  m_dimensionValue = value;
}

CString KxRsCrossSectionGenerator::stationDataName() const {
  assertReadEnabled();
  return m_stationDataName;
}

void KxRsCrossSectionGenerator::setStationDataName(const CString& name) {
  assertWriteEnabled();
  m_stationDataName = name;
}

ZcDbObjectId KxRsCrossSectionGenerator::sectionId() const {
  assertReadEnabled();
  return m_sectionId;
}

void KxRsCrossSectionGenerator::setSection(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sectionId = id;
}

int KxRsCrossSectionGenerator::minorCount() const {
  assertReadEnabled();
  return static_cast<int>(m_minors.size());
}

// The caller keeps `index` within the list.
KxRsCrossSectionGenerator* KxRsCrossSectionGenerator::minorAt(int index) const {
  assertReadEnabled();
  return m_minors[static_cast<std::size_t>(index)].get();
}

// Takes ownership of the minor and ignores null. The same pointer must not be appended twice,
// since both list slots would delete it.
void KxRsCrossSectionGenerator::minorAppend(KxRsCrossSectionGenerator* minor) {
  assertWriteEnabled();
  if (minor == nullptr) return;
  minor->setOwnerDbObject(ownerDbObject());
  minor->m_main = this;
  m_minors.emplace_back(minor);
}

// An index out of range is ignored. Otherwise the minor is destroyed, pointers obtained from
// minorAt for it become invalid, and the minors after it move down by one.
void KxRsCrossSectionGenerator::minorRemoveAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= static_cast<int>(m_minors.size())) return;
  m_minors.erase(m_minors.begin() + index);
}

CString KxRsCrossSectionGenerator::generatorName() const {
  switch (generatorType()) {
    case kOffsetMain: return CString(L"Главные смещения");
    case kOffsetMinor: return CString(L"     Вспомогательные смещения");
    case kBreakPoint: return CString(L"Точки перелома сечения");
    case kSegment: return CString(L"Прямые");
  }
  // Reached for a type outside the enumeration, which is possible because readRecord casts the
  // stored byte without a range check.
  return CString();
}

void KxRsCrossSectionGenerator::setOverrideLabel(unsigned long marker, const KxRsProfileLabel& label) {
  // Only the KxRsLabel part of the label is passed on to the table, and an earlier override for
  // the same marker is replaced. dwgOutFields does not write these overrides.
  m_overrides.insert_or_assign(marker, static_cast<const KxRsLabel&>(label));
}

// Returns null when the marker has no override. The pointer refers to the entry inside the table
// and is dead after removeAll.
const KxRsLabel* KxRsCrossSectionGenerator::overrideLabel(unsigned long marker) const {
  const auto it = m_overrides.find(marker);
  return it != m_overrides.end() ? &it->second : nullptr;
}

// Clears the overrides only; the minors stay.
void KxRsCrossSectionGenerator::removeAll() { m_overrides.clear(); }

void KxRsCrossSectionGenerator::cleanUp() { assertWriteEnabled(); }

// --- offset sequences ---

std::vector<double> KxRsCrossSectionGenerator::mainOffsets(double first, double last, double step) {
  std::vector<double> offsets;
  // Written as a negated comparison so that a NaN step is refused too. Non-finite limits must not
  // get through: with an infinite last, or a NaN first, the loops below would never meet their end
  // condition.
  if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(first) || !std::isfinite(last)) return offsets;
  // Zero and the negative multiples down to the first offset; the first
  // multiple below it joins as the first offset itself when they meet.
  double below = 0.0;
  if (!(first > 0.0)) {
    for (long i = 0;; ++i) {
      // Each offset is computed as a multiple, not by repeated addition, so rounding errors do not
      // pile up. The case for 0 avoids a negative zero.
      below = i == 0 ? 0.0 : -static_cast<double>(i) * step;
      if (below < first) break;
      offsets.push_back(below);
    }
  }
  // With first -0.3 and step 0.1 the third multiple comes out slightly below -0.3 and ends the
  // loop. It equals first within tolerance, so -0.3 itself is added and the end is not lost.
  if (CsgEqual(below, first)) offsets.push_back(first);
  // The values were gathered from zero downwards; reversing them lets the positive ones follow in
  // ascending order. First -10, last 12 and step 5 give -10, -5, 0, 5, 10.
  std::reverse(offsets.begin(), offsets.end());
  for (long i = 1;; ++i) {
    const double above = static_cast<double>(i) * step;
    if (above > last) {
      // The same rounding guard at the upper end: three steps of 0.1 come out just above a last of
      // 0.3, and last is stored in place of the product.
      if (CsgEqual(above, last)) offsets.push_back(last);
      break;
    }
    offsets.push_back(above);
  }
  return offsets;
}

std::vector<double> KxRsCrossSectionGenerator::minorOffsets(const std::vector<double>& mains, double mainStep,
                                                            double step, const std::vector<double>& taken) {
  std::vector<double> offsets;
  // Empty mains have to be refused before front and back are used below.
  if (mains.empty() || !(step > 0.0) || !std::isfinite(step)) return offsets;
  std::vector<double> extended;
  // One more main step is added on both sides, so minors also appear outside the outermost mains,
  // and the result is not clipped to their range.
  extended.push_back(mains.front() - mainStep);
  extended.insert(extended.end(), mains.begin(), mains.end());
  extended.push_back(mains.back() + mainStep);
  // Checks the caller's taken values and the minors found so far, within tolerance, so no minor is
  // added twice.
  auto isTaken = [&](double c) {
    for (double t : taken)
      if (CsgEqual(t, c)) return true;
    for (double t : offsets)
      if (CsgEqual(t, c)) return true;
    return false;
  };
  for (std::size_t k = 0; k + 1 < extended.size(); ++k) {
    const double v = extended[k], w = extended[k + 1];
    // Away from zero: from the nearer value towards the farther one.
    const double from = v < 0.0 ? w : v;
    const double to = v < 0.0 ? v : w;
    // Mains -10, 0, 10 with main step 10 and step 4 show the effect: the interval from -10 to 0 is
    // walked from 0 and gives -4 and -8, mirroring 4 and 8 on the other side. Walking up from -10
    // would give -6 and -2.
    const double direction = v < 0.0 ? -1.0 : 1.0;
    for (long i = 1;; ++i) {
      const double c = from + direction * step * static_cast<double>(i);
      // The equality test keeps the farther main itself out: with step 5 between 0 and 10, only 5
      // is added.
      if (std::fabs(c) > std::fabs(to) || CsgEqual(std::fabs(c), std::fabs(to))) break;
      if (!isTaken(c)) offsets.push_back(c);
    }
  }
  // The result follows the intervals and is not sorted; the example with step 4 returns -14, -18,
  // -4, -8, 4, 8, 14, 18.
  return offsets;
}

// --- filing ---

Zcad::ErrorStatus KxRsCrossSectionGenerator::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabelGenerator::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(static_cast<std::uint8_t>(m_type));
  filer->writeSoftPointerId(m_sectionId);
  filer->writeString(m_stationDataName);
  filer->writeUInt8(static_cast<std::uint8_t>(m_dimensionType));
  filer->writeDouble(m_dimensionValue);
  filer->writeInt32(static_cast<std::int32_t>(m_minors.size()));
  // Each minor writes a complete record, including the base part, a version and its own minor
  // count, so the records nest just as readRecord descends into them.
  for (const auto& minor : m_minors)
    if (const Zcad::ErrorStatus es = minor->dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsCrossSectionGenerator::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return readRecord(filer, 0);
}

Zcad::ErrorStatus KxRsCrossSectionGenerator::readRecord(ZcDbDwgFiler* filer, int depth) {
  // The outermost record has depth 0, so up to eight nested levels are read and a ninth is
  // refused.
  if (depth > kCsgMaxDepth) return kxst::refuse(filer, Zcad::eInvalidInput);
  if (const Zcad::ErrorStatus es = KxRsLabelGenerator::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A failed read goes on with the version as it was; only a newer one stops here.
  if (kxob::dwgInVersion(filer, kCurrentVersionNumber, version) == Zcad::eMakeMeProxy) return Zcad::eMakeMeProxy;
  if (version != 1) return filer->filerStatus();
  std::uint8_t type = 0, dimension = 0;
  ZcDbSoftPointerId section;
  filer->readUInt8(&type);
  m_type = static_cast<GeneratorType>(type);
  filer->readSoftPointerId(&section);
  m_sectionId = section;
  filer->readString(m_stationDataName);
  filer->readUInt8(&dimension);
  m_dimensionType = static_cast<DimensionType>(dimension);
  filer->readDouble(&m_dimensionValue);
  std::int32_t count = 0;
  filer->readInt32(&count);
  // The old minors go only at this point; a record that stopped at its version leaves them in
  // place.
  m_minors.clear();
  // A zero or negative count reads no minors. A count too large for the record stops as soon as
  // the filer reports an error, so the number alone cannot keep the loop going.
  for (std::int32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
    auto minor = std::make_unique<KxRsCrossSectionGenerator>(nullptr);
    const Zcad::ErrorStatus es = minor->readRecord(filer, depth + 1);
    // The minor is read without an owner and receives it here, together with any minors nested in
    // it. Appending comes before the error test, so a partly read minor stays in the list.
    minorAppend(minor.release());
    if (es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}
