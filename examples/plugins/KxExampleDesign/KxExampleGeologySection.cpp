/*
 * Builds a geological section along an alignment and a second one along a section line over a
 * terrain surface, then moves one contact of the first by its grip. The command needs an
 * alignment, a profile, a profile view and a section line in model space. It takes the site and
 * boreholes from the line's source data, then makes the style, the source data and the section in
 * that order, as each is handed the ids of those before. GsExPrint runs before and after the drag
 * so that the two printouts can be compared, and the check command prints the same without
 * changing anything.
 */
#include "KxExampleGeologySection.h"
#include "KxExampleSupport.h"

#include <KxDbAlignment.h>
#include <KxDbGeologyBorehole.h>
#include <KxDbGeologyClassGround.h>
#include <KxDbGeologyElement.h>
#include <KxDbGeologyExtendedData.h>
#include <KxDbGeologySampleLine.h>
#include <KxDbGeologySection.h>
#include <KxDbGeologySectionStyle.h>
#include <KxDbGeologySite.h>
#include <KxDbProfile.h>
#include <KxDbProfileView.h>
#include <KxGoExports.h>
#include <KxGoObjectManager.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <memory>
#include <string>

// The demonstration drags one contact through the section's per-view grip
// steps, which the host's grip operations wrap.
struct KxDbGeologySectionTesting {
  static void gripsInView(const KxDbGeologySection& s, KxDbBaseView* view, const KxDbGeologySectionStyle* style,
                          ZcArray<KxDbGeologySection::GripAppData>& grips, ZcArray<ZcGePoint3d>& points) {
    s.gripsInView(view, 0, style, grips, points);
  }
  static void moveGripInView(KxDbGeologySection& s, const KxDbGeologySection::GripAppData& grip, KxDbBaseView* view,
                             const ZcGeVector3d& offset) {
    s.moveGripInView(grip, view, offset);
  }
  // Length of the section's list of dragged intervals. The command reads it while the section is
  // still open, before the close that commits the drag.
  static int recorded(const KxDbGeologySection& s) { return s.m_dragElementIndices.length(); }
};

namespace {

using kxexample::Fixed;
using kxexample::Say;

// A label style with one text of a feature value at a location.
ZcDbObjectId GsExLabelStyle(ZcDbDatabase* db, const wchar_t* name, unsigned long location, const wchar_t* field,
                            int valueType, double offsetX, double offsetY, int attachment) {
  auto* style = new KxDbLabelStyle();
  style->setName(CString(name));
  // The default value is needed only for its format string, so it is held here and freed on
  // return. Without one for the field the label is still made, with empty contents.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(KxSt::ValueType(valueType), field, nullptr));
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(field));
  text->anchorPoint().setValue(static_cast<int>(location));
  text->contents().setValue(value != nullptr ? value->formatString() : CString());
  text->height().setValue(2.5);
  text->offsetX().setValue(offsetX);
  text->offsetY().setValue(offsetY);
  text->attachment().setValue(attachment);
  style->layout().append(text);
  ZcDbObjectId id;
  // A refused style is still owned here and is deleted; the null id then tells the caller that
  // there is no label style.
  if (db->addZcDbObject(id, style) != Zcad::eOk) {
    delete style;
    return ZcDbObjectId::kNull;
  }
  style->close();
  return id;
}

// Makes a ground class with just a name and a main hatch. As with the label style, the object is
// either closed in the database or deleted here, so the caller deals only with an id.
ZcDbObjectId GsExGround(ZcDbDatabase* db, const wchar_t* name, const wchar_t* pattern, double scale) {
  auto* ground = new KxDbGeologyClassGround();
  ground->setName(CString(name));
  ground->setHatchMainName(CString(pattern));
  ground->setHatchMainScale(scale);
  ZcDbObjectId id;
  if (db->addZcDbObject(id, ground) != Zcad::eOk) {
    delete ground;
    return ZcDbObjectId::kNull;
  }
  ground->close();
  return id;
}

// Takes the first section the lookup gives. When the drawing holds more than one, the printouts
// cover that one alone.
ZcDbObjectId GsExSection(ZcDbDatabase* db) {
  const ZcDbObjectIdArray ids = kxexample::ModelSpaceEntities(db, KxDbGeologySection::desc(), 1);
  return ids.isEmpty() ? ZcDbObjectId::kNull : ids[0];
}

// Works in two stages, the section first and then its source data, and carries only an id from one
// to the other. A drawing without a section gets a message; if the source data cannot be opened,
// the output simply ends after the strata.
void GsExPrint(ZcDbDatabase* db, const wchar_t* command) {
  KxDbGeologySection* section = nullptr;
  if (zcdbOpenObject(section, GsExSection(db), ZcDb::kForRead) != Zcad::eOk) {
    Say(std::wstring(command) + L": the drawing has no geological section.");
    return;
  }
  const KxGo::SectionDrawMode main = KxGo::kSectionDrawModeMain;
  // Only points of the borehole type are counted here, while the total printed beside it covers
  // all points of the main draw mode.
  int onBoreholes = 0;
  for (int j = 0; j < section->pointCount(main); ++j)
    if (section->pointAt(j, main)->type() == KxRsGeologySectionPoint::kOnBorehole) ++onBoreholes;
  double s0 = 0, s1 = 0, bottom = 0, top = 0;
  section->getBoundaries(s0, s1, bottom, top);
  Say(std::wstring(command) + L": " + std::to_wstring(section->pointCount(main)) + L" points (" +
      std::to_wstring(onBoreholes) + L" on boreholes), " + std::to_wstring(section->segmentStarts(main).length()) +
      L" segments, " + std::to_wstring(section->stratumCount(main)) + L" strata, " +
      std::to_wstring(section->borderCount(main)) + L" borders, correct " + std::to_wstring(section->isCorrect()) +
      L", stations " + Fixed(s0) + L".." + Fixed(s1) + L", elevations " + Fixed(bottom) + L".." + Fixed(top));
  for (int i = 0; i < section->stratumCount(main); ++i) {
    const KxRsGeologySectionStratum* stratum = section->stratumAt(i, main);
    KxDbGeologyElement* element = nullptr;
    // Stays a dash when the element of the stratum cannot be opened, so the stratum still gets its
    // line.
    std::wstring name = L"-";
    if (zcdbOpenObject(element, stratum->elementId(), ZcDb::kForRead) == Zcad::eOk) {
      name = element->name().GetString();
      element->close();
    }
    Say(L"  stratum " + std::to_wstring(stratum->number()) + L" (element " + name + L"): " +
        std::to_wstring(stratum->borderCount()) + L" borders");
  }
  // Read before the close, as the section pointer must not be used after it.
  const ZcDbObjectId sourceId = section->geologyExtendedDataId();
  section->close();
  KxDbGeologyExtendedData* source = nullptr;
  if (zcdbOpenObject(source, sourceId, ZcDb::kForRead) != Zcad::eOk) return;
  for (int i = 0; i < source->boreholeCount(); ++i) {
    KxDbGeologyBorehole* b = nullptr;
    if (zcdbOpenObject(b, source->boreholeId(i), ZcDb::kForRead) != Zcad::eOk) continue;
    std::wstring intervals;
    // The first interval has k equal to 0 and gets no comma, so the list never begins with one.
    for (int k = 0; k < b->elementCount(); ++k) intervals += (k ? L", " : L"") + Fixed(b->elementAt(k)->power());
    Say(L"  " + std::wstring(b->name().GetString()) + L" at station " + Fixed(source->boreholeStation(i)) +
        L" on the ground at " + Fixed(source->boreholeElevation(i, 0)) + L", intervals " + intervals);
    b->close();
  }
  source->close();
}

constexpr const wchar_t* kGsExTerrain = L"KxTerrainModel20.zrx";
// Used both to create the surface and as the surface name in the line's source data.
// GsExGroundLine finds the terrain by this name, so both places must use the same constant.
constexpr const wchar_t* kGsExSurface = L"Рельеф выработок";

// Finds an exported function of the surfaces module and loads the module first if needed. The
// result is null when the module does not load, so callers test it before the call. F must match
// the real signature of the export exactly, because the cast checks nothing.
template <class F>
F GsExTerrainExport(const char* name) {
  if (!zcrxAppIsLoaded(kGsExTerrain) && !zcrxLoadModule(kGsExTerrain, false, true)) return nullptr;
  return reinterpret_cast<F>(zcrxDynamicLinker->getSymbolAddress(kGsExTerrain, name));
}

// The ground line of a geology section line: the section of the named
// surface of the surfaces module along the line's plan polyline, as
// (distance along the line, elevation).
int GsExGroundLine(const KxDbGeologyExtendedData* data, ZcArray<ZcGePoint2d>& profile) {
  using Section = int (*)(const wchar_t*, const double*, int, double*, int);
  // Being static, the address is looked up on the first call only, and a null result is kept for
  // later calls as well.
  static const Section section = GsExTerrainExport<Section>("kxtmSurfaceSection");
  KxDbGeologySampleLine* line = nullptr;
  if (section == nullptr || zcdbOpenObject(line, data->sampleObjectId(), ZcDb::kForRead) != Zcad::eOk) return 0;
  std::vector<double> path;
  ZcArray<ZcGePoint2d> vertices;
  line->getSampleLineForSection(vertices);
  // Flattens the vertices to x, y pairs: (0, 0) and (100, 50) become 0, 0, 100, 50, with a count
  // of 2.
  for (int i = 0; i < vertices.length(); ++i) {
    path.push_back(vertices[i].x);
    path.push_back(vertices[i].y);
  }
  line->close();
  const CString surface = data->surfaceName();
  const int count = static_cast<int>(path.size() / 2);
  // The first call has no buffer and only asks for the size, which comes back negated: -12 means
  // that 12 points are needed. A result of zero or more means there is no ground line.
  const int needed = -section(surface.GetString(), path.data(), count, nullptr, 0);
  if (needed <= 0) return 0;
  // Each point takes four numbers, so 12 points need room for 48.
  std::vector<double> out(static_cast<std::size_t>(4 * needed));
  // The second call must report exactly the number of points asked for, otherwise its output is
  // not used.
  if (section(surface.GetString(), path.data(), count, out.data(), needed) != needed) return 0;
  // Of each group of four the first number is the distance and the last the elevation; for i = 2
  // these are out[8] and out[11].
  for (int i = 0; i < needed; ++i) profile.append(ZcGePoint2d(out[4 * i], out[4 * i + 3]));
  // Success is 1. The earlier returns give 0 and leave the profile as it was passed in, because
  // points are appended only after both calls have succeeded.
  return 1;
}

// A terrain round the boreholes, falling to the north-east.
bool GsExMakeTerrain() {
  using Create = int (*)(const wchar_t*, const double*, int);
  const Create create = GsExTerrainExport<Create>("kxtmSurfaceCreate");
  if (create == nullptr) return false;
  std::vector<double> xyz;
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 8; ++j) {
      // The grid has 13 by 9 points, 117 in all, with x from -40 to 260 and y from -40 to 120.
      const double x = -40.0 + 25.0 * i, y = -40.0 + 20.0 * j;
      // The two slopes lower the terrain from about 153.5 at the corner (-40, -40) to about 143.5
      // at (260, 120). The sine adds a ripple of at most 0.5 either way.
      xyz.insert(xyz.end(), {x, y, 152.0 - 0.02 * x - 0.03 * y + 0.5 * std::sin(x / 30.0)});
    }
  // Three numbers make a point, so 351 values are passed as 117 points. Only a positive result
  // counts as a surface made.
  return create(kGsExSurface, xyz.data(), static_cast<int>(xyz.size() / 3)) > 0;
}

}  // namespace

void GeologySectionCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId alignmentId = kxexample::FirstInModelSpace(db, KxDbAlignment::desc());
  const ZcDbObjectId profileId = kxexample::FirstInModelSpace(db, KxDbProfile::desc());
  const ZcDbObjectId viewId = kxexample::FirstInModelSpace(db, KxDbProfileView::desc());
  const ZcDbObjectId lineId = kxexample::FirstInModelSpace(db, KxDbGeologySampleLine::desc());
  // Nothing has been changed up to here, so a drawing that lacks one of the four objects stays as
  // it was.
  if (alignmentId.isNull() || profileId.isNull() || viewId.isNull() || lineId.isNull()) {
    Say(L"KXDEMOGEOSECTION: the drawing needs an alignment with a profile, a profile view and a section line.");
    return;
  }
  // The boreholes and site of section line I-II.
  ZcDbObjectId site;
  // Filled with ids copied from the line's source data. They go into the new source data below,
  // and the first one later picks the contact to drag.
  ZcDbObjectIdArray boreholes;
  KxDbGeologySampleLine* line = nullptr;
  if (zcdbOpenObject(line, lineId, ZcDb::kForRead) == Zcad::eOk) {
    KxDbGeologyExtendedData* lineData = nullptr;
    if (zcdbOpenObject(lineData, line->geologyExtendedDataId(), ZcDb::kForRead) == Zcad::eOk) {
      site = lineData->geologySiteId();
      for (int i = 0; i < lineData->boreholeCount(); ++i) boreholes.append(lineData->boreholeId(i));
      lineData->close();
    }
    line->close();
  }
  // Ground classes hatch the two elements: sand dotted, loam hatched.
  KxDbGeologySite* siteObject = nullptr;
  ZcDbObjectIdArray elements;
  if (zcdbOpenObject(siteObject, site, ZcDb::kForRead) == Zcad::eOk) {
    siteObject->elementObjectIdArray(elements);
    siteObject->close();
  }
  const std::pair<const wchar_t*, const wchar_t*> grounds[] = {{L"Песок", L"DOTS"}, {L"Суглинок", L"ANSI31"}};
  // The limit of 2 is the length of the grounds table. A site with three elements keeps its third
  // unchanged, and one with a single element gets only the sand class.
  for (int i = 0; i < elements.length() && i < 2; ++i) {
    const ZcDbObjectId ground = GsExGround(db, grounds[i].first, grounds[i].second, 2.0);
    KxDbGeologyElement* element = nullptr;
    if (zcdbOpenObject(element, elements[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    element->setGroundMain(ground);
    element->setConsistency(static_cast<KxGo::ConsistencyType>(i == 0 ? 2 : 4));
    element->close();
  }
  // The section style: component colours, narrow columns, mouth and
  // element labels.
  auto* style = new KxDbGeologySectionStyle();
  style->setName(CString(L"Разрез по трассе"));
  style->setUseElementColor(0);
  style->setLeftElementColumnWidth(1.5);
  // The right element column gets no width here and is also made invisible below.
  style->setRightElementColumnWidth(0.0);
  style->setConsistencyColumnWidth(0.6);
  style->setProbeSignSize(0.8);
  // The drag at the end looks for a borehole contact among the grips gathered with this style, so
  // the borehole element grips are switched on here.
  style->setShowGripBoreholeElement(1);
  style->display2dElementHatch()->setColor([] {
    ZcCmColor c;
    c.setColorIndex(33);
    return c;
  }());
  style->display2dBoreholeRightElementColumn()->setVisible(0);
  // Both label styles are added to the database while this one is being filled, because the
  // section style refers to them by id.
  style->setBoreholeLabelStyle(GsExLabelStyle(db, L"Устье выработки", 80, L"Название", 1, 0.0, 2.0, 8));
  style->setUpperBoundaryLabelStyle(
      GsExLabelStyle(db, L"Кровля ИГЭ", 90, L"Абсолютная отметка коровли ИГЭ", 5, 1.5, 0.0, 4));
  ZcDbObjectId styleId;
  if (db->addZcDbObject(styleId, style) != Zcad::eOk) {
    delete style;
    return;
  }
  style->close();

  // The alignment lists the profile view among its views (the section
  // draws into the views of its base line).
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite) == Zcad::eOk) {
    ZcDbObjectIdArray views;
    alignment->viewGetObjectIdArray(views);
    // The test keeps the view from being listed twice when the command is run again on the same
    // drawing.
    if (!views.contains(viewId)) alignment->viewAppend(viewId);
    alignment->close();
  }
  // The source data on the alignment with its profile as ground line.
  auto* data = new KxDbGeologyExtendedData(site, alignmentId);
  data->setAlignmentProfileId(profileId);
  data->boreholeAppend(boreholes);
  ZcDbObjectId dataId;
  data->setDatabaseDefaults(db);
  if (kxdbAppendEntityWithID(data, dataId, 1) != Zcad::eOk) {
    delete data;
    return;
  }
  // Follows the append, because only then does the data have an id that other objects can refer
  // to.
  data->updateReferences();
  data->close();
  // The view shows geology at its own vertical scale, its grid reaching
  // down to the boreholes' feet.
  KxDbProfileView* view = nullptr;
  if (zcdbOpenObject(view, viewId, ZcDb::kForWrite) == Zcad::eOk) {
    view->setShowGeology(1);
    // Switched off before the start elevation is given, so that the view keeps the fixed value of
    // 90.
    view->setElevationDynamic(0);
    view->setStartElevation(90.0);
    // Geology is drawn at the view's vertical scale. The drag further down reads this ground scale
    // back to turn an elevation difference into a drawing distance.
    view->setScaleGround(view->scaleVertical());
    view->close();
  }
  auto* section = new KxDbGeologySection();
  section->setDatabaseDefaults(db);
  section->setStyleId(styleId);
  ZcDbObjectId sectionId;
  if (kxdbAppendEntityWithID(section, sectionId, 1) != Zcad::eOk) {
    delete section;
    return;
  }
  section->setGeologyExtendedDataId(dataId);
  const int analysed = section->analysis(1);
  // The partition is built only on an analysis that returned 1. Otherwise the message shows
  // partition 0 without its having been tried.
  const int partitioned = analysed == 1 ? section->createPolygon() : 0;
  // Closed before GsExPrint opens it for read, which would fail while it is open for write.
  section->close();
  Say(L"KXDEMOGEOSECTION: analysis " + std::to_wstring(analysed) + L", partition " + std::to_wstring(partitioned));
  GsExPrint(db, L"KXDEMOGEOSECTION");

  // Section line I-II takes its ground line from the terrain surface through
  // the provider installed here; its own section is computed on it.
  // The terrain lives only in this session's surfaces module, not in the
  // drawing, so the provider serves this command alone: it is removed again
  // when the command ends. Left installed, the section would draw its
  // boreholes on a ground line that a later session (or a host without this
  // module) cannot give, and the drawing kept at each save would change once
  // the file is read again.
  struct ProviderScope {
    // Set only after the provider has been installed, so the destructor leaves the function
    // pointer alone otherwise. The destructor also runs on the early return further down, when the
    // section cannot be reopened.
    bool installed = false;
    ~ProviderScope() {
      if (installed) kxgoSetGeologyGetSampleLineProfileBySurfaceFunc(nullptr);
    }
  } provider;
  // Without the surfaces module or the surface, the whole section of the line is left out and the
  // command goes on to the drag.
  if (GsExMakeTerrain()) {
    kxgoSetGeologyGetSampleLineProfileBySurfaceFunc(&GsExGroundLine);
    provider.installed = true;
    ZcDbObjectId lineDataId;
    if (zcdbOpenObject(line, lineId, ZcDb::kForRead) == Zcad::eOk) {
      lineDataId = line->geologyExtendedDataId();
      line->close();
    }
    KxDbGeologyExtendedData* lineData = nullptr;
    if (zcdbOpenObject(lineData, lineDataId, ZcDb::kForWrite) == Zcad::eOk) {
      // Must come before getSectionProfile, since GsExGroundLine reads the surface name from this
      // same data object to choose the terrain.
      lineData->setSurfaceName(CString(kGsExSurface));
      ZcArray<ZcGePoint2d> ground;
      lineData->getSectionProfile(ground);
      std::wstring tops;
      for (int i = 0; i < lineData->boreholeCount(); ++i) tops += (i ? L", " : L"") + Fixed(lineData->boreholeElevation(i, 0));
      Say(L"KXDEMOGEOSECTION: line I-II on \"" + std::wstring(kGsExSurface) + L"\": ground line of " +
          std::to_wstring(ground.length()) + L" points, boreholes on the ground at " + tops);
      // Closed before the new section is given this data by id, because an object still open for
      // write cannot be opened again to be read.
      lineData->close();
    }
    auto* lineSection = new KxDbGeologySection();
    lineSection->setDatabaseDefaults(db);
    lineSection->setStyleId(styleId);
    ZcDbObjectId lineSectionId;
    if (kxdbAppendEntityWithID(lineSection, lineSectionId, 1) == Zcad::eOk) {
      lineSection->setGeologyExtendedDataId(lineDataId);
      // The partition runs only if the analysis returned 1, so the printed 1 means that both
      // succeeded and 0 that one of them did not.
      const int done = lineSection->analysis(1) == 1 && lineSection->createPolygon() == 1;
      double s0 = 0, s1 = 0, bottom = 0, top = 0;
      lineSection->getBoundaries(s0, s1, bottom, top);
      Say(L"KXDEMOGEOSECTION: section of line I-II " + std::to_wstring(done) + L", " +
          std::to_wstring(lineSection->stratumCount(KxGo::kSectionDrawModeMain)) + L" strata, stations " + Fixed(s0) +
          L".." + Fixed(s1) + L", elevations " + Fixed(bottom) + L".." + Fixed(top));
      lineSection->close();
    }
  }

  // The first contact below the first mouth dragged 0.5 m down in the
  // profile view; closing the section commits it into the borehole.
  if (zcdbOpenObject(section, sectionId, ZcDb::kForWrite) != Zcad::eOk) return;
  // The style is handed back open. It stays open through the drag, as gripsInView needs it, and is
  // closed at the end.
  KxDbGeologySectionStyle* open = section->style();
  KxDbBaseView* shown = nullptr;
  if (open != nullptr && zcdbOpenObject(shown, viewId, ZcDb::kForRead) == Zcad::eOk) {
    // A view with an axis break is edited piece by piece.
    ZcArray<void*> pieces;
    // If the view uses no breaks, or its pieces cannot be had, the list is emptied and the view
    // itself becomes the only piece.
    if (shown->useFaults() == 0 || !shown->getFaultViews(pieces)) pieces.setLogicalLength(0);
    // Noted before the view is put in the list, because it decides what happens at the end: pieces
    // from getFaultViews are deleted, while the view belongs to the database and is only closed.
    const bool faults = !pieces.isEmpty();
    if (!faults) pieces.append(shown);
    bool dragged = false;
    for (int p = 0; p < pieces.length() && !dragged; ++p) {
      auto* piece = static_cast<KxDbBaseView*>(pieces[p]);
      ZcArray<KxDbGeologySection::GripAppData> grips;
      ZcArray<ZcGePoint3d> points;
      KxDbGeologySectionTesting::gripsInView(*section, piece, open, grips, points);
      // Looks for a grip of kind 0 at boundary position 1 whose point lies on the first borehole.
      // The grip holds only the index of its point, so the borehole is found through the section's
      // main draw mode.
      const auto grip = std::find_if(grips.begin(), grips.end(), [&](const KxDbGeologySection::GripAppData& g) {
        return g.kind == 0 && g.boundaryPosition == 1 &&
               section->pointAt(g.pointIndex, KxGo::kSectionDrawModeMain)->boreholeId() == boreholes[0];
      });
      // The borehole may lie in another piece of a broken view, so the search goes on with the
      // next one.
      if (grip == grips.end()) continue;
      // The offset is in drawing units, so the half metre is multiplied by the ground scale of the
      // piece: at a scale of 10 the grip moves 5 units, and the minus sign means down.
      KxDbGeologySectionTesting::moveGripInView(*section, *grip, piece, ZcGeVector3d(0, -0.5 * piece->scaleGround(), 0));
      Say(L"KXDEMOGEOSECTION: contact dragged, " + std::to_wstring(KxDbGeologySectionTesting::recorded(*section)) +
          L" intervals recorded");
      // Ends the loop, so the contact is moved once even if a later piece has a matching grip too.
      dragged = true;
    }
    if (faults)
      for (int p = 0; p < pieces.length(); ++p) delete static_cast<KxDbBaseView*>(pieces[p]);
    shown->close();
  }
  if (open != nullptr) open->close();
  section->close();
  // Opens the section and the boreholes again, so it has to follow the close above to show the
  // intervals after the drag.
  GsExPrint(db, L"KXDEMOGEOSECTION");
}

// Prints through the same function as the command, so its lines can be compared with the last
// printout there. Nothing is compared in code.
void GeologySectionCheckCommand() {
  GsExPrint(zcdbHostApplicationServices()->workingDatabase(), L"KXDEMOGEOSECTIONCHECK");
}
