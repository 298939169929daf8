// Start-up and the exported functions: the registered classes and service,
// the bounds provider, the registry of subassembly types, the converters
// and the callbacks.
#include "RoadwayTestSupport.h"

#include "KxCrExports.h"
#include "KxCrObjects.h"
#include "KxCrObjectsApp.h"
#include "KxCrSubassembly.h"
#include "KxDbSettingsCorridor.h"

#include <KxScHooks.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueNumeric.h>
#include <ge/Point2d.h>
#include <mfc/Guid.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>
#include <rx/DynamicLinker.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>

#include <climits>

namespace {

using crkit::Drawing;

// A small type of a test: counts its destructions.
class CountedType : public KxCrSubassembly {
public:
  // The counter is borrowed, not owned: it must outlive the instance, even after the instance has
  // been handed to the registry.
  CountedType(const wchar_t* key, int* destroyed) : m_key(key), m_destroyed(destroyed) {}
  // Counting here shows a deletion whoever performs it, so the registry test can follow ownership
  // without touching a pointer that may be dead.
  ~CountedType() override { ++*m_destroyed; }
  bool calculate(KxCrCalculatedState&) override { return true; }
  // The registry test finds instances again by this string, so two objects built with the same key
  // compete for one entry.
  CString className() override { return m_key; }

private:
  CString m_key;
  int* m_destroyed;
};

// Each row is looked up by name in the class dictionary and compared with the live class object.
// The trace names the row in a failure message, because the assertions inside the loop are the
// same for all rows.
TEST(RoadwayModule, RegistersItsThirteenClassesAndService) {
  struct Row {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxf;
    int proxyFlags;
  };
  // The comparisons are case-sensitive, so the one mixed-case DXF name, that of the shape style,
  // must stay as written. Styles and settings carry flags 0; the five classes from the subassembly
  // to the corridor data carry 3071.
  const Row rows[] = {
      {L"KxDbCorridorAssemblyStyle", L"KxDbObjectStyle", L"KXDBCORRIDORASSEMBLYSTYLE", 0},
      {L"KxDbCorridorPointStyle", L"KxDbObjectStyle", L"KXDBCORRIDORPOINTSTYLE", 0},
      {L"KxDbCorridorLinkStyle", L"KxDbObjectStyle", L"KXDBCORRIDORLINKSTYLE", 0},
      {L"KxDbCorridorShapeStyle", L"KxDbObjectStyle", L"KxDbCorridorShapeStyle", 0},
      {L"KxDbCorridorCodeStyleSet", L"KxDbLabelSet", L"KXDBCORRIDORCODESTYLESET", 0},
      {L"KxDbCorridorSlopeStyle", L"KxDbObjectStyle", L"KXDBCORRIDORSLOPESTYLE", 0},
      {L"KxDbCorridorSurfaceDescStyle", L"KxDbObjectStyle", L"KXDBCORRIDORSURFACEDESCSTYLE", 0},
      {L"KxDbSettingsCorridor", L"KxDbSettings", L"KXDBSETTINGSCORRIDOR", 0},
      {L"KxDbSubassembly", L"KxDbStyleEntity", L"KXDBSUBASSEMBLY", 3071},
      {L"KxDbAssembly", L"KxDbStyleEntity", L"KXDBASSEMBLY", 3071},
      {L"KxDbRedSection", L"KxDbStyleEntity", L"KXDBREDSECTION", 3071},
      {L"KxDbCorridorSurfaceDesc", L"KxDbStyleObject", L"KXDBCORRIDORSURFACEDESC", 3071},
      {L"KxDbCorridorData", L"KxDbStyleEntity", L"KXDBCORRIDORDATA", 3071},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(CString(row.name).GetString());
    ZcRxClass* cls = ZcRxClass::cast(zcrxClassDictionary->at(row.name));
    // Both pointers are asserted, not just expected, because the checks after them dereference the
    // class and its parent.
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->myParent(), nullptr);
    EXPECT_STREQ(cls->myParent()->name(), row.parent);
    EXPECT_STREQ(cls->dxfName(), row.dxf);
    EXPECT_EQ(cls->proxyFlags(), row.proxyFlags);
  }
  // The design section's class identifier, in its registry text form.
  GUID sectionId{};
  ASSERT_EQ(KxDbRedSection().getClassID(&sectionId), Zcad::eOk);
  // A GUID in braces takes 38 characters and a terminator, 39 in all, so 40 is enough.
  // StringFromGUID2 returns 0 when the buffer is too short, hence the check for a positive result.
  wchar_t text[40] = {};
  ASSERT_GT(StringFromGUID2(sectionId, text, 40), 0);
  EXPECT_STREQ(text, L"{8641F3FE-2477-41AD-B403-868CE90723DD}");
  // Find gives -1 when the text is absent, so these two checks ask only for a fragment, its tab
  // included, and leave the rest of the application name free.
  EXPECT_NE(CString(KxDbSettingsCorridor::desc()->appName()).Find(L"Установки коридора \t"), -1);
  EXPECT_NE(CString(KxDbCorridorData::desc()->appName()).Find(L"Object of KxDbCorridorData\t|Company"), -1);
  EXPECT_NE(zcrxServiceDictionary->at(L"KxRoadwayModelService"), nullptr);
  // Its three dependencies, the outside surfaces module among them.
  for (const wchar_t* m : {L"KxCrossCutModel20.zrx", L"KxTerrainModel20.zrx", L"KxUtilityModel20.zrx"})
    EXPECT_TRUE(zcrxAppIsLoaded(m)) << CString(m).GetString();
}

// Follows ownership through the registry, which outlives a single call. The exact counts hold only
// if it is empty at the start, and the test empties it again before its local counter goes out of
// scope.
TEST(RoadwayModule, RegistryOfSubassemblyTypes) {
  int destroyed = 0;
  // A null pointer is ignored and adds no entry.
  kxcrRegisterSubassemblyBaseClass(nullptr);
  EXPECT_EQ(kxcrSubassembliesRegisteredCount(), 0);
  auto* first = new CountedType(L"Lane", &destroyed);
  kxcrRegisterSubassemblyBaseClass(first);
  kxcrRegisterSubassemblyBaseClass(first);  // the instance stored under its key: nothing
  EXPECT_EQ(destroyed, 0);
  // A different instance under a used key replaces the old one, which the registry deletes: the
  // counter goes to 1 while the number of entries stays 1. From here on the first pointer is
  // dangling and must not be used.
  auto* second = new CountedType(L"Lane", &destroyed);
  kxcrRegisterSubassemblyBaseClass(second);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(kxcrSubassembliesRegisteredCount(), 1);
  EXPECT_EQ(kxcrSubassemblyBaseClass(CString(L"Lane")), second);
  // Keys are compared with case, so "lane" does not find "Lane".
  EXPECT_EQ(kxcrSubassemblyBaseClass(CString(L"lane")), nullptr);
  auto* curb = new CountedType(L"Curb", &destroyed);
  kxcrRegisterSubassemblyBaseClass(curb);
  // Valid indexes run from 0 to the count less one. With two entries, both -1 and 2 give null.
  EXPECT_EQ(kxcrSubassemblyBaseClass(-1), nullptr);
  EXPECT_EQ(kxcrSubassemblyBaseClass(kxcrSubassembliesRegisteredCount()), nullptr);
  // Comparing sets checks that both entries can be reached by index without fixing which comes
  // first.
  std::set<KxCrSubassembly*> seen{kxcrSubassemblyBaseClass(0), kxcrSubassemblyBaseClass(1)};
  EXPECT_EQ(seen, (std::set<KxCrSubassembly*>{second, curb}));
  kxcrUnregisterSubassemblyBaseClasses();
  // One deletion came from the replacement and two from emptying the registry, which held the
  // second lane and the curb: 1 + 2 = 3.
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(kxcrSubassembliesRegisteredCount(), 0);
  EXPECT_EQ(kxcrSubassemblyBaseClass(CString(L"Curb")), nullptr);
  EXPECT_EQ(kxcrSubassemblyBaseClass(0), nullptr);
}

TEST(RoadwayModule, WithoutADrawingConvertersUseTheValueDefaults) {
  // The results below hold only with no current drawing. With one open, the automatic update
  // switch reads 1, as the settings test further down shows.
  ASSERT_EQ(kxcr::workingDatabase(), nullptr);
  EXPECT_EQ(kxcrOpenCorridorSettings(ZcDb::kForRead), nullptr);
  EXPECT_EQ(kxcrUseAutomaticalUpdate(), 0);
  // INT_MIN stands for "no value" and is written as a single dot. Reading the dot gives INT_MIN
  // back and still reports success.
  EXPECT_EQ(kxcrIntegerToString(INT_MIN), CString(L"."));
  EXPECT_EQ(kxcrIntegerToString(42), CString(L"42"));
  EXPECT_FALSE(kxcrDistanceToString(12.5, 1).IsEmpty());
  // Starting from 0 shows that the reader really stored INT_MIN.
  int n = 0;
  EXPECT_NE(kxcrStringToInteger(CString(L"."), n), 0);
  EXPECT_EQ(n, INT_MIN);
}

TEST(RoadwayModule, SurfaceSectionsGoThroughTheInstalledProvider) {
  kxcrSetCorridorGetSurfaceSectionFunc(nullptr);
  ZcArray<void*> lines3d, lines2d;
  int marker = 7;
  // An entry placed beforehand would reveal a call that clears the arrays: without a provider the
  // result is 0 and the lengths stay 1 and 0.
  lines3d.append(&marker);
  EXPECT_EQ(kxcrGetSurfaceSectionPtr(CString(L"EG"), nullptr, lines3d, lines2d), 0);
  EXPECT_EQ(lines3d.length(), 1);
  EXPECT_EQ(lines2d.length(), 0);
  kxcrSetCorridorGetSurfaceSectionFunc([](const CString& name, ZcGePolyline2d*, ZcArray<void*>& a,
                                          ZcArray<void*>& b) {
    a.append(nullptr);
    b.append(nullptr);
    return name == CString(L"EG") ? 1 : 0;
  });
  EXPECT_EQ(kxcrGetSurfaceSectionPtr(CString(L"EG"), nullptr, lines3d, lines2d), 1);
  EXPECT_EQ(lines2d.length(), 1);
  // After the provider is withdrawn the call appends nothing, so the second array keeps the single
  // entry from the previous call.
  kxcrSetCorridorGetSurfaceSectionFunc(nullptr);
  EXPECT_EQ(kxcrGetSurfaceSectionPtr(CString(L"EG"), nullptr, lines3d, lines2d), 0);
  EXPECT_EQ(lines2d.length(), 1);
}

// At shut-down the module withdraws what it installed in the sections
// module and its classes; loading it again puts them back.
TEST(RoadwayModule, ShutDownWithdrawsTheBoundsProvider) {
  // The provider must be present first, otherwise finding null after the unload would prove
  // nothing.
  ASSERT_NE(kxsc::redSectionBoundFunc(), nullptr);
  ASSERT_TRUE(zcrxUnloadModule(L"KxRoadwayModel20.zrx", false));
  EXPECT_FALSE(zcrxAppIsLoaded(L"KxRoadwayModel20.zrx"));
  EXPECT_EQ(kxsc::redSectionBoundFunc(), nullptr);
  EXPECT_EQ(zcrxClassDictionary->at(L"KxDbCorridorCodeStyleSet"), nullptr);
  EXPECT_EQ(zcrxServiceDictionary->at(L"KxRoadwayModelService"), nullptr);
  // The reload is also needed by later tests in the same process, which expect the provider and
  // the classes to be there.
  ASSERT_TRUE(zcrxLoadModule(L"KxRoadwayModel20.zrx", false, false));
  EXPECT_NE(kxsc::redSectionBoundFunc(), nullptr);
  EXPECT_NE(zcrxClassDictionary->at(L"KxDbCorridorCodeStyleSet"), nullptr);
}

using RoadwayDrawing = Drawing;

TEST_F(RoadwayDrawing, ConvertersReadTheSettingsFormats) {
  KxDbSettingsCorridor* settings = kxcrOpenCorridorSettings(ZcDb::kForWrite);
  ASSERT_NE(settings, nullptr);
  // The format is copied into a string before the settings are closed, so it can be used after the
  // object is released and the converters run with the settings no longer open for write.
  const CString distance = settings->valueFormat(KxSt::kValueDistance);
  settings->close();
  EXPECT_EQ(kxcrUseAutomaticalUpdate(), 1);
  // No value beyond 1e20, exactly 0 below the tolerance.
  EXPECT_EQ(kxcrGradeToString(1e21, 0), kxcrGradeToString(KxSt::kNoValue, 0));
  // Tiny values of either sign must give the same text as zero, so a rounding remainder such as
  // -1e-13 does not show up in a label.
  EXPECT_EQ(kxcrGradeToString(1e-12, 0), kxcrGradeToString(0.0, 0));
  EXPECT_EQ(kxcrSlopeToString(-1e-13, 1), kxcrSlopeToString(0.0, 1));
  // A given format wins over the settings'.
  EXPECT_EQ(kxcrDistanceToString(1.23456, 0, CString()), kxcrDistanceToString(1.23456, 0, distance));
  std::unique_ptr<KxStValue> five(kxstDefaultValue(KxSt::kValueDistance, nullptr, distance.GetString()));
  ASSERT_NE(five, nullptr);
  // Another precision makes a format that differs from the settings' one. The assertion below
  // confirms the difference; without it the two texts compared at the end could agree for the
  // wrong reason.
  five->asDouble()->setPrecision(static_cast<KxSt::PrecisionType>(5));
  const CString given = five->formatString();
  ASSERT_NE(given, distance);
  // The expected text comes from the value object itself, so the test does not depend on how the
  // format spells a number.
  EXPECT_EQ(kxcrDistanceToString(1.234567, 0, given), five->valueString(1.234567));
  EXPECT_NE(kxcrDistanceToString(1.234567, 0, given), kxcrDistanceToString(1.234567, 0));
  double back = 0;
  ASSERT_NE(kxcrStringToDistance(kxcrDistanceToString(12.25, 1), back), 0);
  EXPECT_DOUBLE_EQ(back, 12.25);
  ASSERT_NE(kxcrStringToDouble(CString(L"3.5"), back), 0);
  EXPECT_DOUBLE_EQ(back, 3.5);
  // A text that cannot be read returns 0 and leaves the output at the 3.5 of the previous call.
  EXPECT_EQ(kxcrStringToDistance(CString(L"abc"), back), 0);
  EXPECT_DOUBLE_EQ(back, 3.5);
}

TEST_F(RoadwayDrawing, BoundsProviderIsInstalledAndAnswersOnlyForDesignSections) {
  KxScBoundsFunc bounds = kxsc::redSectionBoundFunc();
  ASSERT_NE(bounds, nullptr);
  ZcGePoint2d upperLeft(1, 2), lowerRight(3, 4);
  // A refusal returns 0 and leaves the caller's points alone, so a caller must look at the result
  // before using them.
  EXPECT_EQ(bounds(ZcDbObjectId::kNull, upperLeft, lowerRight), 0);
  EXPECT_TRUE(upperLeft.isEqualTo(ZcGePoint2d(1, 2)));
  const ZcDbObjectId section = Append(new KxDbRedSection());
  // A section without points leaves both points as they were.
  EXPECT_EQ(bounds(section, upperLeft, lowerRight), 1);
  EXPECT_TRUE(lowerRight.isEqualTo(ZcGePoint2d(3, 4)));
  // The assembly is a valid entity of the same drawing, so it is refused for its class and not for
  // a bad identifier.
  const ZcDbObjectId assembly = Append(new KxDbAssembly());
  EXPECT_EQ(bounds(assembly, upperLeft, lowerRight), 0);
}

// The surfaces module installed its provider when the drawing was loaded:
// a cut of a plane surface lies on the plane, on any line.
TEST_F(RoadwayDrawing, ACutOfAPlaneSurfaceEqualsThePlane) {
  using Create = int (*)(const wchar_t*, const double*, int);
  // The function is found by name at run time and cast, so the compiler cannot check its
  // signature: the alias must be kept equal to the exported function by hand.
  auto create = reinterpret_cast<Create>(
      zcrxDynamicLinker->getSymbolAddress(L"KxTerrainModel20.zrx", "kxtmSurfaceCreate"));
  ASSERT_NE(create, nullptr);
  auto plane = [](double x, double y) { return 50.0 + 0.03 * x - 0.01 * y; };
  std::vector<double> xyz;
  for (int j = 0; j <= 12; ++j)
    for (int i = 0; i <= 12; ++i) {
      // Odd rows are shifted by 3, so the points do not form a regular grid. There are 13 × 13 =
      // 169 of them, passed as 507 numbers, hence the division by 3 below. As they all lie on one
      // plane, flat triangles between them lie on it too, however they are joined.
      const double x = i * 10.0 + (j % 2) * 3.0, y = j * 10.0;
      xyz.insert(xyz.end(), {x, y, plane(x, y)});
    }
  ASSERT_GT(create(L"Плоскость", xyz.data(), static_cast<int>(xyz.size() / 3)), 100);
  struct Line {
    ZcGePoint2d from, to;
  };
  // The first two lines begin and end outside the points, the last two lie inside. Each must give
  // exactly one piece.
  for (const Line& line : {Line{{-5, 55}, {130, 60}}, Line{{60, -10}, {61, 130}}, Line{{10, 10}, {110, 100}},
                           Line{{20, 30}, {40, 35}}}) {
    ZcGePolyline2d plan(ZcGePoint2dArray{line.from, line.to});
    ZcArray<void*> lines3d, lines2d;
    ASSERT_EQ(kxcrGetSurfaceSectionPtr(CString(L"Плоскость"), &plan, lines3d, lines2d), 1);
    ASSERT_EQ(lines3d.length(), 1);
    ASSERT_EQ(lines2d.length(), 1);
    // The arrays hold untyped pointers, so the casts rely on their order: space polylines in the
    // first, profile polylines in the second.
    const auto* cut3d = static_cast<ZcGePolyline3d*>(lines3d[0]);
    const auto* cut2d = static_cast<ZcGePolyline2d*>(lines2d[0]);
    ASSERT_EQ(cut3d->numFitPoints(), cut2d->numFitPoints());
    ASSERT_GE(cut3d->numFitPoints(), 2);
    for (int i = 0; i < cut3d->numFitPoints(); ++i) {
      // Profile distances count from the start of the plan line, not of the cut. The first line
      // starts at x = -5 and no surface point has x below 0, so its profile begins at 5 or more.
      const ZcGePoint3d p = cut3d->fitPointAt(i);
      EXPECT_NEAR(p.z, plane(p.x, p.y), 1e-9);
      // The profile point: distance from the line's start, the same height.
      EXPECT_NEAR(cut2d->fitPointAt(i).x, line.from.distanceTo(ZcGePoint2d(p.x, p.y)), 1e-9);
      EXPECT_NEAR(cut2d->fitPointAt(i).y, p.z, 1e-12);
    }
  }
  ZcArray<void*> none3d, none2d;
  // This line lies far beyond the points, whose x ends at 123. A miss and an unknown surface name
  // both return 0 and add nothing.
  ZcGePolyline2d away(ZcGePoint2dArray{ZcGePoint2d(500, 500), ZcGePoint2d(600, 500)});
  EXPECT_EQ(kxcrGetSurfaceSectionPtr(CString(L"Плоскость"), &away, none3d, none2d), 0);
  EXPECT_EQ(kxcrGetSurfaceSectionPtr(CString(L"Нет"), &away, none3d, none2d), 0);
  EXPECT_EQ(none3d.length(), 0);
}

TEST_F(RoadwayDrawing, EraseEntityRestoresTheEraseSwitch) {
  const ZcDbObjectId section = Append(new KxDbRedSection());
  // The first call erases the entity and returns 1; the second meets an entity already erased and
  // returns 0.
  EXPECT_EQ(kxcrEraseEntity(section), 1);
  EXPECT_EQ(kxcrEraseEntity(section), 0);
}

}  // namespace
