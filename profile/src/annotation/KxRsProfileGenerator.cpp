// The label generators of profiles: their data, minor generators, dragged
// labels and filing.
#include "KxRsProfileGenerator.h"

#include "KxDbProfile.h"
#include "KxPfViewFrame.h"
#include "KxRsProfileLabel.h"
#include "KxRsProfilePVI.h"

#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <ge/LinearEnt2d.h>


// --- label item ---

KxRsProfileLabel::~KxRsProfileLabel() = default;

// A label's record is its version number alone: the base class is not called, and dwgInFields
// likewise reads nothing after the version. A field added here needs a higher version number and a
// matching read there.
Zcad::ErrorStatus KxRsProfileLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsProfileLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}

// --- generator ---

namespace {

// Each value is an index into m_workPoints, which has 13 slots, 0 to 12. The filed order is
// spelled out separately in dwgOutFields and dwgInFields and differs from this one: kPfWpIntersect
// is filed before kPfWpStationData.
enum PfGenWorkPoint {
  kPfWpStart, kPfWpEnd, kPfWpKilometre, kPfWpMajor, kPfWpMinor, kPfWpPVI1, kPfWpPVI2,
  kPfWpVG1, kPfWpVG2, kPfWpStationData, kPfWpIntersect, kPfWpExtremum1, kPfWpExtremum2
};

// The number of hash buckets, not a limit on dragged labels: further labels only share buckets and
// make lookups longer.
constexpr UINT kPfGenOverrideBuckets = 1000;

}  // namespace

KxRsProfileGenerator::KxRsProfileGenerator(ZcDbObject* owner) : KxRsLabelGenerator(owner) {
  // The table is sized while the map is still empty; a hash map of this kind cannot be resized
  // once it holds entries.
  m_overrideLabels.InitHashTable(kPfGenOverrideBuckets);
}

// The copy starts without an owner and takes its values through operator=, which clones the minors
// as well. Since that operator leaves dragged labels alone, a new copy starts with none.
KxRsProfileGenerator::KxRsProfileGenerator(const KxRsProfileGenerator& other) : KxRsLabelGenerator(nullptr) {
  m_overrideLabels.InitHashTable(kPfGenOverrideBuckets);
  KxRsObject::setOwnerDbObject(nullptr);
  *this = other;
}

// Copies the plain values only. Minors need cloning and are left to operator=; the link to the
// major generator is set by minorAppend. A new field has to be added here and in both filing
// methods, or copies and saved drawings lose it.
void KxRsProfileGenerator::copyOwnFields(const KxRsProfileGenerator& other) {
  m_type = other.m_type;
  m_reservedDouble = other.m_reservedDouble;
  m_profile = other.m_profile;
  m_stationDataName = other.m_stationDataName;
  m_dimensionType = other.m_dimensionType;
  m_dimensionValue = other.m_dimensionValue;
  for (int i = 0; i < 13; ++i) m_workPoints[i] = other.m_workPoints[i];
  m_useWorkElevationStyles = other.m_useWorkElevationStyles;
  m_stylePositive = other.m_stylePositive;
  m_styleNegative = other.m_styleNegative;
  m_styleZero = other.m_styleZero;
  m_showPVILabelInCurve = other.m_showPVILabelInCurve;
}

KxRsProfileGenerator& KxRsProfileGenerator::operator=(const KxRsProfileGenerator& other) {
  // Assigned to itself, the generator would delete its minors before
  // copying them and lose them all.
  if (this == &other) return *this;
  assertWriteEnabled();
  KxRsLabelGenerator::operator=(other);
  copyOwnFields(other);
  // The old minors are owned here and must be deleted before their pointers are dropped. Each new
  // one is a clone, so the two generators never share a minor, and minorAppend gives it the owner
  // of this generator, not that of the source.
  for (KxRsProfileGenerator* minor : m_minors) delete minor;
  m_minors.clear();
  for (const KxRsProfileGenerator* minor : other.m_minors) minorAppend(new KxRsProfileGenerator(*minor));
  // The dragged labels are neither copied nor cleared.
  return *this;
}

// The minors are held by raw pointer and belong to this generator, so a minor may be in the list
// of one generator only; otherwise it would be deleted twice.
KxRsProfileGenerator::~KxRsProfileGenerator() {
  for (KxRsProfileGenerator* minor : m_minors) delete minor;
  m_overrideLabels.RemoveAll();
}

// Passes the owner down to the minors, which do the same for theirs, so the whole tree names one
// owner. A minor appended later gets it from minorAppend.
void KxRsProfileGenerator::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (KxRsProfileGenerator* minor : m_minors) minor->setOwnerDbObject(owner);
}

KxRsProfileGenerator::GeneratorType KxRsProfileGenerator::generatorType() const {
  assertReadEnabled();
  // The number may come straight from a drawing and lie outside the enumeration. Callers have to
  // allow for that: generatorName answers an empty string and generateLabels draws nothing.
  return static_cast<GeneratorType>(m_type);
}
void KxRsProfileGenerator::setGeneratorType(GeneratorType type) {
  assertWriteEnabled();
  m_type = static_cast<std::uint8_t>(type);
}
KxRsProfileGenerator::DimensionType KxRsProfileGenerator::dimensionType() const {
  assertReadEnabled();
  return static_cast<DimensionType>(m_dimensionType);
}
void KxRsProfileGenerator::setDimensionType(DimensionType type) {
  assertWriteEnabled();
  m_dimensionType = static_cast<std::uint8_t>(type);
}
double KxRsProfileGenerator::dimensionValue() const { assertReadEnabled(); return m_dimensionValue; }
void KxRsProfileGenerator::setDimensionValue(double value) { assertWriteEnabled(); m_dimensionValue = value; }

// Gives the id out only if it opens as a profile at this moment; an erased object or one of
// another class gives null. The stored id is left as it is, so the reference is still filed and
// works again if the profile comes back, for instance after an undo.
ZcDbObjectId KxRsProfileGenerator::profile() const {
  assertReadEnabled();
  if (m_profile.isNull()) return ZcDbObjectId::kNull;
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, m_profile, ZcDb::kForRead) != Zcad::eOk || profile == nullptr)
    return ZcDbObjectId::kNull;
  profile->close();
  return m_profile;
}
void KxRsProfileGenerator::setProfile(const ZcDbObjectId& id) { assertWriteEnabled(); m_profile = id; }
CString KxRsProfileGenerator::stationDataName() const { assertReadEnabled(); return m_stationDataName; }
void KxRsProfileGenerator::setStationDataName(const CString& name) {
  assertWriteEnabled();
  m_stationDataName = name;
}

// Each of these pairs serves one slot of m_workPoints. A nonzero value switches on one source of
// stations in generateLabelWorkElevation; several may be on at once, and their stations are
// gathered in one list.
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointStart, setWorkPointStart, m_workPoints[kPfWpStart])
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointEnd, setWorkPointEnd, m_workPoints[kPfWpEnd])
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointKilometre, setWorkPointKilometre, m_workPoints[kPfWpKilometre])
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointStationMajor, setWorkPointStationMajor, m_workPoints[kPfWpMajor])
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointStationMinor, setWorkPointStationMinor, m_workPoints[kPfWpMinor])
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointPVIProfile1, setWorkPointPVIProfile1, m_workPoints[kPfWpPVI1])
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointPVIProfile2, setWorkPointPVIProfile2, m_workPoints[kPfWpPVI2])
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointVGProfile1, setWorkPointVGProfile1, m_workPoints[kPfWpVG1])
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointVGProfile2, setWorkPointVGProfile2, m_workPoints[kPfWpVG2])
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointStationData, setWorkPointStationData, m_workPoints[kPfWpStationData])
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointIntersect, setWorkPointIntersect, m_workPoints[kPfWpIntersect])
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointExtremumProfile1, setWorkPointExtremumProfile1,
               m_workPoints[kPfWpExtremum1])
KXOB_ACCESSORS(KxRsProfileGenerator, int, workPointExtremumProfile2, setWorkPointExtremumProfile2,
               m_workPoints[kPfWpExtremum2])

int KxRsProfileGenerator::useWorkElevationStyles() const { assertReadEnabled(); return m_useWorkElevationStyles; }
// Nonzero makes the work elevation labels use the positive, negative and zero styles in place of
// the generator's own style.
void KxRsProfileGenerator::setUseWorkElevationStyles(int value) {
  assertWriteEnabled();
  m_useWorkElevationStyles = value;
}
ZcDbObjectId KxRsProfileGenerator::stylePositive() const { assertReadEnabled(); return m_stylePositive; }
void KxRsProfileGenerator::setStylePositive(const ZcDbObjectId& id) { assertWriteEnabled(); m_stylePositive = id; }
ZcDbObjectId KxRsProfileGenerator::styleNegative() const { assertReadEnabled(); return m_styleNegative; }
void KxRsProfileGenerator::setStyleNegative(const ZcDbObjectId& id) { assertWriteEnabled(); m_styleNegative = id; }
ZcDbObjectId KxRsProfileGenerator::styleZero() const { assertReadEnabled(); return m_styleZero; }
void KxRsProfileGenerator::setStyleZero(const ZcDbObjectId& id) { assertWriteEnabled(); m_styleZero = id; }
int KxRsProfileGenerator::showPVILabelInCurve() const { assertReadEnabled(); return m_showPVILabelInCurve; }
// Zero leaves out the labels of PVIs that have a curve; PVIs without one are labelled either way.
void KxRsProfileGenerator::setShowPVILabelInCurve(int value) {
  assertWriteEnabled();
  m_showPVILabelInCurve = value;
}

CString KxRsProfileGenerator::generatorName() const {
  // Indexed by the generator type, so the order must follow the enumeration and there must be an
  // entry for each value up to kStartEnd.
  static const wchar_t* const names[] = {L"Главные пикеты",
                                         L"     Вспомогательные пикеты",
                                         L"Точки перелома профиля",
                                         L"Прямые",
                                         L"Выпуклые кривые",
                                         L"Вогнутые кривые",
                                         L"Точки горизонтальной геометрии",
                                         L"Точки вертикальной геометрии (+)",
                                         L"Точки вертикальной геометрии (-)",
                                         L"Пикетажные данные",
                                         L"Рабочие отметки",
                                         L"Точки начала и конца профиля"};
  const int type = generatorType();
  return type >= 0 && type <= kStartEnd ? CString(names[type]) : CString();
}

// --- minors ---

int KxRsProfileGenerator::minorCount() const {
  assertReadEnabled();
  return static_cast<int>(m_minors.size());
}

KxRsProfileGenerator* KxRsProfileGenerator::minorAt(int index) const {
  assertReadEnabled();
  // A bad index throws std::out_of_range. A negative one does too, because the cast turns -1 into
  // the largest size_t value.
  return m_minors.at(static_cast<std::size_t>(index));
}

// Takes ownership of the generator, which must not be null. The owner object and the link to the
// major are set here, so callers need not prepare them.
void KxRsProfileGenerator::minorAppend(KxRsProfileGenerator* generator) {
  assertWriteEnabled();
  generator->setOwnerDbObject(ownerDbObject());
  generator->m_pMajor = this;
  m_minors.push_back(generator);
}

void KxRsProfileGenerator::minorRemoveAt(int index) {
  assertWriteEnabled();
  // The checked access comes first: a bad index throws here, before anything is deleted or the
  // iterator below is computed.
  delete m_minors.at(static_cast<std::size_t>(index));
  m_minors.erase(m_minors.begin() + index);
}

// --- dragged labels ---

void KxRsProfileGenerator::setOverrideLabel(unsigned long number, const KxRsProfileLabel& label) {
  assertWriteEnabled();
  // Only the KxRsLabel part is stored, the same type that moveGripPoint reads and writes. A label
  // already held under this number is replaced.
  m_overrideLabels.SetAt(number, static_cast<const KxRsLabel&>(label));
}

// Drops the dragged labels only; the minors stay.
void KxRsProfileGenerator::removeAll() {
  assertWriteEnabled();
  m_overrideLabels.RemoveAll();
}

void KxRsProfileGenerator::cleanUp() { assertWriteEnabled(); }

// The point a label of that number hangs from: the PVI of that number
// (kind 2) or the middle of the tangent before it (kind 3) in the view, the
// origin for the other kinds. The PVI must exist.
ZcGePoint3d KxRsProfileGenerator::gripAnchor(int number, const KxDbProfile* profile,
                                             const KxDbProfileView* view) const {
  const int type = generatorType();
  // Kinds other than PVI and tangent return before the profile or the view is touched.
  if (type != kPVI && type != kTangent) return ZcGePoint3d::kOrigin;
  const KxRsProfilePVI* pvi = profile->pviFindByNumber(static_cast<std::uint32_t>(number));
  const KxPfViewFrame frame = kxpfViewFrame(view);
  if (type == kPVI) return frame.transToAcad(pvi->station(), pvi->elevation(), 1);
  // A tangent is known by the number of the PVI at its end. The middle is taken in stations and
  // elevations and mapped to the drawing afterwards: a tangent from (100, 50) to (200, 60) hangs
  // its label from station 150, elevation 55.
  const ZcGeLineSeg2d tangent = pvi->tangentBefore(0);
  return frame.transToAcad(tangent.midPoint(), 1);
}

ZcGePoint3d KxRsProfileGenerator::gripPoint(int number, double, const KxDbProfile* profile,
                                            const KxDbProfileView* view) const {
  assertReadEnabled();
  ZcGePoint3d anchor = gripAnchor(number, profile, view);
  anchor.z = 0.0;
  // PLookup is used because it adds nothing to the map. With operator[], merely asking for a grip
  // would create an entry for a label that was never dragged.
  const auto* item = m_overrideLabels.PLookup(static_cast<unsigned long>(number));
  if (item == nullptr) return anchor;
  return item->value.position(ZcGePoint2d(anchor.x, anchor.y));
}

int KxRsProfileGenerator::moveGripPoint(int number, double, const ZcGeVector2d& drag, const KxDbProfile* profile,
                                        const KxDbProfileView* view) {
  assertWriteEnabled();
  const auto key = static_cast<unsigned long>(number);
  // Here operator[] is wanted: on the first drag it creates a default label under the number. The
  // item is a copy, so the change takes effect only through SetAt below.
  KxRsLabel item(m_overrideLabels[key]);
  const ZcGePoint3d anchor = gripAnchor(number, profile, view);
  // The drag is counted from the anchor and is the whole offset, not an addition to the earlier
  // one. A pinned label holds a position instead: with the anchor at (100, 40), a drag of (5, 2)
  // is stored as (105, 42), for an unpinned label as (5, 2).
  item.setOffset(item.isPinned() ? drag + ZcGeVector2d(anchor.x, anchor.y) : drag);
  m_overrideLabels.SetAt(key, item);
  return 1;
}

// --- filing ---

Zcad::ErrorStatus KxRsProfileGenerator::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabelGenerator::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeUInt8(static_cast<std::uint8_t>(m_type));
  filer->writeDouble(m_reservedDouble);
  // A soft pointer, as the generator only refers to the profile. The styles below are hard
  // pointers, which keep them from being purged while a generator uses them. The stored id is
  // written, not the checked one from profile().
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_profile));
  filer->writeString(m_stationDataName);
  filer->writeUInt8(static_cast<std::uint8_t>(m_dimensionType));
  filer->writeDouble(m_dimensionValue);
  // The count is followed by the full record of each minor, its own base part and version
  // included, so minors nest to any depth. The dragged labels are not part of this record.
  filer->writeInt32(static_cast<std::int32_t>(m_minors.size()));
  for (const KxRsProfileGenerator* minor : m_minors) {
    if (const Zcad::ErrorStatus es = minor->dwgOutFields(filer); es != Zcad::eOk) return es;
  }
  // This order is the file format and must match the list in dwgInFields. The reader expects these
  // flags from version 2, the two extremum flags from version 3 and the last flag from version 4.
  for (int slot : {kPfWpStart, kPfWpEnd, kPfWpKilometre, kPfWpMajor, kPfWpMinor, kPfWpPVI1, kPfWpPVI2, kPfWpVG1,
                   kPfWpVG2, kPfWpIntersect, kPfWpStationData})
    filer->writeBoolean(m_workPoints[slot]);
  filer->writeBoolean(m_workPoints[kPfWpExtremum1]);
  filer->writeBoolean(m_workPoints[kPfWpExtremum2]);
  filer->writeBoolean(m_useWorkElevationStyles);
  filer->writeHardPointerId(ZcDbHardPointerId(m_stylePositive));
  filer->writeHardPointerId(ZcDbHardPointerId(m_styleNegative));
  filer->writeHardPointerId(ZcDbHardPointerId(m_styleZero));
  filer->writeBoolean(m_showPVILabelInCurve);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsProfileGenerator::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabelGenerator::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A version 0 record ends here; the fields keep the values they had.
  if (version < 1) return filer->filerStatus();
  std::uint8_t byte = 0;
  ZcDbSoftPointerId profile;
  filer->readUInt8(&byte);
  m_type = byte;
  filer->readDouble(&m_reservedDouble);
  filer->readSoftPointerId(&profile);
  m_profile = profile;
  filer->readString(m_stationDataName);
  filer->readUInt8(&byte);
  m_dimensionType = byte;
  filer->readDouble(&m_dimensionValue);
  // A generator may be read into while it already holds minors, so the old ones go first;
  // otherwise the filed minors would be added to them.
  for (KxRsProfileGenerator* minor : m_minors) delete minor;
  m_minors.clear();
  std::int32_t minors = 0;
  if (filer->readInt32(&minors) != Zcad::eOk) return filer->filerStatus();
  // A damaged count would make the reader allocate and loop without end.
  if (!kxst::countFits(filer, minors, 40)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < minors; ++i) {
    auto* minor = new KxRsProfileGenerator(nullptr);
    const Zcad::ErrorStatus es = minor->dwgInFields(filer);
    // Appended before its status is checked, so that a minor that was read only in part is still
    // owned and gets deleted with this generator.
    minorAppend(minor);
    // A minor refused for its version would leave the filer in place and the
    // rest of the record read from the wrong bytes as a success.
    if (es != Zcad::eOk) {
      // The error is put on the filer as well, so that callers that look only at the filer's
      // status stop too.
      if (filer->filerStatus() == Zcad::eOk) kxst::refuse(filer, es);
      return es;
    }
  }
  int flag = 0;
  if (version >= 2) {
    for (int slot : {kPfWpStart, kPfWpEnd, kPfWpKilometre, kPfWpMajor, kPfWpMinor, kPfWpPVI1, kPfWpPVI2, kPfWpVG1,
                     kPfWpVG2, kPfWpIntersect, kPfWpStationData}) {
      filer->readBoolean(&flag);
      m_workPoints[slot] = flag;
    }
  }
  // The extremum flags lie between the work point flags and the style fields, hence two separate
  // blocks for version 2. A version 2 record goes straight from the 11 flags to the style switch;
  // merging the blocks would shift every later read of a version 3 record.
  if (version >= 3) {
    filer->readBoolean(&flag);
    m_workPoints[kPfWpExtremum1] = flag;
    filer->readBoolean(&flag);
    m_workPoints[kPfWpExtremum2] = flag;
  }
  if (version >= 2) {
    filer->readBoolean(&flag);
    m_useWorkElevationStyles = flag;
    ZcDbHardPointerId id;
    filer->readHardPointerId(&id);
    m_stylePositive = id;
    filer->readHardPointerId(&id);
    m_styleNegative = id;
    filer->readHardPointerId(&id);
    m_styleZero = id;
  }
  // Added at the end of the record, so older versions simply stop before it and the flag keeps its
  // present value.
  if (version >= 4) {
    filer->readBoolean(&flag);
    m_showPVILabelInCurve = flag;
  }
  return filer->filerStatus();
}
