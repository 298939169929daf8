// The borehole style: marker size and drawing.
#include "KxDbGeologyBoreholeStyle.h"

#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxStDrawing.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/BlockTable.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <dbent/Ellipse.h>
#include <dbent/Point.h>
#include <ed/SysVars.h>
#include <ge/Vector3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <cmath>

// Holds the look of a borehole marker and draws it at a given point and angle. Drawing enters
// through drawMarker, which either lets a temporary point entity draw itself or combines a base
// symbol with optional frame shapes. Both symbol routines take their extents from getMarkerSize,
// which turns the stored size into half extents according to the size type. The fields are copied
// by operator=, on which the copy constructor, clone and copyFrom rest, and are filed by
// dwgOutFields and dwgInFields in one shared order. A new field therefore has to be added to the
// assignment and to both filing methods.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBoreholeStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBGEOLOGYBOREHOLESTYLE",
                        kxgo::classAppText(L"Стиль выработки"))

namespace {

// A shape point relative to the marker point, rotated about it, at its z.
ZcGePoint3d BhStylePlace(const ZcGePoint3d& at, double angle, double x, double y) {
  // Counterclockwise rotation in the XY plane: with angle pi/2 the offset (0, 2) becomes (-2, 0).
  const double c = std::cos(angle), s = std::sin(angle);
  return ZcGePoint3d(at.x + x * c - y * s, at.y + x * s + y * c, at.z);
}

// Reads the current view height. On failure or an unexpected result type, value keeps what the
// caller put there.
bool BhStyleViewSize(double& value) {
  resbuf rb{};
  if (zcedGetVar(L"VIEWSIZE", &rb) != RTNORM) return false;
  if (rb.restype == RTREAL) value = rb.resval.rreal;
  else if (rb.restype == RTSHORT) value = rb.resval.rint;
  else return false;
  return true;
}

}  // namespace

// The order of appending matters: displayStyle2dAt and displayStyle3dAt are called below with
// index 0 for the marker and 1 for the 3D view.
KxDbGeologyBoreholeStyle::KxDbGeologyBoreholeStyle() {
  m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"Условный знак"), this, 1, 0));
  m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"3D отображение"), this, 0, 0));
  m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(L"Условный знак"), this, 1, 0));
  m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(L"3D отображение"), this, 1, 0));
}
// The base is default-constructed and then filled by the assignment. This constructor appends no
// display styles itself, so what the copy holds of them comes from the base class.
KxDbGeologyBoreholeStyle::KxDbGeologyBoreholeStyle(const KxDbGeologyBoreholeStyle& other) : KxDbObjectStyle() {
  *this = other;
}
KxDbGeologyBoreholeStyle& KxDbGeologyBoreholeStyle::operator=(const KxDbGeologyBoreholeStyle& other) {
  // Runs before the self-assignment test, so even assigning an object to itself needs it open for
  // write.
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_markerType = other.m_markerType;
  m_additional = other.m_additional;
  m_rotationType = other.m_rotationType;
  m_rotation = other.m_rotation;
  m_useIndividual = other.m_useIndividual;
  m_sizeType = other.m_sizeType;
  m_size = other.m_size;
  m_scale = other.m_scale;
  m_form = other.m_form;
  m_block = other.m_block;
  m_useClassColor = other.m_useClassColor;
  return *this;
}
KxDbGeologyBoreholeStyle::~KxDbGeologyBoreholeStyle() = default;

ZcRxObject* KxDbGeologyBoreholeStyle::clone() const {
  assertReadEnabled();
  return new KxDbGeologyBoreholeStyle(*this);
}
// A null or foreign object is refused before anything is changed. Copying onto itself returns
// early, without reaching the write check in operator=.
Zcad::ErrorStatus KxDbGeologyBoreholeStyle::copyFrom(const ZcRxObject* other) {
  if (other == nullptr) return Zcad::eNullObjectPointer;
  if (other == this) return Zcad::eOk;
  const KxDbGeologyBoreholeStyle* style = KxDbGeologyBoreholeStyle::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

KXOB_ACCESSORS(KxDbGeologyBoreholeStyle, KxGo::MarkerType, markerType, setMarkerType, m_markerType)
KXOB_ACCESSORS(KxDbGeologyBoreholeStyle, unsigned char, additionalMarkerType, setAdditionalMarkerType, m_additional)
KXOB_ACCESSORS(KxDbGeologyBoreholeStyle, double, markerRotation, setMarkerRotation, m_rotation)
KXOB_ACCESSORS(KxDbGeologyBoreholeStyle, int, useIndividualMarkerRotation, setUseIndividualMarkerRotation, m_useIndividual)
KXOB_ACCESSORS(KxDbGeologyBoreholeStyle, KxGo::MarkerSizeType, markerSizeType, setMarkerSizeType, m_sizeType)
KXOB_ACCESSORS(KxDbGeologyBoreholeStyle, KxGo::MarkerFormType, markerForm, setMarkerForm, m_form)
KXOB_ACCESSORS(KxDbGeologyBoreholeStyle, int, useClassColor, setUseClassColor, m_useClassColor)

KxGo::MarkerRotationType KxDbGeologyBoreholeStyle::markerRotationType() const {
  assertReadEnabled();
  return m_rotationType;
}
bool KxDbGeologyBoreholeStyle::setMarkerRotationType(KxGo::MarkerRotationType type) {
  assertWriteEnabled();
  m_rotationType = type;
  return true;
}
double KxDbGeologyBoreholeStyle::markerSize() const {
  assertReadEnabled();
  return m_size;
}
// A negative size is refused with 0 and the old size stays. Zero is accepted and makes both symbol
// routines draw nothing.
int KxDbGeologyBoreholeStyle::setMarkerSize(double size) {
  assertWriteEnabled();
  if (size < 0.0) return 0;
  m_size = size;
  return 1;
}
ZcGeScale3d KxDbGeologyBoreholeStyle::markerScale() const {
  assertReadEnabled();
  return m_scale;
}
void KxDbGeologyBoreholeStyle::setMarkerScale(double x, double y, double z) {
  assertWriteEnabled();
  m_scale = ZcGeScale3d(x, y, z);
}
ZcDbObjectId KxDbGeologyBoreholeStyle::markerBlock() const {
  assertReadEnabled();
  return m_block;
}
// The id is looked up in the block table of the working database, not of the database this style
// lives in. On any failure the previous block is kept and 0 is returned.
int KxDbGeologyBoreholeStyle::setMarkerBlock(const ZcDbObjectId& id) {
  assertWriteEnabled();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return 0;
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return 0;
  const bool has = table->has(id);
  // Closed before the result is tested, so that no return path leaves the table open for read.
  table->close();
  if (!has) return 0;
  m_block = id;
  return 1;
}

KxRsDisplayStyle* KxDbGeologyBoreholeStyle::display2dMarker() const { return displayStyle2dAt(0); }
KxRsDisplayStyle* KxDbGeologyBoreholeStyle::display2dView3d() const { return displayStyle2dAt(1); }
KxRsDisplayStyle* KxDbGeologyBoreholeStyle::display3dMarker() const { return displayStyle3dAt(0); }
KxRsDisplayStyle* KxDbGeologyBoreholeStyle::display3dView3d() const { return displayStyle3dAt(1); }
KxRsDisplayStyle* KxDbGeologyBoreholeStyle::displayMarker(ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? display2dMarker() : display3dMarker();
}
KxRsDisplayStyle* KxDbGeologyBoreholeStyle::displayView3d(ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? display2dView3d() : display3dView3d();
}

// Gives half extents, measured from the marker point. A result of 0 means the view height could
// not be read, and the outputs are then untouched. An unknown size type succeeds with zero
// extents.
int KxDbGeologyBoreholeStyle::getMarkerSize(double& halfHeight, double& halfWidth) const {
  assertReadEnabled();
  double h = 0.0, w = 0.0;
  switch (m_sizeType) {
    case 0: h = w = kxstOutputScale(zcdbHostApplicationServices()->workingDatabase()) * m_size; break;
    case 1: h = w = m_size; break;
    case 2: {
      double viewSize = 0.0;
      if (!BhStyleViewSize(viewSize)) return 0;
      // The size acts as a percentage of the view height, with an extra factor of one half. A view
      // height of 200 and size 4 give 200 / 100 * 4 * 0.5 = 4, so the half extents are 2. The
      // height is the one in force when drawing runs.
      h = w = viewSize / 100.0 * m_size * 0.5;
      break;
    }
    case 3:
      // Height follows the Y scale and width the X scale; Z is not used. Size 2 with scale (3,
      // 1.5, 1) gives h = 3 and w = 6, so halves of 1.5 and 3.
      h = m_scale.sy * m_size;
      w = m_scale.sx * m_size;
      break;
    default: break;
  }
  halfHeight = h / 2.0;
  halfWidth = w / 2.0;
  return 1;
}

// The angle comes from the caller; the stored m_rotation is not read here. Forms other than 0 and
// 1 draw nothing and still return 1. The results of the two symbol routines are not passed on.
int KxDbGeologyBoreholeStyle::drawMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const {
  assertReadEnabled();
  if (draw == nullptr) return 1;
  if (m_form == 0) {
    // A stack object used just to draw; it is not added to a database. It receives neither m_size
    // nor m_markerType, so these have no effect in this form.
    ZcDbPoint host;
    if (database() != nullptr) host.setDatabaseDefaults(database());
    else host.setDatabaseDefaults();
    // The sign is flipped here, while the symbol routines take the same angle unchanged.
    host.setEcsRotation(-rotation);
    host.setPosition(point);
    host.worldDraw(draw);
  } else if (m_form == 1) {
    drawBaseMarker(point, rotation, draw);
    drawAdditionalMarker(point, rotation, draw);
  }
  return 1;
}

// Returns 1 when drawing finished or there was nothing to draw, and 0 when the size is unavailable
// or the geometry call asked to stop.
int KxDbGeologyBoreholeStyle::drawBaseMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const {
  // Written as a negated comparison so that a NaN size is rejected as well.
  if (draw == nullptr || !(m_size > 0.0)) return 1;
  double h = 0.0, w = 0.0;
  if (!getMarkerSize(h, w)) return 0;
  ZcGiWorldGeometry& geometry = draw->geometry();
  // Passes on the polyline result, where true means that drawing should be aborted.
  auto stroke = [&](double angle, double x0, double y0, double x1, double y1) {
    const ZcGePoint3d pts[2] = {BhStylePlace(point, angle, x0, y0), BhStylePlace(point, angle, x1, y1)};
    return geometry.polyline(2, pts);
  };
  if (m_markerType == 1) {
    // Type 1 is a dot, made as a polyline of zero length. It returns before the fill trait is
    // touched, so nothing has to be restored.
    const ZcGePoint3d pts[2] = {point, point};
    return geometry.polyline(2, pts) ? 0 : 1;
  }
  if (m_markerType < 2 || m_markerType > 4) return 1;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  // Remembered because the traits are shared with whatever is drawn next; the paths below all meet
  // at the line that puts it back.
  const ZcGiFillType fill = traits.fillType();
  traits.setFillType(draw->isDragging() ? kZcGiFillNever : kZcGiFillAlways);
  bool aborted = false;
  if (m_markerType == 2 || m_markerType == 3) {
    // Type 3 is the cross of type 2 turned by pi/4, that is 45 degrees.
    const double angle = rotation + (m_markerType == 3 ? 0.7853981633974483 : 0.0);
    // Each arm reaches twice the half extent: with w = 2 the stroke runs from 4 to -4, while the
    // square frame spans -2 to 2. If the first stroke is aborted, the second is skipped.
    aborted = stroke(angle, 2 * w, 0, -2 * w, 0) || stroke(angle, 0, 2 * h, 0, -2 * h);
  } else {
    // Type 4 is a single stroke from the marker point up to h, turned by the rotation.
    aborted = stroke(rotation, 0, 0, 0, h);
  }
  traits.setFillType(fill);
  return aborted ? 0 : 1;
}

// Draws the frame shapes chosen by the bits of m_additional: 1 is a rectangle, 2 an ellipse, and 3
// gives both. A zero size leaves early, which also keeps the ellipse ratio from becoming 0 / 0.
int KxDbGeologyBoreholeStyle::drawAdditionalMarker(const ZcGePoint3d& point, double rotation,
                                                   ZcGiWorldDraw* draw) const {
  // Without a world draw there is nothing to draw into (a null dereference).
  if (draw == nullptr || m_size == 0.0) return 1;
  double h = 0.0, w = 0.0;
  if (!getMarkerSize(h, w)) return 0;
  if (m_additional & 1) {
    // The first corner is repeated as the fifth point to close the outline.
    const ZcGePoint3d pts[5] = {BhStylePlace(point, rotation, -w, -h), BhStylePlace(point, rotation, -w, h),
                                BhStylePlace(point, rotation, w, h), BhStylePlace(point, rotation, w, -h),
                                BhStylePlace(point, rotation, -w, -h)};
    draw->geometry().polyline(5, pts);
  }
  if (m_additional & 2) {
    // An ellipse takes its longer half axis as the major one and a ratio of at most 1. With w = 3
    // and h = 2 the major axis lies along the rotated X and the ratio is 2 / 3; equal extents take
    // the other branch with ratio 1, a circle.
    const ZcGeVector3d major =
        w > h ? ZcGeVector3d(w, 0, 0).rotateBy(rotation, ZcGeVector3d::kZAxis)
              : ZcGeVector3d(0, h, 0).rotateBy(rotation, ZcGeVector3d::kZAxis);
    ZcDbEllipse ellipse(point, ZcGeVector3d::kZAxis, major, w > h ? h / w : w / h, 0.0, 6.283185307179586);
    ellipse.worldDraw(draw);
  }
  return 1;
}

// The sequence and widths of these writes are the stored format, and dwgInFields must mirror them.
// Enumerated values are cut to one byte, so 255 survives but 256 would come back as 0.
Zcad::ErrorStatus KxDbGeologyBoreholeStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(static_cast<std::uint8_t>(m_markerType));
  filer->writeUInt8(m_additional);
  filer->writeUInt8(static_cast<std::uint8_t>(m_rotationType));
  filer->writeDouble(m_rotation);
  filer->writeBoolean(m_useIndividual);
  filer->writeUInt8(static_cast<std::uint8_t>(m_sizeType));
  filer->writeDouble(m_size);
  filer->writeScale3d(m_scale);
  filer->writeUInt8(static_cast<std::uint8_t>(m_form));
  filer->writeHardPointerId(ZcDbHardPointerId(m_block));
  filer->writeBoolean(m_useClassColor);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyBoreholeStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Field by field: a failure keeps what was read before it.
  ZcDbDwgFiler* in = filer;
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(in); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(in, kCurrentVersionNumber, version); es != Zcad::eOk) return es;
  // Version 0 carries no fields of this class, so the members keep their present values.
  if (version == 0) return in->filerStatus();
  // One buffer serves the four byte-sized enumerated fields in turn, so each value must be stored
  // before the next read.
  std::uint8_t byte = 0;
  in->readUInt8(&byte);
  m_markerType = byte;
  in->readUInt8(&m_additional);
  in->readUInt8(&byte);
  m_rotationType = byte;
  in->readDouble(&m_rotation);
  in->readBoolean(&m_useIndividual);
  in->readUInt8(&byte);
  m_sizeType = byte;
  in->readDouble(&m_size);
  in->readScale3d(&m_scale);
  in->readUInt8(&byte);
  m_form = byte;
  ZcDbHardPointerId block;
  in->readHardPointerId(&block);
  m_block = block;
  in->readBoolean(&m_useClassColor);
  // Single reads are not checked; an error among them is reported through the filer status here.
  return in->filerStatus();
}
