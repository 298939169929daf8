// The band set of a geology section view and its band records.
#include "KxDbGeologySectionViewBandSet.h"

#include "KxDbGeologySectionView.h"

#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxGoTypes.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>

// --- band record ---

KxRsGeologySectionViewBand::KxRsGeologySectionViewBand(BandType type) : m_type(type) {}

// A copy starts without an owner and does not take over m_prev and m_next, since these describe
// the place of the source band in its own list. KxDbGeologySectionViewBandSet::relink fills owner,
// location and links once the copy is put in a list.
KxRsGeologySectionViewBand::KxRsGeologySectionViewBand(const KxRsGeologySectionViewBand& other)
    : KxRsObject(nullptr),
      m_location(other.m_location),
      m_type(other.m_type),
      m_visibility(other.m_visibility),
      m_style(other.m_style),
      m_description(other.m_description),
      m_gap(other.m_gap),
      m_weeding(other.m_weeding) {}

// Assignment takes over the settings but leaves owner, m_prev and m_next alone, so the band keeps
// its place in the list it is in. m_location is copied too, and the next relink of that list
// writes it anew.
KxRsGeologySectionViewBand& KxRsGeologySectionViewBand::operator=(const KxRsGeologySectionViewBand& other) {
  if (this == &other) return *this;
  m_location = other.m_location;
  m_type = other.m_type;
  m_visibility = other.m_visibility;
  m_style = other.m_style;
  m_description = other.m_description;
  m_gap = other.m_gap;
  m_weeding = other.m_weeding;
  return *this;
}

KxRsGeologySectionViewBand::~KxRsGeologySectionViewBand() = default;

KxRsGeologySectionViewBand::BandLocation KxRsGeologySectionViewBand::location() const {
  assertReadEnabled();
  return static_cast<BandLocation>(m_location);
}
KxRsGeologySectionViewBand::BandType KxRsGeologySectionViewBand::type() const {
  assertReadEnabled();
  return static_cast<BandType>(m_type);
}
// A type other than kSectionData gives an empty string. The band title shows this text for the
// value "Тип полоски", see KxDbGeologySectionViewBandStyle::layout_FeatureGetValue.
CString KxRsGeologySectionViewBand::typeString() const {
  return type() == kSectionData ? CString(L"Данные разреза") : CString();
}

KXOB_ACCESSORS(KxRsGeologySectionViewBand, int, visibility, setVisibility, m_visibility)
KXOB_ACCESSORS(KxRsGeologySectionViewBand, double, gap, setGap, m_gap)
KXOB_ACCESSORS(KxRsGeologySectionViewBand, double, weeding, setWeeding, m_weeding)

ZcDbObjectId KxRsGeologySectionViewBand::style() const {
  assertReadEnabled();
  return m_style;
}
void KxRsGeologySectionViewBand::setStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_style = id;
}
CString KxRsGeologySectionViewBand::description() const {
  assertReadEnabled();
  return m_description;
}
void KxRsGeologySectionViewBand::setDescription(const CString& text) {
  assertWriteEnabled();
  m_description = text;
}

// The owner of a band is what the set's ownerDbObject returned at the last relink: the view, when
// the set lies inside one, or the set itself, when it has no owner. Both cases lead back to the
// set here; another owner or none gives null.
KxDbGeologySectionViewBandSet* KxRsGeologySectionViewBand::ownerBandSet() const {
  ZcDbObject* owner = ownerDbObject();
  if (KxDbGeologySectionView* view = KxDbGeologySectionView::cast(owner); view != nullptr) return &view->bandSet();
  return owner != nullptr && owner->isKindOf(KxDbGeologySectionViewBandSet::desc())
             ? static_cast<KxDbGeologySectionViewBandSet*>(owner)
             : nullptr;
}

// The order and width of these writes are the file format, and dwgInFields reads them back in the
// same order. A field added here needs a new version number and its own branch there, or older
// drawings would be read out of step.
Zcad::ErrorStatus KxRsGeologySectionViewBand::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_location);
  filer->writeUInt8(m_type);
  filer->writeBoolean(m_visibility);
  filer->writeHardPointerId(ZcDbHardPointerId(m_style));
  filer->writeString(m_description);
  filer->writeDouble(m_gap);
  filer->writeDouble(m_weeding);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsGeologySectionViewBand::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A record of another version is not read further: the band keeps the values it had and the
  // filer status is returned. The location read here holds only until the band is appended,
  // because relink sets it from the list the band goes into.
  if (version == 1) {
    filer->readUInt8(&m_location);
    filer->readUInt8(&m_type);
    filer->readBoolean(&m_visibility);
    // The filer reads into a hard pointer id, while m_style is a plain ZcDbObjectId, hence the
    // step through a local.
    ZcDbHardPointerId id;
    filer->readHardPointerId(&id);
    m_style = id;
    filer->readString(m_description);
    filer->readDouble(&m_gap);
    filer->readDouble(&m_weeding);
  }
  return filer->filerStatus();
}

// --- band set ---

ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologySectionViewBandSet, L"KxDbLabelSet", 33, 4, 0, L"KXDBGEOLOGYSECTIONVIEWBANDSET",
                        kxgo::classAppText(L"Набор полосок окна разреза"))

KxDbGeologySectionViewBandSet::KxDbGeologySectionViewBandSet() : m_top(0, 8), m_bottom(0, 8) {}

// The lists start empty and copyBandsFrom fills them with new bands, so that the two sets share no
// band pointer. The owner of the source set is not taken over.
KxDbGeologySectionViewBandSet::KxDbGeologySectionViewBandSet(const KxDbGeologySectionViewBandSet& other)
    : KxDbLabelSet(other), m_insertBlock(other.m_insertBlock), m_blockName(other.m_blockName), m_top(0, 8),
      m_bottom(0, 8) {
  copyBandsFrom(other);
}

KxDbGeologySectionViewBandSet& KxDbGeologySectionViewBandSet::operator=(const KxDbGeologySectionViewBandSet& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbLabelSet::operator=(other);
  m_insertBlock = other.m_insertBlock;
  m_blockName = other.m_blockName;
  // Both lists are emptied first because copyBandsFrom only appends: assigning a set of three
  // bands to a set of two would otherwise leave five.
  removeAll(0);
  removeAll(1);
  copyBandsFrom(other);
  return *this;
}

// The set owns its bands and deletes them here directly. removeAll would ask for write access
// first, which a destructor has no use for.
KxDbGeologySectionViewBandSet::~KxDbGeologySectionViewBandSet() {
  for (int i = 0; i < m_top.length(); ++i) delete m_top[i];
  for (int i = 0; i < m_bottom.length(); ++i) delete m_bottom[i];
}

// Makes a deep copy: each band is duplicated, since both sets delete their bands in the end. The
// bands keep their order, and append gives each copy its owner and links.
void KxDbGeologySectionViewBandSet::copyBandsFrom(const KxDbGeologySectionViewBandSet& other) {
  for (std::int16_t location : {std::int16_t(0), std::int16_t(1)}) {
    const ZcArray<KxRsGeologySectionViewBand*>& from = other.list(location);
    for (int i = 0; i < from.length(); ++i) append(new KxRsGeologySectionViewBand(*from[i]), location);
  }
}

// Location 0 is the top list; every other value, not just 1, leads to the bottom list.
ZcArray<KxRsGeologySectionViewBand*>& KxDbGeologySectionViewBandSet::list(std::int16_t location) {
  return location == 0 ? m_top : m_bottom;
}
const ZcArray<KxRsGeologySectionViewBand*>& KxDbGeologySectionViewBandSet::list(std::int16_t location) const {
  return location == 0 ? m_top : m_bottom;
}

// Owners, links and locations follow the list.
void KxDbGeologySectionViewBandSet::relink(std::int16_t location) {
  ZcArray<KxRsGeologySectionViewBand*>& bands = list(location);
  // With no owner set this is the band set itself, see ownerDbObject, so the bands get a non-null
  // owner in either case.
  ZcDbObject* owner = ownerDbObject();
  const int n = bands.length();
  for (int i = 0; i < n; ++i) {
    KxRsGeologySectionViewBand* band = bands[i];
    band->setOwnerDbObject(owner);
    band->m_location = location == 0 ? KxRsGeologySectionViewBand::kTop : KxRsGeologySectionViewBand::kBottom;
    // The ends of the list have null links. With three bands, band 0 has no m_prev and m_next =
    // band 1, and band 2 has m_prev = band 1 and no m_next.
    band->m_prev = i > 0 ? bands[i - 1] : nullptr;
    band->m_next = i + 1 < n ? bands[i + 1] : nullptr;
  }
}

// A set inside an owner has no open state of its own to check: read and write checks go to the
// owner, and with them the undo and modified flags. Without an owner the set is checked as an
// object in its own right.
void KxDbGeologySectionViewBandSet::assertReadEnabled() const {
  if (m_owner != nullptr) m_owner->assertReadEnabled();
  else KxDbLabelSet::assertReadEnabled();
}
void KxDbGeologySectionViewBandSet::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (m_owner != nullptr) m_owner->assertWriteEnabled(autoUndo, recordModified);
  else KxDbLabelSet::assertWriteEnabled(autoUndo, recordModified);
}

// The bands hold the owner pointer themselves, so both lists are relinked at once; otherwise they
// would go on pointing at the former owner.
void KxDbGeologySectionViewBandSet::setOwnerDbObject(ZcDbObject* owner) {
  m_owner = owner;
  relink(0);
  relink(1);
}

ZcDbObject* KxDbGeologySectionViewBandSet::ownerDbObject() const {
  return m_owner != nullptr ? m_owner : const_cast<KxDbGeologySectionViewBandSet*>(this);
}

int KxDbGeologySectionViewBandSet::count(std::int16_t location) const {
  assertReadEnabled();
  return list(location).length();
}

KxRsGeologySectionViewBand* KxDbGeologySectionViewBandSet::at(int index, std::int16_t location) const {
  assertReadEnabled();
  const ZcArray<KxRsGeologySectionViewBand*>& bands = list(location);
  // An index outside the list (the first band of an empty list) would read
  // past the array and stop the host.
  return index >= 0 && index < bands.length() ? bands[index] : nullptr;
}

// Follows the ownership rules of insertAt and returns the new index or -1.
int KxDbGeologySectionViewBandSet::append(KxRsGeologySectionViewBand* band, std::int16_t location) {
  return insertAt(list(location).length(), band, location);
}

// On success the set owns the band and returns its index. On failure it returns -1, and what
// becomes of the band depends on the cause: a band already held stays with the set, while a band
// refused for its index is deleted here, so the caller must not touch it again.
int KxDbGeologySectionViewBandSet::insertAt(int index, KxRsGeologySectionViewBand* band, std::int16_t location) {
  assertWriteEnabled();
  // A null band, a band already held (it would be deleted twice) or an
  // index outside the list (a write past the array) would stop the host.
  if (band == nullptr) return -1;
  // Both lists are searched, because a band held at the top must not be added at the bottom
  // either.
  for (const ZcArray<KxRsGeologySectionViewBand*>* bands : {&m_top, &m_bottom})
    for (int i = 0; i < bands->length(); ++i)
      if ((*bands)[i] == band) return -1;
  ZcArray<KxRsGeologySectionViewBand*>& bands = list(location);
  // An index equal to the length is allowed and appends: with three bands, 3 is accepted and 4 is
  // refused.
  if (index < 0 || index > bands.length()) {
    delete band;
    return -1;
  }
  bands.insertAt(index, band);
  relink(location);
  return index;
}

// Returns 1 when a band was removed and 0 when the index is outside the list. The later bands move
// down by one, so the links are rebuilt, and pointers to the removed band are dead.
int KxDbGeologySectionViewBandSet::removeAt(int index, std::int16_t location) {
  assertWriteEnabled();
  ZcArray<KxRsGeologySectionViewBand*>& bands = list(location);
  // An index outside the list would delete past the array.
  if (index < 0 || index >= bands.length()) return 0;
  delete bands[index];
  bands.removeAt(index);
  relink(location);
  return 1;
}

void KxDbGeologySectionViewBandSet::removeAll(std::int16_t location) {
  assertWriteEnabled();
  ZcArray<KxRsGeologySectionViewBand*>& bands = list(location);
  for (int i = 0; i < bands.length(); ++i) delete bands[i];
  // No relink is needed, as no band is left whose links could be stale.
  bands.setLogicalLength(0);
}

// Swaps the band with the one before it. For bands A, B, C and index 2, C is copied and removed,
// and the copy goes in at 1, giving A, C, B. The first band cannot move and returns false.
bool KxDbGeologySectionViewBandSet::moveBandUp(int index, std::int16_t location) {
  assertWriteEnabled();
  // An index past the list would copy a band that is not there.
  if (index <= 0 || index >= list(location).length()) return false;
  // removeAt deletes the band, so it is copied beforehand. The moved band is thus a new object,
  // and pointers to the old one must not be used after the call.
  auto* copy = new KxRsGeologySectionViewBand(*list(location)[index]);
  removeAt(index, location);
  insertAt(index - 1, copy, location);
  return true;
}

// The mirror of moveBandUp: for A, B, C and index 0 the list is B, C after the removal, and
// inserting at 1 gives B, A, C. The last band returns false.
bool KxDbGeologySectionViewBandSet::moveBandDown(int index, std::int16_t location) {
  assertWriteEnabled();
  // A negative index would copy a band that is not there.
  if (index < 0 || index >= list(location).length() - 1) return false;
  auto* copy = new KxRsGeologySectionViewBand(*list(location)[index]);
  removeAt(index, location);
  insertAt(index + 1, copy, location);
  return true;
}

// Appends one or two bands to the bottom list, depending on which styles the folder has. Bands
// already in the list stay ahead of them.
void KxDbGeologySectionViewBandSet::createDefault() {
  assertWriteEnabled();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId folder = kxgo::styleRoot(KxGo::kStyleSectionViewBandSection, db);
  // The band style folder is made with the geology style branch, before the
  // default band set: a folder that does not open stops the host.
  KxDbTreeNode* node = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, folder, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxGoStyleManager", 875, es);
  ZcDbObjectId standard;
  // A missing standard style is no failure: the band is then made with a null style id.
  if (node->at(CString(L"Стандартный"), standard) == 0) standard = ZcDbObjectId::kNull;
  node->close();
  auto* band = new KxRsGeologySectionViewBand(KxRsGeologySectionViewBand::kSectionData);
  // The fields are written directly, because the new band belongs to no set yet and the setters
  // would ask for write access.
  band->m_style = standard;
  band->m_gap = 5.0;
  append(band, 1);
  // Opened again for the distances band; a folder gone by now leaves the
  // one band.
  if (zcdbOpenObject(node, folder, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbObjectId distances;
  const bool haveDistances = node->at(CString(L"Расстояния"), distances) != 0;
  // The node is closed before the bands are made; only the id found in it is needed from here on.
  node->close();
  if (haveDistances) {
    auto* second = new KxRsGeologySectionViewBand(KxRsGeologySectionViewBand::kSectionData);
    second->m_style = distances;
    second->m_gap = 0.0;
    append(second, 1);
  }
}

int KxDbGeologySectionViewBandSet::insertBlock() const {
  assertReadEnabled();
  return m_insertBlock;
}
void KxDbGeologySectionViewBandSet::setInsertBlock(int insert) {
  assertWriteEnabled();
  m_insertBlock = insert;
}
CString KxDbGeologySectionViewBandSet::blockName() const {
  assertReadEnabled();
  return m_blockName;
}
void KxDbGeologySectionViewBandSet::setBlockName(const CString& name) {
  assertWriteEnabled();
  m_blockName = name;
}

// Writes the base part, then the version, the block settings, and the top and bottom lists, each
// with its count in front. dwgInFields depends on this order.
Zcad::ErrorStatus KxDbGeologySectionViewBandSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeBoolean(m_insertBlock);
  filer->writeString(m_blockName);
  for (const ZcArray<KxRsGeologySectionViewBand*>* bands : {&m_top, &m_bottom}) {
    filer->writeInt32(bands->length());
    for (int i = 0; i < bands->length(); ++i) (*bands)[i]->dwgOutFields(filer);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologySectionViewBandSet::readList(ZcDbDwgFiler* in, std::int16_t location) {
  // Reading replaces the list, so bands from before, such as default ones, do not mix with those
  // of the file.
  removeAll(location);
  std::int32_t n = 0;
  if (in->readInt32(&n) != Zcad::eOk) return in->filerStatus();
  // A damaged count would make up to 2^31 bands and exhaust memory: a count
  // that the rest of the record cannot hold (a band takes at least its
  // version, location and type) is refused.
  if (n > 0 && !kxst::countFits(in, n, 6)) return kxst::refuse(in, Zcad::eDwgObjectImproperlyRead);
  for (std::int32_t i = 0; i < n; ++i) {
    auto* band = new KxRsGeologySectionViewBand(KxRsGeologySectionViewBand::kSectionData);
    band->setOwnerDbObject(ownerDbObject());
    // The band is not in the list yet, so it has to be deleted here. Bands read before it stay in
    // the list.
    if (const Zcad::ErrorStatus es = band->dwgInFields(in); es != Zcad::eOk) {
      delete band;
      return es;
    }
    append(band, location);
  }
  return in->filerStatus();
}

Zcad::ErrorStatus KxDbGeologySectionViewBandSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabelSet::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The layout of the rest is known only for version 1; for another version the block settings and
  // both lists stay as they are.
  if (version != 1) return filer->filerStatus();
  filer->readBoolean(&m_insertBlock);
  filer->readString(m_blockName);
  if (const Zcad::ErrorStatus es = readList(filer, 0); es != Zcad::eOk) return es;
  return readList(filer, 1);
}
