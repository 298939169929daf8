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

// Holds the settings of one source of cross sections, files them, and passes erasing on to the
// sections made from it. The source stores no list of its sections, only the id of their
// container: getSectionObjectIdArray goes from the container to its sample lines and asks each for
// the section of this source. The locked-layer test, the erase cascade and the project-erased mark
// all rest on that path, so they reach nothing when the container does not open. updateReferences
// enters the source in the container's own list, and subErase takes it out or puts it back.
ZCRX_DXF_DEFINE_MEMBERS(KxDbCrossSectionSource, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBCROSSSECTIONSOURCE",
                        kxsc::classAppText(L"KxAppearance", L"Источник сечения"))

KxDbCrossSectionSource::KxDbCrossSectionSource() { KxDbStyleEntity::setName(CString(L"Сечение")); }

// Starts from a default base and leaves the copying to operator=, so there is one list of members
// to keep up.
KxDbCrossSectionSource::KxDbCrossSectionSource(const KxDbCrossSectionSource& other) : KxDbStyleEntity() {
  *this = other;
}

// Copies member by member, so a new field must be added here as well as in dwgOutFields and
// dwgInFields. The copy names the same container but is not entered in its list; that takes
// updateReferences.
KxDbCrossSectionSource& KxDbCrossSectionSource::operator=(const KxDbCrossSectionSource& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  m_sectionsId = other.m_sectionsId;
  m_sourceNumber = other.m_sourceNumber;
  m_sourceType = other.m_sourceType;
  m_autoUpdate = other.m_autoUpdate;
  m_reliefSurfaceName = other.m_reliefSurfaceName;
  m_updateOnlyInterpolation = other.m_updateOnlyInterpolation;
  m_isAddThisAlignPoint = other.m_isAddThisAlignPoint;
  m_isMarkPointType = other.m_isMarkPointType;
  m_outBorderMode = other.m_outBorderMode;
  m_outBorderElevation = other.m_outBorderElevation;
  m_isRoundElevation = other.m_isRoundElevation;
  m_precitionElevation = other.m_precitionElevation;
  // The MFC string array has no usable assignment, hence Copy, which replaces the old contents.
  m_linkCodes.Copy(other.m_linkCodes);
  m_corridorSurfaceAdditionalCondition = other.m_corridorSurfaceAdditionalCondition;
  m_sectionStyle = other.m_sectionStyle;
  m_sectionLabelSet = other.m_sectionLabelSet;
  m_sectionLayer = other.m_sectionLayer;
  m_isCleanupByGrade = other.m_isCleanupByGrade;
  m_isCleanupByOffset = other.m_isCleanupByOffset;
  m_cleanupGradeValue = other.m_cleanupGradeValue;
  m_cleanupOffsetValue = other.m_cleanupOffsetValue;
  m_blackSourceName = other.m_blackSourceName;
  m_sectionShowTooltip = other.m_sectionShowTooltip;
  return *this;
}

KxDbCrossSectionSource::~KxDbCrossSectionSource() = default;

// The rounding and out-of-border settings are missing from this list: each pair of fields is
// changed together by one setter below.
KXOB_ACCESSORS(KxDbCrossSectionSource, int, sourceNumber, setSourceNumber, m_sourceNumber)
KXOB_ACCESSORS(KxDbCrossSectionSource, KxSc::SectionSourceType, sourceType, setSourceType, m_sourceType)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, autoUpdate, setAutoUpdate, m_autoUpdate)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, updateOnlyInterpolation, setUpdateOnlyInterpolation, m_updateOnlyInterpolation)
KXOB_REF_ACCESSORS(KxDbCrossSectionSource, CString, reliefSurfaceName, setReliefSurfaceName, m_reliefSurfaceName)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, isAddThisAlignPoint, setIsAddThisAlignPoint, m_isAddThisAlignPoint)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, isMarkPointType, setIsMarkPointType, m_isMarkPointType)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, corridorSurfaceAdditionalCondition, setCorridorSurfaceAdditionalCondition, m_corridorSurfaceAdditionalCondition)
KXOB_REF_ACCESSORS(KxDbCrossSectionSource, CString, blackSourceName, setBlackSourceName, m_blackSourceName)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, isCleanupByGrade, setIsCleanupByGrade, m_isCleanupByGrade)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, isCleanupByOffset, setIsCleanupByOffset, m_isCleanupByOffset)
KXOB_ACCESSORS(KxDbCrossSectionSource, double, cleanupGradeValue, setCleanupGradeValue, m_cleanupGradeValue)
KXOB_ACCESSORS(KxDbCrossSectionSource, double, cleanupOffsetValue, setCleanupOffsetValue, m_cleanupOffsetValue)
KXOB_REF_ACCESSORS(KxDbCrossSectionSource, ZcDbObjectId, sectionStyle, setSectionStyle, m_sectionStyle)
KXOB_REF_ACCESSORS(KxDbCrossSectionSource, ZcDbObjectId, sectionLabelSet, setSectionLabelSet, m_sectionLabelSet)
KXOB_REF_ACCESSORS(KxDbCrossSectionSource, CString, sectionLayer, setSectionLayer, m_sectionLayer)
KXOB_ACCESSORS(KxDbCrossSectionSource, int, sectionShowTooltip, setSectionShowTooltip, m_sectionShowTooltip)
KXOB_REF_ACCESSORS(KxDbCrossSectionSource, ZcDbObjectId, sectionsId, setSectionsId, m_sectionsId)

int KxDbCrossSectionSource::isRoundElevation() const {
  assertReadEnabled();
  return m_isRoundElevation;
}

KxSt::PrecisionType KxDbCrossSectionSource::precitionElevation() const {
  assertReadEnabled();
  return static_cast<KxSt::PrecisionType>(m_precitionElevation);
}

// The switch and the precision are set together. The precision is kept in a signed char, the same
// width as it is filed with, so its value must fit -128 to 127.
void KxDbCrossSectionSource::setRoundElevation(int round, KxSt::PrecisionType precision) {
  assertWriteEnabled();
  m_isRoundElevation = round;
  m_precitionElevation = static_cast<signed char>(precision);
}

int KxDbCrossSectionSource::outBorderMode() const {
  assertReadEnabled();
  return m_outBorderMode;
}

double KxDbCrossSectionSource::outBorderElevation() const {
  assertReadEnabled();
  return m_outBorderElevation;
}

// Sets the mode and its elevation together; the mode is narrowed to the one byte it is filed in.
void KxDbCrossSectionSource::setOutBorderMode(int mode, double elevation) {
  assertWriteEnabled();
  m_outBorderMode = static_cast<signed char>(mode);
  m_outBorderElevation = elevation;
}

// Hands out the list itself, not a copy, so the reference is good only as long as this object.
// getLinkCodeArray copies instead, and setLinkCodeArray is the way that asserts write access.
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
  // A container returned from here is still open in the given mode, and the caller must close it.
  if (id.isNull() || zcdbOpenObject(container, id, mode) != Zcad::eOk) return nullptr;
  return container;
}

// Empties ids, then collects this source's section from each sample line, in the order the
// container gives the lines. Lines that do not open or have no section of this source are passed
// over, so places in ids need not match places among the lines: three lines, the second without a
// section, give two ids. Returns 1 when at least one was found.
int KxDbCrossSectionSource::getSectionObjectIdArray(ZcDbObjectIdArray& ids, int sortByStation) const {
  assertReadEnabled();
  ids.setLogicalLength(0);
  ZcDbObjectIdArray lines;
  if (KxDbSections* container = sections(ZcDb::kForRead)) {
    container->lineGetObjectIdArray(lines, sortByStation);
    // The line ids are already copied, so the container need not stay open while the lines are
    // visited.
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

// Takes over the settings the record carries. The container, source number, styles, layer, cleanup
// values and tooltip switch are not touched and keep what they held.
void KxDbCrossSectionSource::setFromOldSurface(const KxRsSectionSurface* surface) {
  assertWriteEnabled();
  // Without a record there is nothing to copy (it would be read through a
  // null pointer).
  if (surface == nullptr) return;
  KxDbStyleEntity::setName(surface->name);
  m_sourceType = static_cast<KxSc::SectionSourceType>(surface->createdObjectType());
  m_autoUpdate = surface->autoUpdate;
  m_reliefSurfaceName = surface->reliefSurfaceName;
  m_updateOnlyInterpolation = surface->updateOnlyInterpolation;
  m_isAddThisAlignPoint = surface->addThisAlignPoint;
  m_isMarkPointType = surface->markPointType;
  m_outBorderMode = static_cast<signed char>(surface->outBorderMode);
  m_outBorderElevation = surface->outBorderElevation;
  m_isRoundElevation = surface->roundElevation;
  m_precitionElevation = static_cast<signed char>(surface->precisionElevation);
  m_linkCodes.Copy(surface->linkCodes);
  // This one is reset rather than copied, so a value set earlier does not outlive the call.
  m_corridorSurfaceAdditionalCondition = 0;
}

// Enters this source in the container's list unless it is there already, so repeated calls do not
// list it twice. A container passed in must be open for write and stays open for the caller; one
// opened here is closed here. The result is 1 even when no container could be had.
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

// Stops at the first section on a locked layer. A source without sections counts as not locked.
int KxDbCrossSectionSource::isChildObjectsOnLockedLayer() const {
  ZcDbObjectIdArray ids;
  getSectionObjectIdArray(ids, 0);
  for (int i = 0; i < ids.length(); ++i)
    if (kxdbIsEntityLayerLocked(ids[i])) return 1;
  return 0;
}

int KxDbCrossSectionSource::isDrawingOnlyObject() const { return 0; }

// Serves both erasing and unerasing, told apart by the flag. The order is the locked-layer test,
// the base class, the container's list, then the sections; a failure in the first two returns
// before the list or any section is touched. While undoing, nothing is done here.
Zcad::ErrorStatus KxDbCrossSectionSource::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  // The container erasing its contents takes care of them itself.
  const bool byContainer = idParenForErase() == m_sectionsId;
  // The locked-layer refusal comes before the base erase, which drops the
  // source's style references: refused after it, the source that stays
  // would be missing from its styles' lists of users (a style it still uses
  // could be purged).
  if (!byContainer && isChildObjectsOnLockedLayer()) return static_cast<Zcad::ErrorStatus>(kxscStatusOnLockedLayer);
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  if (byContainer) return Zcad::eOk;
  KxDbSections* container = nullptr;
  // The last argument lets an erased container open as well, which matters when the source is
  // unerased while its container is still erased.
  if (!m_sectionsId.isNull() && zcdbOpenObject(container, m_sectionsId, ZcDb::kForWrite, true) == Zcad::eOk) {
    // An unerased source is listed again (as an unerased sample line is):
    // removing it a second time would leave the unerased source out of its
    // container's list for good.
    if (erasing) container->sourceRemove(objectId());
    else container->sourceAppend(objectId());
    // The container must be closed before getSectionObjectIdArray opens it again for read. Still
    // open for write, it would refuse that, and no section would be found.
    container->close();
  }
  // The guard needs a name to live until the method ends; an unnamed one would be destroyed on
  // this line, before the sections are reached.
  kxsc::SwitchOff quiet(kxsc::switches().section);
  ZcDbObjectIdArray ids;
  getSectionObjectIdArray(ids, 0);
  for (int i = 0; i < ids.length(); ++i) {
    KxDbStyleEntity* section = nullptr;
    // Erased sections are opened too, otherwise unerasing the source could not bring them back.
    if (zcdbOpenObject(section, ids[i], ZcDb::kForWrite, true) != Zcad::eOk) continue;
    // Tells the section that its source is behind this erase, the same kind of mark this method
    // reads for its own container at the start.
    section->setParentForErase(this);
    section->erase(erasing);
    // The mark holds for this one call only. Left in place, it would make a later erase of the
    // section alone look like one coming from the source.
    section->resetParentForErase();
    section->close();
  }
  return Zcad::eOk;
}

// Reaches one level down at most: the base and the sections are both called with 0 for their
// children. Unlike in subErase, sections already erased in the drawing are not opened and so keep
// their mark as it is.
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
  // The order of the writes is the record's format, and dwgInFields must read the same fields in
  // the same order. A new field goes at the end with a higher version number, and the reader must
  // test for that version.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(m_sectionsId);
  filer->writeInt32(m_sourceNumber);
  filer->writeString(name());
  filer->writeInt32(m_sourceType);
  filer->writeBoolean(m_autoUpdate);
  filer->writeString(m_reliefSurfaceName);
  filer->writeBoolean(m_updateOnlyInterpolation);
  filer->writeBoolean(m_isAddThisAlignPoint);
  filer->writeBoolean(m_isMarkPointType);
  filer->writeInt8(m_outBorderMode);
  filer->writeDouble(m_outBorderElevation);
  filer->writeBoolean(m_isRoundElevation);
  filer->writeInt8(m_precitionElevation);
  // The count goes before the codes, since the reader sizes its list from it.
  filer->writeInt32(static_cast<std::int32_t>(m_linkCodes.GetSize()));
  for (int i = 0; i < static_cast<int>(m_linkCodes.GetSize()); ++i) filer->writeString(m_linkCodes[i]);
  filer->writeInt32(m_corridorSurfaceAdditionalCondition);
  filer->writeHardPointerId(m_sectionStyle);
  filer->writeHardPointerId(m_sectionLabelSet);
  filer->writeString(m_sectionLayer);
  filer->writeBoolean(m_isCleanupByGrade);
  filer->writeBoolean(m_isCleanupByOffset);
  filer->writeDouble(m_cleanupGradeValue);
  filer->writeDouble(m_cleanupOffsetValue);
  filer->writeString(m_blackSourceName);
  filer->writeBoolean(m_sectionShowTooltip);
  return filer->filerStatus();
}

// Reads what dwgOutFields writes, after the base class part and the version. Fields that an older
// record lacks keep the values they have in this object.
Zcad::ErrorStatus KxDbCrossSectionSource::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();  // the earlier form held nothing more
  // Field by field: a record that breaks off keeps what was read before.
  kxst::FieldReader r(filer);
  // Brings single bytes under the same rule as the reader's own calls: nothing is read after a
  // failure, a failure here is passed to r so that later reads stop, and the field changes only
  // when the read succeeds.
  auto int8 = [&r, filer](signed char& value) {
    std::int8_t v = 0;
    if (!r.ok()) return;
    if (const Zcad::ErrorStatus es = filer->readInt8(&v); es != Zcad::eOk) r.fail(es);
    else value = v;
  };
  // The type and the name are read into locals that start with the present values, because one
  // needs a cast and the other the base class setter. They are stored only if the read went well.
  int type = m_sourceType;
  CString name = KxDbStyleEntity::name();
  r.id(m_sectionsId).i32(m_sourceNumber).str(name);
  if (r.ok()) KxDbStyleEntity::setName(name);
  r.i32(type);
  if (r.ok()) m_sourceType = static_cast<KxSc::SectionSourceType>(type);
  r.boolean(m_autoUpdate).str(m_reliefSurfaceName).boolean(m_updateOnlyInterpolation);
  r.boolean(m_isAddThisAlignPoint).boolean(m_isMarkPointType);
  int8(m_outBorderMode);
  r.dbl(m_outBorderElevation).boolean(m_isRoundElevation);
  int8(m_precitionElevation);
  // A damaged count would size the list without end: a count larger than
  // the record can hold (each code at least its length word) fails the read.
  std::uint32_t codes = 0;
  r.signedCount(codes, 4);
  if (r.ok()) {
    m_linkCodes.SetSize(static_cast<int>(codes));
    for (std::uint32_t i = 0; i < codes; ++i) r.str(m_linkCodes[static_cast<int>(i)]);
  }
  r.i32(m_corridorSurfaceAdditionalCondition).id(m_sectionStyle).id(m_sectionLabelSet).str(m_sectionLayer);
  // Each version added its fields at the end, so the tests stand in file order. A version 3 record
  // gives the cleanup values and the black source name but not the tooltip switch; a version 1
  // record ends with the section layer.
  if (version >= 2) {
    r.boolean(m_isCleanupByGrade).boolean(m_isCleanupByOffset);
    r.dbl(m_cleanupGradeValue).dbl(m_cleanupOffsetValue);
  }
  if (version >= 3) r.str(m_blackSourceName);
  if (version >= 4) r.boolean(m_sectionShowTooltip);
  // The filer's own error comes first. Otherwise the reader's status is returned, which also
  // carries the failures handed to it by int8.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  return r.status();
}
