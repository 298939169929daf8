// The cross-section source: its parameters and filing, the sections it
// owns through the sample lines, and the erase cascade over them.
#include "KxDbCrossSectionSource.h"

#include "KxDbCrossSection.h"
#include "KxDbSampleLine.h"
#include "KxDbSection.h"
#include "KxDbSections.h"
#include "KxScHooks.h"

#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>

ZCRX_DXF_DEFINE_MEMBERS(KxDbCrossSectionSource, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBCROSSSECTIONSOURCE",
                        kxsc::classAppText(L"KxAppearance", L"Источник сечения"))

KxDbCrossSectionSource::KxDbCrossSectionSource() { KxDbStyleEntity::setName(CString(L"Сечение")); }

KxDbCrossSectionSource::KxDbCrossSectionSource(const KxDbCrossSectionSource& other) : KxDbStyleEntity() {
  *this = other;
}

KxDbCrossSectionSource& KxDbCrossSectionSource::operator=(const KxDbCrossSectionSource& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  m = other.m;
  m_linkCodes.Copy(other.m_linkCodes);
  return *this;
}

KxDbCrossSectionSource::~KxDbCrossSectionSource() = default;

KXOB_ACCESSORS(KxDbCrossSectionSource, int, sourceNumber, setSourceNumber, m.sourceNumber)
KXOB_ACCESSORS(KxDbCrossSectionSource, KxSc::SectionSourceType, sourceType, setSourceType, m.sourceType)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, autoUpdate, setAutoUpdate, m.autoUpdate)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, updateOnlyInterpolation, setUpdateOnlyInterpolation, m.updateOnlyInterpolation)
KXOB_REF_ACCESSORS(KxDbCrossSectionSource, CString, reliefSurfaceName, setReliefSurfaceName, m.reliefSurfaceName)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, isAddThisAlignPoint, setIsAddThisAlignPoint, m.isAddThisAlignPoint)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, isMarkPointType, setIsMarkPointType, m.isMarkPointType)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, corridorSurfaceAdditionalCondition, setCorridorSurfaceAdditionalCondition, m.corridorSurfaceAdditionalCondition)
KXOB_REF_ACCESSORS(KxDbCrossSectionSource, CString, blackSourceName, setBlackSourceName, m.blackSourceName)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, isCleanupByGrade, setIsCleanupByGrade, m.isCleanupByGrade)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, isCleanupByOffset, setIsCleanupByOffset, m.isCleanupByOffset)
KXOB_ACCESSORS(KxDbCrossSectionSource, double, cleanupGradeValue, setCleanupGradeValue, m.cleanupGradeValue)
KXOB_ACCESSORS(KxDbCrossSectionSource, double, cleanupOffsetValue, setCleanupOffsetValue, m.cleanupOffsetValue)
KXOB_REF_ACCESSORS(KxDbCrossSectionSource, ZcDbObjectId, sectionStyle, setSectionStyle, m.sectionStyle)
KXOB_REF_ACCESSORS(KxDbCrossSectionSource, ZcDbObjectId, sectionLabelSet, setSectionLabelSet, m.sectionLabelSet)
KXOB_REF_ACCESSORS(KxDbCrossSectionSource, CString, sectionLayer, setSectionLayer, m.sectionLayer)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, sectionShowTooltip, setSectionShowTooltip, m.sectionShowTooltip)
KXOB_REF_ACCESSORS(KxDbCrossSectionSource, ZcDbObjectId, sectionsId, setSectionsId, m.sectionsId)

int KxDbCrossSectionSource::isRoundElevation() const {
  assertReadEnabled();
  return m.isRoundElevation;
}

KxSt::PrecisionType KxDbCrossSectionSource::precitionElevation() const {
  assertReadEnabled();
  return static_cast<KxSt::PrecisionType>(m.precitionElevation);
}

void KxDbCrossSectionSource::setRoundElevation(int round, KxSt::PrecisionType precision) {
  assertWriteEnabled();
  m.isRoundElevation = round;
  m.precitionElevation = static_cast<signed char>(precision);
}

int KxDbCrossSectionSource::outBorderMode() const {
  assertReadEnabled();
  return m.outBorderMode;
}

double KxDbCrossSectionSource::outBorderElevation() const {
  assertReadEnabled();
  return m.outBorderElevation;
}

void KxDbCrossSectionSource::setOutBorderMode(int mode, double elevation) {
  assertWriteEnabled();
  m.outBorderMode = static_cast<signed char>(mode);
  m.outBorderElevation = elevation;
}

CStringArray& KxDbCrossSectionSource::linkCodes() {
  assertReadEnabled();
  return m_linkCodes;
}

void KxDbCrossSectionSource::getLinkCodeArray(CStringArray& codes) const {
  assertReadEnabled();
  codes.Copy(m_linkCodes);
}

void KxDbCrossSectionSource::setLinkCodeArray(const CStringArray& codes) {
  assertWriteEnabled();
  m_linkCodes.Copy(codes);
}

// A container that does not open (a damaged drawing, a source not yet given
// one) answers null: stopping the host there would stop it on bad data read
// from the drawing. The callers go on without the container.
KxDbSections* KxDbCrossSectionSource::sections(ZcDb::OpenMode mode) const {
  KxDbSections* container = nullptr;
  const ZcDbObjectId id = sectionsId();
  if (id.isNull() || zcdbOpenObject(container, id, mode) != Zcad::eOk) return nullptr;
  return container;
}

int KxDbCrossSectionSource::getSectionObjectIdArray(ZcDbObjectIdArray& ids, int sortByStation) const {
  assertReadEnabled();
  ids.setLogicalLength(0);
  ZcDbObjectIdArray lines;
  if (KxDbSections* container = sections(ZcDb::kForRead)) {
    container->lineGetObjectIdArray(lines, sortByStation);
    container->close();
  }
  const ZcDbObjectId self = objectId();
  for (int i = 0; i < lines.length(); ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lines[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbObjectId section = line->sectionAtSource(self);
    line->close();
    if (!section.isNull()) ids.append(section);
  }
  return ids.isEmpty() ? 0 : 1;
}

void KxDbCrossSectionSource::setFromOldSurface(const KxRsSectionSurface* surface) {
  assertWriteEnabled();
  // Without a record there is nothing to copy (it would be read through a
  // null pointer).
  if (surface == nullptr) return;
  KxDbStyleEntity::setName(surface->name);
  m.sourceType = static_cast<KxSc::SectionSourceType>(surface->createdObjectType());
  m.autoUpdate = surface->autoUpdate;
  m.reliefSurfaceName = surface->reliefSurfaceName;
  m.updateOnlyInterpolation = surface->updateOnlyInterpolation;
  m.isAddThisAlignPoint = surface->addThisAlignPoint;
  m.isMarkPointType = surface->markPointType;
  m.outBorderMode = static_cast<signed char>(surface->outBorderMode);
  m.outBorderElevation = surface->outBorderElevation;
  m.isRoundElevation = surface->roundElevation;
  m.precitionElevation = static_cast<signed char>(surface->precisionElevation);
  m_linkCodes.Copy(surface->linkCodes);
  m.corridorSurfaceAdditionalCondition = 0;
}

int KxDbCrossSectionSource::updateReferences(KxDbSections* container) {
  assertWriteEnabled();
  KxDbSections* opened = container == nullptr ? sections(ZcDb::kForWrite) : nullptr;
  KxDbSections* target = container != nullptr ? container : opened;
  if (target != nullptr) {
    target->assertWriteEnabled();
    bool listed = false;
    for (int i = 0; i < target->sourceCount() && !listed; ++i) listed = target->sourceAt(i) == objectId();
    if (!listed) target->sourceAppend(objectId());
  }
  if (opened != nullptr) opened->close();
  return 1;
}

int KxDbCrossSectionSource::isChildObjectsOnLockedLayer() const {
  ZcDbObjectIdArray ids;
  getSectionObjectIdArray(ids, 0);
  for (int i = 0; i < ids.length(); ++i)
    if (kxdbIsEntityLayerLocked(ids[i])) return 1;
  return 0;
}

int KxDbCrossSectionSource::isDrawingOnlyObject() const { return 0; }

Zcad::ErrorStatus KxDbCrossSectionSource::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // The container erasing its contents takes care of them itself.
  if (!m.sectionsId.isNull() && idParenForErase() == m.sectionsId) return Zcad::eOk;
  if (isChildObjectsOnLockedLayer()) return static_cast<Zcad::ErrorStatus>(kxscStatusOnLockedLayer);
  KxDbSections* container = nullptr;
  if (!m.sectionsId.isNull() && zcdbOpenObject(container, m.sectionsId, ZcDb::kForWrite, true) == Zcad::eOk) {
    // An unerased source is listed again (as an unerased sample line is):
    // removing it a second time would leave the unerased source out of its
    // container's list for good.
    if (erasing) container->sourceRemove(objectId());
    else container->sourceAppend(objectId());
    container->close();
  }
  kxsc::SwitchOff quiet(kxsc::switches().section);
  ZcDbObjectIdArray ids;
  getSectionObjectIdArray(ids, 0);
  for (int i = 0; i < ids.length(); ++i) {
    KxDbStyleEntity* section = nullptr;
    if (zcdbOpenObject(section, ids[i], ZcDb::kForWrite, true) != Zcad::eOk) continue;
    section->setParentForErase(this);
    section->erase(erasing);
    section->resetParentForErase();
    section->close();
  }
  return Zcad::eOk;
}

void KxDbCrossSectionSource::setErasedFromProject(int erased, int withChildren) {
  KxDbStyleEntity::setErasedFromProject(erased, 0);
  if (!withChildren) return;
  kxsc::SwitchOff quiet(kxsc::switches().section);
  ZcDbObjectIdArray ids;
  getSectionObjectIdArray(ids, 0);
  for (int i = 0; i < ids.length(); ++i) {
    KxDbStyleEntity* section = nullptr;
    if (zcdbOpenObject(section, ids[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    section->setErasedFromProject(erased, 0);
    section->close();
  }
}

// --- filing ---

Zcad::ErrorStatus KxDbCrossSectionSource::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(m.sectionsId);
  filer->writeInt32(m.sourceNumber);
  filer->writeString(name());
  filer->writeInt32(m.sourceType);
  filer->writeBoolean(m.autoUpdate);
  filer->writeString(m.reliefSurfaceName);
  filer->writeBoolean(m.updateOnlyInterpolation);
  filer->writeBoolean(m.isAddThisAlignPoint);
  filer->writeBoolean(m.isMarkPointType);
  filer->writeInt8(m.outBorderMode);
  filer->writeDouble(m.outBorderElevation);
  filer->writeBoolean(m.isRoundElevation);
  filer->writeInt8(m.precitionElevation);
  filer->writeInt32(static_cast<std::int32_t>(m_linkCodes.GetSize()));
  for (int i = 0; i < static_cast<int>(m_linkCodes.GetSize()); ++i) filer->writeString(m_linkCodes[i]);
  filer->writeInt32(m.corridorSurfaceAdditionalCondition);
  filer->writeHardPointerId(m.sectionStyle);
  filer->writeHardPointerId(m.sectionLabelSet);
  filer->writeString(m.sectionLayer);
  filer->writeBoolean(m.isCleanupByGrade);
  filer->writeBoolean(m.isCleanupByOffset);
  filer->writeDouble(m.cleanupGradeValue);
  filer->writeDouble(m.cleanupOffsetValue);
  filer->writeString(m.blackSourceName);
  filer->writeBoolean(m.sectionShowTooltip);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCrossSectionSource::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();  // the earlier form held nothing more
  // Field by field: a record that breaks off keeps what was read before.
  kxst::FieldReader r(filer);
  auto int8 = [&r, filer](signed char& value) {
    std::int8_t v = 0;
    if (!r.ok()) return;
    if (const Zcad::ErrorStatus es = filer->readInt8(&v); es != Zcad::eOk) r.fail(es);
    else value = v;
  };
  int type = m.sourceType;
  CString name = KxDbStyleEntity::name();
  r.id(m.sectionsId).i32(m.sourceNumber).str(name);
  if (r.ok()) KxDbStyleEntity::setName(name);
  r.i32(type);
  if (r.ok()) m.sourceType = static_cast<KxSc::SectionSourceType>(type);
  r.boolean(m.autoUpdate).str(m.reliefSurfaceName).boolean(m.updateOnlyInterpolation);
  r.boolean(m.isAddThisAlignPoint).boolean(m.isMarkPointType);
  int8(m.outBorderMode);
  r.dbl(m.outBorderElevation).boolean(m.isRoundElevation);
  int8(m.precitionElevation);
  // A damaged count would size the list without end: a count larger than
  // the record can hold (each code at least its length word) fails the read.
  std::uint32_t codes = 0;
  r.signedCount(codes, 4);
  if (r.ok()) {
    m_linkCodes.SetSize(static_cast<int>(codes));
    for (std::uint32_t i = 0; i < codes; ++i) r.str(m_linkCodes[static_cast<int>(i)]);
  }
  r.i32(m.corridorSurfaceAdditionalCondition).id(m.sectionStyle).id(m.sectionLabelSet).str(m.sectionLayer);
  if (version >= 2) {
    r.boolean(m.isCleanupByGrade).boolean(m.isCleanupByOffset);
    r.dbl(m.cleanupGradeValue).dbl(m.cleanupOffsetValue);
  }
  if (version >= 3) r.str(m.blackSourceName);
  if (version >= 4) r.boolean(m.sectionShowTooltip);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  return r.status();
}
