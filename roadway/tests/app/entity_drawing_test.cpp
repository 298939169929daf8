// Subassemblies and assemblies in plan (through their styles, with the
// subassembly's selection markers) and their archive copies: round trips,
// the date orders outside modules read, older and newer versions, damage.
#include "RoadwayTestSupport.h"

#include "KxCrExports.h"
#include "KxCrObjectManager.h"
#include "KxCrObjects.h"
#include "KxCrSubassembly.h"
#include "KxDbCorridorAssemblyStyle.h"
#include "KxDbCorridorCodeStyleSet.h"

#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/HostApplicationServices.h>
#include <db/IdTokens.h>
#include <db/TextStyleTable.h>
#include <db/testing/RecordTesting.h>
#include <ed/ViewState.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>
#include <mfc/Archive.h>
#include <mfc/File.h>
#include <mfc/Utf16.h>
#include <win/testing/ScratchFolder.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace {

// The stamps of a styled entity, set as a stored record sets them (the class
// offers no setter of its own).
struct StampFields : KxDbStyleEntity {
  using KxDbStyleEntity::m_dateCreated;
  using KxDbStyleEntity::m_dateModified;
  using KxDbStyleEntity::m_strCreatedName;
  using KxDbStyleEntity::m_strModifiedName;
};
void SetCreatedName(KxDbStyleEntity& e, const CString& name) { e.*(&StampFields::m_strCreatedName) = name; }
void SetModifiedName(KxDbStyleEntity& e, const CString& name) { e.*(&StampFields::m_strModifiedName) = name; }
void SetCreatedDate(KxDbStyleEntity& e, const ZcDbDate& date) { e.*(&StampFields::m_dateCreated) = date; }
void SetModifiedDate(KxDbStyleEntity& e, const ZcDbDate& date) { e.*(&StampFields::m_dateModified) = date; }

using kxp::testing::filedBytes;

// Three points, two links and one shape from its base point.
class EdTestTriangle : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d b = state.subassemblyBasePoint();
    ZcArray<CString> codes;
    codes.append(L"Верх");
    KxRsCorridorPoint* p0 = state.addPoint(b.x, b.y, 0, codes);
    KxRsCorridorPoint* p1 = state.addPoint(b.x + 3, b.y, 1, codes);
    KxRsCorridorPoint* p2 = state.addPoint(b.x + 3, b.y - 1, 2, codes);
    state.addLink(p0, p1, 0, codes);
    state.addLink(p1, p2, 1, codes);
    state.addShape(ZcArray<KxRsCorridorPoint*>{p0, p1, p2}, codes);
    return true;
  }
  CString className() override { return CString(L"EdTriangle"); }
};

// Where the seven shorts of a date stand in the bytes; npos when absent.
std::size_t EdFind(const std::vector<std::uint8_t>& bytes, std::initializer_list<short> values) {
  std::vector<std::uint8_t> needle;
  for (short v : values) {
    needle.push_back(static_cast<std::uint8_t>(v & 0xff));
    needle.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
  }
  const auto it = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
  return it == bytes.end() ? std::string::npos : static_cast<std::size_t>(it - bytes.begin());
}

ZcDbDate EdDate(int y, int m, int d) {
  ZcDbDate date;
  date.setDate(m, d, y);
  date.setTime(8, 30, 15, 250);
  return date;
}

class EntityDrawing : public crkit::Drawing {
protected:
  void SetUp() override {
    crkit::Drawing::SetUp();
    kxcrRegisterSubassemblyBaseClass(new EdTestTriangle);
  }
  void TearDown() override {
    kxcrUnregisterSubassemblyBaseClasses();
    crkit::Drawing::TearDown();
  }
  ZcDbObjectId StandardStyle(KxCr::StyleType type) { return kxcr::styleInNode(type, L"Стандартный", db); }

  // An assembly at (10, 5) with offsets at (3, 0) and (-2, 1), drawn with
  // the drawing's standard styles, and one triangle subassembly on offset 1.
  void Build() {
    auto* a = new KxDbAssembly;
    a->setPosition(ZcGePoint2d(10, 5));
    a->setName(CString(L"Дорога"));
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(3, 0), CString(L"Правая")));
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(-2, 1), CString(L"Левая")));
    a->setStyleId(StandardStyle(KxCr::kStyleObjectAssembly));
    auto set = std::make_unique<KxDbCorridorCodeStyleSet>();
    set->createDefault();
    ZcDbObjectId setId;
    ASSERT_EQ(db->addZcDbObject(setId, set.get()), Zcad::eOk);
    set.release()->close();
    a->setCorridorStyleSet(setId);
    assemblyId = Append(a);
    kxcrObjectManager()->addObject(KxCr::kObjectAssembly, CString(L"Дорога"), assemblyId, db);
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(L"EdTriangle");
    s->setIdAssembly(assemblyId);
    KxDbSubassembly::BasePointLink link;
    link.assemblyOffsetNumber = 1;
    s->setBasePointLink(link);
    subassemblyId = Append(s);
    {
      Opened<KxDbAssembly> open(assemblyId, ZcDb::kForWrite);
      auto* group = new KxRsAssemblyGroup;
      group->setAssembyOffsetNumber(1);
      group->addSubassemblyId(subassemblyId);
      open->offsetAtNumber(1)->addGroup(group);
    }
    Opened<KxDbAssembly>(assemblyId)->recalcAllSubassemblies(false);
  }

  ZcDbObjectId assemblyId, subassemblyId;
};

TEST_F(EntityDrawing, AnAssemblyDrawsItsBasePointTitleAndOffsetsInPlanOnly) {
  Build();
  Opened<KxDbAssembly> a(assemblyId);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(a->worldDraw(&rec));
  // Vertical lines: the base line at x 10, the offset lines at 13 and 8.
  std::vector<double> verticals;
  int texts = 0;
  for (const kxp::RecordedCall& c : rec.calls()) {
    if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) ++texts;
    if (c.kind == kxp::GiCall::Polyline && c.points.size() == 2 && c.points[0].x == c.points[1].x &&
        c.points[0].y != c.points[1].y)
      verticals.push_back(c.points[0].x);
  }
  EXPECT_EQ(verticals, (std::vector<double>{10, 13, 8}));
  EXPECT_GT(texts, 0);

  kxp::ViewState side;
  side.height = 100.0;
  side.viewDirection = ZcGeVector3d(1, -1, 1);
  ASSERT_TRUE(kxp::SetViewState(db, side));
  kxp::RecordingDraw none;
  EXPECT_TRUE(a->worldDraw(&none));
  EXPECT_TRUE(none.calls().empty());
}

// The assembly style does not file its title's text style: read from a
// drawing file, native or DXF, it has the "Standard" text style of the
// drawing read. So the assembly draws the same primitives, its title among
// them, whichever way the drawing was read, as it does where it was made.
TEST_F(EntityDrawing, AnAssemblyReadFromANativeOrADxfFileDrawsAsWhereItWasMade) {
  Build();
  const ZcDbHandle handle = assemblyId.handle();
  // Kind, traits' colour, text and exact points of every primitive drawn.
  const auto drawnFrom = [&handle](ZcDbDatabase& from) {
    std::vector<std::wstring> out;
    ZcDbObjectId id;
    EXPECT_EQ(from.getZcDbObjectId(id, false, handle), Zcad::eOk);
    Opened<KxDbAssembly> a(id);
    if (a.object == nullptr) return out;
    kxp::RecordingDraw rec;
    EXPECT_TRUE(a->worldDraw(&rec));
    for (const kxp::RecordedCall& c : rec.calls()) {
      std::wostringstream line;
      line << std::hexfloat << static_cast<int>(c.kind) << L' ' << c.traits.colorIndex() << L' ' << c.text;
      for (const ZcGePoint3d& p : c.points) line << L' ' << p.x << L',' << p.y << L',' << p.z;
      out.push_back(line.str());
    }
    return out;
  };
  // Read as the host reads a drawing: with the drawing read as the working one.
  const auto read = [](ZcDbDatabase& into, const std::function<Zcad::ErrorStatus()>& reading) {
    ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
    ZcDbDatabase* const working = services->workingDatabase();
    services->setWorkingDatabase(&into);
    const Zcad::ErrorStatus es = reading();
    services->setWorkingDatabase(working);
    return es;
  };
  const std::vector<std::wstring> here = drawnFrom(*db);
  const auto texts = std::count_if(here.begin(), here.end(), [](const std::wstring& line) {
    return line.rfind(std::to_wstring(static_cast<int>(kxp::GiCall::Text)) + L' ', 0) == 0 ||
           line.rfind(std::to_wstring(static_cast<int>(kxp::GiCall::StyledText)) + L' ', 0) == 0;
  });
  ASSERT_GT(texts, 0) << "the title is drawn where the assembly was made";

  kxp::testing::ScratchFolder scratch("kx-assembly-title");
  std::vector<std::uint8_t> native;
  ASSERT_EQ(kxp::WriteDrawingBytes(*db, native), Zcad::eOk);
  ZcDbDatabase fromNative(false, true);
  ASSERT_EQ(read(fromNative, [&] { return kxp::ReadDrawingBytes(fromNative, native.data(), native.size()); }),
            Zcad::eOk);
  EXPECT_EQ(drawnFrom(fromNative), here);

  const std::wstring dxf = scratch.wfile("assembly.dxf");
  ASSERT_EQ(kxp::DxfOut(*db, dxf.c_str()), Zcad::eOk);
  ZcDbDatabase fromDxf(false, true);
  ASSERT_EQ(read(fromDxf, [&] { return kxp::DxfIn(fromDxf, dxf.c_str()); }), Zcad::eOk)
      << kxp::WideToUtf8(kxp::LastDxfInMessage());
  EXPECT_EQ(drawnFrom(fromDxf), here);

  // The style read has the drawing's "Standard" text style and the default
  // height, whatever the style had in the session.
  for (ZcDbDatabase* from : {&fromNative, &fromDxf}) {
    ZcDbObjectId id, standard;
    ASSERT_EQ(from->getZcDbObjectId(id, false, handle), Zcad::eOk);
    ZcDbTextStyleTable* table = nullptr;
    ASSERT_EQ(from->getTextStyleTable(table, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(table->getAt(L"Standard", standard), Zcad::eOk);
    table->close();
    Opened<KxDbCorridorAssemblyStyle> style(Opened<KxDbAssembly>(id)->styleId());
    ASSERT_NE(style.object, nullptr);
    EXPECT_EQ(style->titleTextStyle(), standard);
    EXPECT_EQ(style->titleTextStyle().database(), from);
  }
}

// Grip moves and transformations leave the subassemblies where they were
// until the next plan-view drawing of the assembly recalculates them; a
// drawing outside plan view keeps that for later.
TEST_F(EntityDrawing, AMovedAssemblyRecalculatesItsSubassembliesWhenNextDrawnInPlan) {
  Build();
  auto at = [this] { return Opened<KxDbSubassembly>(subassemblyId)->position(); };
  const ZcGePoint2d before = at();
  EXPECT_EQ(before, ZcGePoint2d(13, 5));
  {
    Opened<KxDbAssembly> a(assemblyId, ZcDb::kForWrite);
    a->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(1, 2, 5)));
  }
  EXPECT_EQ(at(), before);
  kxp::ViewState side;
  side.height = 100.0;
  side.viewDirection = ZcGeVector3d(1, -1, 1);
  kxp::ViewState plan;
  plan.height = 100.0;
  plan.viewDirection = ZcGeVector3d::kZAxis;
  auto draw = [this] {
    kxp::RecordingDraw rec;
    Opened<KxDbAssembly>(assemblyId)->worldDraw(&rec);
  };
  ASSERT_TRUE(kxp::SetViewState(db, side));
  draw();
  EXPECT_EQ(at(), before);
  ASSERT_TRUE(kxp::SetViewState(db, plan));
  draw();
  EXPECT_EQ(at(), ZcGePoint2d(14, 7));
  // The base-point grip does the same.
  {
    Opened<KxDbAssembly> a(assemblyId, ZcDb::kForWrite);
    ZcDbGripDataPtrArray grips;
    ASSERT_EQ(a->getGripPoints(grips, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
    ZcDbVoidPtrArray base;
    base.append(grips[0]->appData());
    ASSERT_EQ(a->moveGripPointsAt(base, ZcGeVector3d(-1, -2, 0), 0), Zcad::eOk);
    for (ZcDbGripData* g : grips) delete g;
    a->gripStatus(ZcDb::kGripsToBeDeleted);
  }
  EXPECT_EQ(at(), ZcGePoint2d(14, 7));
  draw();
  EXPECT_EQ(at(), before);
}

TEST_F(EntityDrawing, ASubassemblyMarksShapesThenLinksThenPoints) {
  Build();
  Opened<KxDbSubassembly> s(subassemblyId);
  ASSERT_EQ(s->appliedSubassembly()->points().length(), 3);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(s->worldDraw(&rec));
  const std::pair<int, int> expected[] = {{2, 0}, {1, 0}, {1, 1}, {0, 0}, {0, 1}, {0, 2}};
  for (int m = 0; m < 6; ++m) {
    KxDbSubassembly::GsMarkerData data;
    ASSERT_EQ(s->getMarkerData(m, data), 1) << m;
    EXPECT_EQ(data.kind, expected[m].first) << m;
    EXPECT_EQ(data.index, expected[m].second) << m;
  }
  KxDbSubassembly::GsMarkerData data;
  EXPECT_EQ(s->getMarkerData(6, data), 0);
  // The links run from (13, 5) to (16, 5) and on to (16, 4).
  bool sawLink = false;
  for (const kxp::RecordedCall& c : rec.calls()) {
    if (c.kind == kxp::GiCall::Polyline && c.points.size() == 2 && c.points[0].isEqualTo(ZcGePoint3d(13, 5, 0)) &&
        c.points[1].isEqualTo(ZcGePoint3d(16, 5, 0)))
      sawLink = true;
  }
  EXPECT_TRUE(sawLink);
}

// Subassemblies are found through the assemblies filed in the tree; a
// new name is made unique within its assembly.
TEST_F(EntityDrawing, RenamedSubassembliesAreFoundByTheirNewName) {
  Build();
  auto exists = [](const wchar_t* name) {
    CString n(name);
    return kxcrObjectManager()->isObjectExist(KxCr::kObjectSubassembly, n, 0);
  };
  Opened<KxDbSubassembly>(subassemblyId, ZcDb::kForWrite)->setName(CString(L"Левая полоса"));
  EXPECT_EQ(exists(L"Левая полоса"), 1);
  Opened<KxDbSubassembly>(subassemblyId, ZcDb::kForWrite)->setName(CString(L"Правая полоса"));
  EXPECT_EQ(exists(L"Левая полоса"), 0);
  EXPECT_EQ(exists(L"Правая полоса"), 1);
  // A second subassembly of the assembly cannot take the name as it is.
  auto* other = new KxDbSubassembly;
  other->setIdAssembly(assemblyId);
  const ZcDbObjectId otherId = Append(other);
  {
    Opened<KxDbAssembly> a(assemblyId, ZcDb::kForWrite);
    a->offsetAtNumber(1)->groupAt(0)->addSubassemblyId(otherId);
  }
  {
    Opened<KxDbSubassembly> second(otherId, ZcDb::kForWrite);
    second->setName(CString(L"Правая полоса"));
    EXPECT_EQ(second->name(), CString(L"Правая полоса (1)"));
  }
  EXPECT_EQ(exists(L"Правая полоса (1)"), 1);
}

TEST_F(EntityDrawing, SubassemblyArchiveRoundTripDatesAndVersions) {
  Build();
  Opened<KxDbSubassembly> s(subassemblyId, ZcDb::kForWrite);
  s->setDescription(CString(L"полоса"));
  SetCreatedDate(*s.object, EdDate(2024, 3, 17));
  SetModifiedDate(*s.object, EdDate(2025, 11, 2));
  SetCreatedName(*s.object, CString(L"Иванов"));
  s->setLibraryItemName(CString(L"Полоса движения"));
  KxDbSubassembly::BasePointLink link = s->basePointLink();
  link.baseSubassemblyId = assemblyId;
  link.pointNumber = 7;
  link.shiftX = 1.5;
  s->setBasePointLink(link);
  ZcArray<CString> override;
  override.append(CString(L"Кромка"));
  s->appliedSubassembly()->setPointCodes(1, override);
  const auto bytes = crkit::ArchiveOf(*s.object);
  // Year, month, day.
  EXPECT_NE(EdFind(bytes, {2024, 3, 17, 8, 30, 15, 250}), std::string::npos);
  EXPECT_NE(EdFind(bytes, {2025, 11, 2}), std::string::npos);

  KxDbSubassembly back;
  ASSERT_EQ(crkit::LoadArchive(back, bytes), 1);
  EXPECT_EQ(back.basePointLink().baseSubassemblyId, assemblyId);
  EXPECT_EQ(back.basePointLink().pointNumber, 7);
  EXPECT_DOUBLE_EQ(back.basePointLink().shiftX, 1.5);
  EXPECT_EQ(back.description(), CString(L"полоса"));
  EXPECT_EQ(back.createdName(), CString(L"Иванов"));
  EXPECT_EQ(back.createdDate(), s->createdDate());
  EXPECT_EQ(back.modifiedDate(), s->modifiedDate());
  EXPECT_EQ(back.libraryItemName(), CString(L"Полоса движения"));
  ZcArray<CString> codes;
  ASSERT_EQ(back.appliedSubassembly()->getPointCodes(1, codes), 1);
  EXPECT_EQ(codes.length(), 1);
  EXPECT_EQ(crkit::ArchiveOf(back), bytes);

  // Version 6 is refused before anything is read.
  auto newer = bytes;
  newer[0] = 6;
  KxDbSubassembly kept;
  const auto keptBefore = filedBytes(kept);
  EXPECT_EQ(crkit::LoadArchive(kept, newer), 0);
  EXPECT_EQ(filedBytes(kept), keptBefore);

  // Versions up to 4 carry a value after the type name that is skipped.
  const std::size_t afterType = 4 + 1 + 2 + 1 + 2 * std::wcslen(L"EdTriangle");
  for (std::uint8_t version : {1, 4}) {
    SCOPED_TRACE(static_cast<int>(version));
    auto old = bytes;
    old[0] = version;
    old.insert(old.begin() + static_cast<std::ptrdiff_t>(afterType), {0x2a, 0, 0, 0});
    KxDbSubassembly read;
    ASSERT_EQ(crkit::LoadArchive(read, old), 1);
    EXPECT_EQ(read.basePointLink().pointNumber, 7);
    EXPECT_EQ(read.libraryItemName(), CString(L"Полоса движения"));
  }

  // Damage: an answer or a throw, no crash and no hang.
  const auto [ok, refused] = kxp::testing::mutateRecord(bytes, 400, 68u, [&](const std::vector<std::uint8_t>& bad) {
    KxDbSubassembly target;
    return crkit::LoadArchive(target, bad) == 1 ? Zcad::eOk : Zcad::eInvalidInput;
  });
  EXPECT_GT(refused, 0);
}

TEST_F(EntityDrawing, AssemblyArchiveRoundTripDatesAndVersions) {
  KxDbAssembly a;
  a.setPosition(ZcGePoint2d(10, 5));
  a.appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(3, 0), CString(L"Правая")));
  a.setName(CString(L"Дорога"));
  a.setDescription(CString(L"двухполосная"));
  SetCreatedDate(a, EdDate(2024, 3, 17));
  SetModifiedName(a, CString(L"Петров"));
  const auto bytes = crkit::ArchiveOf(a);
  // Year, day, month.
  EXPECT_NE(EdFind(bytes, {2024, 17, 3, 8, 30, 15, 250}), std::string::npos);
  EXPECT_EQ(EdFind(bytes, {2024, 3, 17}), std::string::npos);

  KxDbAssembly back;
  ASSERT_EQ(crkit::LoadArchive(back, bytes), 1);
  EXPECT_EQ(back.name(), CString(L"Дорога"));
  EXPECT_EQ(back.offsetAt(0)->name(), CString(L"Дорога"));
  EXPECT_EQ(back.offsetsCount(), 2);
  EXPECT_TRUE(back.assemblyOffsetPosition(1).isEqualTo(ZcGePoint2d(13, 5)));
  EXPECT_EQ(back.createdDate(), a.createdDate());
  EXPECT_EQ(back.modifiedName(), CString(L"Петров"));
  EXPECT_EQ(filedBytes(back), filedBytes(a));
  auto older = bytes;
  older[0] = 1;
  KxDbAssembly first;
  EXPECT_EQ(crkit::LoadArchive(first, older), 1);
  EXPECT_EQ(first.offsetsCount(), 2);

  auto newer = bytes;
  newer[0] = 3;
  KxDbAssembly kept;
  const auto before = filedBytes(kept);
  EXPECT_EQ(crkit::LoadArchive(kept, newer), 0);
  EXPECT_EQ(filedBytes(kept), before);

  // Damage: an answer or a throw, no crash and no hang.
  const auto [ok, refused] = kxp::testing::mutateRecord(bytes, 400, 69u, [&](const std::vector<std::uint8_t>& bad) {
    KxDbAssembly target;
    return crkit::LoadArchive(target, bad) == 1 ? Zcad::eOk : Zcad::eInvalidInput;
  });
  EXPECT_GT(refused, 0);
}

}  // namespace
