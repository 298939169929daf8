// The band set of profile views: its two band lists, its profile aliases
// and its filing.
#include "KxDbProfileViewBandSet.h"
#include <primitives/KxDbFiling.h>

#include "KxDbProfile.h"
#include "KxDbProfileViewPrivate.h"
#include "KxPfClassText.h"
#include "KxPfTypes.h"

#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>


ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBPROFILEVIEWBANDSET", kxpfClassAppText(L"Набор полосок окна профиля"))

KxDbProfileViewBandSet::KxDbProfileViewBandSet() = default;

KxDbProfileViewBandSet::KxDbProfileViewBandSet(const KxDbProfileViewBandSet& other) : KxDbProfileViewBandSet() {
  *this = other;
}

KxDbProfileViewBandSet& KxDbProfileViewBandSet::operator=(const KxDbProfileViewBandSet& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbLabelSet::operator=(other);
  m_insertBlock = other.m_insertBlock;
  m_blockName = other.m_blockName;
  bandTopRemoveAll();
  for (int i = 0; i < other.m_top.length(); ++i) bandTopAppend(new KxRsProfileViewBand(*other.m_top[i]));
  bandBottomRemoveAll();
  for (int i = 0; i < other.m_bottom.length(); ++i) bandBottomAppend(new KxRsProfileViewBand(*other.m_bottom[i]));
  m_aliasNames = other.m_aliasNames;
  m_aliasProfiles = other.m_aliasProfiles;
  return *this;
}

KxDbProfileViewBandSet::~KxDbProfileViewBandSet() {
  listRemoveAll(m_top);
  listRemoveAll(m_bottom);
}

void KxDbProfileViewBandSet::assertReadEnabled() const {
  if (m_owner != nullptr) m_owner->assertReadEnabled();
  else KxDbLabelSet::assertReadEnabled();
}

void KxDbProfileViewBandSet::assertWriteEnabled(int autoUndo, int recordModified) {
  if (m_owner != nullptr) m_owner->assertWriteEnabled(autoUndo != 0, recordModified != 0);
  else KxDbLabelSet::assertWriteEnabled(autoUndo != 0, recordModified != 0);
}

ZcDbObject* KxDbProfileViewBandSet::ownerDbObject() const {
  return m_owner != nullptr ? m_owner : const_cast<KxDbProfileViewBandSet*>(this);
}

void KxDbProfileViewBandSet::setOwnerDbObject(ZcDbObject* owner) {
  m_owner = owner;
  assertReadEnabled();
  for (int i = 0; i < m_top.length(); ++i) m_top[i]->setOwnerDbObject(ownerDbObject());
  for (int i = 0; i < m_bottom.length(); ++i) m_bottom[i]->setOwnerDbObject(ownerDbObject());
}

// --- lists ---

int KxDbProfileViewBandSet::listAppend(BandList& list, KxRsProfileViewBand* band,
                                       KxRsProfileViewBand::BandLocation location) {
  assertWriteEnabled();
  band->setOwnerDbObject(ownerDbObject());
  band->setPrevRaw(nullptr);
  band->setNextRaw(nullptr);
  if (!list.isEmpty()) {
    band->setPrevRaw(list.last());
    list.last()->setNextRaw(band);
  }
  band->setLocationRaw(location);
  list.append(band);
  return list.length() - 1;
}

void KxDbProfileViewBandSet::listInsertAt(BandList& list, int index, KxRsProfileViewBand* band,
                                          KxRsProfileViewBand::BandLocation location) {
  assertWriteEnabled();
  // A null band is not linked in: linking dereferences it.
  if (band == nullptr) return;
  // A band for a place outside the list is not linked in: linking it would
  // read records that do not exist. The set still owns what it was given.
  if (index < 0 || index > list.length()) {
    delete band;
    return;
  }
  band->setOwnerDbObject(ownerDbObject());
  band->setPrevRaw(index > 0 ? list[index - 1] : nullptr);
  band->setNextRaw(index < list.length() ? list[index] : nullptr);
  if (band->prevBand() != nullptr) band->prevBand()->setNextRaw(band);
  if (band->nextBand() != nullptr) band->nextBand()->setPrevRaw(band);
  band->setLocationRaw(location);
  list.insertAt(index, band);
}

void KxDbProfileViewBandSet::listRemoveAt(BandList& list, int index) {
  assertWriteEnabled();
  // An index outside the list answers null (or changes nothing) instead of
  // reading or writing outside the array.
  if (index < 0 || index >= list.length()) return;
  KxRsProfileViewBand* band = list[index];
  if (band->prevBand() != nullptr) band->prevBand()->setNextRaw(band->nextBand());
  if (band->nextBand() != nullptr) band->nextBand()->setPrevRaw(band->prevBand());
  list.removeAt(index);
  delete band;
}

void KxDbProfileViewBandSet::listRemoveAll(BandList& list) {
  for (int i = 0; i < list.length(); ++i) delete list[i];
  list.setLogicalLength(0);
}

int KxDbProfileViewBandSet::bandTopCount() const { assertReadEnabled(); return m_top.length(); }
int KxDbProfileViewBandSet::bandTopAppend(KxRsProfileViewBand* band) { return listAppend(m_top, band, KxRsProfileViewBand::kTop); }
void KxDbProfileViewBandSet::bandTopInsertAt(int index, KxRsProfileViewBand* band) {
  listInsertAt(m_top, index, band, KxRsProfileViewBand::kTop);
}
KxRsProfileViewBand* KxDbProfileViewBandSet::bandTopFirst() const { return bandTopAt(0); }
KxRsProfileViewBand* KxDbProfileViewBandSet::bandTopLast() const { return bandTopAt(m_top.length() - 1); }
KxRsProfileViewBand* KxDbProfileViewBandSet::bandTopAt(int index) const {
  assertReadEnabled();
  // An index outside the list (first or last of an empty list too) answers null (or changes nothing) instead of
  // reading or writing outside the array.
  return index >= 0 && index < m_top.length() ? m_top[index] : nullptr;
}
void KxDbProfileViewBandSet::bandTopRemoveAt(int index) { listRemoveAt(m_top, index); }
void KxDbProfileViewBandSet::bandTopRemoveAll() { listRemoveAll(m_top); }

int KxDbProfileViewBandSet::bandBottomCount() const { assertReadEnabled(); return m_bottom.length(); }
int KxDbProfileViewBandSet::bandBottomAppend(KxRsProfileViewBand* band) {
  return listAppend(m_bottom, band, KxRsProfileViewBand::kBottom);
}
void KxDbProfileViewBandSet::bandBottomInsertAt(int index, KxRsProfileViewBand* band) {
  listInsertAt(m_bottom, index, band, KxRsProfileViewBand::kBottom);
}
KxRsProfileViewBand* KxDbProfileViewBandSet::bandBottomFirst() const { return bandBottomAt(0); }
KxRsProfileViewBand* KxDbProfileViewBandSet::bandBottomLast() const { return bandBottomAt(m_bottom.length() - 1); }
KxRsProfileViewBand* KxDbProfileViewBandSet::bandBottomAt(int index) const {
  assertReadEnabled();
  // An index outside the list (first or last of an empty list too) answers null (or changes nothing) instead of
  // reading or writing outside the array.
  return index >= 0 && index < m_bottom.length() ? m_bottom[index] : nullptr;
}
void KxDbProfileViewBandSet::bandBottomRemoveAt(int index) { listRemoveAt(m_bottom, index); }
void KxDbProfileViewBandSet::bandBottomRemoveAll() { listRemoveAll(m_bottom); }

int KxDbProfileViewBandSet::count(unsigned short location) const {
  assertReadEnabled();
  return location == 0 ? bandTopCount() : bandBottomCount();
}
int KxDbProfileViewBandSet::append(KxRsProfileViewBand* band, unsigned short location) {
  assertWriteEnabled();
  return location == 0 ? bandTopAppend(band) : bandBottomAppend(band);
}
void KxDbProfileViewBandSet::insertAt(int index, KxRsProfileViewBand* band, unsigned short location) {
  assertReadEnabled();
  if (location == 0) bandTopInsertAt(index, band);
  else bandBottomInsertAt(index, band);
}
KxRsProfileViewBand* KxDbProfileViewBandSet::at(int index, unsigned short location) const {
  assertReadEnabled();
  return location == 0 ? bandTopAt(index) : bandBottomAt(index);
}
void KxDbProfileViewBandSet::removeAt(int index, unsigned short location) {
  assertWriteEnabled();
  if (location == 0) bandTopRemoveAt(index);
  else bandBottomRemoveAt(index);
}

int KxDbProfileViewBandSet::moveBandUp(int index, unsigned short location) {
  const BandList& list = listOf(location);
  // Index 0 stays; an index outside the list changes nothing instead of
  // copying a record that does not exist.
  if (index <= 0 || index >= list.length()) return 0;
  auto* copy = new KxRsProfileViewBand(*list[index]);
  removeAt(index, location);
  insertAt(index - 1, copy, location);
  return 1;
}

int KxDbProfileViewBandSet::moveBandDown(int index, unsigned short location) {
  assertReadEnabled();
  const BandList& list = listOf(location);
  // The last index stays; an index outside the list changes nothing
  // instead of copying a record that does not exist.
  if (index < 0 || index + 1 >= list.length()) return 0;
  auto* copy = new KxRsProfileViewBand(*list[index]);
  removeAt(index, location);
  insertAt(index + 1, copy, location);
  return 1;
}

// --- insert block ---

int KxDbProfileViewBandSet::insertBlock() const { assertReadEnabled(); return m_insertBlock; }
void KxDbProfileViewBandSet::setInsertBlock(int insert) { assertWriteEnabled(); m_insertBlock = insert; }
CString KxDbProfileViewBandSet::blockName() const { assertReadEnabled(); return m_blockName; }
void KxDbProfileViewBandSet::setBlockName(const CString& name) { assertWriteEnabled(); m_blockName = name; }

// --- aliases ---

int KxDbProfileViewBandSet::aliasCount() const { assertReadEnabled(); return m_aliasNames.length(); }

int KxDbProfileViewBandSet::aliasAppend(const CString& name, const ZcDbObjectId& profile) {
  assertWriteEnabled();
  if (name.IsEmpty()) return 0;
  for (int i = 0; i < m_aliasNames.length(); ++i)
    if (m_aliasNames[i] == name) return 0;
  m_aliasNames.append(name);
  m_aliasProfiles.append(profile);
  return 1;
}

CString KxDbProfileViewBandSet::aliasNameAt(int index) const {
  assertReadEnabled();
  // An index outside the list answers null (or changes nothing) instead of
  // reading or writing outside the array.
  return index >= 0 && index < m_aliasNames.length() ? m_aliasNames[index] : CString();
}

int KxDbProfileViewBandSet::aliasSetNameAt(int index, const CString& name) {
  assertWriteEnabled();
  // An index outside the list answers null (or changes nothing) instead of
  // reading or writing outside the array.
  if (index < 0 || index >= m_aliasNames.length() || name.IsEmpty()) return 0;
  for (int i = 0; i < m_aliasNames.length(); ++i)
    if (m_aliasNames[i] == name) return 0;
  m_aliasNames[index] = name;
  return 1;
}

ZcDbObjectId KxDbProfileViewBandSet::aliasProfileAt(int index) const {
  assertReadEnabled();
  // An index outside the list answers null (or changes nothing) instead of
  // reading or writing outside the array.
  if (index < 0 || index >= m_aliasProfiles.length()) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = m_aliasProfiles[index];
  if (id.isNull()) return id;
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk || profile == nullptr) return ZcDbObjectId::kNull;
  profile->close();
  return id;
}

ZcDbObjectId KxDbProfileViewBandSet::aliasProfileAt(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_aliasNames.length(); ++i)
    if (m_aliasNames[i] == name) return aliasProfileAt(i);
  return ZcDbObjectId::kNull;
}

void KxDbProfileViewBandSet::aliasSetProfileAt(int index, const ZcDbObjectId& profile) {
  assertWriteEnabled();
  // An index outside the list answers null (or changes nothing) instead of
  // reading or writing outside the array.
  if (index >= 0 && index < m_aliasProfiles.length()) m_aliasProfiles[index] = profile;
}

int KxDbProfileViewBandSet::aliasSetProfileAt(const CString& name, const ZcDbObjectId& profile) {
  assertWriteEnabled();
  for (int i = 0; i < m_aliasNames.length(); ++i) {
    if (m_aliasNames[i] == name) {
      m_aliasProfiles[i] = profile;
      return 1;
    }
  }
  return 0;
}

void KxDbProfileViewBandSet::aliasRemoveAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= m_aliasNames.length()) return;
  m_aliasNames.removeAt(index);
  m_aliasProfiles.removeAt(index);
}

void KxDbProfileViewBandSet::aliasRemoveAll() {
  m_aliasNames.setLogicalLength(0);
  m_aliasProfiles.setLogicalLength(0);
}

// --- default contents ---

void KxDbProfileViewBandSet::createDefault() {
  assertWriteEnabled();
  ZcDbDatabase* db = zcdbHostApplicationServices() != nullptr ? zcdbHostApplicationServices()->workingDatabase() : nullptr;
  // The standard vertical-geometry band style of the working drawing; a
  // style tree without its node stops the host.
  const ZcDbObjectId style = kxpvStandardStyle(KxPf::kStyleViewBandVG, db, 654);
  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kVerticalGeometry);
  band->setStyle(style);
  band->setGap(5.0);
  bandBottomAppend(band);
}

// --- filing ---

Zcad::ErrorStatus KxDbProfileViewBandSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeBoolean(m_insertBlock);
  filer->writeString(m_blockName);
  filer->writeInt32(m_top.length());
  for (int i = 0; i < m_top.length(); ++i) m_top[i]->dwgOutFields(filer);
  filer->writeInt32(m_bottom.length());
  for (int i = 0; i < m_bottom.length(); ++i) m_bottom[i]->dwgOutFields(filer);
  filer->writeInt32(m_aliasNames.length());
  for (int i = 0; i < m_aliasNames.length(); ++i) {
    filer->writeString(m_aliasNames[i]);
    filer->writeSoftPointerId(m_aliasProfiles[i]);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileViewBandSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  // Read in place: a record that fails to read is deleted and its status
  // returned, and the records read before it stay.
  int insert = 0;
  filer->readBoolean(&insert);
  m_insertBlock = insert != 0 ? 1 : 0;
  filer->readString(m_blockName);
  for (unsigned short location = 0; location < 2; ++location) {
    BandList& list = listOf(location);
    listRemoveAll(list);
    std::int32_t n = 0;
    filer->readInt32(&n);
    for (std::int32_t i = 0; i < n && filer->filerStatus() == Zcad::eOk; ++i) {
      auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kProfileData);
      if (const Zcad::ErrorStatus es = band->dwgInFields(filer); es != Zcad::eOk) {
        delete band;
        return es;
      }
      if (location == 0) bandTopAppend(band);
      else bandBottomAppend(band);
    }
  }
  aliasRemoveAll();
  std::int32_t n = 0;
  filer->readInt32(&n);
  for (std::int32_t i = 0; i < n && filer->filerStatus() == Zcad::eOk; ++i) {
    CString name;
    ZcDbSoftPointerId id;
    filer->readString(name);
    filer->readSoftPointerId(&id);
    m_aliasNames.append(name);
    m_aliasProfiles.append(id);
  }
  return filer->filerStatus();
}
