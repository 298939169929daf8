// The shared settings and range test of label generators.
#include <appearance/KxRsLabelGenerator.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>

// Both use flags start at 1, which isValueValid reads as no limit. A new generator therefore
// accepts every value, although start and end are both 0.
KxRsLabelGenerator::KxRsLabelGenerator(ZcDbObject* owner)
    : KxRsObject(owner),
      m_bVisibility(1),
      m_bUseStart(1),
      m_bUseEnd(1),
      m_start(0.0),
      m_end(0.0),
      m_step(100.0) {}

// The base starts with a null owner, so the copy takes the settings but does not belong to the
// other generator's object.
KxRsLabelGenerator::KxRsLabelGenerator(const KxRsLabelGenerator& other) : KxRsObject(nullptr) {
  copySettings(other);
}

KxRsLabelGenerator& KxRsLabelGenerator::operator=(const KxRsLabelGenerator& other) {
  // The base assignment is not called, which leaves this generator with the owner it had.
  if (this != &other) copySettings(other);
  return *this;
}

KxRsLabelGenerator::~KxRsLabelGenerator() = default;

// Serves both the copy constructor and the assignment. A new setting has to be added here and in
// both filing methods, or copies would silently lose it.
void KxRsLabelGenerator::copySettings(const KxRsLabelGenerator& other) {
  m_strName = other.m_strName;
  m_bVisibility = other.m_bVisibility;
  m_styleId = other.m_styleId;
  m_bUseStart = other.m_bUseStart;
  m_bUseEnd = other.m_bUseEnd;
  m_start = other.m_start;
  m_end = other.m_end;
  m_step = other.m_step;
}

CString KxRsLabelGenerator::name() const {
  assertReadEnabled();
  return m_strName;
}
void KxRsLabelGenerator::setName(const CString& name) {
  assertWriteEnabled();
  m_strName = name;
}
int KxRsLabelGenerator::visibility() const {
  assertReadEnabled();
  return m_bVisibility;
}
void KxRsLabelGenerator::setVisibility(int visibility) {
  assertWriteEnabled();
  m_bVisibility = visibility;
}
ZcDbObjectId KxRsLabelGenerator::styleId() const {
  assertReadEnabled();
  return m_styleId;
}
void KxRsLabelGenerator::setStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_styleId = id;
}
int KxRsLabelGenerator::useStart() const {
  assertReadEnabled();
  return m_bUseStart;
}
void KxRsLabelGenerator::setUseStart(int use) {
  assertWriteEnabled();
  m_bUseStart = use;
}
int KxRsLabelGenerator::useEnd() const {
  assertReadEnabled();
  return m_bUseEnd;
}
void KxRsLabelGenerator::setUseEnd(int use) {
  assertWriteEnabled();
  m_bUseEnd = use;
}
double KxRsLabelGenerator::start() const {
  assertReadEnabled();
  return m_start;
}
void KxRsLabelGenerator::setStart(double start) {
  assertWriteEnabled();
  m_start = start;
}
double KxRsLabelGenerator::end() const {
  assertReadEnabled();
  return m_end;
}
void KxRsLabelGenerator::setEnd(double end) {
  assertWriteEnabled();
  m_end = end;
}
double KxRsLabelGenerator::step() const {
  assertReadEnabled();
  return m_step;
}
void KxRsLabelGenerator::setStep(double step) {
  assertWriteEnabled();
  m_step = step;
}

// A use flag of 1 switches the limit on that side off, and both limits count as inside. With both
// flags 0, start 100 and end 200, the values 100 and 200 pass while 99.9 and 200.1 fail; setting
// the end flag to 1 lets 200.1 pass.
int KxRsLabelGenerator::isValueValid(double value) const {
  assertReadEnabled();
  if (m_bUseStart == 0 && value < m_start) return 0;
  if (m_bUseEnd == 1) return 1;
  return value <= m_end ? 1 : 0;
}

// The fields have to stay in the order in which dwgInFields reads them. Single write results are
// not tested; the filer's status at the end reports a failure.
Zcad::ErrorStatus KxRsLabelGenerator::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_strName);
  filer->writeBoolean(m_bVisibility);
  filer->writeHardPointerId(m_styleId);
  filer->writeBoolean(m_bUseStart);
  filer->writeBoolean(m_bUseEnd);
  filer->writeDouble(m_start);
  filer->writeDouble(m_end);
  filer->writeDouble(m_step);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsLabelGenerator::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  // A failed read goes on with the version as it was; only a newer one stops here.
  if (kxob::dwgInVersion(filer, kCurrentVersionNumber, version) == Zcad::eMakeMeProxy) return Zcad::eMakeMeProxy;
  // Any other version number, such as the 0 left by a failed version read, leaves the settings
  // untouched, and the filer's status tells the caller.
  if (version == 1 || version == 2) {
    filer->readString(m_strName);
    // Version 1 has no visibility: it keeps its current value.
    if (version == 2) filer->readBoolean(&m_bVisibility);
    // The read goes through a local hard pointer that starts with the current style, and the
    // result is then put into the member.
    ZcDbHardPointerId style = m_styleId;
    filer->readHardPointerId(&style);
    m_styleId = style;
    filer->readBoolean(&m_bUseStart);
    filer->readBoolean(&m_bUseEnd);
    filer->readDouble(&m_start);
    filer->readDouble(&m_end);
    filer->readDouble(&m_step);
  }
  return filer->filerStatus();
}
