/*
 * A corridor entity that owns a list of regions and passes drawing, extents and filing on to them.
 * Regions come in through append or dwgInFields, which make the corridor their owner, and they are
 * deleted with it, so a pointer from at or atNumber is good only while its region stays in the
 * list. Erasing and restoring also update the project's corridor tree, which is reached through
 * the shared links; where the tree cannot be reached, the erase still succeeds.
 */
#include "KxDbCorridor.h"

#include "KxAgClassText.h"
#include "KxAgCorridorLinks.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStConversion.h>
#include <primitives/KxDbFiling.h>
#include <db/Dictionary.h>
#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridor, L"KxDbStyleEntity", 33, 4, 0, L"KXDBCORRIDOR", kxagClassAppText(L"Коридор"))

namespace {

const wchar_t* const kCorCorridorRoot = L"Corridor_Root";

}  // namespace

// Deletes the regions and empties the list (no write check: the
// destructor and the reader use it too).
static void CorDeleteRegions(ZcArray<KxRsCorridorRegion*>& regions) {
  for (int i = 0; i < regions.length(); ++i) delete regions[i];
  // The emptied list must not keep pointers to the deleted regions, or a later pass would delete
  // them again.
  regions.setPhysicalLength(0);
}

KxDbCorridor::KxDbCorridor() : m_regions(0, 8) {}

// The default constructor runs first, so the assignment finds a valid empty list to clear.
KxDbCorridor::KxDbCorridor(const KxDbCorridor& other) : KxDbCorridor() { *this = other; }

KxDbCorridor& KxDbCorridor::operator=(const KxDbCorridor& other) {
  assertWriteEnabled();
  // Assigning a corridor to itself would delete the regions it is about to
  // copy.
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  m_bShowTooltip = other.m_bShowTooltip;
  removeAll();
  // Regions are copied one by one, since both corridors delete their own; append makes this
  // corridor the owner of the copy.
  for (int i = 0; i < other.m_regions.length(); ++i) append(new KxRsCorridorRegion(*other.m_regions[i]));
  return *this;
}

KxDbCorridor::~KxDbCorridor() { CorDeleteRegions(m_regions); }

ZcRxObject* KxDbCorridor::clone() const {
  auto* copy = new KxDbCorridor();
  *copy = *this;
  return copy;
}

Zcad::ErrorStatus KxDbCorridor::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // The caller passes a corridor: no class check is made.
  *this = *static_cast<const KxDbCorridor*>(other);
  return Zcad::eOk;
}

// --- regions ---

int KxDbCorridor::count() const {
  assertReadEnabled();
  return m_regions.length();
}
// Takes over the region, which from here on is deleted by the corridor, and returns its zero-based
// index.
int KxDbCorridor::append(KxRsCorridorRegion* region) {
  assertWriteEnabled();
  region->setOwnerDbObject(this);
  m_regions.append(region);
  return m_regions.length() - 1;
}
KxRsCorridorRegion* KxDbCorridor::at(int index) const {
  assertReadEnabled();
  return m_regions[index];
}
// Searches from the front, so the first of several regions with the same number wins; null when
// none has it.
KxRsCorridorRegion* KxDbCorridor::atNumber(int number) const {
  assertReadEnabled();
  for (int i = 0; i < m_regions.length(); ++i)
    if (m_regions[i]->number() == number) return m_regions[i];
  return nullptr;
}
void KxDbCorridor::removeAt(int index) {
  assertWriteEnabled();
  // The region is freed while the list still holds its pointer; removeAt drops just the slot.
  delete m_regions[index];
  m_regions.removeAt(index);
}
void KxDbCorridor::removeAll() { CorDeleteRegions(m_regions); }
int KxDbCorridor::showTooltip() const {
  assertReadEnabled();
  return m_bShowTooltip;
}
void KxDbCorridor::setShowTooltip(int show) {
  assertWriteEnabled();
  m_bShowTooltip = show;
}

// --- drawing ---

bool KxDbCorridor::worldDraw(ZcGiWorldDraw* wd) {
  assertReadEnabled();
  if (wd == nullptr) return true;
  ZcGiSubEntityTraits& traits = wd->subEntityTraits();
  for (int i = 0; i < m_regions.length(); ++i) {
    // Markers start at 1, so region index 0 gets marker 1 and index 2 gets marker 3. Code that
    // maps a marker back to a region has to subtract one.
    traits.setSelectionMarker(i + 1);
    m_regions[i]->draw(wd);
  }
  return true;
}

Zcad::ErrorStatus KxDbCorridor::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  ZcDbExtents box;
  for (int i = 0; i < m_regions.length(); ++i) {
    ZcDbExtents part;
    // A region that cannot give its extents is left out and does not fail the whole corridor.
    if (m_regions[i]->getGeomExtents(part) == Zcad::eOk) box.addExt(part);
  }
  return extents.set(box.minPoint(), box.maxPoint());
}

// --- erase: the project's corridor tree ---

Zcad::ErrorStatus KxDbCorridor::subErase(bool erasing) {
  // The base class decides first: if it refuses, the tree stays untouched.
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  const KxAgCorridorLinks& links = kxagCorridorLinks();
  if (links.projectRoot == nullptr || database() == nullptr) return Zcad::eOk;
  const ZcDbObjectId projectId = links.projectRoot(projectGUID(), database());
  ZcDbObjectId rootId;
  ZcDbDictionary* project = nullptr;
  // rootId stays null when the project cannot be opened or has no corridor root, and the check
  // below then ends the call quietly.
  if (!projectId.isNull() && zcdbOpenObject(project, projectId, ZcDb::kForRead) == Zcad::eOk) {
    project->getAt(kCorCorridorRoot, rootId);
    project->close();
  }
  KxDbTreeNode* root = nullptr;
  if (rootId.isNull() || zcdbOpenObject(root, rootId, ZcDb::kForWrite) != Zcad::eOk) return Zcad::eOk;
  // Erasing takes the corridor's id out of the tree. Restoring (erasing is false) puts it back
  // under the corridor number written as text.
  if (erasing) root->remove(objectId());
  else root->setAtReference(kxstIntegerToString(number(), 0, L'0'), objectId());
  root->close();
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus KxDbCorridor::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeBoolean(m_bShowTooltip != 0);
  filer->writeInt32(m_regions.length());
  for (int i = 0; i < m_regions.length(); ++i) m_regions[i]->dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCorridor::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The old regions go only after the base fields and the version were read, so a failure in
  // either leaves them in place.
  CorDeleteRegions(m_regions);
  if (version < 1) return filer->filerStatus();
  // A region that fails is discarded and the read stops with 301; the
  // regions read before it stay.
  int show = m_bShowTooltip;
  filer->readBoolean(&show);
  m_bShowTooltip = show != 0 ? 1 : 0;
  std::int32_t count = 0;
  // The count starts at 0, so a failed read of it loads no regions.
  filer->readInt32(&count);
  for (std::int32_t i = 0; i < count; ++i) {
    // The region gets its owner in the constructor, which is why it can go straight into the list
    // without append.
    auto* region = new KxRsCorridorRegion(this);
    if (region->dwgInFields(filer) != Zcad::eOk) {
      delete region;
      return Zcad::eMakeMeProxy;
    }
    m_regions.append(region);
  }
  return filer->filerStatus();
}
