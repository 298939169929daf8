// The material section: its lists, filing, drawing, erase and area.
#include "KxDbVolumeMaterialSection.h"

#include "KxDbVolumeComputeMaterials.h"
#include "KxDbVolumeMaterialSet.h"

#include <KxCrExports.h>
#include <KxCrStyleManager.h>
#include <KxDbCorridorElementStyles.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>
#include <KxDbSettingsCorridor.h>
#include <KxScExports.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <dbent/Polyline.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>

// Holds the polygons of one material at one sample line, draws them in the line's section views,
// measures them and files them. Two polygon lists carry the result: calculate() or dwgInFields()
// fills them, and worldDraw(), getArea() and dwgOutFields() read them. The sample line and the
// compute-materials object are held as ids and opened when needed. Erasing uses the same two ids
// to take the section out of the lists of whichever of them did not start the erase.
ZCRX_DXF_DEFINE_MEMBERS(KxDbVolumeMaterialSection, L"KxDbStyleEntity", 33, 4, 3071, L"KXDBMATERIALSECTION",
                        kxvl::classAppText(L"Object of KxDbMaterialSection"))

namespace {

// The points go into a temporary polyline whose own area routine does the work. The absolute value
// makes the result independent of the direction the ring runs in, and a ring whose area cannot be
// computed counts as 0.
double MsecRingArea(const ZcGePoint2dArray& ring) {
  ZcDbPolyline polyline;
  for (const ZcGePoint2d& p : ring) polyline.addVertexAt(polyline.numVerts(), p);
  double area = 0.0;
  return polyline.getArea(area) == Zcad::eOk ? std::fabs(area) : 0.0;
}

// The layout is a polygon count, then for each polygon its point count and points. MsecReadList()
// expects exactly this order, so the two change together.
void MsecWriteList(ZcDbDwgFiler* filer, const kxvl::LineList& list) {
  filer->writeInt32(list.length());
  for (const ZcGePoint2dArray& ring : list) {
    filer->writeInt32(ring.length());
    for (const ZcGePoint2d& p : ring) filer->writePoint2d(p);
  }
}

// Empties the list, sizes it to the stored number of empty polygons and
// appends each polygon's points in file order; a failed read keeps what was
// read.
Zcad::ErrorStatus MsecReadList(ZcDbDwgFiler* filer, kxvl::LineList& list) {
  list.removeAll();
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  // A damaged count would otherwise allocate without bound or read far past
  // the record.
  if (!kxst::countFits(filer, count, 4)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  // The polygons exist from here on and are filled in place. If the read fails in the second of
  // five, the list still has length 5 and its last three polygons are empty.
  list.setLogicalLength(count);
  for (ZcGePoint2dArray& ring : list) {
    std::int32_t points = 0;
    if (filer->readInt32(&points) != Zcad::eOk) return filer->filerStatus();
    // A 2D point files as two 8-byte doubles, hence 16 here, against 4 above for the 32-bit point
    // count that even an empty polygon stores.
    if (!kxst::countFits(filer, points, 16)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    for (std::int32_t i = 0; i < points; ++i) {
      ZcGePoint2d p;
      if (filer->readPoint2d(&p) != Zcad::eOk) return filer->filerStatus();
      ring.append(p);
    }
  }
  return Zcad::eOk;
}

}  // namespace

KxDbVolumeMaterialSection::KxDbVolumeMaterialSection() = default;
// The base is default-constructed and then filled through the assignment, so a member added to
// operator= is copied here as well.
KxDbVolumeMaterialSection::KxDbVolumeMaterialSection(const KxDbVolumeMaterialSection& other) : KxDbStyleEntity() {
  *this = other;
}
// The links are copied as ids: the copy names the same sample line and compute-materials object,
// but nothing here enters it in their section lists.
KxDbVolumeMaterialSection& KxDbVolumeMaterialSection::operator=(const KxDbVolumeMaterialSection& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbStyleEntity::operator=(other);
  m_sampleLineId = other.m_sampleLineId;
  m_materialDataId = other.m_materialDataId;
  m_materialName = other.m_materialName;
  m_materialSetName = other.m_materialSetName;
  m_typeCriteria = other.m_typeCriteria;
  m_first = other.m_first;
  m_second = other.m_second;
  // The coefficients are a cache of the last calculation and stay as they
  // were.
  return *this;
}
KxDbVolumeMaterialSection::~KxDbVolumeMaterialSection() = default;

ZcDbObjectId KxDbVolumeMaterialSection::sampleLineId() const {
  assertReadEnabled();
  return m_sampleLineId;
}
// Stores the id and nothing more. The polygons stay those of the previous line until the next
// calculation, and the line's own section list is not touched.
void KxDbVolumeMaterialSection::setSampleLineId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_sampleLineId = id;
}
ZcDbObjectId KxDbVolumeMaterialSection::materialDataId() const {
  assertReadEnabled();
  return m_materialDataId;
}
void KxDbVolumeMaterialSection::setMaterialDataId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_materialDataId = id;
}
CString KxDbVolumeMaterialSection::materialName() const {
  assertReadEnabled();
  return m_materialName;
}
CString KxDbVolumeMaterialSection::materialSetName() const {
  assertReadEnabled();
  return m_materialSetName;
}
// This is the type as of the last calculation, read or copy, so it can lag behind the material's
// own type until update() runs.
KxVl::CriteriaType KxDbVolumeMaterialSection::typeCriteria() const {
  assertReadEnabled();
  return m_typeCriteria;
}

// Sums the ring areas of each list separately, so overlapping rings count once for each ring. With
// useCoefficients at 0 the areas are plain; otherwise the criteria type picks the weights. A
// paired material with cut coefficient 1.25, slope coefficient 1, and areas of 20 and 8 yields 25
// and 8.
void KxDbVolumeMaterialSection::getArea(double& first, double& second, int useCoefficients) const {
  assertReadEnabled();
  first = 0.0;
  second = 0.0;
  double w1 = 1.0, w2 = 1.0;
  if (useCoefficients != 0) {
    switch (m_typeCriteria) {
      case KxVl::kCriteriaCut: w1 = m_coeffCut; break;
      case KxVl::kCriteriaSlope: w1 = m_coeffSlope; break;  // the only area a type-1 material has
      case KxVl::kCriteriaAdditionalSlope: w1 = m_coeffAdditionalSlope; break;
      case KxVl::kCriteriaPaired:
        w1 = m_coeffCut;
        w2 = m_coeffSlope;
        break;
      // Coded shapes land here and keep both weights at 1, so asking for coefficients makes no
      // difference to them.
      default: break;
    }
  }
  for (const ZcGePoint2dArray& ring : m_first) first += MsecRingArea(ring) * w1;
  for (const ZcGePoint2dArray& ring : m_second) second += MsecRingArea(ring) * w2;
}

// Fails if the sample line cannot be opened, since the views are known through it. Outside a plan
// view it reports success without drawing anything.
bool KxDbVolumeMaterialSection::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, m_sampleLineId, ZcDb::kForRead) != Zcad::eOk) return false;
  ZcDbObjectIdArray views;
  line->viewGetObjectIdArray(views, 0);
  line->close();
  if (kxutIsPlanView(draw) == 0) return true;
  for (const ZcDbObjectId& viewId : views) {
    KxDbSectionView* view = nullptr;
    if (zcdbOpenObject(view, viewId, ZcDb::kForRead) != Zcad::eOk) continue;
    // The polygons are in section coordinates, offset and elevation. Each view places them
    // differently in the drawing, so the outlines are built anew for every view.
    std::vector<ZcArray<ZcGePoint3d>> outlines;
    for (const kxvl::LineList* list : {&m_first, &m_second})
      for (const ZcGePoint2dArray& ring : *list) {
        ZcArray<ZcGePoint3d> outline;
        for (const ZcGePoint2d& p : ring) outline.append(view->transToAcad(p.x, p.y, 0));
        outlines.push_back(outline);
      }
    KxDbSettingsCorridor* settings = nullptr;
    if (KxCrStyleManager* styles = kxcrStyleManager(); styles != nullptr) {
      const ZcDbObjectId id = styles->settings(zcdbHostApplicationServices()->workingDatabase());
      if (zcdbOpenObject(settings, id, ZcDb::kForRead) != Zcad::eOk) settings = nullptr;
    }
    KxDbCorridorShapeStyle* style = nullptr;
    // Used when no style is assigned or the assigned one cannot be opened. It lives on the stack,
    // so the close below applies to the opened style alone.
    KxDbCorridorShapeStyle fallback;
    const ZcDbObjectId styleId = this->styleId();
    const bool opened = !styleId.isNull() && zcdbOpenObject(style, styleId, ZcDb::kForRead) == Zcad::eOk;
    const KxDbCorridorShapeStyle* use = opened ? style : &fallback;
    // The view and the settings are passed along and must stay open until the last outline is
    // drawn; settings may be null here.
    for (const ZcArray<ZcGePoint3d>& outline : outlines) use->drawShape(draw, this, outline, view, settings);
    if (opened) style->close();
    view->close();
    if (settings != nullptr) settings->close();
  }
  return true;
}

void KxDbVolumeMaterialSection::viewportDraw(ZcGiViewportDraw* draw) {
  assertReadEnabled();
  ZcDbEntity::viewportDraw(draw);
}

// The parent recorded for the erase decides which lists are updated. Started by the
// compute-materials object, neither list is touched; started by the sample line, the section
// leaves the compute-materials list alone; started by anything else, it leaves both. During undo
// even the base call is skipped.
Zcad::ErrorStatus KxDbVolumeMaterialSection::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  const ZcDbObjectId parent = idParenForErase();
  // The compute-materials object erasing its own sections keeps its lists
  // (and a section without one, erased with no parent recorded, leaves every
  // list alone: the two null ids are equal).
  if (m_materialDataId == parent) return Zcad::eOk;
  KxDbVolumeComputeMaterials* owner = nullptr;
  if (zcdbOpenObject(owner, m_materialDataId, ZcDb::kForWrite) == Zcad::eOk) {
    owner->volumeSectionRemove(objectId());
    owner->close();
  }
  // A sample line erasing its own sections is left alone, as opening it for write and shortening
  // its list would interfere with its own pass.
  if (m_sampleLineId == parent) return Zcad::eOk;
  // The line reactor is switched off while the line's list changes. The earlier value is put back
  // rather than 1, so a caller that had already switched it off finds it still off.
  const int active = kxscIsLineRactorActive();
  kxscSetLineRactorActive(0);
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, m_sampleLineId, ZcDb::kForWrite) == Zcad::eOk) {
    line->volumeSectionRemove(objectId());
    line->close();
  }
  kxscSetLineRactorActive(active);
  return Zcad::eOk;
}

// The version goes first, then both ids, both lists, the two names and the type; dwgInFields()
// reads in this order. The coefficients are not filed, so weighted areas need a calculation after
// reading.
Zcad::ErrorStatus KxDbVolumeMaterialSection::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeInt32(static_cast<std::int32_t>(kCurrentVersionNumber));
      es != Zcad::eOk)
    return es;
  filer->writeHardPointerId(ZcDbHardPointerId(m_sampleLineId));
  filer->writeHardPointerId(ZcDbHardPointerId(m_materialDataId));
  MsecWriteList(filer, m_first);
  MsecWriteList(filer, m_second);
  filer->writeString(m_materialName);
  filer->writeString(m_materialSetName);
  filer->writeUInt32(static_cast<std::uint32_t>(m_typeCriteria));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbVolumeMaterialSection::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A newer version is refused at this point, before any member of this class has been assigned.
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  // A version 0 record has no fields beyond the base's, so the members keep the values they had.
  if (version == 0) return filer->filerStatus();
  ZcDbHardPointerId line, data;
  filer->readHardPointerId(&line);
  m_sampleLineId = line;
  filer->readHardPointerId(&data);
  m_materialDataId = data;
  // A list that fails to read ends the work here: the two ids are already the record's, while the
  // names and the type are still the old ones.
  if (const Zcad::ErrorStatus es = MsecReadList(filer, m_first); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = MsecReadList(filer, m_second); es != Zcad::eOk) return es;
  filer->readString(m_materialName);
  filer->readString(m_materialSetName);
  std::uint32_t type = 0;
  filer->readUInt32(&type);
  m_typeCriteria = static_cast<KxVl::CriteriaType>(type);
  return filer->filerStatus();
}

// A zero return means the two lines were not joined; otherwise result holds the joined line first,
// as createSurfacePolyline() relies on. Callers that need no regions pass null for below and
// above.
int KxDbVolumeMaterialSection::joinSurfacePolyline(const ZcGePoint2dArray& first, const ZcGePoint2dArray& second,
                                                   kxvl::LineList& result, int upper, kxvl::LineList* below,
                                                   kxvl::LineList* above) {
  return kxvl::joinSurfacePolyline(first, second, result, upper, below, above);
}

void KxDbVolumeMaterialSection::trimPolyAt(ZcDbPolyline* polyline, double x, ZcDbPolyline*& left,
                                           ZcDbPolyline*& right) {
  kxvl::trimPolyAt(polyline, x, left, right);
}

double KxDbVolumeMaterialSection::elevationAt(ZcDbPolyline* polyline, double x) {
  return kxvl::elevationAt(polyline, x);
}
