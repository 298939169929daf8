// The marker styles: fields, marker size and figures, filing and copying.
// The assembly's own drawing (base point, offsets, title values) is with
// the assembly entity, which it reads.
#include "KxDbCorridorAssemblyStyle.h"

#include "KxCrHooks.h"

#include <appearance/KxStAccessors.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStTemplateFill.h>
#include <db/BlockTable.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <db/entities/BlockReference.h>
#include <db/entities/Point.h>
#include <ed/SysVars.h>
#include <ge/Vector3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <algorithm>
#include <cmath>

ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorAssemblyStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBCORRIDORASSEMBLYSTYLE",
                        kxcr::classAppText(L"KxRoadwayModel", L"Стиль конструкции"))
ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorPointStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBCORRIDORPOINTSTYLE",
                        kxcr::classAppText(L"KxRoadwayModel", L"Стиль точки"))

KxDbCorridorAssemblyStyle::LayoutData KxDbCorridorAssemblyStyle::layout_data;

namespace {

// A figure point given relative to the marker point, turned about it.
ZcGePoint3d CmsPlace(const ZcGePoint3d& at, double angle, double x, double y) {
  const double c = std::cos(angle), s = std::sin(angle);
  return ZcGePoint3d(at.x + x * c - y * s, at.y + x * s + y * c, at.z);
}

bool CmsViewSize(double& value) {
  resbuf rb{};
  if (zcedGetVar(L"VIEWSIZE", &rb) != RTNORM) return false;
  if (rb.restype == RTREAL) value = rb.resval.rreal;
  else if (rb.restype == RTSHORT) value = rb.resval.rint;
  else return false;
  return true;
}

void CmsAppend(KxDbObjectStyle* style, ZcArray<KxRsDisplayStyle*>& list, const wchar_t* name, int colour) {
  auto* component = new KxRsDisplayStyle(CString(name), style, 1, 0);
  if (colour >= 0) {
    ZcCmColor c;
    c.setColorIndex(static_cast<std::uint16_t>(colour));
    component->setColor(c);
  }
  list.append(component);
}

KxRsDisplayStyle* CmsAt(const ZcArray<KxRsDisplayStyle*>& list, int index) {
  return index >= 0 && index < list.length() ? list[index] : nullptr;
}

struct CmsComponent {
  const wchar_t* name;
  int colour;
};
constexpr CmsComponent kCmsAssemblyComponents[] = {
    {L"Точка вставки", 1}, {L"Базовая линия", 1}, {L"Точка смещения", 5}, {L"Смещение", 5}, {L"Заголовок", 0}};

ZcDbObjectId CmsStandardTextStyle(ZcDbDatabase* db = nullptr) {
  if (db == nullptr) db = kxcr::workingDatabase();
  return db != nullptr ? db->textstyle() : ZcDbObjectId::kNull;
}

template <class Style>
Zcad::ErrorStatus CmsCopyFrom(Style* self, const ZcRxObject* other) {
  if (other == nullptr) return Zcad::eNullObjectPointer;
  if (other == self) return Zcad::eOk;
  const Style* style = Style::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *self = *style;
  return Zcad::eOk;
}

}  // namespace

// --- marker fields ---

KXST_ACCESSORS(KxDbCorridorMarkerStyle, int, markerType, setMarkerType, m_marker.type)
KXST_ACCESSORS(KxDbCorridorMarkerStyle, unsigned char, additionalMarkerType, setAdditionalMarkerType, m_marker.additional)
KXST_ACCESSORS(KxDbCorridorMarkerStyle, double, markerRotation, setMarkerRotation, m_marker.rotation)
KXST_ACCESSORS(KxDbCorridorMarkerStyle, int, useIndividualMarkerRotation, setUseIndividualMarkerRotation, m_marker.useIndividual)
KXST_ACCESSORS(KxDbCorridorMarkerStyle, int, markerSizeType, setMarkerSizeType, m_marker.sizeType)
KXST_ACCESSORS(KxDbCorridorMarkerStyle, int, markerForm, setMarkerForm, m_marker.form)

int KxDbCorridorMarkerStyle::markerRotationType() const {
  assertReadEnabled();
  return m_marker.rotationType;
}
bool KxDbCorridorMarkerStyle::setMarkerRotationType(int type) {
  assertWriteEnabled();
  m_marker.rotationType = type;
  return true;
}
double KxDbCorridorMarkerStyle::markerSize() const {
  assertReadEnabled();
  return m_marker.size;
}
int KxDbCorridorMarkerStyle::setMarkerSize(double size) {
  assertWriteEnabled();
  if (size < 0.0) return 0;
  m_marker.size = size;
  return 1;
}
ZcGeScale3d KxDbCorridorMarkerStyle::markerScale() const {
  assertReadEnabled();
  return m_marker.scale;
}
void KxDbCorridorMarkerStyle::setMarkerScale(double x, double y, double z) {
  assertWriteEnabled();
  m_marker.scale = ZcGeScale3d(x, y, z);
}
ZcDbObjectId KxDbCorridorMarkerStyle::markerBlock() const {
  assertReadEnabled();
  return m_marker.block;
}
int KxDbCorridorMarkerStyle::setMarkerBlock(const ZcDbObjectId& id) {
  assertWriteEnabled();
  ZcDbDatabase* db = kxcr::workingDatabase();
  if (db == nullptr) return 0;
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return 0;
  const bool has = table->has(id);
  table->close();
  if (!has) return 0;
  m_marker.block = id;
  return 1;
}

// --- marker size and figures ---

int KxDbCorridorMarkerStyle::getMarkerSize(double& height, double& width) const {
  const Marker& m = m_marker;
  switch (m.sizeType) {
    case KxCr::kSizeOutputScale: height = width = kxstOutputScale(kxcr::workingDatabase()) * m.size; break;
    case KxCr::kSizeAbsolute: height = width = m.size; break;
    case KxCr::kSizeViewPercent: {
      double viewSize = 0.0;
      if (!CmsViewSize(viewSize)) return 0;
      height = width = viewSize / 100.0 * m.size * 0.5;
      break;
    }
    case KxCr::kSizeScaled:
      height = m.scale.sy * m.size;
      width = m.scale.sx * m.size;
      break;
    default: break;
  }
  height *= 0.5;
  width *= 0.5;
  return 1;
}

int KxDbCorridorMarkerStyle::drawMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const {
  if (draw == nullptr) return 1;
  const Marker& m = m_marker;
  if (m.rotationType == KxCr::kRotationUcs) rotation = KxUtCoordinateTransformation::transUCStoWCS(rotation);
  ZcDbDatabase* db = kxcr::workingDatabase();
  if (m.form == KxCr::kFormPoint) {
    ZcDbPoint host(point);
    if (db != nullptr) host.setDatabaseDefaults(db);
    host.setEcsRotation(-rotation);
    draw->geometry().draw(&host);
  } else if (m.form == KxCr::kFormDrawn) {
    drawBaseMarker(point, rotation, draw);
    drawAdditionalMarker(point, rotation, draw);
  } else if (m.form == KxCr::kFormBlock && !m.block.isNull()) {
    ZcDbBlockReference reference(point, m.block);
    if (db != nullptr) reference.setDatabaseDefaults(db);
    reference.setBlockTableRecord(m.block);
    reference.setRotation(rotation);
    reference.setScaleFactors(m.sizeType == KxCr::kSizeScaled ? m.scale : ZcGeScale3d(1.0, 1.0, 1.0));
    if (draw->isKindOf(KxGiWorldDraw::desc())) {
      ZcDbVoidPtrArray pieces;
      reference.explode(pieces);
      static_cast<KxGiWorldDraw*>(draw)->appendEntities(pieces);
    } else {
      kxstDrawBlock(draw, &reference, 0);
    }
  }
  return 1;
}

int KxDbCorridorMarkerStyle::drawBaseMarker(const ZcGePoint3d& point, double rotation, ZcGiWorldDraw* draw) const {
  const Marker& m = m_marker;
  if (draw == nullptr || !(m.size > 0.0)) return 1;
  double h = 0.0, w = 0.0;
  if (!getMarkerSize(h, w)) return 0;
  ZcGiWorldGeometry& geometry = draw->geometry();
  if (m.type == KxCr::kMarkerDot) {
    const ZcGePoint3d dot[2] = {point, point};
    return geometry.polyline(2, dot) ? 0 : 1;
  }
  if (m.type < KxCr::kMarkerCross || m.type > KxCr::kMarkerTick) return 1;
  auto stroke = [&](double angle, double x0, double y0, double x1, double y1) {
    const ZcGePoint3d pts[2] = {CmsPlace(point, angle, x0, y0), CmsPlace(point, angle, x1, y1)};
    return geometry.polyline(2, pts);
  };
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  const ZcGiFillType fill = traits.fillType();
  traits.setFillType(draw->isDragging() ? kZcGiFillNever : kZcGiFillAlways);
  bool aborted = false;
  if (m.type == KxCr::kMarkerTick) {
    aborted = stroke(rotation, 0, 0, 0, h);
  } else {
    const double angle = rotation + (m.type == KxCr::kMarkerDiagonalCross ? std::atan(1.0) : 0.0);
    aborted = stroke(angle, 2 * w, 0, -2 * w, 0);
    aborted = stroke(angle, 0, 2 * h, 0, -2 * h) || aborted;
  }
  traits.setFillType(fill);
  return aborted ? 0 : 1;
}

int KxDbCorridorMarkerStyle::drawAdditionalMarker(const ZcGePoint3d& point, double rotation,
                                                  ZcGiWorldDraw* draw) const {
  const Marker& m = m_marker;
  if (draw == nullptr || m.size == 0.0) return 1;
  double h = 0.0, w = 0.0;
  if (!getMarkerSize(h, w)) return 0;
  bool aborted = false;
  if (m.additional & 1) {
    const ZcGePoint3d corners[5] = {CmsPlace(point, rotation, -w, -h), CmsPlace(point, rotation, -w, h),
                                    CmsPlace(point, rotation, w, h), CmsPlace(point, rotation, w, -h),
                                    CmsPlace(point, rotation, -w, -h)};
    aborted = draw->geometry().polyline(5, corners);
  }
  if (m.additional & 2) aborted = draw->geometry().circle(point, std::min(h, w), ZcGeVector3d::kZAxis) || aborted;
  return aborted ? 0 : 1;
}

// --- marker filing ---

void KxDbCorridorMarkerStyle::writeMarker(ZcDbDwgFiler* filer) const {
  const Marker& m = m_marker;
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

void KxDbCorridorMarkerStyle::readMarker(ZcDbDwgFiler* filer, Marker& into) const {
  std::uint8_t byte = 0;
  int flag = 0;
  filer->readUInt8(&byte);
  into.type = byte;
  filer->readUInt8(&into.additional);
  filer->readUInt8(&byte);
  into.rotationType = byte;
  filer->readDouble(&into.rotation);
  filer->readBoolean(&flag);
  into.useIndividual = flag != 0 ? 1 : 0;
  filer->readUInt8(&byte);
  into.sizeType = byte;
  filer->readDouble(&into.size);
  filer->readScale3d(&into.scale);
  filer->readUInt8(&byte);
  into.form = byte;
  ZcDbHardPointerId block;
  filer->readHardPointerId(&block);
  into.block = block;
}

// --- assembly style ---


// Marker defaults are the protected Marker's; the assembly's differ.
KxDbCorridorAssemblyStyle::KxDbCorridorAssemblyStyle()
    : KxDbCorridorMarkerStyle(Marker{3, 2, 0, 0.0, 0, 1, 0.5, ZcGeScale3d(1.0, 1.0, 1.0), 1, ZcDbObjectId()}),
      m_titleTextStyle(CmsStandardTextStyle()),
      m_titleContent(kxstDefaultValueFormatString(KxSt::kValueString, L"Название констуркции")) {
  for (const CmsComponent& c : kCmsAssemblyComponents) {
    CmsAppend(this, m_arrDisplayStyles2d, c.name, c.colour);
    CmsAppend(this, m_arrDisplayStyles3d, c.name, c.colour);
  }
}
KxDbCorridorAssemblyStyle::KxDbCorridorAssemblyStyle(const KxDbCorridorAssemblyStyle& other)
    : KxDbCorridorMarkerStyle(other.m_marker) {
  *this = other;
}
KxDbCorridorAssemblyStyle& KxDbCorridorAssemblyStyle::operator=(const KxDbCorridorAssemblyStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  copyMarker(other);
  m_titleTextStyle = other.m_titleTextStyle;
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

ZcRxObject* KxDbCorridorAssemblyStyle::clone() const {
  assertReadEnabled();
  return new KxDbCorridorAssemblyStyle(*this);
}
Zcad::ErrorStatus KxDbCorridorAssemblyStyle::copyFrom(const ZcRxObject* other) { return CmsCopyFrom(this, other); }

KXST_ACCESSORS(KxDbCorridorAssemblyStyle, double, titleTextHeight, setTitleTextHeight, m_titleTextHeight)
KXST_ACCESSORS(KxDbCorridorAssemblyStyle, int, titleLocation, setTitleLocation, m_titleLocation)
KXST_ACCESSORS(KxDbCorridorAssemblyStyle, int, titleAttachment, setTitleAttachment, m_titleAttachment)
KXST_ACCESSORS(KxDbCorridorAssemblyStyle, double, titleOffsetX, setTitleOffsetX, m_titleOffsetX)
KXST_ACCESSORS(KxDbCorridorAssemblyStyle, double, titleOffsetY, setTitleOffsetY, m_titleOffsetY)
KXST_ACCESSORS(KxDbCorridorAssemblyStyle, int, titleUseForRedSection, setTitleUseForRedSection, m_titleUseForRedSection)

ZcDbObjectId KxDbCorridorAssemblyStyle::titleTextStyle() const {
  assertReadEnabled();
  return m_titleTextStyle;
}
void KxDbCorridorAssemblyStyle::setTitleTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_titleTextStyle = id;
}
CString KxDbCorridorAssemblyStyle::titleContent() const {
  assertReadEnabled();
  return m_titleContent;
}
void KxDbCorridorAssemblyStyle::setTitleContent(const CString& content) {
  assertWriteEnabled();
  m_titleContent = content;
}

KxRsDisplayStyle* KxDbCorridorAssemblyStyle::displayMarker(ZcGiWorldDraw* draw, int index) const {
  return isView2D(draw) ? display2dMarker(index) : display3dMarker(index);
}
KxRsDisplayStyle* KxDbCorridorAssemblyStyle::displayView3d(ZcGiWorldDraw* draw) const { return displayMarker(draw, 0); }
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
  return KxDbCorridorMarkerStyle::drawMarker(ZcGePoint3d(point.x, point.y, 0.0), rotation, draw);
}

bool KxDbCorridorAssemblyStyle::drawVerticalLine(ZcGiWorldDraw* draw, const ZcGePoint2d& point) const {
  double h = 0.0, w = 0.0;
  if (!getMarkerSize(h, w)) return false;
  const ZcGePoint3d line[2] = {ZcGePoint3d(point.x, point.y + 4 * h, 0.0), ZcGePoint3d(point.x, point.y - 4 * h, 0.0)};
  draw->geometry().polyline(2, line);
  return true;
}

Zcad::ErrorStatus KxDbCorridorAssemblyStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  writeMarker(filer);
  filer->writeString(m_titleContent);
  filer->writeUInt8(static_cast<std::uint8_t>(m_titleLocation));
  filer->writeUInt8(static_cast<std::uint8_t>(m_titleAttachment));
  filer->writeDouble(m_titleOffsetX);
  filer->writeDouble(m_titleOffsetY);
  filer->writeBoolean(m_titleUseForRedSection != 0);
  // Version 2 adds the title's text style and height: a version 1 record has
  // no place for them, and a style saved that way would lose both. Version 1
  // records still read (with the default text style and height).
  filer->writeHardPointerId(ZcDbHardPointerId(m_titleTextStyle));
  filer->writeDouble(m_titleTextHeight);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCorridorAssemblyStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxst::readOrRestore(*this, filer, [&](ZcDbDwgFiler* from) -> Zcad::ErrorStatus {
    Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(from);
    if (es != Zcad::eOk) return es;
    std::uint32_t version = 0;
    if (from->readUInt32(&version) != Zcad::eOk) return from->filerStatus();
    if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
    Marker marker;
    readMarker(from, marker);
    // Records before the title keep the title's defaults, and those before
    // version 2 the default text style and height.
    CString content = kxstDefaultValueFormatString(KxSt::kValueString, L"Название констуркции");
    std::uint8_t location = 0, attachment = 7;
    double offsetX = 0.0, offsetY = 1.5, height = 0.3;
    int useForSection = 0;
    ZcDbObjectId textStyle = CmsStandardTextStyle(from->database());
    if (version >= 1) {
      from->readString(content);
      from->readUInt8(&location);
      from->readUInt8(&attachment);
      from->readDouble(&offsetX);
      from->readDouble(&offsetY);
      from->readBoolean(&useForSection);
    }
    if (version >= 2) {
      ZcDbHardPointerId stored;
      from->readHardPointerId(&stored);
      textStyle = stored;
      from->readDouble(&height);
    }
    if ((es = from->filerStatus()) != Zcad::eOk) return es;
    m_marker = marker;
    m_titleContent = content;
    m_titleLocation = location;
    m_titleAttachment = attachment;
    m_titleOffsetX = offsetX;
    m_titleOffsetY = offsetY;
    m_titleUseForRedSection = useForSection != 0 ? 1 : 0;
    m_titleTextStyle = textStyle;
    m_titleTextHeight = height;
    // Styles stored before the title existed gain its component.
    for (ZcArray<KxRsDisplayStyle*>* list : {&m_arrDisplayStyles2d, &m_arrDisplayStyles3d})
      if (list->length() == 4) CmsAppend(this, *list, L"Заголовок", 0);
    return Zcad::eOk;
  });
}

// --- point style ---

KxDbCorridorPointStyle::KxDbCorridorPointStyle() : KxDbCorridorMarkerStyle(Marker{}) {
  CmsAppend(this, m_arrDisplayStyles2d, L"Точка", -1);
  CmsAppend(this, m_arrDisplayStyles3d, L"Точка", -1);
}
KxDbCorridorPointStyle::KxDbCorridorPointStyle(const KxDbCorridorPointStyle& other)
    : KxDbCorridorMarkerStyle(other.m_marker) {
  *this = other;
}
KxDbCorridorPointStyle& KxDbCorridorPointStyle::operator=(const KxDbCorridorPointStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  copyMarker(other);
  return *this;
}
KxDbCorridorPointStyle::~KxDbCorridorPointStyle() = default;

ZcRxObject* KxDbCorridorPointStyle::clone() const {
  assertReadEnabled();
  return new KxDbCorridorPointStyle(*this);
}
Zcad::ErrorStatus KxDbCorridorPointStyle::copyFrom(const ZcRxObject* other) { return CmsCopyFrom(this, other); }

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
  assertReadEnabled();
  drawMarker(point, m_marker.rotation, draw);
}

Zcad::ErrorStatus KxDbCorridorPointStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  writeMarker(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCorridorPointStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxst::readOrRestore(*this, filer, [&](ZcDbDwgFiler* from) -> Zcad::ErrorStatus {
    Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(from);
    if (es != Zcad::eOk) return es;
    std::uint32_t version = 0;
    if (from->readUInt32(&version) != Zcad::eOk) return from->filerStatus();
    if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
    Marker marker;
    readMarker(from, marker);
    if ((es = from->filerStatus()) != Zcad::eOk) return es;
    m_marker = marker;
    return Zcad::eOk;
  });
}
