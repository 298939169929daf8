// The standalone alignment label: its kinds, links, texts, erasing and
// record. Its values and drawing context are in KxDbAlignmentLabelData.cpp.
#include "KxDbAlignmentLabel.h"

#include "KxAgClassText.h"
#include "KxDbAlignment.h"

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxStFail.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <toolkit/KxUtDatabase.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbAlignmentLabel, L"KxDbLabel", 33, 4, 0, L"KXDBALIGNMENTLABEL", kxagClassAppText(L"Класс подписи трассы"))

KxDbAlignmentLabel::KxDbAlignmentLabel() = default;

KxDbAlignmentLabel::KxDbAlignmentLabel(KxAg::StyleType type, ZcDbObjectId styleId, ZcDbObjectId labelledId)
    : KxDbLabel(styleId, labelledId), m_type(static_cast<std::uint8_t>(type)) {}

// The flag decides what `point` means. With fixed non-zero it is an XY coordinate; with 0 its x is
// a station and its y an offset, so (100, 5) is station 100, offset 5.
KxDbAlignmentLabel::KxDbAlignmentLabel(ZcDbObjectId styleId, ZcDbObjectId markerStyleId, ZcGePoint2d point, int fixed,
                                       ZcDbObjectId labelledId)
    : KxDbLabel(styleId, markerStyleId, labelledId), m_type(KxAg::kStyleLabelSO) {
  if (fixed != 0)
    placement().initCoordinate(point);
  else
    placement().initStationOffset(point.x, point.y);
}

// The index is a zero-based position in the alignment's list of PIs, not the PI number shown to
// the user; initLabelDraw range-checks it before use.
KxDbAlignmentLabel::KxDbAlignmentLabel(ZcDbObjectId styleId, int piIndex, ZcDbObjectId labelledId)
    : KxDbLabel(styleId, labelledId), m_type(KxAg::kStyleLabelPI) {
  placement().initPIIndex(piIndex);
}

KxDbAlignmentLabel::KxDbAlignmentLabel(KxAg::StyleType type, ZcDbObjectId styleId, long elementNumber,
                                       double elementParam, ZcDbObjectId labelledId)
    : KxDbLabel(styleId, labelledId), m_type(static_cast<std::uint8_t>(type)) {
  // The element is kept by its number, not by its position in the plan; initLabelDraw finds it
  // again with atNumber().
  placement().initElement(static_cast<int>(elementNumber), elementParam);
}

KxDbAlignmentLabel::KxDbAlignmentLabel(const KxDbAlignmentLabel& other) : KxDbAlignmentLabel() { *this = other; }

KxDbAlignmentLabel& KxDbAlignmentLabel::operator=(const KxDbAlignmentLabel& other) {
  if (this == &other) return *this;
  KxDbLabel::operator=(other);
  m_type = other.m_type;
  m_name = other.m_name;
  m_description = other.m_description;
  m_idAlignment = other.m_idAlignment;
  m_idProfile1 = other.m_idProfile1;
  m_idProfile2 = other.m_idProfile2;
  return *this;
}

KxDbAlignmentLabel::~KxDbAlignmentLabel() = default;

KxAg::StyleType KxDbAlignmentLabel::type() const {
  assertReadEnabled();
  return static_cast<KxAg::StyleType>(m_type);
}

CString KxDbAlignmentLabel::name() const {
  assertReadEnabled();
  return m_name;
}

void KxDbAlignmentLabel::setName(const CString& name) {
  assertWriteEnabled();
  // Write access is asserted even when the name is the same; just the assignment is skipped.
  if (m_name.Compare(name) != 0) m_name = name;
}

CString KxDbAlignmentLabel::description() const {
  assertReadEnabled();
  return m_description;
}

void KxDbAlignmentLabel::setDescription(const CString& description) {
  assertWriteEnabled();
  m_description = description;
}

// Answers the id only if the alignment can still be reached, which it tests by opening it for
// read. The stored member is left alone when that fails, so dwgOutFields still files the old id.
ZcDbObjectId KxDbAlignmentLabel::alignment() const {
  assertReadEnabled();
  if (m_idAlignment.isNull()) return m_idAlignment;
  KxDbAlignment* a = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(a, m_idAlignment, ZcDb::kForRead);
  if (es == Zcad::eOk) {
    a->close();
    return m_idAlignment;
  }
  // Open elsewhere for write or notify: it exists.
  if (es == Zcad::eWasOpenForWrite || es == Zcad::eWasOpenForNotify) return m_idAlignment;
  return ZcDbObjectId::kNull;
}

void KxDbAlignmentLabel::setAlignment(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idAlignment = id;
}

namespace {

// Returns the id if the profile opens for read and null for any other status. The caller's member
// is not cleared, and the profile is closed again before the return.
ZcDbObjectId alProfileOrNull(const ZcDbObjectId& id) {
  if (id.isNull()) return id;
  KxDbStyleEntity* profile = nullptr;
  if (zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  profile->close();
  return id;
}

}  // namespace

ZcDbObjectId KxDbAlignmentLabel::profile1() const {
  assertReadEnabled();
  return alProfileOrNull(m_idProfile1);
}

void KxDbAlignmentLabel::setProfile1(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idProfile1 = id;
}

ZcDbObjectId KxDbAlignmentLabel::profile2() const {
  assertReadEnabled();
  return alProfileOrNull(m_idProfile2);
}

void KxDbAlignmentLabel::setProfile2(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idProfile2 = id;
}

int KxDbAlignmentLabel::fixCoordinateXY() const {
  assertReadEnabled();
  return placement().placementType() == KxSt::kPlacementCoordinate ? 1 : 0;
}

// Changes how the placement is stored while keeping the label where it is: the old placement is
// turned into a point, or the old coordinate into station and offset, against the labelled
// alignment.
void KxDbAlignmentLabel::setFixCoordinateXY(int fixed) {
  assertWriteEnabled();
  // Both sides are reduced to true or false, so 2 and 1 count as the same setting and nothing is
  // converted twice.
  if ((fixed != 0) == (fixCoordinateXY() != 0)) return;
  KxDbAlignment* a = nullptr;
  // A labelled alignment that does not open stops the host.
  if (const Zcad::ErrorStatus es = zcdbOpenObject(a, labeledObject(), ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxDbAlignmentLabel", __LINE__, es);
  if (fixed != 0) {
    // The location is worked out from the old placement as the argument, before initCoordinate
    // replaces that placement.
    placement().initCoordinate(placement().locationFromPlacement(a));
  } else {
    const ZcGePoint2d so = a->stationOffset(placement().coordinate());
    placement().initStationOffset(so.x, so.y);
  }
  a->close();
}

CString KxDbAlignmentLabel::labelTypeString() const {
  switch (type()) {
    case KxAg::kStyleLabelPI: return L"Подпись трассы - вершина угла";
    case KxAg::kStyleLabelSO: return L"Подпись трассы - пикет-смещение";
    case KxAg::kStyleLabelPointOn: return L"Подпись трассы - точка на трассе";
    case KxAg::kStyleLabelTangent: return L"Подпись трассы - прямая";
    case KxAg::kStyleLabelCurve: return L"Подпись трассы - кривая";
    case KxAg::kStyleLabelSpiral: return L"Подпись трассы - клотоида";
    case KxAg::kStyleLabelBreak: return L"Подпись трассы - излом";
    default: return KxDbLabel::labelTypeString();
  }
}

CString KxDbAlignmentLabel::labeledObjectString() const { return L"Трасса"; }

// Reads the shared drawing context, so the result is meaningful while this label is being drawn,
// after initLabelDraw has filled layout_data. Kinds without a point of their own there use the
// base position.
ZcGePoint3d KxDbAlignmentLabel::markerPosition() const {
  switch (type()) {
    case KxAg::kStyleLabelSO:
    case KxAg::kStyleLabelPointOn:
      return ZcGePoint3d(layout_data.location.x, layout_data.location.y, 0.0);
    case KxAg::kStyleLabelPI:
      return ZcGePoint3d(layout_data.piPoint.x, layout_data.piPoint.y, 0.0);
    default:
      return KxDbLabeling::markerPosition();
  }
}

int KxDbAlignmentLabel::gripInsertionVisibility() const {
  const KxAg::StyleType t = type();
  return t == KxAg::kStyleLabelPI || t == KxAg::kStyleLabelBreak ? 0 : 1;
}

Zcad::ErrorStatus KxDbAlignmentLabel::getClassID(GUID* classId) const {
  // A null pointer would be written through.
  if (classId == nullptr) return Zcad::eInvalidInput;
  *classId = GUID{0x09AD1E38, 0x4DD6, 0x4EA6, {0x82, 0x99, 0x39, 0x10, 0x25, 0x11, 0x6C, 0xA5}};
  return Zcad::eOk;
}

// Keeps the labelled alignment's label set in step with the label: erasing takes the id out of the
// set, unerasing puts it back. While undoing, neither the base step nor the set is touched.
Zcad::ErrorStatus KxDbAlignmentLabel::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbLabeling::subErase(erasing); es != Zcad::eOk) return es;
  const ZcDbObjectId labelled = labeledObject();
  // Checked before the alignment is opened for write, so a locked layer leaves the label set
  // unchanged.
  if (!labelled.isNull() && kxdbIsEntityLayerLocked(labelled)) return Zcad::eOnLockedLayer;
  // With erasedByOwner set, the alignment is not opened and its list is left as it is.
  if (erasedByOwner != 0) return Zcad::eOk;
  KxDbAlignment* a = nullptr;
  // A labelled object that is null, missing or no alignment has no set to update, so the erase
  // still succeeds.
  if (zcdbOpenObject(a, labelled, ZcDb::kForWrite) != Zcad::eOk) return Zcad::eOk;
  KxDbAlignmentLabelSet& set = a->labelSet();
  if (erasing) {
    set.labelRemove(objectId());
  } else if (!set.getLabelsArray().contains(objectId())) {
    // An unerased label is listed again.
    set.labelAppend(objectId());
  }
  a->close();
  return Zcad::eOk;
}

// The base record comes first, then the version, then the fields. dwgInFields reads in exactly
// this order, so a new field needs a higher version and a matching read there.
Zcad::ErrorStatus KxDbAlignmentLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_type);
  filer->writeString(m_name);
  filer->writeString(m_description);
  filer->writeSoftPointerId(m_idAlignment);
  filer->writeSoftPointerId(m_idProfile1);
  filer->writeSoftPointerId(m_idProfile2);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbAlignmentLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbLabel::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 carries no fields after the version number; the members keep their values.
  if (version == 0) return filer->filerStatus();
  // Each field takes its value once it is read: a record cut short keeps
  // what was read before the cut.
  auto ok = [filer] { return filer->filerStatus() == Zcad::eOk; };
  // Reads into a local and assigns it only if the filer is still fine. The result tells the caller
  // whether to go on with the next field.
  auto text = [&](CString& field) {
    CString v;
    filer->readString(v);
    if (ok()) field = v;
    return ok();
  };
  auto id = [&](ZcDbObjectId& field) {
    ZcDbSoftPointerId v;
    filer->readSoftPointerId(&v);
    if (ok()) field = v;
    return ok();
  };
  std::uint8_t type = 0;
  filer->readUInt8(&type);
  if (!ok()) return filer->filerStatus();
  m_type = type;
  // The || chain stops at the first failed read. A record cut inside the description, for example,
  // has already set m_type and m_name and leaves the description and the three ids alone.
  if (!text(m_name) || !text(m_description) || !id(m_idAlignment) || !id(m_idProfile1) || !id(m_idProfile2))
    return filer->filerStatus();
  // Version 1 records of these two kinds get their marker switched on here; from version 2 the
  // setting is taken as the base class read it. It runs only after every field was read.
  if (version == 1 && (m_type == KxAg::kStyleLabelPointOn || m_type == KxAg::kStyleLabelPI)) setUseMarker(1);
  return filer->filerStatus();
}
