// KxDbSlope2d: drawing and the style link, grips, transformation, snaps,
// clones, explode, the plain models and the listing.
#include "KxDbSlope2d.h"

#include "KxDbSlope2dStyle.h"
#include "KxTcSlope2dView.h"

#include <appearance/KxDbStyleObject.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTableRecord.h>
#include <dbent/Arc.h>
#include <dbent/Line.h>
#include <dbent/Polyline3d.h>
#include <dbent/Wipeout.h>
#include <ed/ColorSettings.h>
#include <ed/CommandLine.h>
#include <ed/SysVars.h>
#include <ed/Ucs.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/Matrix3d.h>
#include <gi/Context.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObServices.h>
#include <primitives/KxObWipeout.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <cwchar>
#include <typeinfo>

namespace {

// Draws a slope between an upper and a bottom border and lets it be edited by grips. Properties of
// a linked style are copied into the slope's members, and calculateModelShade produces the
// strokes, dots and fill outlines that worldDraw sends out. The segment markers set while drawing
// are read back by getOsnapPoints, and the records made by getGripPoints drive both
// moveGripPointsAt and the grip glyphs. explode reuses worldDraw with a capturing target. The
// pointer below stays null until it is set, and IsPlanView consults it before its own fallback.
KxTcSlope2dViewQuery g_slope2dViewQuery = nullptr;

// Returns null when there are no host services, so callers must cope with a missing database.
ZcDbDatabase* Slope2dEditWorkingDb() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// Reads an integer system variable. The value sits in a different union member for short and long
// results, so restype is checked first; a failed read or any other type, such as a real or a
// string, gives the fallback.
int Slope2dVarInt(const wchar_t* name, int fallback) {
  resbuf rb{};
  if (zcedGetVar(name, &rb) != RTNORM) return fallback;
  if (rb.restype == RTSHORT) return rb.resval.rint;
  if (rb.restype == RTLONG) return static_cast<int>(rb.resval.rlong);
  return fallback;
}

// The bulge of the arc from a through m to b.
double Slope2dBulge3(const ZcGePoint3d& a, const ZcGePoint3d& m, const ZcGePoint3d& b) {
  // Only x and y count. For a (0,0), m (1,-1), b (2,0) the cross product is 2, the arc runs
  // counterclockwise through half a circle, and tan(pi/4) gives a bulge of 1; with m at (1,1) the
  // result is -1.
  ZcGeCircArc2d arc;
  const ZcGePoint2d a2(a.x, a.y), m2(m.x, m.y), b2(b.x, b.y);
  const double cross = (m2.x - a2.x) * (b2.y - a2.y) - (m2.y - a2.y) * (b2.x - a2.x);
  // No circle passes through three collinear or coincident points, so these give bulge 0, a
  // straight segment, before arc.set is tried.
  if (std::fabs(cross) < 1e-12) return 0.0;
  arc.set(a2, m2, b2);
  const double sweep = arc.endAng() - arc.startAng();
  // A bulge is the tangent of a quarter of the included angle; the sign, added below, is negative
  // for a clockwise arc.
  const double b0 = std::tan(sweep / 4.0);
  return arc.isClockWise() ? -b0 : b0;
}

// The middle point (by parameter) of arc segment i of a border.
bool Slope2dArcMiddle(const KxDb3dPolyline& border, int i, ZcGePoint3d& middle) {
  // On a false return middle is left as it was, so callers use it only after a true one.
  if (border.segType(i) != KxDb3dPolyline::kArc) return false;
  ZcGeCircArc3d arc;
  if (border.getArcSegAt(i, arc) != Zcad::eOk) return false;
  const double p0 = arc.paramOf(arc.startPoint()), p1 = arc.paramOf(arc.endPoint());
  middle = arc.evalPoint((p0 + p1) / 2.0);
  return true;
}

// The plain mean of the vertices, not the centre of the enclosed area: (0,0), (4,0), (4,4), (0,4)
// give (2,2), and a vertex stored twice weighs double. An empty border gives the origin instead of
// a division by zero.
ZcGePoint3d Slope2dCentroid(const KxDb3dPolyline& border) {
  ZcGeVector3d sum;
  const int n = border.numVerts();
  for (int i = 0; i < n; ++i) sum += border.positionAt(i).asVector();
  return n > 0 ? ZcGePoint3d::kOrigin + sum / n : ZcGePoint3d::kOrigin;
}

// The colour of the background fill: white when plotting, else the
// background of model space (TILEMODE on) or of the layouts.
ZcCmEntityColor Slope2dFillColor(ZcGiWorldDraw* mode) {
  if (mode->context() != nullptr && mode->context()->isPlotGeneration()) return ZcCmEntityColor(255, 255, 255);
  ZcColorSettings colors;
  zcedGetCurrentColors(&colors);
  ZcDbDatabase* db = kxdbGetDb();
  // Without a database the layout background is taken.
  const DWORD rgb = db != nullptr && db->tilemode() ? colors.dwGfxModelBkColor : colors.dwGfxLayoutBkColor;
  // The packed colour holds red in its lowest byte: 0x00332211 is split into red 0x11, green 0x22
  // and blue 0x33.
  return ZcCmEntityColor(static_cast<Adesk::UInt8>(rgb & 0xFF), static_cast<Adesk::UInt8>((rgb >> 8) & 0xFF),
                         static_cast<Adesk::UInt8>((rgb >> 16) & 0xFF));
}

}  // namespace

// Passing null switches the query off again, and IsPlanView goes back to kxutIsPlanView.
void kxtcSetSlope2dViewQuery(KxTcSlope2dViewQuery query) { g_slope2dViewQuery = query; }

// --- style link ---

KxDbSlope2dStyle* KxDbSlope2d::style() const {
  // A non-null result is open for read and the caller must close it, as LoadFromStyle and
  // worldDraw do. Null stands for no link, a failed open or an object of another class.
  if (m_styleId.isNull()) return nullptr;
  static ZcRxClass* styleClass = nullptr;
  // The class is looked up by name once and kept for later calls.
  if (styleClass == nullptr) styleClass = ZcRxClass::cast(zcrxClassDictionary->at(L"KxDbSlope2dStyle"));
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, m_styleId, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  if (!obj->isKindOf(styleClass)) {
    // The object was opened before its class was known, so it has to be closed here or it would
    // stay open after the null return.
    obj->close();
    return nullptr;
  }
  return static_cast<KxDbSlope2dStyle*>(obj);
}

// Overwrites the slope's own values with those of the style, and leaves them alone when there is
// no usable style. The shading is not rebuilt here; evaluateSlope does that straight after the
// call.
void KxDbSlope2d::LoadFromStyle() {
  KxDbSlope2dStyle* s = style();
  if (s == nullptr) return;
  m_slopeType = s->m_slopeType;
  m_buildMethod = s->m_buildMethod;
  m_shadeDirection = s->m_shadeDirection;
  m_shadeDeadMethod = s->m_shadeDeadMethod;
  m_percentMethodLong = s->m_percentMethodLong;
  m_percentMethodShort = s->m_percentMethodShort;
  m_lengthLong = s->m_lengthLong;
  m_lengthShort = s->m_lengthShort;
  m_stepShading = s->m_stepShading;
  m_lineWeightUp = s->m_lineWeightUp;
  m_lineWeightDown = s->m_lineWeightDown;
  m_lineWeightLong = s->m_lineWeightLong;
  m_lineWeightShort = s->m_lineWeightShort;
  m_linetypeUp = s->m_linetypeUp;
  m_linetypeDown = s->m_linetypeDown;
  m_backgroundFill = s->m_backgroundFill;
  m_weedAngle = s->m_weedAngle;
  s->close();
}

// Style values must be loaded before calculateModelShade, which would otherwise work with the old
// ones. Returns 1 only when the shading was calculated and no crossing error was found.
int KxDbSlope2d::evaluateSlope() {
  assertWriteEnabled();
  LoadFromStyle();
  calculateModelShade();
  return m_modelShade.calculated != 0 && m_modelShade.crossingError == 0 ? 1 : 0;
}

// Enters this slope in the style's list of referencing entities. Having no style counts as
// success, since there is nothing to enter; 0 means the style could not be opened for write, which
// also happens while it is still open for read.
int KxDbSlope2d::appendStyleReferences() const {
  if (m_styleId.isNull()) return 1;
  KxDbStyleObject* s = nullptr;
  if (zcdbOpenObject(s, m_styleId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  s->referenceEntityAppend(objectId());
  s->close();
  return 1;
}

// The counterpart of appendStyleReferences, with the same return values; it takes this slope's id
// out of the style's list.
int KxDbSlope2d::removeStyleReferences() const {
  if (m_styleId.isNull()) return 1;
  KxDbStyleObject* s = nullptr;
  if (zcdbOpenObject(s, m_styleId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  s->referenceEntityRemove(objectId());
  s->close();
  return 1;
}

Zcad::ErrorStatus KxDbSlope2d::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  // The base class goes first, so a refused erase leaves the style's list untouched.
  if (const Zcad::ErrorStatus es = ZcDbEntity::subErase(erasing); es != Zcad::eOk) return es;
  return removeStyleReferences() != 0 ? Zcad::eOk : Zcad::eNotApplicable;
}

// --- drawing ---

bool KxDbSlope2d::IsPlanView(ZcGiWorldDraw* worldDraw) const {
  ZcDbDatabase* db = Slope2dEditWorkingDb();
  ZcGeVector3d dir;
  // The installed query decides when it returns non-zero. The comparison is exact: a direction of
  // (0,0,1) is a plan view, while (0,0,-1) or a slightly tilted one is not.
  if (g_slope2dViewQuery != nullptr && g_slope2dViewQuery(db, dir) != 0) return dir.z == 1.0;
  return kxutIsPlanView(worldDraw) != 0;
}

// Draws a border one segment at a time so that each segment has its own selection marker, counted
// up from firstMarker. getOsnapPoints relies on this numbering to find the segment again.
void KxDbSlope2d::drawBorder(ZcGiWorldDraw* mode, const ZcDbPolyline& line, int firstMarker) const {
  ZcDbPolyline copy;
  copy.copyFrom(&line);
  // The capturing target used by explode gets the polyline whole, so the border is not cut into
  // separate lines and arcs.
  if (typeid(*mode) == typeid(KxGiWorldDraw)) {
    mode->geometry().pline(copy);
    return;
  }
  ZcDbVoidPtrArray pieces;
  copy.explode(pieces);
  int marker = firstMarker;
  for (int i = 0; i < pieces.length(); ++i) {
    auto* piece = static_cast<ZcDbEntity*>(pieces[i]);
    mode->subEntityTraits().setSelectionMarker(marker++);
    piece->worldDraw(mode);
    // explode hands over new entities that belong to no database, so each is deleted once it is
    // drawn.
    delete piece;
  }
}

bool KxDbSlope2d::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  // With a style the slope takes the style's properties before it draws.
  if (!m_styleId.isNull()) LoadFromStyle();

  bool plan = IsPlanView(nullptr);
  const ZcGiRegenType regen = mode->regenType();
  // Shaded and hidden displays never take the plan branch, even from above; they get just the fill
  // outlines drawn at the end.
  if (regen == kZcGiHideOrShadeCommand || regen == kZcGiShadedDisplay) plan = false;
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  const double savedScale = traits.lineTypeScale();
  const ZcDb::LineWeight savedWeight = traits.lineWeight();
  const ZcDbObjectId savedType = traits.lineTypeId();
  const Adesk::UInt16 savedColor = traits.color();
  const ZcCmEntityColor savedTrue = traits.trueColor();
  traits.setLayer(layerId());
  // Puts back weight, linetype, linetype scale and colour index between the parts, so that what
  // one component sets does not carry over to the next.
  auto restore = [&]() {
    traits.setLineWeight(savedWeight);
    traits.setLineType(savedType);
    traits.setLineTypeScale(savedScale);
    traits.setColor(savedColor);
  };
  // A default weight is replaced by the line weight of the slope entity itself.
  auto weightOf = [&](ZcDb::LineWeight w) { return w == ZcDb::kLnWtByLwDefault ? lineWeight() : w; };
  // The vertex counts fix the selection markers. With c = 4 and t = 3 the upper segments start at
  // 1, the bottom ones take 4 and 5, and all strokes share 6, which is c + t - 1.
  const int c = m_upperBorder.numVerts();
  const int t = m_bottomBorder.numVerts();

  // During a drag only the two bare borders are drawn, because the shading of a dragged copy is
  // not rebuilt at each step.
  if (mode->isDragging()) {
    mode->geometry().pline(*m_upperBorder.polyline());
    mode->geometry().pline(*m_bottomBorder.polyline());
  } else {
    traits.setTrueColor(entityColor());
    // The error box spans the extents of the borders that have vertices: an
    // empty border has no extents, and a box at the empty extents would be
    // drawn at false far corners.
    if (m_modelShade.calculated == 0 && (c > 0 || t > 0)) {
      ZcDbExtents ext;
      bool have = false;
      for (const KxDb3dPolyline* b : {&m_upperBorder, &m_bottomBorder}) {
        ZcDbExtents e;
        if (b->numVerts() > 0 && b->polyline()->getGeomExtents(e) == Zcad::eOk) {
          if (!have) ext = e;
          else ext.addExt(e);
          have = true;
        }
      }
      if (have) {
        const ZcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
        const ZcGePoint3d box[4] = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
        traits.setFillType(kZcGiFillAlways);
        // The box is filled in colour index 1, red, to show that no shading has been calculated.
        // Colour and fill type are set back afterwards, or the borders drawn next would take them
        // over.
        traits.setColor(1);
        mode->geometry().polygon(4, box);
        traits.setColor(savedColor);
        traits.setFillType(kZcGiFillNever);
      }
    }
    // The style stays open for read until the close at the end of this branch, so a return added
    // in between must close it too.
    KxDbSlope2dStyle* s = style();
    // When a crossing error is recorded, the full borders are drawn without strokes or fill, using
    // the slope's own weights and linetypes, which LoadFromStyle has already refreshed from a
    // linked style.
    if (m_modelShade.crossingError == 1) {
      traits.setLineWeight(weightOf(m_lineWeightUp));
      traits.setLineType(m_linetypeUp);
      drawBorder(mode, *m_upperBorder.polyline(), 1);
      restore();
      traits.setLineWeight(weightOf(m_lineWeightDown));
      traits.setLineType(m_linetypeDown);
      drawBorder(mode, *m_bottomBorder.polyline(), c);
      restore();
    } else if (plan) {
      // The fill goes out first so that strokes and borders lie on top of it.
      if (m_backgroundFill == 1) {
        for (int i = 0; i < m_modelShade.fillOutlines.length(); ++i) {
          const ZcDbPolyline& outline = *m_modelShade.fillOutlines[i];
          const int n = static_cast<int>(outline.numVerts());
          // The capturing target collects entities, so the fill is given to it as a wipeout rather
          // than as a coloured face. An outline needs at least three points for this.
          if (dynamic_cast<KxGiWorldDraw*>(mode) != nullptr) {
            ZcArray<ZcGePoint2d> pts;
            for (int v = 0; v < n; ++v) {
              ZcGePoint2d p;
              outline.getPointAt(static_cast<unsigned>(v), p);
              pts.append(p);
            }
            if (n > 2) {
              if (ZcDbWipeout* wipeout = kxobCreateWipeout(pts)) {
                mode->geometry().draw(wipeout);
                delete wipeout;
              }
            }
          } else {
            ZcGePoint3dArray pts;
            ZcArray<Adesk::Int32> faces;
            // A shell face is written as its vertex count followed by the vertex indices, so an
            // outline of four points gives 4, 0, 1, 2, 3.
            faces.append(n);
            for (int v = 0; v < n; ++v) {
              ZcGePoint3d p;
              outline.getPointAt(static_cast<unsigned>(v), p);
              pts.append(p);
              faces.append(v);
            }
            traits.setTrueColor(Slope2dFillColor(mode));
            traits.setFillType(kZcGiFillAlways);
            mode->geometry().shell(static_cast<Adesk::UInt32>(n), pts.asArrayPtr(),
                                   static_cast<Adesk::UInt32>(faces.length()), faces.asArrayPtr());
            traits.setFillType(kZcGiFillNever);
            traits.setTrueColor(savedTrue);
          }
          restore();
        }
      }
      // Strokes and dots share the first marker after the bottom border. getOsnapPoints assigns it
      // to neither border and looks for the nearest one instead.
      traits.setSelectionMarker(c + t - 1);
      auto strokesDraw = [&](const ZcArray<ZcGeLineSeg3d*>& strokes) {
        for (int i = 0; i < strokes.length(); ++i) {
          const ZcGePoint3d pts[2] = {strokes[i]->startPoint(), strokes[i]->endPoint()};
          mode->geometry().polyline(2, pts);
        }
      };
      // Sets the traits for one component and tells whether to draw it. With a style, the
      // component supplies the traits, and a missing or invisible one hides that part; without a
      // style, just the slope's own weight is set and the part is drawn.
      auto apply = [&](KxRsDisplayStyle* component, ZcDb::LineWeight own) {
        if (s == nullptr) {
          traits.setLineWeight(weightOf(own));
          return true;
        }
        if (component == nullptr || component->visibleForDraw(this) == 0) return false;
        component->setSubEntityTraits(traits, this);
        return true;
      };
      if (apply(s != nullptr ? s->displayLongTouches(mode) : nullptr, m_lineWeightLong))
        strokesDraw(m_modelShade.longStrokes);
      restore();
      if (apply(s != nullptr ? s->displayShortTouches(mode) : nullptr, m_lineWeightShort))
        strokesDraw(m_modelShade.shortStrokes);
      restore();
      if (apply(s != nullptr ? s->displayShortTouches(mode) : nullptr, m_lineWeightShort)) {
        for (int i = 0; i < m_modelShade.dots.length(); ++i) {
          // A dot is drawn as a polyline of zero length, so it takes the weight and colour of the
          // short strokes.
          const ZcGePoint3d pts[2] = {m_modelShade.dots[i], m_modelShade.dots[i]};
          mode->geometry().polyline(2, pts);
        }
      }
      restore();
      ZcDbDatabase* db = Slope2dEditWorkingDb();
      // Used only when there is no style: an output scale of 0.5 and an entity linetype scale of 2
      // give 1.
      const double scale = kxobGetOutputScale(db) * linetypeScale();
      bool draw = true;
      if (s != nullptr) {
        draw = apply(s->displayUpperBorder(mode), m_lineWeightUp);
      } else {
        traits.setLineWeight(weightOf(m_lineWeightUp));
        traits.setLineType(m_linetypeUp);
        traits.setLineTypeScale(scale);
      }
      // The weeded version of the upper border is drawn here, while the bottom border is drawn
      // from its full vertices.
      if (draw) drawBorder(mode, m_modelShade.weededUpperBorder, 1);
      restore();
      draw = true;
      if (s != nullptr) {
        draw = apply(s->displayBottomBorder(mode), m_lineWeightDown);
      } else {
        traits.setLineWeight(weightOf(m_lineWeightDown));
        traits.setLineType(m_linetypeDown);
        traits.setLineTypeScale(scale);
      }
      if (draw) {
        // The settings go onto a copy so that the stored border keeps its own. Plinegen lets a
        // dash pattern run on through the vertices instead of starting anew at each, which matters
        // where drawBorder passes the polyline on whole.
        ZcDbPolyline copy;
        copy.copyFrom(m_bottomBorder.polyline());
        copy.setLineWeight(traits.lineWeight());
        copy.setLinetypeScale(traits.lineTypeScale());
        copy.setPlinegen(true);
        drawBorder(mode, copy, c);
      }
      restore();
    } else {
      for (int i = 0; i < m_modelShade.fillOutlines.length(); ++i)
        mode->geometry().pline(*m_modelShade.fillOutlines[i]);
    }
    if (s != nullptr) s->close();
  }
  return false;
}

// --- grips ---

Zcad::ErrorStatus KxDbSlope2d::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                              int) const {
  // Each grip points to a record that says what to move: vertex number, kind and border. The slope
  // keeps the records in m_gripAppData and frees them in gripStatus, so a grip must not use its
  // record after that. The index runs on over both borders, with an arc's middle grip right after
  // the vertex where the arc starts.
  assertReadEnabled();
  int index = 0;
  for (int border = 0; border < 2; ++border) {
    const KxDb3dPolyline& b = border == 0 ? m_upperBorder : m_bottomBorder;
    for (int i = 0; i < b.numVerts(); ++i) {
      auto* rec = new GripAppData(index++, i, kGripVertex, border);
      m_gripAppData.append(rec);
      auto* grip = new ZcDbGripData();
      grip->setGripPoint(b.positionAt(i));
      grip->setAppData(rec);
      grips.append(grip);
      ZcGePoint3d middle;
      if (Slope2dArcMiddle(b, i, middle)) {
        auto* arcRec = new GripAppData(index++, i, kGripArcMiddle, border);
        m_gripAppData.append(arcRec);
        auto* arcGrip = new ZcDbGripData();
        arcGrip->setGripPoint(middle);
        arcGrip->setAppData(arcRec);
        arcGrip->setWorldDraw(&KxDbSlope2d::GripWorldDraw);
        grips.append(arcGrip);
      }
    }
  }
  // One more grip per border sits at the mean of its vertices and moves the whole border.
  const ZcGePoint3d U = Slope2dCentroid(m_upperBorder), B = Slope2dCentroid(m_bottomBorder);
  for (int border = 0; border < 2; ++border) {
    auto* rec = new GripAppData(index++, 0, border == 0 ? kGripMoveUpper : kGripMoveBottom, border);
    rec->toolTip = border == 0 ? L"Бровка" : L"Подошва";
    ZcGeVector3d d = border == 0 ? B - U : U - B;
    // Each direction points at the other border: with U (0,0) and B (0,-5) the upper grip gets
    // (0,-1) and the bottom one (0,1). If both centres coincide the vector stays zero, as it
    // cannot be normalized.
    if (!d.isZeroLength()) d.normalize();
    rec->direction = d;
    m_gripAppData.append(rec);
    auto* grip = new ZcDbGripData();
    grip->setGripPoint(border == 0 ? U : B);
    grip->setAppData(rec);
    grip->setWorldDraw(&KxDbSlope2d::GripWorldDraw);
    grip->setToolTipFunc(&KxDbSlope2d::GripToolTip);
    grips.append(grip);
  }
  return Zcad::eOk;
}

// Handles the selected grips one after another, each on the geometry left by the one before, and
// rebuilds the shading once after all of them.
Zcad::ErrorStatus KxDbSlope2d::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                                 int) {
  assertWriteEnabled();
  for (int r = 0; r < gripAppData.length(); ++r) {
    const auto* rec = static_cast<const GripAppData*>(gripAppData[r]);
    if (rec == nullptr) continue;
    KxDb3dPolyline& b = rec->border == 0 ? m_upperBorder : m_bottomBorder;
    const int n = b.numVerts();
    if (rec->kind == kGripMoveUpper || rec->kind == kGripMoveBottom) {
      (rec->kind == kGripMoveUpper ? m_upperBorder : m_bottomBorder).transformBy(ZcGeMatrix3d::translation(offset));
      continue;
    }
    const int i = rec->vertex;
    if (i < 0 || i >= n) continue;
    if (rec->kind == kGripArcMiddle) {
      ZcGePoint3d middle;
      if (i + 1 >= n || !Slope2dArcMiddle(b, i, middle)) continue;
      // The ends stay and the arc is laid through the shifted middle. For ends (0,0) and (2,0),
      // moving the middle from (1,-1) to (1,-0.5) changes the bulge from 1 to 0.5; at (1,0) the
      // segment becomes straight.
      b.setBulgeAt(i, Slope2dBulge3(b.positionAt(i), middle + offset, b.positionAt(i + 1)));
      continue;
    }
    // A vertex: the arcs that meet it keep their middle points.
    auto refit = [&b](int seg, const ZcGePoint3d& middle) {
      b.setBulgeAt(seg, Slope2dBulge3(b.positionAt(seg), middle, b.positionAt(seg + 1)));
    };
    const ZcGePoint3d P = b.positionAt(i);
    const ZcGePoint3d moved = P + offset;
    if (i == 0) {
      ZcGePoint3d midFirst, midLast;
      const bool firstArc = n > 1 && Slope2dArcMiddle(b, 0, midFirst);
      // A ring is stored with its first point repeated at the end. Both copies move together, or
      // the ring would open; with n = 5 these are vertices 0 and 4, and the arc to refit at the
      // far end is segment 3.
      const bool ring = n > 1 && P.isEqualTo(b.positionAt(n - 1));
      const bool lastArc = ring && Slope2dArcMiddle(b, n - 2, midLast);
      b.setPointAt(0u, moved);
      if (ring) {
        b.setPointAt(static_cast<unsigned>(n - 1), moved);
        if (lastArc) refit(n - 2, midLast);
      }
      if (firstArc) refit(0, midFirst);
      continue;
    }
    const KxDb3dPolyline::KxSegType p = b.segType(i - 1);
    // The last vertex has no segment after it; kPoint stands in for that and passes the check
    // below.
    const KxDb3dPolyline::KxSegType t = i + 1 < n ? b.segType(i) : KxDb3dPolyline::kPoint;
    const bool pOk = p == KxDb3dPolyline::kLine || p == KxDb3dPolyline::kArc;
    const bool tOk = t == KxDb3dPolyline::kLine || t == KxDb3dPolyline::kArc || t == KxDb3dPolyline::kPoint;
    // The vertex stays where it is unless the segment before it is a line or an arc.
    if (!pOk || !tOk) continue;
    ZcGePoint3d midBefore, midAfter;
    const bool arcBefore = p == KxDb3dPolyline::kArc && Slope2dArcMiddle(b, i - 1, midBefore);
    const bool arcAfter = t == KxDb3dPolyline::kArc && Slope2dArcMiddle(b, i, midAfter);
    b.setPointAt(static_cast<unsigned>(i), moved);
    if (arcBefore) refit(i - 1, midBefore);
    if (arcAfter) refit(i, midAfter);
  }
  // A copy being dragged has no object id and skips the costly rebuild. A slope in the database is
  // rebuilt at once, as is one whose drag has ended; the flag is then used up.
  if (m_dragEnded != 0 || !objectId().isNull()) {
    calculateModelShade();
    m_dragEnded = 0;
  }
  return Zcad::eOk;
}

bool KxDbSlope2d::GripWorldDraw(ZcDbGripData* gripData, ZcGiWorldDraw* worldDraw, const ZcDbObjectId&,
                                ZcDbGripOperations::DrawType type, ZcGePoint3d*, double gripSize) {
  // A static callback without access to the slope: everything it needs comes from the grip and its
  // record. The middle of an arc is shown as a circle, a border move grip as a triangle.
  if (gripData == nullptr || worldDraw == nullptr) return true;
  const auto* rec = static_cast<const GripAppData*>(gripData->appData());
  if (rec == nullptr) return true;
  // Any type other than warm or hover takes the hot colour; if the variable cannot be read, index
  // 1 is used.
  const wchar_t* var = type == ZcDbGripOperations::kWarmGrip    ? L"GRIPCOLOR"
                       : type == ZcDbGripOperations::kHoverGrip ? L"GRIPHOVER"
                                                                : L"GRIPHOT";
  const Adesk::UInt16 color = static_cast<Adesk::UInt16>(Slope2dVarInt(var, 1));
  ZcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  const ZcGePoint3d P = gripData->gripPoint();
  // The glyphs lie in the plane of the current user coordinate system.
  ZcGeMatrix3d ucs;
  ZcGeVector3d normal = ZcGeVector3d::kZAxis;
  if (zcedGetCurrentUCS(ucs) == Zcad::eOk) {
    ZcGePoint3d origin;
    ZcGeVector3d x, y;
    ucs.getCoordSystem(origin, x, y, normal);
    if (normal.isZeroLength()) normal = ZcGeVector3d::kZAxis;
    else normal.normalize();
  }
  if (rec->kind == kGripArcMiddle) {
    // The first pass fills the shape in the grip colour, the second draws its outline in index 8
    // on top.
    for (int pass = 0; pass < 2; ++pass) {
      traits.setFillType(pass == 0 ? kZcGiFillAlways : kZcGiFillNever);
      traits.setColor(pass == 0 ? color : 8);
      worldDraw->geometry().circle(P, gripSize, normal);
    }
  } else if (rec->kind == kGripMoveUpper || rec->kind == kGripMoveBottom) {
    const double c = std::sqrt(2.0) * gripSize;
    const ZcGeVector3d v = rec->direction;
    const ZcGeVector3d u = v.perpVector();
    const ZcGePoint3d Q = P + v * (c / 2.0);
    // With gripSize 1, c is about 1.41: the base is 2.83 wide with its centre 0.71 from P along
    // the direction, and the tip lies 2.12 from P on the opposite side.
    const ZcGePoint3d tri[3] = {Q + u * c, Q - v * (2.0 * c), Q - u * c};
    for (int pass = 0; pass < 2; ++pass) {
      traits.setFillType(pass == 0 ? kZcGiFillAlways : kZcGiFillNever);
      traits.setColor(pass == 0 ? color : 8);
      worldDraw->geometry().polygon(3, tri);
    }
  }
  traits.setFillType(kZcGiFillNever);
  return true;
}

const wchar_t* KxDbSlope2d::GripToolTip(ZcDbGripData* gripData) {
  if (gripData == nullptr || gripData->appData() == nullptr) return L"";
  // The returned text belongs to the record and is valid only as long as the record exists.
  return static_cast<const GripAppData*>(gripData->appData())->toolTip.GetString();
}

// The records may go only now, since the grips hold bare pointers to them until they are deleted.
void KxDbSlope2d::gripStatus(const ZcDb::GripStat status) {
  if (status == ZcDb::kGripsToBeDeleted) deleteGripRecords();
}

void KxDbSlope2d::dragStatus(const ZcDb::DragStat status) {
  // Just a flag: the next moveGripPointsAt or transformBy sees it, rebuilds the shading and clears
  // it.
  if (status == ZcDb::kDragEnd) m_dragEnded = 1;
}

// --- transformation and copies ---

Zcad::ErrorStatus KxDbSlope2d::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  m_upperBorder.transformBy(xform);
  m_bottomBorder.transformBy(xform);
  // Both borders are put back to elevation 0 after the transformation, so a move by (5,0,3) shifts
  // them by 5 in x and leaves them at height 0.
  m_upperBorder.polyline()->setElevation(0.0);
  m_bottomBorder.polyline()->setElevation(0.0);
  // The finished shading is transformed along with the borders, so a plain move needs no
  // recalculation. Anything added to m_modelShade that holds coordinates must be transformed here
  // too.
  m_modelShade.weededUpperBorder.transformBy(xform);
  for (int i = 0; i < m_modelShade.longStrokes.length(); ++i) m_modelShade.longStrokes[i]->transformBy(xform);
  for (int i = 0; i < m_modelShade.shortStrokes.length(); ++i) m_modelShade.shortStrokes[i]->transformBy(xform);
  for (int i = 0; i < m_modelShade.dots.length(); ++i) m_modelShade.dots[i].transformBy(xform);
  for (int i = 0; i < m_modelShade.fillOutlines.length(); ++i) m_modelShade.fillOutlines[i]->transformBy(xform);
  if (m_dragEnded != 0) {
    calculateModelShade();
    m_dragEnded = 0;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSlope2d::setLinetypeScale(double scale, bool doSubents) {
  if (const Zcad::ErrorStatus es = ZcDbEntity::setLinetypeScale(scale, doSubents); es != Zcad::eOk) return es;
  // The shading is rebuilt only after the base class has accepted the new scale; a refused one
  // changes nothing.
  calculateModelShade();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSlope2d::deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                         bool isPrimary) const {
  // A slope is copied only within the block that owns it.
  if (pOwnerObject == nullptr || pOwnerObject->objectId() != ownerId()) {
    // A null clone together with eOk means that this slope is left out while the copying of other
    // objects goes on.
    pClonedObject = nullptr;
    return Zcad::eOk;
  }
  return ZcDbEntity::deepClone(pOwnerObject, pClonedObject, idMap, isPrimary);
}

Zcad::ErrorStatus KxDbSlope2d::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                              const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                              const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                              ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  const int c = m_upperBorder.numVerts(), n = m_bottomBorder.numVerts();
  const ZcDbPolyline* chosen = nullptr;
  Adesk::GsMarker marker = gsSelectionMark;
  // Reverses the numbering used in worldDraw. Polyline segment markers start at 1, so those of the
  // upper border pass unchanged; with c = 4 and n = 3, bottom marker 5 becomes 5 - 4 + 1 = 2.
  if (gsSelectionMark < c) {
    chosen = m_upperBorder.polyline();
  } else if (gsSelectionMark >= c && gsSelectionMark < c + n - 1) {
    chosen = m_bottomBorder.polyline();
    marker = gsSelectionMark - c + 1;
  } else {
    ZcGePoint3d pu, pb;
    const ZcDbPolyline* up = m_upperBorder.polyline();
    const ZcDbPolyline* down = m_bottomBorder.polyline();
    const bool hu = up->getClosestPointTo(pickPoint, ZcGeVector3d::kZAxis, pu) == Zcad::eOk;
    const bool hb = down->getClosestPointTo(pickPoint, ZcGeVector3d::kZAxis, pb) == Zcad::eOk;
    if (!hu && !hb) return Zcad::eOk;
    // For strokes, dots and other markers the border nearer to the picked point is used; on equal
    // distances the bottom border wins.
    chosen = (hu && (!hb || pu.distanceTo(pickPoint) < pb.distanceTo(pickPoint))) ? up : down;
    double param = 0.0;
    chosen->getParamAtPoint(chosen == up ? pu : pb, param);
    // The whole part of the parameter is the zero-based segment, so 2.4 gives marker 3.
    marker = static_cast<Adesk::GsMarker>(param) + 1;
  }
  chosen->getOsnapPoints(osnapMode, marker, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
  return Zcad::eOk;
}

// Deletes the entities as well as emptying the array, so it must hold only heap entities that no
// database owns.
void KxDbSlope2d::CleanArray(ZcDbVoidPtrArray& entities) {
  for (int i = entities.length() - 1; i >= 0; --i) delete static_cast<ZcDbEntity*>(entities[i]);
  entities.setLogicalLength(0);
}

Zcad::ErrorStatus KxDbSlope2d::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  KxGiWorldDraw capture;
  capture.setInitialProps(const_cast<KxDbSlope2d*>(this));
  // worldDraw is not const and may load style values into its object, so a clone is drawn and
  // thrown away while this slope stays unchanged. If cloning fails, the result is eOk with no
  // entities added.
  auto* copy = static_cast<KxDbSlope2d*>(clone());
  if (copy == nullptr) return Zcad::eOk;
  copy->worldDraw(&capture);
  delete copy;
  capture.entityArray(entitySet);
  return Zcad::eOk;
}

bool KxDbSlope2d::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  // Entities already in the caller's array are deleted, not kept. The new ones belong to the
  // caller.
  CleanArray(entities);
  ZcDbObjectId continuous;
  if (ZcDbDatabase* db = ownDatabase()) continuous = db->continuousLinetype();
  for (const KxDb3dPolyline* border : {&m_upperBorder, &m_bottomBorder}) {
    ZcDbVoidPtrArray part;
    border->model2d(part);
    for (int i = 0; i < part.length(); ++i) {
      auto* e = static_cast<ZcDbEntity*>(part[i]);
      e->setPropertiesFrom(this);
      // This has to follow setPropertiesFrom, which also copies the slope's linetype and would
      // undo it. Without a database there is no continuous linetype to look up, and the copied one
      // stays.
      if (!continuous.isNull()) e->setLinetype(continuous);
      entities.append(e);
    }
  }
  return true;
}

// Works like model2d, including the emptying of the array, but takes the pieces from the borders'
// model3d.
bool KxDbSlope2d::model3d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  CleanArray(entities);
  ZcDbObjectId continuous;
  if (ZcDbDatabase* db = ownDatabase()) continuous = db->continuousLinetype();
  for (const KxDb3dPolyline* border : {&m_upperBorder, &m_bottomBorder}) {
    ZcDbVoidPtrArray part;
    border->model3d(part);
    for (int i = 0; i < part.length(); ++i) {
      auto* e = static_cast<ZcDbEntity*>(part[i]);
      e->setPropertiesFrom(this);
      if (!continuous.isNull()) e->setLinetype(continuous);
      entities.append(e);
    }
  }
  return true;
}

// --- listing ---

namespace {

const wchar_t* Slope2dPercentText(KxDbSlope2d::PercentMethod m) {
  switch (m) {
    case KxDbSlope2d::kPercentOfPolygonMax: return L"от макс.длины штриха по полигону";
    case KxDbSlope2d::kPercentOfRegionMax: return L"от макс.длины штриха по области";
    case KxDbSlope2d::kPercentOfRegionMeanMax: return L"от средн.макс.длины штриха по области";
    default: return L"от текущей длины полного штриха";
  }
}

CString Slope2dNumber(double value) {
  ZcDbDatabase* db = Slope2dEditWorkingDb();
  const int prec = db != nullptr ? db->luprec() : 4;
  CString format, text;
  // Builds the format first: the doubled percent sign yields one, so a precision of 4 gives
  // "%.4f". Without a working database 4 decimals are used.
  format.Format(L"%%.%df", prec);
  text.Format(format.GetString(), value);
  return text;
}

CString Slope2dWeightText(int weight) {
  if (weight == -1) return CString(L"BYLAYER");
  if (weight == -2) return CString(L"Default");
  if (weight == -3) return CString(L"BYBLOCK");
  CString text;
  // Explicit weights are in hundredths of a millimetre, so 25 is listed as 0.25.
  text.Format(L"%.2f", weight / 100.0);
  return text;
}

CString Slope2dLinetypeName(const ZcDbObjectId& id) {
  ZcDbLinetypeTableRecord* rec = nullptr;
  // The null test comes first so that no open is tried without an id; either failure lists an
  // empty name.
  if (id.isNull() || zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk) return CString();
  CString text;
  rec->getName(text);
  rec->close();
  return text;
}

void Slope2dListLine(const wchar_t* label, const CString& value) {
  zcutPrintf(L"\n%32s %s", label, value.GetString());
}

}  // namespace

void KxDbSlope2d::list(const KxDb3dPolyline& border) const {
  // Points are listed in the current user coordinate system; p is passed by value, so the
  // conversion does not touch the border.
  auto pointText = [&](ZcGePoint3d p) {
    p = kxutWcsPoint2Ucs(p);
    CString text;
    text.Format(L"X= %s  Y= %s  Z= %s", Slope2dNumber(p.x).GetString(), Slope2dNumber(p.y).GetString(),
                Slope2dNumber(p.z).GetString());
    return text;
  };
  for (int i = 0; i < border.numVerts(); ++i) {
    CString label;
    label.Format(L"точка %d:", i + 1);
    zcutPrintf(L"\n%16s  %s", label.GetString(), pointText(border.positionAt(i)).GetString());
    if (border.segType(i) != KxDb3dPolyline::kArc) continue;
    ZcGeCircArc3d arc;
    border.getArcSegAt(i, arc);
    double bulge = 0.0;
    border.getBulgeAt(i, bulge);
    zcutPrintf(L"\n%16s  %s", L"кривизна:", Slope2dNumber(bulge).GetString());
    zcutPrintf(L"\n%16s  %s", L"центр:", pointText(arc.center()).GetString());
    zcutPrintf(L"\n%16s  %s", L"радиус:", Slope2dNumber(arc.radius()).GetString());
    for (int end = 0; end < 2; ++end) {
      ZcGeVector3d v = (end == 0 ? arc.startPoint() : arc.endPoint()) - arc.center();
      // The arc ends are turned into directions from the centre and then into the user coordinate
      // system, so the angles match the listed points. atan2 gives -180 to 180 degrees: (0,-1) is
      // listed as -90.
      kxutTransVector2Ucs(v);
      const double deg = std::atan2(v.y, v.x) * 180.0 / 3.14159265358979323846;
      zcutPrintf(L"\n%16s  %s", end == 0 ? L"начальный угол:" : L"конечный угол:", Slope2dNumber(deg).GetString());
    }
  }
}

void KxDbSlope2d::list() const {
  assertReadEnabled();
  ZcDbEntity::list();
  // The sign of a stored length tells its meaning: 3 is listed as a length, while -50 is listed as
  // 50 percent followed by the text of what the percentage refers to.
  auto lengthText = [](double length, PercentMethod method) {
    // Only a positive length is a length; zero lists as a percentage.
    if (length > 0) return Slope2dNumber(length);
    CString text = Slope2dNumber(std::fabs(length));
    text += L"% ";
    text += Slope2dPercentText(method);
    return text;
  };
  // The values come from the slope's members, so for a linked style they are those loaded last, by
  // drawing or by evaluateSlope.
  Slope2dListLine(L"Шаг штриховки:", Slope2dNumber(m_stepShading));
  Slope2dListLine(L"Длина длинных штрихов:", lengthText(m_lengthLong, m_percentMethodLong));
  Slope2dListLine(L"Длина коротких штрихов:", lengthText(m_lengthShort, m_percentMethodShort));
  Slope2dListLine(L"Тип линии бровки:", Slope2dLinetypeName(m_linetypeUp));
  Slope2dListLine(L"Тип линии подошвы:", Slope2dLinetypeName(m_linetypeDown));
  Slope2dListLine(L"Вес линии бровки:", Slope2dWeightText(m_lineWeightUp));
  Slope2dListLine(L"Вес линии подошвы:", Slope2dWeightText(m_lineWeightDown));
  Slope2dListLine(L"Вес линии длинных штрихов:", Slope2dWeightText(m_lineWeightLong));
  Slope2dListLine(L"Вес линии коротких штрихов:", Slope2dWeightText(m_lineWeightShort));
  zcutPrintf(L"\n");
  zcutPrintf(L"\nКоординаты точек бровки откоса:\n");
  list(m_upperBorder);
  zcutPrintf(L"\n\nКоординаты точек подошвы откоса:\n");
  list(m_bottomBorder);
}
