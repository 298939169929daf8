// The design section drawn: in every section view of its sample line and in
// its section plane, placed as the views and the section frame place points
// (second methods), with markers that select a whole subassembly, extents
// that hold everything drawn, stored coordinates left exact, and the
// tooltips of the elements under a marker.
#include "RoadwayTestSupport.h"
#include "RsSectionFixture.h"

#include "KxCrHooks.h"
#include "KxDbAssembly.h"
#include "KxDbRedSection.h"
#include "KxDbSubassembly.h"
#include "KxCrSubassembly.h"
#include "KxDbCorridorAssemblyStyle.h"
#include "KxDbCorridorCodeStyleSet.h"
#include "KxDbSettingsCorridor.h"
#include "KxRsTarget.h"

#include <KxDbAlignment.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>
#include <KxDbSections.h>
#include <AlignmentTestKit.h>
#include <RoadwayTestKit.h>
#include <SectionsTestKit.h>
#include <db/Extents.h>
#include <db/testing/RecordTesting.h>
#include <ed/ViewState.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>
#include <db/Database.h>
#include <db/Xrecord.h>
#include <rx/testing/AbortCapture.h>

#include <set>

namespace {

using kxp::testing::filedBytes;

// Three points off the base point at values a scaling by 7 and back by 1/7
// does not give back exactly, two links and a shape.
class RdTestWedge : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d b = state.subassemblyBasePoint();
    ZcArray<CString> codes;
    codes.append(L"Верх");
    KxRsCorridorPoint* p0 = state.addPoint(b.x, b.y, 0, codes);
    KxRsCorridorPoint* p1 = state.addPoint(b.x + 3.1, b.y + 1.0 / 3, 1, codes);
    KxRsCorridorPoint* p2 = state.addPoint(b.x + 3.1, b.y - 0.7, 2, ZcArray<CString>());
    state.addLink(p0, p1, 0, codes);
    state.addLink(p1, p2, 1, ZcArray<CString>());
    state.addShape(ZcArray<KxRsCorridorPoint*>{p0, p1, p2}, codes);
    return true;
  }
  CString className() override { return CString(L"RdWedge"); }
};

class RedSectionDrawing : public crkit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    crkit::RegisterSubassemblyType(new RdTestWedge);
    // An alignment heading east; a sample line at station 10 with two
    // section views; an assembly with a wedge on each side offset.
    const sckit::AlignmentSections sections = sckit::AppendWithSections(db, agkit::StraightAlignment(200));
    lineId = sckit::AppendSampleLine(db, sections.container, 10.0, 30.0, 30.0);
    views[0] = rsf::SectionView(db, lineId, ZcGePoint3d(1000, 0, 0), 3, 7, 30);
    views[1] = rsf::SectionView(db, lineId, ZcGePoint3d(2000, 500, 0), 2, 5, 40);

    auto* a = new KxDbAssembly;
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(3, 0), CString(L"Правая")));
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(-5, 1), CString(L"Левая")));
    a->setStyleId(kxcr::styleInNode(KxCr::kStyleObjectAssembly, L"Стандартный", db));
    auto set = std::make_unique<KxDbCorridorCodeStyleSet>();
    set->createDefault();
    ASSERT_EQ(db->addZcDbObject(styleSetId, set.get()), Zcad::eOk);
    set.release()->close();
    a->setCorridorStyleSet(styleSetId);
    assemblyId = Append(a);
    for (int n : {1, 2}) subassemblies[n - 1] = Hang(n);
    Opened<KxDbAssembly>(assemblyId)->recalcAllSubassemblies(false);

    // The section as its calculation leaves it: origin (10, 0, 42) on the
    // alignment, plane normal against the direction, the assembly applied.
    auto* section = new KxDbRedSection;
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    ASSERT_EQ(section->KxDbStyleEntity::dwgOutFields(&out), Zcad::eOk);
    out.writeUInt32(4);
    for (int i = 0; i < 4; ++i) out.writeHardPointerId(ZcDbObjectId::kNull);
    out.writeUInt32(0);
    KxRsAppliedAssembly().dwgOutFields(&out);
    out.writePoint2d(ZcGePoint2d(0, 0));
    out.writePoint2d(ZcGePoint2d(0, 0));
    out.writePoint3d(ZcGePoint3d(10, 0, 42));
    out.writeVector3d(ZcGeVector3d(-1, 0, -0.0));
    ASSERT_EQ(kxp::testing::readBytesInto(*section, out.buffer()), Zcad::eOk);
    section->setSampleLineId(lineId);
    section->setAssemblyId(assemblyId, 1);
    {
      Opened<KxDbAssembly> open(assemblyId);
      KxRsAppliedAssembly& applied = section->appliedAssembly();
      applied.setDbAssembly(open.object);
      applied.openSubassemblies();
      ZcArray<KxRsTarget*> targets;
      section->getTargets(targets);
      EXPECT_EQ(applied.create(targets), 1);
      applied.closeSubassemblies();
      applied.setDbAssembly(nullptr);
    }
    sectionId = Append(section);
    Opened<KxDbSampleLine>(lineId, ZcDb::kForWrite)->setRedSectionId(sectionId);
  }
  void TearDown() override {
    crkit::UnregisterSubassemblyTypes();
    Drawing::TearDown();
  }

  ZcDbObjectId Hang(int offsetNumber) {
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(L"RdWedge");
    s->setName(offsetNumber == 1 ? L"Правая" : L"Левая");
    s->setIdAssembly(assemblyId);
    KxDbSubassembly::BasePointLink link;
    link.assemblyOffsetNumber = offsetNumber;
    s->setBasePointLink(link);
    const ZcDbObjectId id = Append(s);
    Opened<KxDbAssembly> open(assemblyId, ZcDb::kForWrite);
    auto* group = new KxRsAssemblyGroup;
    group->setAssembyOffsetNumber(offsetNumber);
    group->addSubassemblyId(id);
    open->offsetAtNumber(offsetNumber)->addGroup(group);
    return id;
  }

  // The markers handed out, in order.
  std::vector<KxDbRedSection::GsMarkerData> Markers(const KxDbRedSection* section) {
    std::vector<KxDbRedSection::GsMarkerData> found;
    for (int m = 0; m < 100; ++m) {
      KxDbRedSection::GsMarkerData data;
      if (section->getMarkerData(m, data) != 0) found.push_back(data);
    }
    return found;
  }

  ZcDbObjectId lineId, views[2], assemblyId, styleSetId, subassemblies[2], sectionId;
};

TEST_F(RedSectionDrawing, PlanViewsGetTheSectionInEveryViewAndInItsPlaneWithStoredPointsExact) {
  // The premise: scaling by 7 and back by 1/7 does not give 3.1 back.
  ASSERT_NE(3.1 * 7 * (1.0 / 7), 3.1);
  Opened<KxDbRedSection> section(sectionId);
  const auto before = filedBytes(section->appliedAssembly());
  ZcArray<KxRsCorridorLink*> links;
  section->appliedAssembly().getLinks(links);
  ASSERT_EQ(links.length(), 4);

  kxp::RecordingDraw rec;
  EXPECT_TRUE(section->worldDraw(&rec));
  EXPECT_EQ(filedBytes(section->appliedAssembly()), before);

  // Each link's polyline, found by its placed ends: in view 0, view 1 and
  // the section plane. The views place as their own transToAcad does, the
  // plane as the section frame does.
  ZcGeMatrix3d frame;
  ASSERT_EQ(section->getTransformMatrix(frame), 1);
  auto drawn = [&](const ZcGePoint3d& a, const ZcGePoint3d& b) {
    for (const kxp::RecordedCall& c : rec.calls())
      if (c.kind == kxp::GiCall::Polyline && c.worldPoints.size() == 2 && c.worldPoints[0].isEqualTo(a) &&
          c.worldPoints[1].isEqualTo(b))
        return true;
    return false;
  };
  for (const KxRsCorridorLink* link : links) {
    const ZcGePoint2d s = link->startPoint()->asPoint2d(), e = link->endPoint()->asPoint2d();
    for (const ZcDbObjectId& id : views) {
      Opened<KxDbSectionView> v(id);
      EXPECT_TRUE(drawn(v->transToAcad(s.x, 42 + s.y, 0), v->transToAcad(e.x, 42 + e.y, 0)));
    }
    EXPECT_TRUE(drawn(ZcGePoint3d(s.x, s.y, 0).transformBy(frame), ZcGePoint3d(e.x, e.y, 0).transformBy(frame)));
  }

  // Markers from 2, one per element and pass, one number skipped between
  // passes; the view of each entry.
  const auto markers = Markers(section.object);
  ASSERT_EQ(markers.size(), 3u * 12u);  // 6 points, 4 links and 2 shapes a pass
  EXPECT_EQ(markers.front().marker, 2);
  EXPECT_EQ(markers[12].marker, 15);
  EXPECT_EQ(markers.back().marker, 39);
  EXPECT_EQ(markers.front().sectionViewId, views[0]);
  EXPECT_EQ(markers[12].sectionViewId, views[1]);
  EXPECT_TRUE(markers.back().sectionViewId.isNull());

  // A second regeneration outside plan view: the plane only, markers from 2
  // again; the entries of the first one above them stay.
  kxp::ViewState side;
  side.height = 100.0;
  side.viewDirection = ZcGeVector3d(1, -1, 1);
  ASSERT_TRUE(kxp::SetViewState(db, side));
  kxp::RecordingDraw again;
  EXPECT_TRUE(section->worldDraw(&again));
  const auto plane = Markers(section.object);
  ASSERT_EQ(plane.size(), 3u * 12u);
  EXPECT_EQ(plane.front().marker, 2);
  EXPECT_TRUE(plane.front().sectionViewId.isNull());
  EXPECT_TRUE(plane[11].sectionViewId.isNull());
  EXPECT_EQ(plane[12].sectionViewId, views[1]);
}

TEST_F(RedSectionDrawing, APickSelectsItsSubassemblyInEveryView) {
  Opened<KxDbRedSection> section(sectionId);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(section->worldDraw(&rec));
  const auto markers = Markers(section.object);
  const auto first = std::find_if(markers.begin(), markers.end(), [&](const KxDbRedSection::GsMarkerData& d) {
    return d.elementType == KxCr::kElementLink && d.subassemblyId == subassemblies[1];
  });
  ASSERT_NE(first, markers.end());
  EXPECT_EQ(section->idSubassemblyByMarkerIndex(first->marker), subassemblies[1]);
  int numPaths = 0;
  ZcDbFullSubentPath* paths = nullptr;
  const ZcDbEntity* entity = section.object;  // the host's view of it
  ASSERT_EQ(entity->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, first->marker, ZcGePoint3d(), ZcGeMatrix3d(),
                                              numPaths, paths),
            Zcad::eOk);
  // Three points, two links and a shape, three times.
  ASSERT_EQ(numPaths, 18);
  for (int i = 0; i < numPaths; ++i) {
    EXPECT_EQ(paths[i].objectIds()[0], sectionId);
    EXPECT_EQ(section->idSubassemblyByMarkerIndex(static_cast<int>(paths[i].subentId().index())), subassemblies[1]);
  }
  delete[] paths;
  EXPECT_EQ(entity->getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, first->marker, ZcGePoint3d(), ZcGeMatrix3d(),
                                              numPaths, paths),
            Zcad::eWrongSubentityType);
  EXPECT_EQ(entity->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, 1, ZcGePoint3d(), ZcGeMatrix3d(), numPaths,
                                              paths),
            Zcad::eInvalidInput);
  EXPECT_EQ(numPaths, 0);
}

TEST_F(RedSectionDrawing, ExtentsAreTheLinkEndsInTheFirstViewWithAMargin) {
  ZcGePoint2d lo(1e300, 1e300), hi(-1e300, -1e300);
  {
    Opened<KxDbRedSection> section(sectionId);
    ZcArray<KxRsCorridorLink*> links;
    section->appliedAssembly().getLinks(links);
    ASSERT_GT(links.length(), 0);
    // The view's own placement of the link ends, the first end met at an
    // offset only (the wedge's lower end under its upper one is left out).
    Opened<KxDbSectionView> v(views[0]);
    std::set<double> offsets;
    for (const KxRsCorridorLink* link : links) {
      for (const KxRsCorridorPoint* end : {link->startPoint(), link->endPoint()}) {
        if (!offsets.insert(end->offset()).second) continue;
        const ZcGePoint3d at = v->transToAcad(end->offset(), 42 + end->elevation(), 0);
        lo.set(std::min(lo.x, at.x), std::min(lo.y, at.y));
        hi.set(std::max(hi.x, at.x), std::max(hi.y, at.y));
      }
    }
    ZcDbExtents extents;
    ASSERT_EQ(section->getGeomExtents(extents), Zcad::eOk);
    EXPECT_TRUE(extents.minPoint().isEqualTo(ZcGePoint3d(lo.x - 5, lo.y - 5, 0)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(ZcGePoint3d(hi.x + 5, hi.y + 5, 0)));
  }
  // A view but no links: the square around the origin.
  {
    Opened<KxDbRedSection> section(sectionId, ZcDb::kForWrite);
    section->appliedAssembly().clearElements();
    ZcDbExtents extents;
    ASSERT_EQ(section->getGeomExtents(extents), Zcad::eOk);
    EXPECT_TRUE(extents.minPoint().isEqualTo(ZcGePoint3d(-5, -5, 0)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(ZcGePoint3d(5, 5, 0)));
  }
  // No section view: the extents stay as they were.
  KxDbRedSection loose;
  ZcDbExtents untouched;
  untouched.addPoint(ZcGePoint3d(1, 2, 3));
  ASSERT_EQ(loose.getGeomExtents(untouched), Zcad::eOk);
  EXPECT_TRUE(untouched.minPoint().isEqualTo(ZcGePoint3d(1, 2, 3)));
  EXPECT_TRUE(untouched.maxPoint().isEqualTo(ZcGePoint3d(1, 2, 3)));
}

TEST_F(RedSectionDrawing, TooltipsNameTheElementUnderAMarker) {
  Opened<KxDbRedSection> section(sectionId);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(section->worldDraw(&rec));
  const ZcDbObjectId settingsId = kxcr::links().settings(db);
  Opened<KxDbSettingsCorridor> settings(settingsId);
  CString setName;
  {
    Opened<KxDbCorridorCodeStyleSet> set(styleSetId);
    setName = set->name();
  }
  CString subName, library;
  {
    Opened<KxDbSubassembly> s(subassemblies[0]);
    subName = s->name();
    library = s->libraryItemName();
  }
  const CString head = L"-------------------------- Элемент конструкции ----------------------\r\n";
  const auto markers = Markers(section.object);
  int pointMarker = -1, bareLinkMarker = -1, shapeMarker = -1;
  for (const auto& d : markers) {
    if (d.subassemblyId != subassemblies[0]) continue;
    if (d.elementType == KxCr::kElementPoint && d.elementNumber == 1 && pointMarker < 0) pointMarker = d.marker;
    if (d.elementType == KxCr::kElementLink && d.elementNumber == 1 && bareLinkMarker < 0) bareLinkMarker = d.marker;
    if (d.elementType == KxCr::kElementShape && shapeMarker < 0) shapeMarker = d.marker;
  }
  ASSERT_GT(pointMarker, 0);
  ASSERT_GT(bareLinkMarker, 0);
  ASSERT_GT(shapeMarker, 0);
  const CString middle =
      L"Имя: " + subName + L"\r\nТип:  " + library + L"\r\nСлой: 0\r\nНабор стилей кодов: " + setName;
  EXPECT_EQ(settings->formatRedSectionTooltip(section.object, pointMarker), head + middle + L"\r\nТочка: Верх");
  EXPECT_EQ(settings->formatRedSectionTooltip(section.object, bareLinkMarker),
            head + middle + L"\r\nЗвено: <Без кода>");
  EXPECT_EQ(settings->formatRedSectionTooltip(section.object, shapeMarker), CString());
  EXPECT_EQ(settings->formatRedSectionTooltip(section.object, 1), CString());

  // The subassembly's own drawing and markers.
  Opened<KxDbSubassembly> s(subassemblies[0]);
  kxp::RecordingDraw own;
  ASSERT_TRUE(s->worldDraw(&own));
  KxDbSubassembly::GsMarkerData data;
  ASSERT_EQ(s->getMarkerData(0, data), 1);
  EXPECT_EQ(data.kind, KxCr::kElementShape);
  EXPECT_EQ(settings->formatSubassemblyTooltip(s.object, 0), CString());
  ASSERT_EQ(s->getMarkerData(1, data), 1);
  ASSERT_EQ(data.kind, KxCr::kElementLink);
  EXPECT_EQ(settings->formatSubassemblyTooltip(s.object, 1), head + middle + L"\r\nЗвено: Верх");
  EXPECT_EQ(settings->formatSubassemblyTooltip(s.object, 99), CString());
}

TEST_F(RedSectionDrawing, PicksAndSnapsFindTheElementsWhereTheyAreDrawn) {
  Opened<KxDbRedSection> section(sectionId);
  const auto before = filedBytes(section->appliedAssembly());
  // The left wedge's second point, (-1.9, 4/3), as view 1 shows it.
  ZcGePoint3d shown;
  {
    Opened<KxDbSectionView> v(views[1]);
    shown = v->transToAcad(-5 + 3.1, 42 + 1 + 1.0 / 3, 0);
  }
  KxCr::SubassemblyElementType kind = KxCr::kElementShape;
  CString text, name, library, type;
  section->getInformationOfClosestElementTo(nullptr, ZcGePoint2d(shown.x, shown.y), kind, text, name, library, type);
  EXPECT_EQ(kind, KxCr::kElementPoint);
  EXPECT_EQ(text, CString(L"Верх"));
  EXPECT_EQ(name, CString(L"Левая"));
  EXPECT_EQ(filedBytes(section->appliedAssembly()), before);

  // End points: the link ends in each view and in the section plane.
  ZcGePoint3dArray snaps;
  ZcDbIntArray geomIds;
  ASSERT_EQ(section->getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, geomIds),
            Zcad::eOk);
  ZcGeMatrix3d frame;
  ASSERT_EQ(section->getTransformMatrix(frame), 1);
  auto has = [&](const ZcGePoint3d& p) {
    for (const ZcGePoint3d& q : snaps)
      if (q.isEqualTo(p)) return true;
    return false;
  };
  EXPECT_TRUE(has(shown));
  EXPECT_TRUE(has(ZcGePoint3d(-1.9, 1 + 1.0 / 3, 0).transformBy(frame)));
  Opened<KxDbSectionView> v0(views[0]);
  EXPECT_TRUE(has(v0->transToAcad(6.1, 42 - 0.7, 0)));
}

TEST_F(RedSectionDrawing, AnchorsAndCodesOfTheElements) {
  Opened<KxDbRedSection> section(sectionId);
  // Points from (-5, -0.7) to (6.1, 4/3), relative elevations.
  const struct {
    int anchor;
    ZcGePoint2d point;
  } rows[] = {
      {0, {0, 1 + 1.0 / 3}}, {2, {0, -0.7}},         {3, {-5, 1 + 1.0 / 3}},
      {7, {0.55, (1 + 1.0 / 3 - 0.7) / 2}}, {11, {6.1, -0.7}}, {12, {0, 0}},
  };
  for (const auto& r : rows) EXPECT_TRUE(section->acadLocationPoint(r.anchor).isEqualTo(r.point)) << r.anchor;
  EXPECT_EQ(KxDbRedSection().acadLocationPoint(5), ZcGePoint2d(0, 0));

  ZcArray<CString> points, links, shapes;
  points.append(L"верх");
  section->getCodes(points, links, shapes);
  EXPECT_EQ(points.length(), 1);  // the same code in other case is not added
  ASSERT_EQ(links.length(), 1);
  EXPECT_EQ(links[0], CString(L"Верх"));
  EXPECT_EQ(shapes.length(), 1);
}

// A pick on a section whose drawing has no block table (a damaged drawing)
// answers a status: stopping the host there would lose the whole session.
TEST(RedSectionPicks, ADrawingWithoutSpaceRecordsAnswersAStatus) {
  ZcDbDatabase damaged(false);
  auto* owner = new ZcDbXrecord();
  ZcDbObjectId ownerId;
  ASSERT_EQ(damaged.addZcDbObject(ownerId, owner), Zcad::eOk);
  owner->close();
  auto* section = new KxDbRedSection();
  ZcDbObjectId id;
  ASSERT_EQ(damaged.addZcDbObject(id, section), Zcad::eOk);
  ASSERT_EQ(section->setOwnerId(ownerId), Zcad::eOk);
  int numPaths = 7;
  ZcDbFullSubentPath* paths = nullptr;
  Zcad::ErrorStatus es = Zcad::eOk;
  const std::optional<CString> aborted = kxp::testing::CaptureAbort([&] {
    es = static_cast<const ZcDbEntity*>(section)->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, 1, ZcGePoint3d(),
                                                                           ZcGeMatrix3d(), numPaths, paths);
  });
  section->close();
  EXPECT_FALSE(aborted.has_value());
  EXPECT_NE(es, Zcad::eOk);
  EXPECT_EQ(numPaths, 0);
  EXPECT_EQ(paths, nullptr);
}

}  // namespace
