/*
 * Holds the pipe or cable data of one segment of a net, derives elevations and lengths from it,
 * and reads and writes it as a versioned record. Plan geometry stays with the net: the segment
 * finds its own index through m_owner and asks there for its end points and bulge. Access checks
 * also pass to the net, so a record without an owner can be changed freely but has no length.
 * Whether the record counts as a cable follows from two empty strings, and the diameter and wall
 * getters then answer kNoValue. Casings belong to the record, which deletes them and makes its own
 * copies on assignment. The reader must follow the writer's field order exactly, and it skips
 * groups that older versions did not store.
 */
#include "KxDbSegmentInfo.h"

#include "KxNtHooks.h"

#include "KxDbCase.h"
#include "KxDbNet.h"
#include "KxNtFiling.h"
#include "KxNtTypes.h"

#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <dbent/Polyline.h>
#include <ge/GeArrays.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbFiling.h>

#include <algorithm>
#include <cmath>

// A segment made without a net falls back to a diameter of 0.15 and no bias; with a net it takes
// the net's defaults. The channel is tied to this record from the start.
KxDbSegmentInfo::KxDbSegmentInfo(KxDbNet* owner)
    : m_dPipeDiam(owner != nullptr ? owner->pipeDiamDefault() : 0.15),
      m_dBias(owner != nullptr ? owner->minBias() : 0.0),
      m_channel(this),
      m_cases(0, 4),
      m_strFoundationName(L"Естественное") {
  // The initialisers above use the parameter, because m_owner receives its value here.
  m_owner = owner;
}

// The channel and the empty casing list must exist before the assignment, which writes into the
// one and clears the other.
KxDbSegmentInfo::KxDbSegmentInfo(const KxDbSegmentInfo& other) : m_channel(this), m_cases(0, 4) { *this = other; }

KxDbSegmentInfo& KxDbSegmentInfo::operator=(const KxDbSegmentInfo& other) {
  // Without this check deleteCases below would destroy the casings that are about to be copied.
  if (this == &other) return *this;
  m_strMaterialPipe = other.m_strMaterialPipe;
  m_strTypePipe = other.m_strTypePipe;
  m_strPipeName = other.m_strPipeName;
  m_strPipeGost = other.m_strPipeGost;
  m_strPipeIsolation = other.m_strPipeIsolation;
  m_strIsolationName = other.m_strIsolationName;
  m_strIsolationType = other.m_strIsolationType;
  m_strIsolationGost = other.m_strIsolationGost;
  m_dPipeDiam = other.m_dPipeDiam;
  m_dWallWidth = other.m_dWallWidth;
  m_dDiameterConditional = other.m_dDiameterConditional;
  m_dZStart = other.m_dZStart;
  m_dZEnd = other.m_dZEnd;
  m_dBias = other.m_dBias;
  m_bInChannel = other.m_bInChannel;
  // The channel's data; it stays this record's channel.
  m_channel = other.m_channel;
  // Assigning the channel's data may not leave it pointing at the other record, so the owner is
  // set again afterwards.
  m_channel.setOwnerSegment(this);
  // Copies of the casings, on this record (shared, they would be deleted
  // twice).
  deleteCases();
  for (int i = 0; i < other.m_cases.length(); ++i) {
    auto* casing = new KxDbCase(*other.m_cases[i]);
    casing->setOwnerSegment(this);
    m_cases.append(casing);
  }
  m_nPipeCount = other.m_nPipeCount;
  m_nCableCount = other.m_nCableCount;
  m_dWater = other.m_dWater;
  m_owner = other.m_owner;
  m_bFoundationNatural = other.m_bFoundationNatural;
  m_strFoundationName = other.m_strFoundationName;
  m_dFoundationWidth = other.m_dFoundationWidth;
  m_strPipeTag1 = other.m_strPipeTag1;
  m_strPipeTag2 = other.m_strPipeTag2;
  m_strPipeTag3 = other.m_strPipeTag3;
  m_nVersion = other.m_nVersion;
  return *this;
}

KxDbSegmentInfo::~KxDbSegmentInfo() { deleteCases(); }

// The length is reset after the deletes so that the dead pointers cannot be deleted again by a
// later call; the destructor, assignment and dwgInFields all come through here.
void KxDbSegmentInfo::deleteCases() {
  for (int i = 0; i < m_cases.length(); ++i) delete m_cases[i];
  m_cases.setLogicalLength(0);
}

// Takes over the source's properties field by field, unlike operator=, which duplicates the whole
// record. The casings, m_dWater and m_nVersion of this record stay as they were, and the channel
// receives width, height and thickness through its setters.
void KxDbSegmentInfo::copy(KxDbSegmentInfo* source) {
  // No source leaves the record as it is, rather than reading through a
  // null pointer (a crash).
  if (source == nullptr) return;
  // The owner is replaced before the write notice, so the notice goes to the source's net.
  m_owner = source->m_owner;
  assertWriteEnabled();
  // Through the getters: a cable source gives the no-value mark for its
  // diameters and wall.
  m_dPipeDiam = source->pipeDiam();
  m_dBias = source->m_dBias;
  m_strMaterialPipe = source->m_strMaterialPipe;
  m_strTypePipe = source->m_strTypePipe;
  m_dZStart = source->m_dZStart;
  m_dZEnd = source->m_dZEnd;
  m_bInChannel = source->m_bInChannel;
  m_channel.setWidth(source->m_channel.width());
  m_channel.setHeight(source->m_channel.height());
  m_channel.setThickness(source->m_channel.thickness());
  m_nPipeCount = source->m_nPipeCount;
  m_nCableCount = source->m_nCableCount;
  m_bFoundationNatural = source->m_bFoundationNatural;
  m_strFoundationName = source->m_strFoundationName;
  m_dFoundationWidth = source->m_dFoundationWidth;
  m_dDiameterConditional = source->pipeDiameterConditional();
  m_dWallWidth = source->wallWidth();
  m_strPipeGost = source->m_strPipeGost;
  m_strPipeName = source->m_strPipeName;
  m_strPipeIsolation = source->m_strPipeIsolation;
  m_strPipeTag1 = source->m_strPipeTag1;
  m_strPipeTag2 = source->m_strPipeTag2;
  m_strPipeTag3 = source->m_strPipeTag3;
  m_strIsolationType = source->m_strIsolationType;
  m_strIsolationGost = source->m_strIsolationGost;
  m_strIsolationName = source->m_strIsolationName;
}

// A record is a cable when both the pipe type and the pipe name are empty; filling in either one
// makes it a pipe. The read check here also covers the diameter and wall getters, which ask this
// first.
bool KxDbSegmentInfo::isCable() const {
  assertReadEnabled();
  return m_strTypePipe.IsEmpty() && m_strPipeName.IsEmpty();
}

// Each line pairs a getter and a setter with one string field. The setters for typePipe and
// pipeName have a side effect on other getters, since isCable looks at these two fields.
KXOB_REF_ACCESSORS(KxDbSegmentInfo, CString, materialPipe, setMaterialPipe, m_strMaterialPipe)
KXOB_REF_ACCESSORS(KxDbSegmentInfo, CString, typePipe, setTypePipe, m_strTypePipe)
KXOB_REF_ACCESSORS(KxDbSegmentInfo, CString, pipeName, setPipeName, m_strPipeName)
KXOB_REF_ACCESSORS(KxDbSegmentInfo, CString, pipeGost, setPipeGost, m_strPipeGost)
KXOB_REF_ACCESSORS(KxDbSegmentInfo, CString, pipeIsolation, setPipeIsolation, m_strPipeIsolation)
KXOB_REF_ACCESSORS(KxDbSegmentInfo, CString, isolationType, setIsolationType, m_strIsolationType)
KXOB_REF_ACCESSORS(KxDbSegmentInfo, CString, isolationName, setIsolationName, m_strIsolationName)
KXOB_REF_ACCESSORS(KxDbSegmentInfo, CString, isolationGost, setIsolationGost, m_strIsolationGost)
KXOB_REF_ACCESSORS(KxDbSegmentInfo, CString, pipeTag1, setPipeTag1, m_strPipeTag1)
KXOB_REF_ACCESSORS(KxDbSegmentInfo, CString, pipeTag2, setPipeTag2, m_strPipeTag2)
KXOB_REF_ACCESSORS(KxDbSegmentInfo, CString, pipeTag3, setPipeTag3, m_strPipeTag3)
KXOB_REF_ACCESSORS(KxDbSegmentInfo, CString, foundationName, setFoundationName, m_strFoundationName)

double KxDbSegmentInfo::pipeDiam() const { return isCable() ? KxNt::kNoValue : m_dPipeDiam; }

// The value is stored for a cable too, but pipeDiam hides it behind kNoValue until a pipe type or
// name is set.
void KxDbSegmentInfo::setPipeDiam(double d) {
  assertWriteEnabled();
  m_dPipeDiam = d;
}

double KxDbSegmentInfo::wallWidth() const { return isCable() ? KxNt::kNoValue : m_dWallWidth; }

void KxDbSegmentInfo::setWallWidth(double w) {
  assertWriteEnabled();
  m_dWallWidth = w;
}

double KxDbSegmentInfo::pipeDiameterOuter() const {
  return isCable() ? KxNt::kNoValue : m_dPipeDiam + 2.0 * m_dWallWidth;
}

double KxDbSegmentInfo::pipeDiameterConditional() const { return isCable() ? KxNt::kNoValue : m_dDiameterConditional; }

void KxDbSegmentInfo::setPipeDiameterConditional(double d) {
  assertWriteEnabled();
  m_dDiameterConditional = d;
}

void KxDbSegmentInfo::setZInStartOfSegment(double z) {
  assertWriteEnabled();
  m_dZStart = z;
}

void KxDbSegmentInfo::setZInEndOfSegment(double z) {
  assertWriteEnabled();
  m_dZEnd = z;
}

void KxDbSegmentInfo::setBias(double b) {
  assertWriteEnabled();
  m_dBias = b;
}

// The write notice is sent when the net is open for write or there is no net. With a net that is
// not open for write, the value is stored without a notice, so this setter works there where the
// others would ask for write access.
void KxDbSegmentInfo::setWater(double w) {
  if (m_owner == nullptr || m_owner->isWriteEnabled()) assertWriteEnabled();
  m_dWater = w;
}

int KxDbSegmentInfo::isInChannel() const {
  assertReadEnabled();
  return m_bInChannel;
}

void KxDbSegmentInfo::setInChannel(int inChannel) {
  assertWriteEnabled();
  m_bInChannel = inChannel;
}

int KxDbSegmentInfo::pipeCount() const {
  assertReadEnabled();
  return m_nPipeCount;
}

void KxDbSegmentInfo::setPipeCount(int n) {
  assertWriteEnabled();
  m_nPipeCount = n;
}

int KxDbSegmentInfo::cableCount() const {
  assertReadEnabled();
  return m_nCableCount;
}

void KxDbSegmentInfo::setCableCount(int n) {
  assertWriteEnabled();
  m_nCableCount = n;
}

void KxDbSegmentInfo::setIsFoundationNatural(int natural) {
  assertWriteEnabled();
  m_bFoundationNatural = natural;
}

double KxDbSegmentInfo::foundationWidth() const {
  assertReadEnabled();
  return m_dFoundationWidth;
}

void KxDbSegmentInfo::setFoundationWidth(double w) {
  assertWriteEnabled();
  m_dFoundationWidth = w;
}

// --- elevations ---

double KxDbSegmentInfo::startElevation(int type) const { return elevationByType(m_dZStart, type, 0); }

// Bias is switched off here, so the offsets from the stored end elevation are purely vertical.
double KxDbSegmentInfo::endElevation(int type) const { return elevationByType(m_dZEnd, type, 0); }

// Converts z, taken as the outer bottom of the pipe, to another level of its cross-section. With z
// = 10, diameter 0.3, wall 0.01 and no bias, the tray is 10.01, the axis 10.16, the inner top
// 10.31 and the outer top 10.32.
double KxDbSegmentInfo::elevationByType(double z, int type, int useBias) const {
  if (type == KxNt::kElevationOuterBottom) return z;
  const bool selfFlowing = m_owner != nullptr && m_owner->isSelfFlowing();
  // The by-net level is the stored elevation itself for a net that is not self-flowing; for a
  // self-flowing one it falls through to the tray case below.
  if (!selfFlowing && type == KxNt::kElevationByNet) return z;
  const double angle = useBias != 0 ? m_dBias : 0.0;
  // At a bias of pi/2 the cosine is practically zero and the divisions below would explode, so the
  // higher of the two stored ends is returned whatever z was passed.
  if (std::fabs(angle - 1.5707963267948966) <= 2.220446049250313e-16) return std::max(m_dZStart, m_dZEnd);
  const double wall = isCable() ? KxNt::kNoValue : m_dWallWidth;
  // An inclined pipe has a taller vertical section, hence the division: at a bias of 60 degrees
  // the cosine is 0.5 and a wall of 0.01 raises the tray by 0.02.
  const double c = std::cos(angle);
  switch (type) {
    case KxNt::kElevationByNet:
    case KxNt::kElevationTray:
      return z + wall / c;
    case KxNt::kElevationInnerTop:
      return z + (pipeDiam() + wall) / c;
    case KxNt::kElevationOuterTop:
      return z + pipeDiameterOuter() / c;
    case KxNt::kElevationAxis:
      return z + (pipeDiam() * 0.5 + wall) / c;
    default:
      return z;
  }
}

// --- geometry ---

double KxDbSegmentInfo::bulge() const {
  // A segment without a net, or one its net does not find, is reported as straight.
  if (m_owner == nullptr) return 0.0;
  const int index = m_owner->segmentIndex(this);
  return index >= 0 ? m_owner->bulgeAt(index) : 0.0;
}

// Returns 1 when the bulge was stored in the net and 0 when there is no net or the index lies
// outside its segments. The write notice goes out before the index is checked.
int KxDbSegmentInfo::setBulge(double b) {
  if (m_owner == nullptr) return 0;
  assertWriteEnabled();
  const int index = m_owner->segmentIndex(this);
  if (index < 0 || index >= m_owner->numSegments()) return 0;
  m_owner->setBulgeAt(index, b);
  return 1;
}

// Measures the plan length with a temporary two-vertex polyline, where parameter 1.0 is the end of
// the first segment. The bulge belongs to the start vertex: a bulge of 1 is a half circle, so ends
// 2 apart give a length of pi. Elevations are ignored.
double KxDbSegmentInfo::length2d() const {
  if (m_owner == nullptr) return KxNt::kNoValue;
  ZcGePoint3d s, e;
  double b = 0.0;
  if (m_owner->getSegment(m_owner->segmentIndex(this), s, e, b) == 0) return KxNt::kNoValue;
  ZcDbPolyline plan;
  plan.addVertexAt(0, ZcGePoint2d(s.x, s.y), b);
  plan.addVertexAt(1, ZcGePoint2d(e.x, e.y), 0.0);
  double d = 0.0;
  plan.getDistAtParam(1.0, d);
  return d;
}

// Adds the height difference that length2d leaves out: a straight segment from (0, 0, 0) to (3, 4,
// 12) is 13 long here and 5 in plan.
double KxDbSegmentInfo::length3d() const {
  if (m_owner == nullptr) return KxNt::kNoValue;
  ZcGePoint3d s, e;
  double b = 0.0;
  if (m_owner->getSegment(m_owner->segmentIndex(this), s, e, b) == 0) return KxNt::kNoValue;
  // A bulge this small counts as straight and the exact distance is used; a real arc goes through
  // sampling below.
  if (std::fabs(b) < 1e-10) return s.distanceTo(e);
  KxDb3dPolyline poly(1.0, 0.0);
  poly.addVertexAt(0, s, b);
  poly.addVertexAt(1, e, 0.0);
  ZcGePoint3dArray samples;
  poly.getSamplePointsAt(0, samples);
  double sum = 0.0;
  // The arc length is the sum of the chords between samples, so its accuracy depends on how
  // densely the polyline samples the segment.
  for (int i = 1; i < samples.length(); ++i) sum += samples[i - 1].distanceTo(samples[i]);
  return sum;
}

// --- casings ---

void KxDbSegmentInfo::addCase(KxDbCase* casing) {
  if (casing == nullptr) return;
  assertWriteEnabled();
  // From here on the casing belongs to this record and deleteCases will delete it, so the caller
  // must not.
  casing->setOwnerSegment(this);
  m_cases.append(casing);
}

// An index outside the list gives null rather than an error; the pointer stays owned by the
// record.
KxDbCase* KxDbSegmentInfo::getCase(int i) const { return i >= 0 && i < m_cases.length() ? m_cases[i] : nullptr; }

void KxDbSegmentInfo::removeCase(int i) {
  if (i < 0 || i >= m_cases.length()) return;
  assertWriteEnabled();
  // The pointer leaves the list without the casing being deleted, so deleteCases no longer reaches
  // it and whoever fetched it with getCase holds it alone.
  m_cases.removeAt(i);
}

// --- record ---

Zcad::ErrorStatus KxDbSegmentInfo::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The current version is written whatever version the record was read from. Newer field groups
  // stand ahead of the oldest ones, so a field added or moved here needs the same change in
  // dwgInFields and a new version number.
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeDouble(m_dWallWidth);
  filer->writeDouble(m_dDiameterConditional);
  filer->writeString(m_strPipeName);
  filer->writeString(m_strPipeGost);
  filer->writeString(m_strPipeIsolation);
  filer->writeString(m_strPipeTag1);
  filer->writeString(m_strPipeTag2);
  filer->writeString(m_strPipeTag3);
  filer->writeString(m_strIsolationType);
  filer->writeString(m_strIsolationName);
  filer->writeString(m_strIsolationGost);
  filer->writeBoolean(m_bFoundationNatural);
  filer->writeString(m_strFoundationName);
  filer->writeDouble(m_dFoundationWidth);
  filer->writeBoolean(m_bInChannel);
  if (const Zcad::ErrorStatus es = m_channel.dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt32(m_nPipeCount);
  filer->writeInt32(m_nCableCount);
  filer->writeDouble(m_dPipeDiam);
  filer->writeDouble(m_dZStart);
  filer->writeDouble(m_dZEnd);
  filer->writeDouble(m_dBias);
  filer->writeString(m_strMaterialPipe);
  filer->writeString(m_strTypePipe);
  filer->writeDouble(m_dWater);
  // The count goes ahead of the casings because the reader needs it to know how many records
  // follow.
  filer->writeInt16(static_cast<std::int16_t>(m_cases.length()));
  for (int i = 0; i < m_cases.length(); ++i)
    if (const Zcad::ErrorStatus es = m_cases[i]->dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

void KxDbSegmentInfo::assertReadEnabled() const {
  if (m_owner != nullptr) m_owner->assertReadEnabled();
}

// With autoUndo the net is told which segment is changing; without it the request goes to the net
// as a plain write check. A record without a net accepts the change silently.
void KxDbSegmentInfo::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (m_owner == nullptr) return;
  // The net files this record for undo, not itself whole.
  if (autoUndo) {
    m_owner->segmentChanging(this, recordModified);
    return;
  }
  m_owner->assertWriteEnabled(autoUndo, recordModified);
}

Zcad::ErrorStatus KxDbSegmentInfo::dwgInFields(ZcDbDwgFiler* filer) {
  // Nets stored before version 6 hold segment records without a version number. Version then stays
  // 0, and just the oldest group, from the diameter to m_dWater, is read.
  const bool versioned = m_owner == nullptr || m_owner->versionKxDbNet() >= 6;
  std::int16_t version = 0;
  // No layout has a negative version: such a record would be misread.
  if (versioned)
    if (const Zcad::ErrorStatus es = kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version,
                                                             kxob::NewerVersion::kProxy, 0,
                                                             kxob::OlderVersion::kDamaged);
        es != Zcad::eOk)
      return es;
  m_nVersion = version;
  // Groups are tested from newest to oldest, matching the order of writing. A version 3 record,
  // for instance, skips this block, reads the foundation and channel blocks, and keeps its present
  // values for the skipped fields.
  if (version >= 5) {
    filer->readDouble(&m_dWallWidth);
    filer->readDouble(&m_dDiameterConditional);
    filer->readString(m_strPipeName);
    filer->readString(m_strPipeGost);
    filer->readString(m_strPipeIsolation);
    filer->readString(m_strPipeTag1);
    filer->readString(m_strPipeTag2);
    filer->readString(m_strPipeTag3);
    filer->readString(m_strIsolationType);
    filer->readString(m_strIsolationName);
    filer->readString(m_strIsolationGost);
  }
  if (version >= 3) {
    filer->readBoolean(&m_bFoundationNatural);
    filer->readString(m_strFoundationName);
    filer->readDouble(&m_dFoundationWidth);
  }
  if (version >= 2) {
    filer->readBoolean(&m_bInChannel);
    // A filer that has already failed must not be handed on to the channel's reader.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (const Zcad::ErrorStatus es = m_channel.dwgInFields(filer); es != Zcad::eOk) return es;
    if (version >= 4) {
      filer->readInt32(&m_nPipeCount);
      filer->readInt32(&m_nCableCount);
    } else {
      // Before version 4 the two counts were filed as booleans. Reading them as 32-bit integers
      // would shift everything after them.
      filer->readBoolean(&m_nPipeCount);
      filer->readBoolean(&m_nCableCount);
    }
  }
  filer->readDouble(&m_dPipeDiam);
  filer->readDouble(&m_dZStart);
  filer->readDouble(&m_dZEnd);
  filer->readDouble(&m_dBias);
  filer->readString(m_strMaterialPipe);
  filer->readString(m_strTypePipe);
  filer->readDouble(&m_dWater);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version >= 1) {
    std::int16_t count = 0;
    if (filer->readInt16(&count) != Zcad::eOk) return filer->filerStatus();
    // Casings of nets stored before version 6 may be empty records.
    if (!kxnt::countFits(filer, count, versioned ? 2 : 0)) return Zcad::eDwgObjectImproperlyRead;
    // The record holds every casing: reading a segment again (undo) must
    // not double them.
    deleteCases();
    for (int i = 0; i < count; ++i) {
      auto* casing = new KxDbCase(this);
      // The casing joins the list before it is read, so that a failed read leaves it owned by the
      // record and not leaked.
      addCase(casing);
      if (const Zcad::ErrorStatus es = casing->dwgInFields(filer); es != Zcad::eOk) return es;
    }
  }
  return filer->filerStatus();
}

// The text comes from an installed hook, which receives the net and not this segment; with no hook
// or no net the result is empty.
CString KxDbSegmentInfo::tooltip(const CString& text, double param) {
  const KxNtTooltipHooks& hooks = kxnt::tooltipHooks();
  return hooks.segment != nullptr && m_owner != nullptr ? hooks.segment(m_owner, text, param) : CString();
}
