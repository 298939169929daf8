// KxUtAcadX over the platform's active document: zooms through the view
// state of its database, insertions into the working space.
#include <toolkit/KxUtAcadX.h>

#include <toolkit/KxUtColor.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <toolkit/KxUtDatabase.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <db/AdsDefs.h>
#include <db/CmColorNames.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <dbent/Vertex.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Attribute.h>
#include <dbent/AttributeDefinition.h>
#include <dbent/BlockReference.h>
#include <dbent/MText.h>
#include <dbent/Text.h>
#include <dbent/Viewport.h>
#include <ed/Ucs.h>
#include <ge/Plane.h>
#include <ed/SysVars.h>
#include <ed/TemporaryGraphics.h>
#include <ed/ViewState.h>
#include <ge/Matrix3d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

ZcDbDatabase* DocumentDatabase(ZcApDocument* doc) { return doc != nullptr ? doc->database() : nullptr; }

// Reads an integer system variable stored as either a short or a long. The fallback covers both a
// failed read and any other type.
int ShortVar(const wchar_t* name, int fallback) {
  resbuf rb{};
  if (zcedGetVar(name, &rb) != RTNORM) return fallback;
  if (rb.restype == RTSHORT) return rb.resval.rint;
  if (rb.restype == RTLONG) return static_cast<int>(rb.resval.rlong);
  return fallback;
}

// Model space when model space is active or a paper-space viewport is
// (TILEMODE 1, or CVPORT other than the paper-space view 1).
ZcDbObjectId TargetSpace(ZcDbDatabase* db) {
  ZcDbObjectId id;
  if (db == nullptr) return id;
  // The fallbacks 1 and 2 make the test true, so model space is chosen when the variables cannot
  // be read.
  const bool model = ShortVar(L"TILEMODE", 1) == 1 || ShortVar(L"CVPORT", 2) != 1;
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) return id;
  table->getAt(model ? ZcDbBlockTableRecord::kModelSpace : ZcDbBlockTableRecord::kPaperSpace, id);
  table->close();
  return id;
}

// Takes ownership of the entity. On success the database owns it and it is closed; on failure it
// is deleted and a null id is returned. Either way the caller must not use the pointer afterwards
// and has to reopen the object by its id.
ZcDbObjectId AppendTo(ZcDbObjectId spaceId, ZcDbEntity* entity) {
  ZcDbObjectId id;
  ZcDbBlockTableRecord* space = nullptr;
  if (zcdbOpenObject(space, spaceId, ZcDb::kForWrite) != Zcad::eOk || space == nullptr) {
    delete entity;
    return id;
  }
  if (space->appendZcDbEntity(id, entity) != Zcad::eOk) {
    delete entity;
    id = ZcDbObjectId();
  } else {
    entity->close();
  }
  space->close();
  return id;
}

// Colour and layer of a new (open) entity, as the host's automation sets
// them. The colour text goes through the host's readers in turn: an index
// (when the text is no RGB triple), an RGB triple (the components of
// kxedStringToColor), a colour-book colour; a text none of them reads leaves
// the entity's colour, and so does "-1". An index of -1 leaves it too.
void ApplyColourAndLayer(ZcDbEntity* e, const CString* colour, int colourIndex, const CString& layer) {
  if (colour != nullptr) {
    // Starts from the entity's own colour, so a text that no reader understands writes back the
    // same colour.
    ZcCmColor trueColor = e->color();
    ZcCmColor read;
    const bool rgb = zccmGetColorFromRGBName(read, colour->GetString());
    if (!rgb && zccmGetColorFromACIName(read, colour->GetString())) trueColor.setColorIndex(read.colorIndex());
    if (rgb) {
      const ZcCmColor c = kxedStringToColor(*colour);
      trueColor.setRGB(c.red(), c.green(), c.blue());
    }
    // A colour-book colour is written as book|name and split at the first bar. It is tried last
    // and replaces whatever was read before it.
    const int bar = colour->Find(L'|');
    if (bar >= 0) {
      const CString book = colour->Left(bar);
      const CString name = colour->Mid(bar + 1);
      if (zccmGetColorFromColorBookName(read, book.GetString(), name.GetString())) trueColor = read;
    }
    // The "-1" check comes after all the readers, so that text leaves the colour alone whatever
    // they made of it.
    if (*colour != L"-1") e->setColor(trueColor);
  } else if (colourIndex != -1) {
    e->setColorIndex(static_cast<std::uint16_t>(colourIndex));
  }
  // An empty layer name keeps the layer the entity already has.
  if (!layer.IsEmpty()) e->setLayer(layer.GetString());
}

// On failure the two outputs are left untouched, so callers apply them only when this returns
// true.
bool StyleShape(ZcDbObjectId styleId, double& oblique, double& widthFactor) {
  ZcDbTextStyleTableRecord* style = nullptr;
  if (zcdbOpenObject(style, styleId, ZcDb::kForRead) != Zcad::eOk || style == nullptr) return false;
  oblique = style->obliquingAngle();
  widthFactor = style->xScale();
  style->close();
  return true;
}

// The view of the active drawing made to show the WCS box [lo, hi].
void ShowBox(ZcDbDatabase* db, const ZcGePoint3d& a, const ZcGePoint3d& b) {
  if (db == nullptr) return;
  kxp::ViewState view = kxp::GetViewState(db);
  // The view is measured in display coordinates, so the inverse of the DCS to WCS matrix is
  // needed. All eight corners are transformed, because in a tilted view any of them may form the
  // outline.
  const ZcGeMatrix3d toDcs = kxp::DcsToWcs(view).inverse();
  const ZcGePoint3d corners[] = {a, b, ZcGePoint3d(a.x, b.y, a.z), ZcGePoint3d(b.x, a.y, a.z),
                                 ZcGePoint3d(a.x, a.y, b.z), ZcGePoint3d(b.x, b.y, a.z),
                                 ZcGePoint3d(a.x, b.y, b.z), ZcGePoint3d(b.x, a.y, b.z)};
  // The limits start inverted so that the first corner replaces all four.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const ZcGePoint3d& c : corners) {
    const ZcGePoint3d d = toDcs * c;
    x0 = std::min(x0, d.x);
    y0 = std::min(y0, d.y);
    x1 = std::max(x1, d.x);
    y1 = std::max(y1, d.y);
  }
  const double aspect = view.screenHeight > 0.0 ? view.screenWidth / view.screenHeight : 1.0;
  // The view must hold both the height and the width of the box, the width being turned into a
  // height by the screen's aspect. A box of 40 by 10 on a screen of 1600 by 800 has aspect 2, so
  // the height is max(10, 40 / 2) = 20.
  const double height = std::max(y1 - y0, (x1 - x0) / aspect);
  // A box that projects to a single point has no height, and the current view is kept.
  if (!(height > 0.0)) return;
  view.center.set((x0 + x1) * 0.5, (y0 + y1) * 0.5);
  view.height = height;
  kxp::SetViewState(db, view);
}

// ext is meaningful only when this returns true, that is, when at least one entity reported
// extents. Entities that cannot be opened or have no extents are left out.
bool ModelSpaceExtents(ZcDbDatabase* db, ZcDbExtents& ext) {
  ZcDbBlockTable* table = nullptr;
  if (db == nullptr || db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) return false;
  ZcDbObjectId msId;
  table->getAt(ZcDbBlockTableRecord::kModelSpace, msId);
  table->close();
  ZcDbBlockTableRecord* ms = nullptr;
  if (zcdbOpenObject(ms, msId, ZcDb::kForRead) != Zcad::eOk || ms == nullptr) return false;
  ZcDbBlockTableRecordIterator* it = nullptr;
  ms->newIterator(it);
  ms->close();
  bool any = false;
  for (; it != nullptr && !it->done(); it->step()) {
    ZcDbEntity* e = nullptr;
    if (it->getEntity(e, ZcDb::kForRead) != Zcad::eOk || e == nullptr) continue;
    ZcDbExtents one;
    if (e->getGeomExtents(one) == Zcad::eOk) {
      // The first box is assigned instead of merged, so whatever ext held on entry does not enter
      // the result.
      if (any) ext.addExt(one);
      else ext = one;
      any = true;
    }
    e->close();
  }
  delete it;
  return any;
}

}  // namespace

// Binds to the active document, or to the current one if none is active. Without either the
// pointer stays null, and the methods that need its database do nothing or return a null id or 0.
KxUtAcadX::KxUtAcadX() {
  m_pApplication = zcDocManager;
  m_pDocument = m_pApplication != nullptr ? m_pApplication->mdiActiveDocument() : nullptr;
  if (m_pDocument == nullptr && m_pApplication != nullptr) m_pDocument = m_pApplication->curDocument();
}

KxUtAcadX::~KxUtAcadX() {
  // The document and its manager belong to the host, so the pointers are only dropped, not
  // deleted.
  m_pDocument = nullptr;
  m_pApplication = nullptr;
}

// Packs the point into a one-dimensional array of three doubles with lower bound 0. The array then
// belongs to result, and the caller frees it with VariantClear. If the array cannot be created,
// result is not touched.
void KxUtAcadX::CreateVARIANTpoint(const ZcGePoint3d& point, VARIANT& result) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 3);
  if (array == nullptr) return;
  double xyz[3] = {point.x, point.y, point.z};
  for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(array, &i, &xyz[i]);
  result.vt = VT_ARRAY | VT_R8;
  result.parray = array;
}

void KxUtAcadX::CreateVARIANTpoint(const ZcGePoint2d& point, VARIANT& result) {
  CreateVARIANTpoint(ZcGePoint3d(point.x, point.y, 0.0), result);
}

void KxUtAcadX::ZoomWindow(const ZcGePoint3d& first, const ZcGePoint3d& second) {
  ShowBox(DocumentDatabase(m_pDocument), first, second);
}

void KxUtAcadX::ZoomCenter(const ZcGePoint3d& center, double magnification) {
  ZcDbDatabase* db = DocumentDatabase(m_pDocument);
  if (db == nullptr) return;
  kxp::ViewState view = kxp::GetViewState(db);
  // The magnification is the height of the view in drawing units. Zero keeps the present zoom by
  // taking VIEWSIZE, or the height in the view state if that cannot be read. A negative value
  // leaves the view unchanged.
  if (magnification == 0.0) {
    resbuf rb{};
    magnification = zcedGetVar(L"VIEWSIZE", &rb) == RTNORM ? rb.resval.rreal : view.height;
  }
  if (!(magnification > 0.0)) return;
  // The centre is converted to display coordinates, because that is where the view state keeps it;
  // the depth is dropped.
  const ZcGePoint3d d = kxp::DcsToWcs(view).inverse() * center;
  view.center.set(d.x, d.y);
  view.height = magnification;
  kxp::SetViewState(db, view);
}

void KxUtAcadX::ZoomExtents() {
  ZcDbDatabase* db = DocumentDatabase(m_pDocument);
  ZcDbExtents ext;
  // An empty model space gives no extents, and the view stays as it is.
  if (ModelSpaceExtents(db, ext)) ShowBox(db, ext.minPoint(), ext.maxPoint());
}

void KxUtAcadX::Regen() {
  if (m_pDocument != nullptr) zcedRegen();
}

// Returns 1 with both corners in world coordinates, or 0 with the arguments untouched when a
// system variable cannot be read.
int KxUtAcadX::getScreenCorners(ZcGePoint3d& upperLeft, ZcGePoint3d& lowerRight) const {
  resbuf screen{}, size{}, centre{};
  if (zcedGetVar(L"SCREENSIZE", &screen) != RTNORM) return 0;
  if (zcedGetVar(L"VIEWSIZE", &size) != RTNORM) return 0;
  if (zcedGetVar(L"VIEWCTR", &centre) != RTNORM) return 0;
  const double viewHeight = size.resval.rreal;
  // A screen without height gives no corners (they would be infinite or not
  // numbers, reported as found).
  if (!(screen.resval.rpoint[1] > 0.0)) return 0;
  // Half the width of the view, from its height and the pixel proportions of the screen. For 1600
  // by 800 pixels and a view height of 10, w is 1600 * 10 / 800 * 0.5 = 10 and h is 5.
  const double w = screen.resval.rpoint[0] * viewHeight / screen.resval.rpoint[1] * 0.5;
  const double h = viewHeight * 0.5;
  const double* c = centre.resval.rpoint;
  upperLeft.set(c[0] - w, c[1] + h, c[2]);
  lowerRight.set(c[0] + w, c[1] - h, c[2]);
  // VIEWCTR is given in the current UCS, so the corners are built there and converted only at the
  // end.
  kxutTransToWcs(upperLeft);
  kxutTransToWcs(lowerRight);
  return 1;
}

int KxUtAcadX::ZoomCenterInPViewPort(long long viewportObjectId, const ZcGePoint2d& center, double scale) {
  // An automation object id is the object's handle in the document's drawing.
  ZcDbDatabase* db = DocumentDatabase(m_pDocument);
  ZcDbObjectId id;
  // A missing drawing, a non-positive id or an unknown handle ends the call with 0 before anything
  // is opened for writing.
  if (db == nullptr || viewportObjectId <= 0 ||
      db->getZcDbObjectId(id, false, ZcDbHandle(static_cast<std::uint64_t>(viewportObjectId))) != Zcad::eOk) {
    return 0;
  }
  ZcDbViewport* viewport = nullptr;
  if (zcdbOpenObject(viewport, id, ZcDb::kForWrite) != Zcad::eOk || viewport == nullptr) return 0;
  // The view turns so that the world X axis lies as it does in the current UCS.
  ZcGeMatrix3d ucs;
  zcedGetCurrentUCS(ucs);
  ZcGePoint3d origin;
  ZcGeVector3d xAxis, yAxis, zAxis;
  ucs.getCoordSystem(origin, xAxis, yAxis, zAxis);
  const ZcGePlane plane(origin, xAxis, yAxis);
  // Measures the world X axis in the UCS plane. With a UCS turned 30 degrees counter-clockwise
  // about Z, the world X axis lies 30 degrees clockwise from the UCS X axis, and the view takes
  // that angle as its twist.
  viewport->setTwistAngle(ZcGeVector3d::kXAxis.angleOnPlane(plane));
  // Model space active in the viewport, zoomed to the centre with the
  // viewport's own height, then the scale set.
  viewport->setViewCenter(center);
  viewport->setViewHeight(viewport->height());
  viewport->setCustomScale(scale);
  viewport->close();
  return 1;
}

// Shared by both InsertBlock overloads: a non-null colour text is used if present, otherwise the
// index. The reference is appended first and receives its attributes afterwards. An unknown block
// name returns a null id and creates nothing.
ZcDbObjectId KxUtAcadX::InsertBlockRef(const CString& name, const ZcGePoint3d& point, double rotation,
                                       const ZcGeScale3d& scale, const CString* colour, int colourIndex,
                                       const CString& layer, const CString& textStyle) {
  ZcDbDatabase* db = DocumentDatabase(m_pDocument);
  if (db == nullptr || name.IsEmpty()) return ZcDbObjectId();
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) return ZcDbObjectId();
  ZcDbObjectId blockId;
  const bool found = table->getAt(name.GetString(), blockId) == Zcad::eOk;
  table->close();
  if (!found) return ZcDbObjectId();

  auto* ref = new ZcDbBlockReference(point, blockId);
  ref->setScaleFactors(scale);
  ref->setRotation(rotation);
  // Database defaults come before the colour and layer, since they would otherwise overwrite the
  // requested ones.
  ref->setDatabaseDefaults(db);
  ApplyColourAndLayer(ref, colour, colourIndex, layer);
  const ZcDbObjectId refId = AppendTo(TargetSpace(db), ref);
  if (refId.isNull()) return refId;

  // The attributes of the definition, as the host's insertion adds them.
  std::vector<ZcDbObjectId> defs;
  // Only ids are collected here, from all entities of the definition. The loop below sorts out the
  // attribute definitions by trying to open each id as one.
  ZcDbBlockTableRecord* block = nullptr;
  if (zcdbOpenObject(block, blockId, ZcDb::kForRead) == Zcad::eOk && block != nullptr) {
    ZcDbBlockTableRecordIterator* it = nullptr;
    block->newIterator(it);
    block->close();
    for (; it != nullptr && !it->done(); it->step()) {
      ZcDbObjectId id;
      if (it->getEntityId(id) == Zcad::eOk) defs.push_back(id);
    }
    delete it;
  }
  ZcDbObjectId styleId;
  // An empty or unknown style name leaves each attribute with the style of its definition.
  const bool styled = !textStyle.IsEmpty() && kxdbGetTextStyleIdFromString(textStyle.GetString(), styleId) == Zcad::eOk;
  // AppendTo has closed the reference, so it is opened again by id. If that fails, the inserted
  // reference is still returned, only without attributes.
  if (zcdbOpenObject(ref, refId, ZcDb::kForWrite) != Zcad::eOk || ref == nullptr) return refId;
  const ZcGeMatrix3d xform = ref->blockTransform();
  for (const ZcDbObjectId& defId : defs) {
    ZcDbAttributeDefinition* def = nullptr;
    // Opening an entity of another class as an attribute definition fails, which is how lines,
    // arcs and the like are skipped.
    if (zcdbOpenObject(def, defId, ZcDb::kForRead) != Zcad::eOk || def == nullptr) continue;
    // Constant attributes are displayed from the definition itself and get no copy in the
    // reference.
    if (!def->isConstant()) {
      auto* attr = new ZcDbAttribute();
      attr->setPropertiesFrom(ref);
      // Takes tag, text and placement from the definition and moves them by the reference's
      // transform, so the attribute follows its position, scale and rotation.
      attr->setAttributeFromBlock(def, xform);
      if (styled) attr->setTextStyle(styleId);
      double oblique = 0.0, width = 1.0;
      // Text keeps its own oblique angle and width factor, so setting a style does not change
      // them; they are copied from the style in effect, after the optional change of style.
      if (StyleShape(attr->textStyle(), oblique, width)) {
        attr->setOblique(oblique);
        attr->setWidthFactor(width);
      }
      ZcDbObjectId attrId;
      // An appended attribute belongs to the drawing and is only closed; one that was refused is
      // still owned here and must be deleted.
      if (ref->appendAttribute(attrId, attr) != Zcad::eOk) delete attr;
      else attr->close();
    }
    def->close();
  }
  ref->close();
  return refId;
}

ZcDbObjectId KxUtAcadX::InsertBlock(const CString& name, const ZcGePoint3d& point, double rotation,
                                    const ZcGeScale3d& scale, CString colour, const CString& layer,
                                    const CString& textStyle) {
  return InsertBlockRef(name, point, rotation, scale, &colour, -1, layer, textStyle);
}

ZcDbObjectId KxUtAcadX::InsertBlock(const CString& name, const ZcGePoint3d& point, double rotation,
                                    const ZcGeScale3d& scale, int colourIndex, const CString& layer,
                                    const CString& textStyle) {
  return InsertBlockRef(name, point, rotation, scale, nullptr, colourIndex, layer, textStyle);
}

// Returns a null id without creating anything when there is no drawing or the height is not
// positive.
ZcDbObjectId KxUtAcadX::InsertTextEnt(const CString& text, const ZcGePoint3d& point, double height, double rotation,
                                      const CString* colour, int colourIndex, const CString& layer,
                                      const CString& textStyle) {
  ZcDbDatabase* db = DocumentDatabase(m_pDocument);
  if (db == nullptr || !(height > 0.0)) return ZcDbObjectId();
  auto* t = new ZcDbText();
  t->setDatabaseDefaults(db);
  t->setPosition(point);
  t->setTextString(text.GetString());
  t->setHeight(height);
  ApplyColourAndLayer(t, colour, colourIndex, layer);
  ZcDbObjectId styleId;
  // The style is set before StyleShape reads it, so the slant and width come from the requested
  // style, or from the default one if the name is empty or unknown.
  if (!textStyle.IsEmpty() && kxdbGetTextStyleIdFromString(textStyle.GetString(), styleId) == Zcad::eOk)
    t->setTextStyle(styleId);
  t->setRotation(rotation);
  double oblique = 0.0, width = 1.0;
  if (StyleShape(t->textStyle(), oblique, width)) {
    t->setOblique(oblique);
    t->setWidthFactor(width);
  }
  return AppendTo(TargetSpace(db), t);
}

ZcDbObjectId KxUtAcadX::InsertText(const CString& text, const ZcGePoint3d& point, double height, double rotation,
                                   CString colour, const CString& layer, const CString& textStyle) {
  return InsertTextEnt(text, point, height, rotation, &colour, -1, layer, textStyle);
}

ZcDbObjectId KxUtAcadX::InsertText(const CString& text, const ZcGePoint3d& point, double height, double rotation,
                                   int colourIndex, const CString& layer, const CString& textStyle) {
  return InsertTextEnt(text, point, height, rotation, nullptr, colourIndex, layer, textStyle);
}

ZcDbObjectId KxUtAcadX::InsertMText(const CString& contents, const ZcGePoint3d& point, double height,
                                    double rotation, CString colour, const CString& layer,
                                    const CString& textStyle) {
  ZcDbDatabase* db = DocumentDatabase(m_pDocument);
  if (db == nullptr) return ZcDbObjectId();
  auto* m = new ZcDbMText();
  m->setDatabaseDefaults(db);
  m->setLocation(point);
  m->setWidth(-1.0);
  m->setContents(contents.GetString());
  // As with the other insertions, this follows setDatabaseDefaults so that the requested colour
  // and layer remain.
  ApplyColourAndLayer(m, &colour, -1, layer);
  ZcDbObjectId styleId;
  if (!textStyle.IsEmpty() && kxdbGetTextStyleIdFromString(textStyle.GetString(), styleId) == Zcad::eOk)
    m->setTextStyle(styleId);
  m->setRotation(rotation);
  m->setTextHeight(height);
  m->setBackgroundFill(true);
  m->setBackgroundScaleFactor(1.0);
  return AppendTo(TargetSpace(db), m);
}

namespace {

// π - rotation when the UCS is seen from below: the UCS Z axis, taken into
// world coordinates, points down.
double UcsRotation(double rotation) {
  // Only the direction of the axis matters. With the UCS Z axis pointing down, a rotation of 30
  // degrees (π/6) becomes 150 degrees (5π/6); otherwise the angle is returned unchanged.
  ZcGeVector3d z(0.0, 0.0, 1.0);
  kxutTransVector2Ucs(z);  // UCS -> WCS as a displacement
  return z.z < 0.0 ? std::numbers::pi - rotation : rotation;
}

}  // namespace

ZcDbObjectId kxdbInsertBlock(const CString& name, const ZcGePoint3d& point, double rotation, const ZcGeScale3d& scale,
                             CString colour, const CString& layer, const CString& textStyle) {
  // A short-lived object picks up the document active at the moment of the call. The point is
  // passed on as given; only the rotation is adapted to the UCS.
  KxUtAcadX acad;
  return acad.InsertBlock(name, point, UcsRotation(rotation), scale, colour, layer, textStyle);
}

ZcDbObjectId kxdbInsertText(const CString& text, const ZcGePoint3d& point, double height, double rotation,
                            CString colour, const CString& layer, const CString& textStyle) {
  KxUtAcadX acad;
  return acad.InsertText(text, point, height, UcsRotation(rotation), colour, layer, textStyle);
}

ZcDbObjectId kxdbInsertMText(const CString& contents, const ZcGePoint3d& point, double height, double rotation,
                             CString colour, const CString& layer, const CString& textStyle) {
  KxUtAcadX acad;
  return acad.InsertMText(contents, point, height, UcsRotation(rotation), colour, layer, textStyle);
}

// Sets the text of each attribute whose tag equals the given one, compared with case. If several
// match, all are changed and *attribute receives the last id. Without a match the result is FALSE
// and *attribute keeps its value.
BOOL kxdbSetAttributeValue(const ZcDbObjectId& blockReference, const CString& tag, const CString& value,
                           ZcDbObjectId* attribute) {
  ZcDbBlockReference* ref = nullptr;
  if (zcdbOpenObject(ref, blockReference, ZcDb::kForRead) != Zcad::eOk || ref == nullptr) return FALSE;
  ZcDbObjectIterator* it = ref->attributeIterator();
  // The reference may be closed here because the loop opens the attributes by their own ids.
  ref->close();
  BOOL matched = FALSE;
  for (; it != nullptr && !it->done(); it->step()) {
    ZcDbAttribute* attr = nullptr;
    if (zcdbOpenObject(attr, it->objectId(), ZcDb::kForWrite) != Zcad::eOk || attr == nullptr) continue;
    wchar_t* t = attr->tag();
    if (t != nullptr && tag == t) {
      attr->setTextString(value.GetString());
      if (attribute != nullptr) *attribute = attr->objectId();
      matched = TRUE;
    }
    // tag() returns an allocated copy, so it is freed for non-matching attributes as well;
    // deleting null is harmless.
    delete[] t;
    attr->close();
  }
  delete it;
  return matched;
}
