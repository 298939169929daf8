// The marker style: its fields, filing, copying and the drawing of markers.
#include <appearance/KxDbMarkerStyle.h>

#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStDrawing.h>

#include <db/BlockTable.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <dbent/BlockReference.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <ed/SysVars.h>
#include <ge/Vector3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxDbFiling.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include "KxStInternal.h"

#include <algorithm>
#include <cmath>

// Keeps the settings of a marker style, files and copies them, and draws one marker at a point.
// drawMarkerAtPosition adds the style's own rotation and calls drawMarker, which settles the angle
// and colour and then draws a point, a built-in shape or a block, depending on m_markerForm. The
// shape form draws a base figure and then the additional frames, both sized by getMarkerSize.
// Drawing leaves the box of what was drawn in m_lastExtents, and getAttachmentPointByExtents later
// cuts a leader against that box, so its answer depends on the marker drawn last with this object.
ZCRX_DXF_DEFINE_MEMBERS(KxDbMarkerStyle, L"KxDbObjectStyle", 33, 4, 0, L"KxDbMarkerStyle",
                        kxstClassAppText(L"KxRoadwayModel", L"Стиль маркера", KxStAppTextStyle::kStandard))

namespace {

// Written ahead of the fields and checked first on reading. dwgOutFields and dwgInFields have to
// keep the same field order under one version number.
constexpr std::uint32_t kMarkerStyleVersion = 1;

// A local point (x, y) turned by the angle about the origin and added to the
// position; z is the position's.
ZcGePoint3d Place(const ZcGePoint3d& position, double angle, double x, double y) {
  // The angle is in radians and turns counterclockwise. With position (10, 5), an angle of pi/2
  // and the local point (0, 2), the cosine is 0 and the sine 1, so the result is (8, 5).
  const double c = std::cos(angle), s = std::sin(angle);
  return ZcGePoint3d(position.x + x * c - y * s, position.y + x * s + y * c, position.z);
}

// Accepts the variable as a real or as a short and leaves value untouched in every other case. A
// false result makes getMarkerSize fail, so no figure that needs a size is drawn.
bool ReadViewSize(double& value) {
  resbuf rb{};
  if (zcedGetVar(L"VIEWSIZE", &rb) != RTNORM) return false;
  if (rb.restype == RTREAL) {
    value = rb.resval.rreal;
    return true;
  }
  if (rb.restype == RTSHORT) {
    value = rb.resval.rint;
    return true;
  }
  return false;
}

// Keeps the upper bytes of a 32-bit enumeration field and puts the filed
// byte into its low byte.
template <class E>
E LowByte(E current, std::uint8_t byte) {
  // Only one byte of each enumeration is filed, so the upper 24 bits have to come from the value
  // in memory. For example, current 0x102 with a filed byte of 0x05 gives 0x105.
  const auto bits = (static_cast<std::uint32_t>(current) & ~0xFFu) | byte;
  return static_cast<E>(static_cast<int>(bits));
}

}  // namespace

// The default is a dot inside a circle, sized by the output scale. Each display list gets one
// component, at index 0, which is the index display2dMarker and display3dMarker read.
KxDbMarkerStyle::KxDbMarkerStyle()
    : m_markerType(KxSt::kMarkerDot),
      m_additionalMarkerType(KxSt::kAdditionalMarkerCircle),
      m_markerRotationType(KxSt::kMarkerRotationWorld),
      m_markerRotation(0.0),
      m_useIndividualMarkerRotation(0),
      m_markerSizeType(KxSt::kMarkerSizeOutputScale),
      m_markerSize(1.25),
      m_markerScale(1.0, 1.0, 1.0),
      m_markerForm(KxSt::kMarkerFormShape),
      m_leaderAttachmentByExtents(0) {
  m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"Маркер"), this, 1, 0));
  m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(L"Маркер"), this, 1, 0));
}

// The base is built by its default constructor, and the assignment then copies the base part as
// well as the marker fields.
KxDbMarkerStyle::KxDbMarkerStyle(const KxDbMarkerStyle& other) : KxDbObjectStyle() { *this = other; }

KxDbMarkerStyle& KxDbMarkerStyle::operator=(const KxDbMarkerStyle& other) {
  // Comes before the self check, so even assigning an object to itself needs it open for write.
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  copyData(other);
  return *this;
}

KxDbMarkerStyle::~KxDbMarkerStyle() = default;

// Copies the settings of this class only; operator= has the base copy its own part first.
// m_lastExtents is left out because it is a result of drawing, not a setting. A new setting has to
// be added here as well as in both filing methods, or copies and clones will lose it.
void KxDbMarkerStyle::copyData(const KxDbMarkerStyle& other) {
  if (this == &other) return;
  m_markerType = other.m_markerType;
  m_additionalMarkerType = other.m_additionalMarkerType;
  m_markerRotationType = other.m_markerRotationType;
  m_markerRotation = other.m_markerRotation;
  m_useIndividualMarkerRotation = other.m_useIndividualMarkerRotation;
  m_markerSizeType = other.m_markerSizeType;
  m_markerSize = other.m_markerSize;
  m_markerScale = other.m_markerScale;
  m_markerForm = other.m_markerForm;
  m_markerBlock = other.m_markerBlock;
  m_leaderAttachmentByExtents = other.m_leaderAttachmentByExtents;
}

ZcRxObject* KxDbMarkerStyle::clone() const {
  assertReadEnabled();
  return new KxDbMarkerStyle(*this);
}

// Reports a null source or a source of another class as an error and changes nothing in either
// case. Objects of derived classes pass the cast, but only the part known to this class is copied.
Zcad::ErrorStatus KxDbMarkerStyle::copyFrom(const ZcRxObject* source) {
  assertWriteEnabled();
  if (source == nullptr) return Zcad::eNullObjectPointer;
  if (source == this) return Zcad::eOk;
  const KxDbMarkerStyle* other = KxDbMarkerStyle::cast(source);
  if (other == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *other;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbMarkerStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // From here on the order of writes is the file format, and dwgInFields reads in exactly this
  // order. Enumerations go out as their low byte only.
  filer->writeUInt32(kMarkerStyleVersion);
  filer->writeUInt8(static_cast<std::uint8_t>(m_markerType));
  filer->writeUInt8(m_additionalMarkerType);
  filer->writeUInt8(static_cast<std::uint8_t>(m_markerRotationType));
  filer->writeDouble(m_markerRotation);
  filer->writeBoolean(m_useIndividualMarkerRotation);
  filer->writeUInt8(static_cast<std::uint8_t>(m_markerSizeType));
  filer->writeDouble(m_markerSize);
  filer->writeScale3d(m_markerScale);
  filer->writeUInt8(static_cast<std::uint8_t>(m_markerForm));
  // Filed as a hard pointer, so the database treats the block as referenced and a purge does not
  // offer it for removal.
  filer->writeHardPointerId(m_markerBlock);
  filer->writeUInt8(m_leaderAttachmentByExtents);
  return filer->filerStatus();
}

// Reads what dwgOutFields wrote, after the base part and the version have been accepted. The
// single reads are not checked one by one; the filer's status at the end tells the caller whether
// the record was read in full.
Zcad::ErrorStatus KxDbMarkerStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kMarkerStyleVersion, version); es != Zcad::eOk)
    return es;
  // Each temporary starts from the field's current value, so a read that stores nothing leaves the
  // field as it was instead of filling it with an arbitrary byte.
  std::uint8_t byte = static_cast<std::uint8_t>(m_markerType);
  ZcDbHardPointerId block = m_markerBlock;
  filer->readUInt8(&byte);
  m_markerType = LowByte(m_markerType, byte);
  filer->readUInt8(&m_additionalMarkerType);
  byte = static_cast<std::uint8_t>(m_markerRotationType);
  filer->readUInt8(&byte);
  m_markerRotationType = LowByte(m_markerRotationType, byte);
  filer->readDouble(&m_markerRotation);
  filer->readBoolean(&m_useIndividualMarkerRotation);
  byte = static_cast<std::uint8_t>(m_markerSizeType);
  filer->readUInt8(&byte);
  m_markerSizeType = LowByte(m_markerSizeType, byte);
  filer->readDouble(&m_markerSize);
  filer->readScale3d(&m_markerScale);
  byte = static_cast<std::uint8_t>(m_markerForm);
  filer->readUInt8(&byte);
  m_markerForm = LowByte(m_markerForm, byte);
  filer->readHardPointerId(&block);
  m_markerBlock = block;
  filer->readUInt8(&m_leaderAttachmentByExtents);
  return filer->filerStatus();
}

KxSt::MarkerType KxDbMarkerStyle::markerType() const {
  assertReadEnabled();
  return m_markerType;
}
void KxDbMarkerStyle::setMarkerType(KxSt::MarkerType type) {
  assertWriteEnabled();
  m_markerType = type;
}
unsigned char KxDbMarkerStyle::additionalMarkerType() const {
  assertReadEnabled();
  return m_additionalMarkerType;
}
void KxDbMarkerStyle::setAdditionalMarkerType(unsigned char bits) {
  assertWriteEnabled();
  m_additionalMarkerType = bits;
}
KxSt::MarkerRotationType KxDbMarkerStyle::markerRotationType() const {
  assertReadEnabled();
  return m_markerRotationType;
}
// Refuses no value, so the result is true for every type.
bool KxDbMarkerStyle::setMarkerRotationType(KxSt::MarkerRotationType type) {
  assertWriteEnabled();
  m_markerRotationType = type;
  return true;
}
double KxDbMarkerStyle::markerRotation() const {
  assertReadEnabled();
  return m_markerRotation;
}
// In radians. drawMarkerAtPosition adds this to the angle it is given, whereas drawMarker called
// directly does not use it.
void KxDbMarkerStyle::setMarkerRotation(double rotation) {
  assertWriteEnabled();
  m_markerRotation = rotation;
}
int KxDbMarkerStyle::useIndividualMarkerRotation() const {
  assertReadEnabled();
  return m_useIndividualMarkerRotation;
}
void KxDbMarkerStyle::setUseIndividualMarkerRotation(int use) {
  assertWriteEnabled();
  m_useIndividualMarkerRotation = use;
}
double KxDbMarkerStyle::markerSize() const {
  assertReadEnabled();
  return m_markerSize;
}
// A negative size is refused before the object is touched. Zero is accepted and acts as a switch:
// neither the base figure nor the frames are drawn at that size.
int KxDbMarkerStyle::setMarkerSize(double size) {
  if (size < 0.0) return 0;
  assertWriteEnabled();
  m_markerSize = size;
  return 1;
}
KxSt::MarkerSizeType KxDbMarkerStyle::markerSizeType() const {
  assertReadEnabled();
  return m_markerSizeType;
}
void KxDbMarkerStyle::setMarkerSizeType(KxSt::MarkerSizeType type) {
  assertWriteEnabled();
  m_markerSizeType = type;
}
ZcGeScale3d KxDbMarkerStyle::markerScale() const {
  assertReadEnabled();
  return m_markerScale;
}
// Takes effect only with kMarkerSizeScaled, where x and y stretch the built-in shapes and all
// three factors scale a block.
void KxDbMarkerStyle::setMarkerScale(double x, double y, double z) {
  assertWriteEnabled();
  m_markerScale = ZcGeScale3d(x, y, z);
}
KxSt::MarkerFormType KxDbMarkerStyle::markerForm() const {
  assertReadEnabled();
  return m_markerForm;
}
void KxDbMarkerStyle::setMarkerForm(KxSt::MarkerFormType form) {
  assertWriteEnabled();
  m_markerForm = form;
}
ZcDbObjectId KxDbMarkerStyle::markerBlock() const {
  assertReadEnabled();
  return m_markerBlock;
}
// Accepts only a block found in the block table of the working database. The table is closed
// before the result is judged, so no path leaves it open, and the style is changed only after the
// check has passed.
int KxDbMarkerStyle::setMarkerBlock(const ZcDbObjectId& id) {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return 0;
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) return 0;
  const bool known = table->has(id);
  table->close();
  if (!known) return 0;
  assertWriteEnabled();
  m_markerBlock = id;
  return 1;
}
int KxDbMarkerStyle::isLeaderAttachmentByExtents() const {
  assertReadEnabled();
  return m_leaderAttachmentByExtents != 0 ? 1 : 0;
}
void KxDbMarkerStyle::setLeaderAttachmentByExtents(const int& byExtents) {
  assertWriteEnabled();
  // Keeps the low byte, which is the width in which the flag is filed.
  m_leaderAttachmentByExtents = static_cast<std::uint8_t>(byExtents & 0xFF);
}

// Plan views take the component from the 2D list, all other views from the 3D list. The result may
// be null, and drawMarker then keeps the colour already in effect.
KxRsDisplayStyle* KxDbMarkerStyle::displayMarker(ZcGiWorldDraw* worldDraw) const {
  return kxutIsPlanView(worldDraw) ? display2dMarker() : display3dMarker();
}
KxRsDisplayStyle* KxDbMarkerStyle::displayView3d(ZcGiWorldDraw* worldDraw) const { return displayMarker(worldDraw); }
// A style read with empty component lists answers null rather than reading
// past the end of a list.
KxRsDisplayStyle* KxDbMarkerStyle::display2dMarker() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.isEmpty() ? nullptr : m_arrDisplayStyles2d[0];
}
KxRsDisplayStyle* KxDbMarkerStyle::display2dView3d() const { return display2dMarker(); }
KxRsDisplayStyle* KxDbMarkerStyle::display3dMarker() const {
  assertReadEnabled();
  return m_arrDisplayStyles3d.isEmpty() ? nullptr : m_arrDisplayStyles3d[0];
}
KxRsDisplayStyle* KxDbMarkerStyle::display3dView3d() const { return display3dMarker(); }

// Gives half sizes, and gives the vertical one first: the parameters are hy, then hx, and swapping
// them at a call would compile without complaint. On failure it returns 0 and leaves both
// untouched, so callers must test the result before using them.
int KxDbMarkerStyle::getMarkerSize(double& hy, double& hx) const {
  double sx = m_markerSize, sy = m_markerSize;
  switch (m_markerSizeType) {
    case KxSt::kMarkerSizeOutputScale:
      // The size is multiplied by the drawing's output scale. A size of 1.25 at a scale of 2 gives
      // 2.5, and so half sizes of 1.25.
      sx = sy = m_markerSize * kxstOutputScale(zcdbHostApplicationServices()->workingDatabase());
      break;
    case KxSt::kMarkerSizeViewPercent: {
      double viewSize = 0.0;
      if (!ReadViewSize(viewSize)) return 0;
      // The size is a percentage of the view height and is halved here and again below. With
      // VIEWSIZE 200 and a size of 5 this line gives 5, and the half sizes become 2.5.
      sx = sy = viewSize / 100.0 * m_markerSize * 0.5;
      break;
    }
    case KxSt::kMarkerSizeScaled:
      // The two directions can differ only in this mode. A size of 2 with scale factors 1 and 3
      // gives hx = 1 and hy = 3.
      sx = m_markerSize * m_markerScale.sx;
      sy = m_markerSize * m_markerScale.sy;
      break;
    default:  // absolute, and any unknown kind
      break;
  }
  hx = sx * 0.5;
  hy = sy * 0.5;
  return 1;
}

// Returns 1 on every path, including a null worldDraw; the results of the two shape methods are
// not passed on. The angle is taken as given, without m_markerRotation.
int KxDbMarkerStyle::drawMarker(const ZcGePoint3d& position, double angle, ZcGiWorldDraw* worldDraw) {
  if (worldDraw == nullptr) return 1;
  // Done once before the switch, so that all forms work with a world angle.
  if (m_markerRotationType == KxSt::kMarkerRotationUcs) angle = KxUtCoordinateTransformation::transUCStoWCS(angle);
  ZcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  // The traits are shared with whatever the caller draws next, so the colour is saved here and put
  // back after the switch.
  const Adesk::UInt16 savedColor = traits.color();
  if (KxRsDisplayStyle* component = displayMarker(worldDraw); component != nullptr)
    traits.setColor(component->color().colorIndex());
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  switch (m_markerForm) {
    case KxSt::kMarkerFormPoint: {
      ZcDbPoint point(position);
      if (db != nullptr) point.setDatabaseDefaults(db);
      point.setEcsRotation(-angle);
      ZcDbExtents extents;
      // When the extents can't be computed, the box shrinks to the position, so a later leader
      // does not attach to the box of an earlier marker.
      if (point.getGeomExtents(extents) == Zcad::eOk)
        m_lastExtents = extents;
      else
        m_lastExtents.set(position, position);
      worldDraw->geometry().draw(&point);
      break;
    }
    case KxSt::kMarkerFormShape:
      // Starts the box at the position, because the shape methods only extend it with addPoint.
      // Without this the boxes of successive markers would grow together.
      m_lastExtents.set(position, position);
      drawBaseMarker(position, angle, worldDraw);
      // Has to follow the base figure: if any additional bit is set it starts the box anew, so
      // that the frames alone decide where a leader ends.
      drawAdditionalMarker(position, angle, worldDraw);
      break;
    case KxSt::kMarkerFormBlock: {
      if (m_markerBlock.isNull()) break;
      ZcDbBlockReference reference(position, m_markerBlock);
      if (db != nullptr) reference.setDatabaseDefaults(db);
      reference.setBlockTableRecord(m_markerBlock);
      reference.setRotation(angle);
      // A block is scaled only in the scaled mode and by the scale factors alone. In the other
      // modes it is drawn at its own size, and m_markerSize has no effect on it.
      reference.setScaleFactors(m_markerSizeType == KxSt::kMarkerSizeScaled ? m_markerScale
                                                                            : ZcGeScale3d(1.0, 1.0, 1.0));
      ZcDbExtents extents;
      if (reference.getGeomExtents(extents) == Zcad::eOk)
        m_lastExtents = extents;
      else
        m_lastExtents.set(position, position);
      // This kind of worldDraw collects entities, so it is given the exploded pieces. explode
      // creates new entities that are not in the database, and they are handed on through
      // appendEntities. The kind check is what makes the static_cast valid.
      if (worldDraw->isKindOf(KxGiWorldDraw::desc())) {
        ZcDbVoidPtrArray pieces;
        reference.explode(pieces);
        static_cast<KxGiWorldDraw*>(worldDraw)->appendEntities(pieces);
      } else {
        kxstDrawBlock(worldDraw, &reference, 0);
      }
      break;
    }
    default:
      break;
  }
  traits.setColor(savedColor);
  return 1;
}

int KxDbMarkerStyle::drawMarkerAtPosition(ZcGiWorldDraw* worldDraw, const ZcGePoint3d& position, double angle) {
  // The two angles are added before drawMarker converts from the UCS, so the conversion applies to
  // their sum.
  return drawMarker(position, angle + m_markerRotation, worldDraw);
}

// Returns 0 when the size is unavailable or the drawing was aborted, otherwise 1, also when there
// is nothing to draw. The figure is laid out about the origin and moved into place by Place.
int KxDbMarkerStyle::drawBaseMarker(const ZcGePoint3d& position, double angle, ZcGiWorldDraw* worldDraw) {
  if (worldDraw == nullptr || m_markerSize <= 0.0) return 1;
  if (m_markerType == KxSt::kMarkerDot) {
    // A line between two equal points shows as a dot. It needs neither size nor angle and leaves
    // the box at the position.
    const ZcGePoint3d dot[2] = {position, position};
    // The geometry calls return nonzero when the drawing should stop, which is the reverse of this
    // method's own result.
    return worldDraw->geometry().polyline(2, dot) ? 0 : 1;
  }
  if (m_markerType != KxSt::kMarkerCross && m_markerType != KxSt::kMarkerDiagonalCross &&
      m_markerType != KxSt::kMarkerTick)
    return 1;
  double hy = 0.0, hx = 0.0;
  if (!getMarkerSize(hy, hx)) return 0;
  struct Segment {
    double x0, y0, x1, y1;
  };
  Segment segments[2];
  int count = 0;
  if (m_markerType == KxSt::kMarkerCross) {
    // The values are half sizes, so each arm reaches the full size from the centre. With an
    // absolute size of 2, hx is 1 and the line runs from 2 to -2, twice the size in length.
    segments[count++] = {2 * hx, 0.0, -2 * hx, 0.0};
    segments[count++] = {0.0, 2 * hy, 0.0, -2 * hy};
  } else if (m_markerType == KxSt::kMarkerDiagonalCross) {
    // Dividing by the root of two gives the diagonal arms the length of the upright ones. With hx
    // = hy = 1 the end lies at about (1.414, 1.414), which is 2 from the centre.
    const double ax = 2 * hx / std::sqrt(2.0), ay = 2 * hy / std::sqrt(2.0);
    segments[count++] = {-ax, ay, ax, -ay};
    segments[count++] = {ax, ay, -ax, -ay};
  } else {
    // The tick runs from the centre to one side only and is half the size long.
    segments[count++] = {0.0, 0.0, 0.0, hy};
  }
  ZcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  const ZcGiFillType savedFill = traits.fillType();
  // Filling is turned off during a drag and forced otherwise; the previous setting is restored
  // after the loop.
  traits.setFillType(worldDraw->isDragging() ? kZcGiFillNever : kZcGiFillAlways);
  bool aborted = false;
  for (int i = 0; i < count; ++i) {
    const ZcGePoint3d points[2] = {Place(position, angle, segments[i].x0, segments[i].y0),
                                   Place(position, angle, segments[i].x1, segments[i].y1)};
    // An abort is only noted. The remaining segment is still processed, so the box is complete and
    // the fill type gets restored.
    if (worldDraw->geometry().polyline(2, points)) aborted = true;
    m_lastExtents.addPoint(points[0]);
    m_lastExtents.addPoint(points[1]);
  }
  traits.setFillType(savedFill);
  return aborted ? 0 : 1;
}

// The type is a set of bits, so square and circle can be drawn together. With no bits set it
// returns before touching the box, and the one built by the base figure stays in force.
int KxDbMarkerStyle::drawAdditionalMarker(const ZcGePoint3d& position, double angle, ZcGiWorldDraw* worldDraw) {
  if (worldDraw == nullptr || m_markerSize == 0.0) return 1;
  if (m_additionalMarkerType == 0) return 1;
  // Any additional bit makes the frames the outline a leader attaches to,
  // also a bit that draws no frame.
  m_lastExtents.set(position, position);
  double hy = 0.0, hx = 0.0;
  if (!getMarkerSize(hy, hx)) return 0;
  bool aborted = false;
  if (m_additionalMarkerType & KxSt::kAdditionalMarkerSquare) {
    const ZcGePoint3d square[5] = {Place(position, angle, -hx, -hy), Place(position, angle, -hx, hy),
                                   Place(position, angle, hx, hy), Place(position, angle, hx, -hy),
                                   Place(position, angle, -hx, -hy)};
    if (worldDraw->geometry().polyline(5, square)) aborted = true;
    // The fifth point repeats the first to close the outline, so four are enough. The box is
    // parallel to the axes: with half sizes of 1 and a turn of 45 degrees it reaches about 1.414
    // to each side.
    for (int i = 0; i < 4; ++i) m_lastExtents.addPoint(square[i]);
  }
  if (m_additionalMarkerType & KxSt::kAdditionalMarkerCircle) {
    // The smaller half size keeps the circle within the square when the two differ. The angle
    // plays no part.
    const double r = std::min(hx, hy);
    if (worldDraw->geometry().circle(position, r, ZcGeVector3d::kZAxis)) aborted = true;
    // Two opposite corners of the square around the circle are enough to extend the box to its
    // full width and height.
    m_lastExtents.addPoint(position + ZcGeVector3d(r, r, 0.0));
    m_lastExtents.addPoint(position - ZcGeVector3d(r, r, 0.0));
  }
  return aborted ? 0 : 1;
}

// Finds where the line between the two points meets the box of the last drawn marker, and takes
// the crossing nearest to the point to. With a box from (0, 0) to (2, 2), from (-3, 1) and to (5,
// 1), the crossings (0, 1) and (2, 1) lie 5 and 3 away, so (2, 1) is returned. With an empty box
// or no crossing the answer is from.
ZcGePoint2d KxDbMarkerStyle::getAttachmentPointByExtents(const ZcGePoint2d& from, const ZcGePoint2d& to) const {
  if (m_lastExtents.isEmpty()) return from;
  const ZcGePoint3d lo = m_lastExtents.minPoint(), hi = m_lastExtents.maxPoint();
  ZcDbPolyline outline(4);
  outline.addVertexAt(0, ZcGePoint2d(lo.x, lo.y));
  outline.addVertexAt(1, ZcGePoint2d(hi.x, lo.y));
  outline.addVertexAt(2, ZcGePoint2d(hi.x, hi.y));
  outline.addVertexAt(3, ZcGePoint2d(lo.x, hi.y));
  outline.setClosed(true);
  ZcDbPolyline segment(2);
  segment.addVertexAt(0, from);
  segment.addVertexAt(1, to);
  ZcGePoint3dArray crossings;
  // Neither line is extended, so only crossings that lie on the segment itself count.
  outline.intersectWith(&segment, ZcDb::kOnBothOperands, crossings);
  if (crossings.isEmpty()) return from;
  // Starts from the first crossing, so there is a valid answer even if every distance exceeds the
  // starting limit.
  ZcGePoint2d best(crossings[0].x, crossings[0].y);
  double bestDistance = 1e10;
  for (const ZcGePoint3d& c : crossings) {
    const ZcGePoint2d p(c.x, c.y);
    const double distance = p.distanceTo(to);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = p;
    }
  }
  return best;
}
