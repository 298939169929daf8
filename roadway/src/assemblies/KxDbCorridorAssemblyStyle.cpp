// The marker styles: fields, marker size and figures, filing and copying.
// The assembly's own drawing (base point, offsets, title values) is with
// the assembly entity, which it reads.
#include "KxDbCorridorAssemblyStyle.h"

#include "KxCrHooks.h"

#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxObAccessors.h>
#include <db/BlockTable.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Resbuf.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/BlockReference.h>
#include <dbent/Point.h>
#include <ed/SysVars.h>
#include <ge/Vector3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxDbFiling.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <cmath>

// Each macro registers one style class with the runtime under the parent class named in its second
// argument. The upper-case name is the DXF name, which ties stored objects back to their class, so
// changing it would cut existing drawings off from this code.
ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorAssemblyStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBCORRIDORASSEMBLYSTYLE",
                        kxcr::classAppText(L"KxRoadwayModel", L"Стиль конструкции"))
ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorPointStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBCORRIDORPOINTSTYLE",
                        kxcr::classAppText(L"KxRoadwayModel", L"Стиль точки"))

KxDbCorridorAssemblyStyle::LayoutData KxDbCorridorAssemblyStyle::layout_data;

namespace {

// A figure point given relative to the marker point, turned about it.
ZcGePoint3d CmsPlace(const ZcGePoint3d& at, double angle, double x, double y) {
  // A plain counter-clockwise turn about the marker point. With an angle of 90 degrees the figure
  // point (0, h) lands at (at.x - h, at.y). The z of the marker point is kept, so a figure stays
  // flat at that height.
  const double c = std::cos(angle), s = std::sin(angle);
  return ZcGePoint3d(at.x + x * c - y * s, at.y + x * s + y * c, at.z);
}

// Reads the height of the current view. The variable may come back as a real or a short, so both
// are accepted; on any failure the caller's value is left as it was and false is returned.
bool CmsViewSize(double& value) {
  resbuf rb{};
  if (zcedGetVar(L"VIEWSIZE", &rb) != RTNORM) return false;
  if (rb.restype == RTREAL) value = rb.resval.rreal;
  else if (rb.restype == RTSHORT) value = rb.resval.rint;
  else return false;
  return true;
}

// Builds one display component and adds it at the end of the list. Its place in the list is its
// identity later on, since the display getters look components up by index. A negative colour
// means no colour is set, and the component keeps the one it was constructed with.
void CmsAppend(KxDbObjectStyle* style, ZcArray<KxRsDisplayStyle*>& list, const wchar_t* name, int colour) {
  auto* component = new KxRsDisplayStyle(CString(name), style, 1, 0);
  if (colour >= 0) {
    ZcCmColor c;
    c.setColorIndex(static_cast<std::uint16_t>(colour));
    component->setColor(c);
  }
  list.append(component);
}

// Bounds-checked look-up: -1 or an index past the end gives null instead of a bad read, so callers
// of the display getters have to be ready for null.
KxRsDisplayStyle* CmsAt(const ZcArray<KxRsDisplayStyle*>& list, int index) {
  return index >= 0 && index < list.length() ? list[index] : nullptr;
}

// One row of the table from which a new assembly style's components are made.
struct CmsComponent {
  const wchar_t* name;
  int colour;
};
// The order is a contract: displayView3d takes index 0 and displayTitleText index 4, and filed
// lists follow the same order. New entries can only go at the end. The title's name and colour are
// repeated in dwgInFields, which adds that component to older styles, so the two places must
// agree.
constexpr CmsComponent kCmsAssemblyComponents[] = {
    {L"Точка вставки", 1}, {L"Базовая линия", 1}, {L"Точка смещения", 5}, {L"Смещение", 5}, {L"Заголовок", 0}};

// Shared body of both copyFrom methods. The checks come before the assignment, so a null source or
// one of another class leaves the target unchanged. Copying an object onto itself succeeds without
// doing anything. The copying proper is the style's operator=, so a new field has to be added
// there.
template <class Style>
Zcad::ErrorStatus CmsCopyFrom(Style* self, const ZcRxObject* other) {
  if (other == nullptr) return Zcad::eNullObjectPointer;
  if (other == self) return Zcad::eOk;
  const Style* style = Style::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *self = *style;
  return Zcad::eOk;
}

// --- the marker both styles draw ---

int CmsMarkerSize(const KxCrMarkerFields& m, double& height, double& width) {
  // Each case yields a full size, and the halving after the switch turns it into half extents
  // measured from the marker point. An absolute size of 0.5 gives height and width 0.25. The
  // figures below are all built on these halves.
  switch (m.sizeType) {
    case KxCr::kSizeOutputScale: height = width = kxstOutputScale(kxcr::workingDatabase()) * m.size; break;
    case KxCr::kSizeAbsolute: height = width = m.size; break;
    case KxCr::kSizeViewPercent: {
      // The only case that can fail: without a view height the function returns 0 and leaves both
      // outputs untouched. With a view height of 200 and a size of 5 the result is 200 / 100 * 5 *
      // 0.5 = 5, which the common halving brings to 2.5.
      double viewSize = 0.0;
      if (!CmsViewSize(viewSize)) return 0;
      height = width = viewSize / 100.0 * m.size * 0.5;
      break;
    }
    // The only case where height and width can differ. Size 3 with sx = 1 and sy = 2 gives height
    // 6 and width 3, and after halving 3 and 1.5. The z factor plays no part.
    case KxCr::kSizeScaled:
      height = m.scale.sy * m.size;
      width = m.scale.sx * m.size;
      break;
    // Any other size type only halves what the caller passed in, which is why the callers in this
    // file start both values at zero.
    default: break;
  }
  height *= 0.5;
  width *= 0.5;
  return 1;
}

// Forms 0 (a host point) and 2 (a block reference); true when the form is
// one of them.
bool CmsDrawEntityMarker(const KxCrMarkerFields& m, const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) {
  // May be null; the temporary entities below are then drawn without taking over the database
  // defaults.
  ZcDbDatabase* db = kxcr::workingDatabase();
  if (m.form == KxCr::kFormPoint) {
    // The point lives only on the stack and is never added to a database; it exists so that the
    // host draws it in its own way. The marker's size fields are not used for this form.
    ZcDbPoint host(point);
    if (db != nullptr) host.setDatabaseDefaults(db);
    host.setEcsRotation(-rotation);
    draw->geometry().draw(&host);
    return true;
  }
  if (m.form != KxCr::kFormBlock) return false;
  // A block form with no block chosen still counts as handled. Returning true keeps drawMarker
  // from going on to its own figures, so nothing is drawn.
  if (m.block.isNull()) return true;
  ZcDbBlockReference reference(point, m.block);
  if (db != nullptr) reference.setDatabaseDefaults(db);
  reference.setBlockTableRecord(m.block);
  reference.setRotation(rotation);
  // Only the scaled size type uses the stored factors; with every other type the block goes in at
  // 1:1. The marker's size value has no effect on a block in either case.
  reference.setScaleFactors(m.sizeType == KxCr::kSizeScaled ? m.scale : ZcGeScale3d(1.0, 1.0, 1.0));
  // This kind of world draw collects entities, so it is handed the pieces of the exploded
  // reference. Any other draw gets the reference drawn through kxstDrawBlock. The cast is valid
  // only because of the isKindOf test.
  if (draw->isKindOf(KxGiWorldDraw::desc())) {
    ZcDbVoidPtrArray pieces;
    reference.explode(pieces);
    static_cast<KxGiWorldDraw*>(draw)->appendEntities(pieces);
  } else {
    kxstDrawBlock(draw, &reference, 0);
  }
  return true;
}

// Draws the dot, crosses or tick. Returns 1 when done or when there is nothing to draw, and 0 when
// the size cannot be found or the graphics system asks to stop. The size test is written so that
// zero, negative and not-a-number sizes all draw nothing.
int CmsBaseFigure(const KxCrMarkerFields& m, const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) {
  if (draw == nullptr || !(m.size > 0.0)) return 1;
  double h = 0.0, w = 0.0;
  if (!CmsMarkerSize(m, h, w)) return 0;
  ZcGiWorldGeometry& geometry = draw->geometry();
  if (m.type == KxCr::kMarkerDot) {
    // A polyline of two equal points stands for the dot, so its look does not depend on the marker
    // size.
    const ZcGePoint3d dot[2] = {point, point};
    return geometry.polyline(2, dot) ? 0 : 1;
  }
  // The range test relies on the enum values from cross to tick being contiguous. A type outside
  // it draws nothing and is no error. It also stands before the fill change below, so no early
  // return can leave that change behind.
  if (m.type < KxCr::kMarkerCross || m.type > KxCr::kMarkerTick) return 1;
  // Draws one segment given in marker coordinates. The result is the geometry call's own: true
  // means that drawing should be aborted.
  auto stroke = [&](double angle, double x0, double y0, double x1, double y1) {
    const ZcGePoint3d pts[2] = {CmsPlace(point, angle, x0, y0), CmsPlace(point, angle, x1, y1)};
    return geometry.polyline(2, pts);
  };
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  // The fill type belongs to the caller's drawing state, so it is saved here and put back after
  // the strokes. A return added in between would let the change leak into whatever is drawn next.
  // Fill is off while dragging.
  const ZcGiFillType fill = traits.fillType();
  traits.setFillType(draw->isDragging() ? kZcGiFillNever : kZcGiFillAlways);
  bool aborted = false;
  if (m.type == KxCr::kMarkerTick) {
    // The tick runs one way only, from the marker point up by h and then turned. With size 0.5 it
    // is 0.25 long.
    aborted = stroke(rotation, 0, 0, 0, h);
  } else {
    // The diagonal cross is the upright cross turned by atan(1), which is 45 degrees.
    const double angle = rotation + (m.type == KxCr::kMarkerDiagonalCross ? std::atan(1.0) : 0.0);
    aborted = stroke(angle, 2 * w, 0, -2 * w, 0);
    // The arms reach twice the half extent, so size 0.5 gives arms of 0.5 to each side. The call
    // stands before the || so that the second stroke is drawn even if the first reported an abort.
    aborted = stroke(angle, 0, 2 * h, 0, -2 * h) || aborted;
  }
  traits.setFillType(fill);
  return aborted ? 0 : 1;
}

int CmsAdditionalFigure(const KxCrMarkerFields& m, const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) {
  // Without a world draw there is nothing to draw on.
  if (draw == nullptr || m.size == 0.0) return 1;
  double h = 0.0, w = 0.0;
  if (!CmsMarkerSize(m, h, w)) return 0;
  bool aborted = false;
  // The value is a set of bits: 1 adds the rectangle, 2 the circle, 3 both, 0 neither. The first
  // corner is repeated as the fifth point because the polyline does not close itself.
  if (m.additional & 1) {
    const ZcGePoint3d corners[5] = {CmsPlace(point, rotation, -w, -h), CmsPlace(point, rotation, -w, h),
                                    CmsPlace(point, rotation, w, h), CmsPlace(point, rotation, w, -h),
                                    CmsPlace(point, rotation, -w, -h)};
    aborted = draw->geometry().polyline(5, corners);
  }
  // The smaller half extent is the radius, so the circle stays inside the rectangle when height
  // and width differ. With size 0.5 the radius is 0.25, and the arms of a cross stick out to 0.5.
  // As above, the call comes first so that an earlier abort does not skip it.
  if (m.additional & 2) aborted = draw->geometry().circle(point, std::min(h, w), ZcGeVector3d::kZAxis) || aborted;
  return aborted ? 0 : 1;
}

// The values carry no tags, so their order and types are the format: CmsReadMarker must read
// exactly this sequence, and a change on either side needs a new version. Enum values are cut to
// one byte. The block goes out as a hard pointer, a reference that keeps it from being purged.
void CmsWriteMarker(const KxCrMarkerFields& m, ZcDbDwgFiler* filer) {
  filer->writeUInt8(static_cast<std::uint8_t>(m.type));
  filer->writeUInt8(m.additional);
  filer->writeUInt8(static_cast<std::uint8_t>(m.rotationType));
  filer->writeDouble(m.rotation);
  filer->writeBoolean(m.useIndividual != 0);
  filer->writeUInt8(static_cast<std::uint8_t>(m.sizeType));
  filer->writeDouble(m.size);
  filer->writeScale3d(m.scale);
  filer->writeUInt8(static_cast<std::uint8_t>(m.form));
  filer->writeHardPointerId(ZcDbHardPointerId(m.block));
}

// Reads straight into the fields: a record that breaks off keeps what was
// read before the break.
void CmsReadMarker(KxCrMarkerFields& m, ZcDbDwgFiler* filer) {
  // The enum and flag values go through these temporaries, so a failed read leaves the field at
  // its former value instead of storing a stale byte.
  std::uint8_t byte = 0;
  int flag = 0;
  if (filer->readUInt8(&byte) == Zcad::eOk) m.type = static_cast<KxCr::MarkerType>(byte);
  filer->readUInt8(&m.additional);
  if (filer->readUInt8(&byte) == Zcad::eOk) m.rotationType = static_cast<KxCr::MarkerRotationType>(byte);
  filer->readDouble(&m.rotation);
  if (filer->readBoolean(&flag) == Zcad::eOk) m.useIndividual = flag != 0 ? 1 : 0;
  if (filer->readUInt8(&byte) == Zcad::eOk) m.sizeType = static_cast<KxCr::MarkerSizeType>(byte);
  filer->readDouble(&m.size);
  filer->readScale3d(&m.scale);
  if (filer->readUInt8(&byte) == Zcad::eOk) m.form = static_cast<KxCr::MarkerFormType>(byte);
  ZcDbHardPointerId block;
  if (filer->readHardPointerId(&block) == Zcad::eOk) m.block = block;
}

// The start of both styles' records: the object style's part, the style's
// version and the marker. The object style's failure is returned; the
// marker's shows in the filer's status.
Zcad::ErrorStatus CmsDwgOutStart(const KxDbObjectStyle& style, std::uint32_t version, const KxCrMarkerFields& m,
                                 ZcDbDwgFiler* filer) {
  style.assertReadEnabled();
  // The qualified name calls the base class directly. A plain call would be virtual and come back
  // to the derived dwgOutFields, which calls this function, without end.
  if (const Zcad::ErrorStatus es = style.KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(version);
  CmsWriteMarker(m, filer);
  return Zcad::eOk;
}

// Reads what CmsDwgOutStart writes, the marker straight into `m`. The object
// style's failure and a version above `current` (eMakeMeProxy) are returned
// before the marker changes.
Zcad::ErrorStatus CmsDwgInStart(KxDbObjectStyle& style, std::uint32_t current, std::uint32_t& version,
                                KxCrMarkerFields& m, ZcDbDwgFiler* filer) {
  style.assertWriteEnabled();
  // Qualified for the same reason as in CmsDwgOutStart. The base part has to be read first, since
  // the version number lies right after it in the record.
  if (const Zcad::ErrorStatus es = style.KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, current, version); es != Zcad::eOk) return es;
  CmsReadMarker(m, filer);
  return Zcad::eOk;
}

// Accepts a block only if the working database's block table holds it. On any failure it returns 0
// and the former block stays in place. The table is closed before the answer is looked at, so no
// path leaves it open.
int CmsSetMarkerBlock(KxCrMarkerFields& m, const ZcDbObjectId& id) {
  ZcDbDatabase* db = kxcr::workingDatabase();
  if (db == nullptr) return 0;
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return 0;
  const bool has = table->has(id);
  table->close();
  if (!has) return 0;
  m.block = id;
  return 1;
}

}  // namespace

// --- marker fields of both styles ---

// The members that both styles declare with KXCR_MARKER_ACCESSORS, over
// their m_marker: getters check read access, setters write access.
#define KXCR_MARKER_DEFINE(CLASS)                                                          \
  KXOB_GETTER(CLASS, KxCr::MarkerType, markerType, m_marker.type)                         \
  KXOB_SETTER(CLASS, KxCr::MarkerType, setMarkerType, m_marker.type)                      \
  KXOB_GETTER(CLASS, unsigned char, additionalMarkerType, m_marker.additional)            \
  KXOB_SETTER(CLASS, unsigned char, setAdditionalMarkerType, m_marker.additional)         \
  KXOB_GETTER(CLASS, KxCr::MarkerRotationType, markerRotationType, m_marker.rotationType) \
  bool CLASS::setMarkerRotationType(KxCr::MarkerRotationType type) {                       \
    assertWriteEnabled();                                                                  \
    m_marker.rotationType = type;                                                          \
    return true;                                                                           \
  }                                                                                        \
  KXOB_GETTER(CLASS, double, markerRotation, m_marker.rotation)                           \
  KXOB_SETTER(CLASS, double, setMarkerRotation, m_marker.rotation)                        \
  KXOB_GETTER(CLASS, int, useIndividualMarkerRotation, m_marker.useIndividual)            \
  KXOB_SETTER(CLASS, int, setUseIndividualMarkerRotation, m_marker.useIndividual)         \
  KXOB_GETTER(CLASS, KxCr::MarkerSizeType, markerSizeType, m_marker.sizeType)             \
  KXOB_SETTER(CLASS, KxCr::MarkerSizeType, setMarkerSizeType, m_marker.sizeType)          \
  KXOB_GETTER(CLASS, double, markerSize, m_marker.size)                                   \
  int CLASS::setMarkerSize(double size) {                                                  \
    assertWriteEnabled();                                                                  \
    if (size < 0.0) return 0;                                                              \
    m_marker.size = size;                                                                  \
    return 1;                                                                              \
  }                                                                                        \
  KXOB_GETTER(CLASS, ZcGeScale3d, markerScale, m_marker.scale)                            \
  void CLASS::setMarkerScale(double x, double y, double z) {                               \
    assertWriteEnabled();                                                                  \
    m_marker.scale = ZcGeScale3d(x, y, z);                                                 \
  }                                                                                        \
  KXOB_GETTER(CLASS, KxCr::MarkerFormType, markerForm, m_marker.form)                     \
  KXOB_SETTER(CLASS, KxCr::MarkerFormType, setMarkerForm, m_marker.form)                  \
  KXOB_GETTER(CLASS, ZcDbObjectId, markerBlock, m_marker.block)                           \
  int CLASS::setMarkerBlock(const ZcDbObjectId& id) {                                      \
    assertWriteEnabled();                                                                  \
    return CmsSetMarkerBlock(m_marker, id);                                                \
  }                                                                                        \
  int CLASS::getMarkerSize(double& height, double& width) const {                          \
    return CmsMarkerSize(m_marker, height, width);                                         \
  }                                                                                        \
  int CLASS::drawBaseMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) \
      const {                                                                              \
    return CmsBaseFigure(m_marker, point, rotation, draw);                                 \
  }                                                                                        \
  int CLASS::drawAdditionalMarker(const ZcGePoint3d& point, double rotation,               \
                                  ZcGiWorldDraw* draw) const {                             \
    return CmsAdditionalFigure(m_marker, point, rotation, draw);                           \
  }

// In both classes setMarkerSize refuses a negative size by returning 0 and keeping the old one,
// while zero is accepted and makes the drawn figures vanish. The size query and the two figure
// methods go straight to the shared functions without a read-access check of their own.
KXCR_MARKER_DEFINE(KxDbCorridorAssemblyStyle)
KXCR_MARKER_DEFINE(KxDbCorridorPointStyle)
#undef KXCR_MARKER_DEFINE

int KxDbCorridorPointStyle::drawMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const {
  if (draw == nullptr) return 1;
  // An angle given in the user coordinate system is turned into a world angle once, here. The
  // figure functions expect world angles and do not look at the rotation type.
  if (m_marker.rotationType == KxCr::kRotationUcs) rotation = KxUtCoordinateTransformation::transUCStoWCS(rotation);
  // The host point and the block are tried first. The own figures follow only for the drawn form,
  // so an unknown form draws nothing. The result is 1 in every case; an abort reported by a figure
  // is not passed on.
  if (!CmsDrawEntityMarker(m_marker, point, rotation, draw) && m_marker.form == KxCr::kFormDrawn) {
    drawBaseMarker(point, rotation, draw);
    drawAdditionalMarker(point, rotation, draw);
  }
  return 1;
}

// --- assembly style ---


KxDbCorridorAssemblyStyle::KxDbCorridorAssemblyStyle()
    : m_marker{KxCr::kMarkerDiagonalCross, 2,   KxCr::kRotationWorld, 0.0, 0, KxCr::kSizeAbsolute, 0.5,
               ZcGeScale3d(1.0, 1.0, 1.0), KxCr::kFormDrawn, ZcDbObjectId()},
      m_titleContent(kxstDefaultValueFormatString(KxSt::kValueString, L"Название констуркции", nullptr)) {
  // The working drawing's "Standard" text style; the null id without one.
  kxdbGetTextStyleIdFromString(L"Standard", m_titleTextStyle);
  // Both lists are filled in step, so one index means the same component in 2D and in 3D;
  // displayMarker depends on that.
  for (const CmsComponent& c : kCmsAssemblyComponents) {
    CmsAppend(this, m_arrDisplayStyles2d, c.name, c.colour);
    CmsAppend(this, m_arrDisplayStyles3d, c.name, c.colour);
  }
}
KxDbCorridorAssemblyStyle::KxDbCorridorAssemblyStyle(const KxDbCorridorAssemblyStyle& other) : KxDbObjectStyle() {
  *this = other;
}
KxDbCorridorAssemblyStyle& KxDbCorridorAssemblyStyle::operator=(const KxDbCorridorAssemblyStyle& other) {
  // Write access is checked even for self-assignment. Each field is copied by hand, so a field
  // added to the class has to be added here too, or clone and copyFrom will lose it.
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_marker = other.m_marker;
  m_titleTextStyle = other.m_titleTextStyle;
  // The flag has to travel with the id. A style read from a file holds a null id until first use,
  // and its copy must still know that the look-up is due.
  m_titleTextStyleOfDrawing = other.m_titleTextStyleOfDrawing;
  m_titleTextHeight = other.m_titleTextHeight;
  m_titleContent = other.m_titleContent;
  m_titleLocation = other.m_titleLocation;
  m_titleAttachment = other.m_titleAttachment;
  m_titleOffsetX = other.m_titleOffsetX;
  m_titleOffsetY = other.m_titleOffsetY;
  m_titleUseForRedSection = other.m_titleUseForRedSection;
  return *this;
}
KxDbCorridorAssemblyStyle::~KxDbCorridorAssemblyStyle() = default;

// Returns a new object that the caller owns. The copy constructor default-builds the base and then
// assigns, so the copying rules are those of operator=.
ZcRxObject* KxDbCorridorAssemblyStyle::clone() const {
  assertReadEnabled();
  return new KxDbCorridorAssemblyStyle(*this);
}
Zcad::ErrorStatus KxDbCorridorAssemblyStyle::copyFrom(const ZcRxObject* other) { return CmsCopyFrom(this, other); }

KXOB_ACCESSORS(KxDbCorridorAssemblyStyle, double, titleTextHeight, setTitleTextHeight, m_titleTextHeight)
KXOB_ACCESSORS(KxDbCorridorAssemblyStyle, double, titleOffsetX, setTitleOffsetX, m_titleOffsetX)
KXOB_ACCESSORS(KxDbCorridorAssemblyStyle, double, titleOffsetY, setTitleOffsetY, m_titleOffsetY)
KXOB_ACCESSORS(KxDbCorridorAssemblyStyle, int, titleUseForRedSection, setTitleUseForRedSection, m_titleUseForRedSection)

int KxDbCorridorAssemblyStyle::titleLocation() const {
  assertReadEnabled();
  return m_titleLocation;
}
void KxDbCorridorAssemblyStyle::setTitleLocation(int location) {
  assertWriteEnabled();
  // The value is kept and filed as one byte, so only 0 to 255 survive; 256 would be stored as 0.
  m_titleLocation = static_cast<std::uint8_t>(location);
}
int KxDbCorridorAssemblyStyle::titleAttachment() const {
  assertReadEnabled();
  return m_titleAttachment;
}
void KxDbCorridorAssemblyStyle::setTitleAttachment(int attachment) {
  assertWriteEnabled();
  // Cut to one byte, as for the title location.
  m_titleAttachment = static_cast<std::uint8_t>(attachment);
}

ZcDbObjectId KxDbCorridorAssemblyStyle::titleTextStyle() const {
  assertReadEnabled();
  // The look-up put off by a file read is done here at the latest, so code that needs the text
  // style should use this getter and not the field.
  resolveTitleTextStyle();
  return m_titleTextStyle;
}
void KxDbCorridorAssemblyStyle::setTitleTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_titleTextStyle = id;
  // Cancels a pending look-up; otherwise the next titleTextStyle call could replace the id just
  // set with the drawing's "Standard" style.
  m_titleTextStyleOfDrawing = false;
}

// Runs at most one successful look-up. It is const because the getter calls it on a style open for
// read only, so it changes nothing but the cached id and its flag.
void KxDbCorridorAssemblyStyle::resolveTitleTextStyle() const {
  if (!m_titleTextStyleOfDrawing) return;
  ZcDbDatabase* db = database();
  ZcDbTextStyleTable* table = nullptr;
  // A style not yet in a database, or a table that cannot be opened, leaves the flag set, so the
  // next call tries again.
  if (db == nullptr || db->getTextStyleTable(table, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbTextStyleTableRecord* rec = nullptr;
  const Zcad::ErrorStatus es = table->getAt(L"Standard", rec, ZcDb::kForRead);
  table->close();
  // The same holds when the drawing has no "Standard" record: the look-up stays pending. Once the
  // record is found the flag is cleared for good, even if it proves to be a shape file and the id
  // stays null.
  if (es != Zcad::eOk) return;
  // As the look-up of a new style: a shape file's record is no text style.
  if (!rec->isShapeFile()) m_titleTextStyle = rec->objectId();
  rec->close();
  m_titleTextStyleOfDrawing = false;
}
CString KxDbCorridorAssemblyStyle::titleContent() const {
  assertReadEnabled();
  return m_titleContent;
}
void KxDbCorridorAssemblyStyle::setTitleContent(const CString& content) {
  assertWriteEnabled();
  m_titleContent = content;
}

// The kind of view decides which list is used; the index means the same in both.
KxRsDisplayStyle* KxDbCorridorAssemblyStyle::displayMarker(ZcGiWorldDraw* draw, int index) const {
  return isView2D(draw) ? display2dMarker(index) : display3dMarker(index);
}
KxRsDisplayStyle* KxDbCorridorAssemblyStyle::displayView3d(ZcGiWorldDraw* draw) const { return displayMarker(draw, 0); }
// Index 4 is the title's place in kCmsAssemblyComponents. It is also where dwgInFields puts the
// title in a list of four, so older styles are served as well.
KxRsDisplayStyle* KxDbCorridorAssemblyStyle::displayTitleText(ZcGiWorldDraw* draw) const {
  return displayMarker(draw, 4);
}
KxRsDisplayStyle* KxDbCorridorAssemblyStyle::display2dMarker(int index) const {
  assertReadEnabled();
  return CmsAt(m_arrDisplayStyles2d, index);
}
KxRsDisplayStyle* KxDbCorridorAssemblyStyle::display3dMarker(int index) const {
  assertReadEnabled();
  return CmsAt(m_arrDisplayStyles3d, index);
}
KxRsDisplayStyle* KxDbCorridorAssemblyStyle::display2dView3d() const { return display2dMarker(0); }
KxRsDisplayStyle* KxDbCorridorAssemblyStyle::display3dView3d() const { return display3dMarker(0); }

int KxDbCorridorAssemblyStyle::drawMarker(const ZcGePoint2d& point, double rotation, ZcGiWorldDraw* draw) const {
  if (draw == nullptr) return 1;
  if (m_marker.rotationType == KxCr::kRotationUcs) rotation = KxUtCoordinateTransformation::transUCStoWCS(rotation);
  // The assembly's marker is placed in the plane z = 0, as its point has only x and y.
  const ZcGePoint3d at(point.x, point.y, 0.0);
  if (!CmsDrawEntityMarker(m_marker, at, rotation, draw) && m_marker.form == KxCr::kFormDrawn) {
    drawBaseMarker(at, rotation, draw);
    drawAdditionalMarker(at, rotation, draw);
  }
  return 1;
}

// Draws an upright line centred on the point, reaching four half extents each way. Size 0.5 gives
// h = 0.25, so the line runs from y + 1 to y - 1. False means only that the marker size could not
// be found. The draw pointer must not be null, as it is used unchecked.
bool KxDbCorridorAssemblyStyle::drawVerticalLine(ZcGiWorldDraw* draw, const ZcGePoint2d& point) const {
  double h = 0.0, w = 0.0;
  if (!getMarkerSize(h, w)) return false;
  const ZcGePoint3d line[2] = {ZcGePoint3d(point.x, point.y + 4 * h, 0.0), ZcGePoint3d(point.x, point.y - 4 * h, 0.0)};
  draw->geometry().polyline(2, line);
  return true;
}

Zcad::ErrorStatus KxDbCorridorAssemblyStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = CmsDwgOutStart(*this, kCurrentVersionNumber, m_marker, filer); es != Zcad::eOk)
    return es;
  // These title fields must stay in the order in which dwgInFields reads them. The text style and
  // text height are not filed, so they do not survive a save.
  filer->writeString(m_titleContent);
  filer->writeUInt8(m_titleLocation);
  filer->writeUInt8(m_titleAttachment);
  filer->writeDouble(m_titleOffsetX);
  filer->writeDouble(m_titleOffsetY);
  filer->writeBoolean(m_titleUseForRedSection != 0);
  // The single writes are not checked one by one; a failure among them shows in the filer's
  // status.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCorridorAssemblyStyle::dwgInFields(ZcDbDwgFiler* filer) {
  // Read straight into the style: a record that breaks off keeps what was
  // read before the break. A version 0 record has no title fields; the
  // title's text style and height are never read.
  std::uint32_t version = 0;
  // On failure the method returns before the title fields or the component lists are touched.
  if (const Zcad::ErrorStatus es = CmsDwgInStart(*this, kCurrentVersionNumber, version, m_marker, filer);
      es != Zcad::eOk)
    return es;
  // Undo and copy filers skip this branch, so a style restored in the session keeps the text style
  // and height it already had.
  if (filer->filerType() == ZcDb::kFileFiler) {
    // Read from a drawing file: the constructor's defaults, the text style
    // being the "Standard" one of the drawing read. The constructor looked
    // it up in the working drawing, which a native read cannot reach yet
    // (its tables are linked in after every object is read) while a DXF
    // read can: the title was drawn after a DXF read and not after a native
    // one, and a DXF save of a native drawing changed on the next save. So
    // the style takes it from its own drawing on first use, whichever way
    // it was read. In-session filers (undo, copies) keep the style's own.
    m_titleTextStyle = ZcDbObjectId::kNull;
    m_titleTextStyleOfDrawing = true;
    m_titleTextHeight = kDefaultTitleTextHeight;
  }
  if (version != 0) {
    filer->readString(m_titleContent);
    filer->readUInt8(&m_titleLocation);
    filer->readUInt8(&m_titleAttachment);
    filer->readDouble(&m_titleOffsetX);
    filer->readDouble(&m_titleOffsetY);
    int flag = 0;
    if (filer->readBoolean(&flag) == Zcad::eOk) m_titleUseForRedSection = flag != 0 ? 1 : 0;
  }
  // Styles stored before the title existed gain its component.
  for (ZcArray<KxRsDisplayStyle*>* list : {&m_arrDisplayStyles2d, &m_arrDisplayStyles3d})
    if (list->length() == 4) CmsAppend(this, *list, L"Заголовок", 0);
  // The component lists are completed even if a title read failed; the failure still reaches the
  // caller through this status.
  return filer->filerStatus();
}

// --- point style ---

KxDbCorridorPointStyle::KxDbCorridorPointStyle() {
  // The one component sits at index 0 of each list, where the getters below look for it. The -1
  // leaves its colour unset.
  CmsAppend(this, m_arrDisplayStyles2d, L"Точка", -1);
  CmsAppend(this, m_arrDisplayStyles3d, L"Точка", -1);
}
KxDbCorridorPointStyle::KxDbCorridorPointStyle(const KxDbCorridorPointStyle& other) : KxDbObjectStyle() {
  *this = other;
}
KxDbCorridorPointStyle& KxDbCorridorPointStyle::operator=(const KxDbCorridorPointStyle& other) {
  // The marker is the only field this class copies beyond the base part.
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_marker = other.m_marker;
  return *this;
}
KxDbCorridorPointStyle::~KxDbCorridorPointStyle() = default;

ZcRxObject* KxDbCorridorPointStyle::clone() const {
  assertReadEnabled();
  return new KxDbCorridorPointStyle(*this);
}
Zcad::ErrorStatus KxDbCorridorPointStyle::copyFrom(const ZcRxObject* other) { return CmsCopyFrom(this, other); }

// Chooses between the 2D and the 3D component by the kind of view; null comes back if that list is
// empty.
KxRsDisplayStyle* KxDbCorridorPointStyle::displayMarker(ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? display2dMarker() : display3dMarker();
}
KxRsDisplayStyle* KxDbCorridorPointStyle::displayView3d(ZcGiWorldDraw* draw) const { return displayMarker(draw); }
KxRsDisplayStyle* KxDbCorridorPointStyle::display2dMarker() const {
  assertReadEnabled();
  return CmsAt(m_arrDisplayStyles2d, 0);
}
KxRsDisplayStyle* KxDbCorridorPointStyle::display2dView3d() const { return display2dMarker(); }
KxRsDisplayStyle* KxDbCorridorPointStyle::display3dMarker() const {
  assertReadEnabled();
  return CmsAt(m_arrDisplayStyles3d, 0);
}
KxRsDisplayStyle* KxDbCorridorPointStyle::display3dView3d() const { return display3dMarker(); }

void KxDbCorridorPointStyle::drawPoint(ZcGiWorldDraw* draw, const ZcGePoint3d& point) const {
  // Uses the angle stored in the style. drawMarker still converts it if the rotation type refers
  // to the user coordinate system.
  drawMarker(point, m_marker.rotation, draw);
}

Zcad::ErrorStatus KxDbCorridorPointStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The record ends with the marker, so the shared start writes all of it.
  if (const Zcad::ErrorStatus es = CmsDwgOutStart(*this, kCurrentVersionNumber, m_marker, filer); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCorridorPointStyle::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  // The version is only checked, not used further: every accepted version has the same layout. A
  // field added to this style would need a higher version number and a branch on it here, as the
  // assembly style has for its title.
  if (const Zcad::ErrorStatus es = CmsDwgInStart(*this, kCurrentVersionNumber, version, m_marker, filer);
      es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}
