// Drawing of the vertex base: the plan / 3D dispatch, the inscription (an
// MText over a mask along the screen's X axis), the frame of a text, the
// capture of the vertex's drawing and the crossings of a line with it.
#include "KxDbVertex.h"

#include "KxDbNet.h"
#include "KxDbNodeScheme.h"

#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStDisplayProperties.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTableRecord.h>
#include <db/Layout.h>
#include <db/LayoutManager.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Curve.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <dbent/Wipeout.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <gi/Context.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {


// Draws a vertex as its inscription and, in plan, its node scheme, and uses the same drawing again
// to break the vertex into entities and to find where a line crosses it. worldDraw picks draw2d or
// draw3d from the kind of regeneration and the view, and both leave the text to drawInscription.
// explode and getIntersectPoint run the same two methods against a capturing KxGiWorldDraw, so a
// change to what is drawn also changes what they return. The owner supplies the visibility
// switches, text style and sizes; without it nothing is drawn.
ZcDbDatabase* VertexWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// The id of a text style of that name that is no shape file; null if none.
ZcDbObjectId TextStyleNamed(ZcDbDatabase* db, const CString& name) {
  ZcDbObjectId id;
  ZcDbTextStyleTable* table = nullptr;
  if (db == nullptr || db->getTextStyleTable(table, ZcDb::kForRead) != Zcad::eOk) return id;
  ZcDbTextStyleTableRecord* record = nullptr;
  if (table->getAt(name.GetString(), record, ZcDb::kForRead) == Zcad::eOk) {
    // A shape file leaves the id null, as a missing name does, so the caller can go on to its
    // fallback style.
    if (!record->isShapeFile()) id = record->objectId();
    record->close();
  }
  table->close();
  return id;
}

// The rotation that makes a text run along the screen's X axis.
double ScreenRotation(ZcGiWorldDraw* draw) {
  resbuf from{}, to{};
  from.restype = RTSHORT;
  from.resval.rint = 2;  // display coordinates
  to.restype = RTSHORT;
  to.resval.rint = 0;  // world coordinates
  ads_point o = {0.0, 0.0, 0.0}, x = {1.0, 0.0, 0.0}, wo = {0.0, 0.0, 0.0}, wx = {1.0, 0.0, 0.0};
  // Two points are transformed and subtracted, so the view's origin cancels out and the direction
  // of the screen's X axis remains. If that axis runs along world Y, the difference is (0, 1) and
  // the angle is pi / 2.
  zcedTrans(o, &from, &to, 0, wo);
  zcedTrans(x, &from, &to, 0, wx);
  double rotation = std::atan2(wx[1] - wo[1], wx[0] - wo[0]);
  ZcGiContext* context = draw != nullptr ? draw->context() : nullptr;
  if (context != nullptr && context->isPlotGeneration()) {
    // A plotted layout turned by its plot rotation turns the text back.
    ZcDbBlockTableRecord* block = nullptr;
    const ZcDbObjectId blockId = kxp::LayoutManager()->getActiveLayoutBTRId(VertexWorkingDatabase());
    if (zcdbOpenObject(block, blockId, ZcDb::kForRead) == Zcad::eOk) {
      ZcDbLayout* layout = nullptr;
      if (block->isLayout() && zcdbOpenObject(layout, block->getLayoutId(), ZcDb::kForRead) == Zcad::eOk) {
        const int turn = layout->plotRotation();
        // Values 1 to 3 count quarter turns: a layout turned by 1 takes a rotation of 0 to -pi /
        // 2.
        if (turn >= 1 && turn <= 3) rotation -= turn * std::numbers::pi / 2.0;
        layout->close();
      }
      block->close();
    }
  }
  return rotation;
}

}  // namespace

int KxDbVertex::worldDraw(ZcGiWorldDraw* draw) {
  if (m_bVirtualMode != 0 || draw == nullptr) return 1;
  switch (draw->regenType()) {
    case kZcGiStandardDisplay:
    case kZcGiForExplode:
    case kZcGiSaveWorldDrawForProxy:
      // Plan drawing needs both the net's 2D mode and a view that looks straight down; if either
      // is missing, the 3D drawing is used.
      if (KxDbNet::isView2d() && kxutIsPlanView(draw) != 0) draw2d(draw);
      else draw3d(draw);
      break;
    case kZcGiHideOrShadeCommand:
    case kZcGiShadedDisplay:
      // Hidden and shaded displays take the 3D drawing even in a plan view, so the node scheme
      // does not appear in them.
      draw3d(draw);
      break;
    default:
      break;
  }
  return 1;
}

int KxDbVertex::draw2d(ZcGiWorldDraw* draw) const {
  // The net's switch and the vertex's own must both be on for the number to show. The node scheme
  // below does not depend on either.
  if (m_owner != nullptr && m_owner->isNumberShaftVisible() != 0 && m_bDrawVertexNumber != 0)
    drawInscription(draw);
  if (m_pNodeScheme->isDefined() && m_owner != nullptr && m_owner->isViewNodeScheme() != 0)
    m_pNodeScheme->draw2d(draw);
  return 1;
}

int KxDbVertex::draw3d(ZcGiWorldDraw* draw) const {
  if (m_owner != nullptr && m_owner->isNumberShaftVisible() != 0 && m_bDrawVertexNumber != 0)
    drawInscription(draw);
  return 1;
}

int KxDbVertex::drawInscription(ZcGiWorldDraw* draw) const {
  // Virtual mode is tested again because explode and getIntersectPoint get here without passing
  // through worldDraw.
  if (m_bVirtualMode != 0 || draw == nullptr || m_owner == nullptr) return 1;
  const CString text = const_cast<KxDbVertex*>(this)->textInscription();
  if (text.IsEmpty()) return 1;
  double rotation = ScreenRotation(draw);
  ZcGePoint3d up(0.0, 0.0, 1.0);
  kxutTransToWcs(up);
  ZcGeVector3d normal(0.0, 0.0, 1.0);
  if (up.z < 0.0) {
    normal.set(0.0, 0.0, -1.0);
    // With the normal turned down, the text's own X axis becomes world -X. Measuring pi - rotation
    // from there keeps the same world direction: 30 degrees becomes 150.
    rotation = std::numbers::pi - rotation;
  }
  // The net's UCS normal replaces the one chosen above, while the rotation stays as computed.
  if (KxDbNet::m_bUseRotate != 0) normal = KxDbNet::m_objUCSNormal;
  ZcDbDatabase* db = VertexWorkingDatabase();
  ZcDbObjectId style = TextStyleNamed(db, m_owner->textStyle());
  // If STANDARD is not found either, the id stays null and the text keeps the style it was created
  // with.
  if (style.isNull()) style = TextStyleNamed(db, CString(L"STANDARD"));

  auto mtext = std::make_unique<ZcDbMText>();
  if (!style.isNull()) mtext->setTextStyle(style);
  mtext->setContents(text.GetString());
  // The three factors multiply: a height of 2.5 with a line-type scale of 2 and an output scale of
  // 10 gives 50.
  mtext->setTextHeight(m_owner->vertexNumberTextHeight() * m_owner->linetypeScale() * kxobGetOutputScale(db));
  mtext->setColorIndex(static_cast<std::uint16_t>(m_nInscriptionColorIndex));
  mtext->setAttachment(ZcDbMText::kMiddleCenter);
  mtext->setNormal(normal);
  mtext->setLocation(pointInscription());
  mtext->setRotation(rotation);
  const ZcDbObjectId layerId = draw->subEntityTraits().layerId();
  if (!layerId.isNull()) {
    mtext->setLayer(layerId);
    // The mask takes the layer's colour, linetype and weight. A layer that
    // does not open (a damaged drawing) leaves the text without its mask
    // instead of stopping the host.
    ZcDbLayerTableRecord* layer = nullptr;
    if (zcdbOpenObject(layer, layerId, ZcDb::kForRead) == Zcad::eOk) {
      // The mask goes out before the text, otherwise it would cover it. The layer stays open until
      // its colour, linetype and weight have been read.
      kxstDrawMTextBorder(draw, mtext.get(), 0, 0.1, 0, 1, layer->color(), layer->linetypeObjectId(),
                          layer->lineWeight(), 0, kxstBackgroundColor(draw));
      layer->close();
    }
  }
  kxstDrawMText(draw, mtext.get());
  return 1;
}

void KxDbVertex::drawTextBound(ZcDbMText* text, ZcGiWorldDraw* draw) const {
  if (text == nullptr || draw == nullptr) return;
  ZcDbExtents box;
  if (text->getGeomExtents(box) != Zcad::eOk) return;
  ZcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
  const CString contents = text->contentsConst() != nullptr ? CString(text->contentsConst()) : CString();
  // A text that has contents but measures as a point gets the frame of a single letter O instead.
  if (lo.distanceTo(hi) < 1e-10 && !contents.IsEmpty()) {
    text->setContents(L"O");
    ZcDbExtents probe;
    const bool measured = text->getGeomExtents(probe) == Zcad::eOk;
    // The contents go back before the result is tested, so the caller's text is unchanged even
    // when measuring fails.
    text->setContents(contents.GetString());
    if (!measured) return;
    lo = probe.minPoint();
    hi = probe.maxPoint();
  }
  ZcDbPolyline frame;
  // The frame follows the extents, not the text's direction, so a turned text gets the upright box
  // around it. The heights of the extents are dropped.
  frame.addVertexAt(0, ZcGePoint2d(lo.x, lo.y));
  frame.addVertexAt(1, ZcGePoint2d(lo.x, hi.y));
  frame.addVertexAt(2, ZcGePoint2d(hi.x, hi.y));
  frame.addVertexAt(3, ZcGePoint2d(hi.x, lo.y));
  frame.setClosed(true);
  draw->geometry().pline(frame);
}

// The caller chooses plan or 3D with the flag; the current view is not consulted. Captured
// entities are added after those already in the array and pass to the caller, who has to delete
// them or give them to a database.
Zcad::ErrorStatus KxDbVertex::explode(ZcArray<void*>& entities, int plan) {
  KxGiWorldDraw capture;
  // This must come before drawing, because drawInscription takes the text's layer from the traits
  // of the drawing.
  if (m_owner != nullptr) capture.setInitialProps(m_owner);
  if (plan != 0) draw2d(&capture);
  else draw3d(&capture);
  ZcDbVoidPtrArray captured;
  capture.entityArray(captured);
  for (int i = 0; i < captured.length(); ++i) entities.append(captured[i]);
  return Zcad::eOk;
}

// Appends the first and last crossing along the line from `from` to `to` and returns 1; with no
// crossing it returns 0 and leaves the array alone.
int KxDbVertex::getIntersectPoint(ZcGePoint2d from, ZcGePoint2d to, double bulge, ZcArray<ZcGePoint2d>& points) {
  if (m_owner == nullptr) return 0;
  // The symbol as drawn, without the node scheme and whatever the mode.
  const int viewScheme = m_owner->m_bViewNodeScheme;
  const int virtualMode = m_bVirtualMode;
  // Both members are changed just for the capture and put back right after it; a return added in
  // between would leave the vertex and its net altered.
  m_owner->m_bViewNodeScheme = 0;
  m_bVirtualMode = 0;
  KxGiWorldDraw capture;
  capture.setInitialProps(m_owner);
  const bool plan = m_owner->is2dMode() != 0;
  if (plan) draw2d(&capture);
  else draw3d(&capture);
  m_owner->m_bViewNodeScheme = viewScheme;
  m_bVirtualMode = virtualMode;
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  if (!plan) {
    // Flattened copies in the XY plane.
    const ZcGeMatrix3d flatten = ZcGeMatrix3d::projection(ZcGePlane::kXYPlane, ZcGeVector3d::kZAxis);
    for (int i = 0; i < entities.length(); ++i) {
      auto* entity = static_cast<ZcDbEntity*>(entities[i]);
      if (entity->transformBy(flatten) == Zcad::eOk) continue;
      // A circle or arc lying flat (a well's body) refuses the projection:
      // it is moved down onto the plane instead.
      ZcGePlane plane;
      ZcDb::Planarity planarity = ZcDb::kNonPlanar;
      const auto* curve = ZcDbCurve::cast(entity);
      if (curve != nullptr && curve->getPlane(plane, planarity) == Zcad::eOk && planarity == ZcDb::kPlanar &&
          plane.normal().isParallelTo(ZcGeVector3d::kZAxis) &&
          entity->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(0.0, 0.0, -plane.pointOnPlane().z))) ==
              Zcad::eOk)
        continue;
      delete entity;
      // The empty slot keeps the loop below from using or deleting the entity a second time.
      entities[i] = nullptr;
    }
  }
  ZcDbPolyline test;
  // The bulge belongs to the segment that starts at its vertex. With one segment, parameters on
  // the test line run from 0 to 1.
  test.addVertexAt(0, from, bulge);
  test.addVertexAt(1, to, 0.0);
  bool found = false;
  double nearParam = 0.0, farParam = 0.0;
  ZcGePoint3d nearPoint, farPoint;
  for (int i = 0; i < entities.length(); ++i) {
    auto* entity = static_cast<ZcDbEntity*>(entities[i]);
    if (entity == nullptr) continue;
    // The inscription and its mask do not count as crossings, but they are still deleted below.
    if (!entity->isKindOf(ZcDbMText::desc()) && !entity->isKindOf(ZcDbWipeout::desc())) {
      ZcGePoint3dArray crossings;
      entity->intersectWith(&test, ZcDb::kOnBothOperands, crossings);
      for (int k = 0; k < crossings.length(); ++k) {
        double t = 0.0;
        if (test.getParamAtPoint(crossings[k], t) != Zcad::eOk) continue;
        // Order is by parameter along the line, which also holds on an arc. Crossings at 0.7, 0.2
        // and 0.5 leave 0.2 as near and 0.7 as far.
        if (!found || t < nearParam) {
          nearParam = t;
          nearPoint = crossings[k];
        }
        if (!found || t > farParam) {
          farParam = t;
          farPoint = crossings[k];
        }
        found = true;
      }
    }
    delete entity;
  }
  if (!found) return 0;
  points.append(ZcGePoint2d(nearPoint.x, nearPoint.y));
  // A single touch has near and far at the same place and gives one point, not two.
  if (nearPoint.distanceTo(farPoint) > 1e-10) points.append(ZcGePoint2d(farPoint.x, farPoint.y));
  return 1;
}
