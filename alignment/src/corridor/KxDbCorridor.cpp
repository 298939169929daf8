#include "KxDbCorridor.h"

#include "KxAgClassText.h"
#include "KxAgCorridorLinks.h"
#include "KxAgFiling.h"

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
// The smallest region record: version, number, two empty strings, the flag,
// two counts.
constexpr std::int64_t kCorMinRegionBytes = 4 + 4 + 2 + 2 + 1 + 4 + 4;

// Partial undo records, after the class: Int16 kind, then
//   part:    Int32 region, Int16 item kind (0 the region, 1 a string, 2 a
//            strip), Int32 index in the region, the item's record;
//   regions: Int32 start, Int32 regions standing there after the change,
//            Int32 count and the records of the regions it takes out.
enum CorUndo : std::int16_t { kCorUndoPart = 1, kCorUndoRegions = 2 };

}  // namespace

// Before a change of the region list: the regions from `start` that the
// change takes out (`taken`) and how many stand in their place after it.
static void CorFileRegionsUndo(KxDbCorridor* corridor, int start, int taken, int placed) {
  ZcDbDwgFiler* filer = corridor->undoFiler();
  if (filer == nullptr) return;
  filer->writeAddress(KxDbCorridor::desc());
  filer->writeInt16(kCorUndoRegions);
  filer->writeInt32(start);
  filer->writeInt32(placed);
  filer->writeInt32(taken);
  for (int i = start; i < start + taken; ++i) corridor->at(i)->dwgOutFields(filer);
}

// Deletes the regions and empties the list (no write check: the
// destructor and the reader use it too).
static void CorDeleteRegions(ZcArray<KxRsCorridorRegion*>& regions) {
  for (int i = 0; i < regions.length(); ++i) delete regions[i];
  regions.setPhysicalLength(0);
}

namespace {

}  // namespace

KxDbCorridor::KxDbCorridor() : m_regions(0, 8) {}

KxDbCorridor::KxDbCorridor(const KxDbCorridor& other) : KxDbCorridor() { *this = other; }

KxDbCorridor& KxDbCorridor::operator=(const KxDbCorridor& other) {
  assertWriteEnabled();
  // Assigning a corridor to itself would delete the regions it is about to
  // copy.
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  m_bShowTooltip = other.m_bShowTooltip;
  removeAll();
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
  // Another class is refused: assigning it as a corridor would read outside
  // the object and crash.
  const KxDbCorridor* corridor = KxDbCorridor::cast(other);
  if (corridor == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *corridor;
  return Zcad::eOk;
}

// --- regions ---

int KxDbCorridor::count() const {
  assertReadEnabled();
  return m_regions.length();
}
int KxDbCorridor::append(KxRsCorridorRegion* region) {
  // Undone by taking the new region out again.
  assertWriteEnabled(false, true);
  CorFileRegionsUndo(this, m_regions.length(), 0, 1);
  region->setOwnerDbObject(this);
  m_regions.append(region);
  return m_regions.length() - 1;
}
KxRsCorridorRegion* KxDbCorridor::at(int index) const {
  assertReadEnabled();
  m_nPartHint = index;
  return m_regions[index];
}
KxRsCorridorRegion* KxDbCorridor::atNumber(int number) const {
  assertReadEnabled();
  for (int i = 0; i < m_regions.length(); ++i)
    if (m_regions[i]->number() == number) return m_regions[i];
  return nullptr;
}
void KxDbCorridor::removeAt(int index) {
  // Undone by putting the region back.
  assertWriteEnabled(false, true);
  CorFileRegionsUndo(this, index, 1, 0);
  delete m_regions[index];
  m_regions.removeAt(index);
}
void KxDbCorridor::removeAll() {
  // Undone by putting the regions back. The write check files the regions
  // for undo: the corridor files its changes by part, and without it
  // undoing would lose them.
  assertWriteEnabled(false, true);
  CorFileRegionsUndo(this, 0, m_regions.length(), 0);
  CorDeleteRegions(m_regions);
}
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
    if (m_regions[i]->getGeomExtents(part) == Zcad::eOk) box.addExt(part);
  }
  return extents.set(box.minPoint(), box.maxPoint());
}

// --- erase: the project's corridor tree ---

Zcad::ErrorStatus KxDbCorridor::subErase(bool erasing) {
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  const KxAgCorridorLinks& links = kxagCorridorLinks();
  if (links.projectRoot == nullptr || database() == nullptr) return Zcad::eOk;
  const ZcDbObjectId projectId = links.projectRoot(projectGUID(), database());
  ZcDbObjectId rootId;
  ZcDbDictionary* project = nullptr;
  if (!projectId.isNull() && zcdbOpenObject(project, projectId, ZcDb::kForRead) == Zcad::eOk) {
    project->getAt(kCorCorridorRoot, rootId);
    project->close();
  }
  KxDbTreeNode* root = nullptr;
  if (rootId.isNull() || zcdbOpenObject(root, rootId, ZcDb::kForWrite) != Zcad::eOk) return Zcad::eOk;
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
  CorDeleteRegions(m_regions);
  // Version 1. A region that fails is discarded and the read stops with
  // 301; the regions read before it stay.
  int show = m_bShowTooltip;
  filer->readBoolean(&show);
  m_bShowTooltip = show != 0 ? 1 : 0;
  std::int32_t count = 0;
  filer->readInt32(&count);
  for (std::int32_t i = 0; i < count; ++i) {
    auto* region = new KxRsCorridorRegion(this);
    if (region->dwgInFields(filer) != Zcad::eOk) {
      delete region;
      return Zcad::eMakeMeProxy;
    }
    m_regions.append(region);
  }
  return filer->filerStatus();
}

// --- partial undo ---

bool KxDbCorridor::findPart(const KxRsObject* item, int& region, int& kind, int& index) const {
  const auto inRegion = [&](int r) {
    const KxRsCorridorRegion* at = m_regions[r];
    region = r;
    if (at == item) {
      kind = 0;
      index = 0;
      return true;
    }
    for (int i = 0; i < at->polylineCount(); ++i)
      if (at->polylineAt(i) == item) {
        kind = 1;
        index = i;
        return true;
      }
    for (int i = 0; i < at->surfaceCount(); ++i)
      if (at->surfaceAt(i) == item) {
        kind = 2;
        index = i;
        return true;
      }
    return false;
  };
  if (m_nPartHint >= 0 && m_nPartHint < m_regions.length() && inRegion(m_nPartHint)) return true;
  for (int r = 0; r < m_regions.length(); ++r)
    if (r != m_nPartHint && inRegion(r)) return true;
  return false;
}

bool KxDbCorridor::partWriteCheck(const KxRsObject* item, int autoUndo, int recordModified) {
  if (autoUndo == 0) return false;
  KxDbCorridor* corridor = KxDbCorridor::cast(item->ownerDbObject());
  if (corridor == nullptr) return false;
  corridor->partChanging(item, recordModified != 0);
  return true;
}

void KxDbCorridor::partChanging(const KxRsObject* item, bool recordModified) {
  assertWriteEnabled(false, recordModified);
  ZcDbDwgFiler* filer = undoFiler();
  int region = -1, kind = 0, index = 0;
  // An item that is not (yet) in the corridor is no part of its state.
  if (filer == nullptr || !findPart(item, region, kind, index)) return;
  filer->writeAddress(desc());
  filer->writeInt16(kCorUndoPart);
  filer->writeInt32(region);
  filer->writeInt16(static_cast<std::int16_t>(kind));
  filer->writeInt32(index);
  const KxRsCorridorRegion* at = m_regions[region];
  if (kind == 0) at->dwgOutFields(filer);
  else if (kind == 1) at->polylineAt(index)->dwgOutFields(filer);
  else at->surfaceAt(index)->dwgOutFields(filer);
}

Zcad::ErrorStatus KxDbCorridor::applyPartialUndo(ZcDbDwgFiler* filer, ZcRxClass* classObj) {
  if (classObj != desc()) return KxDbStyleEntity::applyPartialUndo(filer, classObj);
  assertWriteEnabled(false, true);
  return readPartUndo(filer);
}

Zcad::ErrorStatus KxDbCorridor::readPartUndo(ZcDbDwgFiler* filer) {
  std::int16_t kind = 0;
  if (filer->readInt16(&kind) != Zcad::eOk) return filer->filerStatus();
  if (kind == kCorUndoPart) {
    std::int32_t region = -1, index = -1;
    std::int16_t item = -1;
    filer->readInt32(&region);
    filer->readInt16(&item);
    if (filer->readInt32(&index) != Zcad::eOk) return filer->filerStatus();
    if (region < 0 || region >= m_regions.length()) return Zcad::eInvalidInput;
    KxRsCorridorRegion* at = m_regions[region];
    if (item == 0) return at->dwgInFields(filer);
    if (item == 1 && index >= 0 && index < at->polylineCount()) return at->polylineAt(index)->dwgInFields(filer);
    if (item == 2 && index >= 0 && index < at->surfaceCount()) return at->surfaceAt(index)->dwgInFields(filer);
    return Zcad::eInvalidInput;
  }
  if (kind != kCorUndoRegions) return Zcad::eInvalidInput;
  std::int32_t start = 0, placed = 0, taken = 0;
  filer->readInt32(&start);
  filer->readInt32(&placed);
  if (filer->readInt32(&taken) != Zcad::eOk) return filer->filerStatus();
  if (start < 0 || placed < 0 || start + placed > m_regions.length() ||
      !kxag::countFits(filer, taken, kCorMinRegionBytes))
    return Zcad::eInvalidInput;
  ZcArray<KxRsCorridorRegion*> regions(0, 8);
  for (std::int32_t i = 0; i < taken; ++i) {
    auto* region = new KxRsCorridorRegion(this);
    if (const Zcad::ErrorStatus es = region->dwgInFields(filer); es != Zcad::eOk) {
      delete region;
      for (int k = 0; k < regions.length(); ++k) delete regions[k];
      return es;
    }
    regions.append(region);
  }
  for (int i = start + placed - 1; i >= start; --i) {
    delete m_regions[i];
    m_regions.removeAt(i);
  }
  for (int k = 0; k < regions.length(); ++k) m_regions.insertAt(start + k, regions[k]);
  return Zcad::eOk;
}
