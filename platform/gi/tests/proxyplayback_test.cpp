// Proxy graphics played back: a drawing written with its classes and read
// without them draws its entities from their proxy graphics, with the
// colours of their layers, true colours and fills, and has their extents;
// damaged proxy graphics never crash the playback.
#include <win/testing/ExternalProgram.h>
#include <gi/ProxyGraphics.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <db/DwgFiler.h>
#include <db/DxfFile.h>
#include <db/ProxyObject.h>
#include <gi/ExtentsDraw.h>
#include <gi/RecordingDraw.h>
#include <gi/Renderer.h>
#include <mfc/Utf16.h>
#include <rx/RxMacros.h>

#include "GiTestSupport.h"

// An entity of a system class whose drawing keeps to its layer's colour (a
// ring and a cross), with a true-colour filled triangle and a quarter arc
// in colour 3 beside it.
class KxTestBeacon : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxTestBeacon);
  KxTestBeacon() = default;
  explicit KxTestBeacon(const ZcGePoint3d& c) : mCenter(c) {}

  bool worldDraw(ZcGiWorldDraw* wd) override {
    assertReadEnabled();
    ZcGiSubEntityTraits& t = wd->subEntityTraits();
    wd->geometry().circle(mCenter, 5.0, ZcGeVector3d::kZAxis);
    ZcGePoint3d cross[2] = {mCenter + ZcGeVector3d(-7, 0, 0), mCenter + ZcGeVector3d(7, 0, 0)};
    wd->geometry().polyline(2, cross);
    t.setTrueColor(ZcCmEntityColor(0x20, 0x90, 0xE0));
    t.setFillType(kZcGiFillAlways);
    ZcGePoint3d tri[3] = {mCenter + ZcGeVector3d(-3, -3, 0), mCenter + ZcGeVector3d(3, -3, 0),
                          mCenter + ZcGeVector3d(0, 3, 0)};
    wd->geometry().polygon(3, tri);
    t.setFillType(kZcGiFillNever);
    t.setColor(3);
    wd->geometry().circularArc(mCenter + ZcGeVector3d(10, 0, 0), 2.0, ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis,
                               M_PI / 2);
    return true;
  }
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override {
    Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
    if (es != Zcad::eOk) return es;
    filer->writePoint3d(mCenter);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override {
    Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
    if (es != Zcad::eOk) return es;
    filer->readPoint3d(&mCenter);
    return filer->filerStatus();
  }

private:
  ZcGePoint3d mCenter;
};

ZCRX_DXF_DEFINE_MEMBERS(KxTestBeacon, L"AcDbEntity", 33, 4, 0, L"KXTESTBEACON", L"kx tests")

namespace {

namespace fs = std::filesystem;

// A drawing with two beacons, one on a red layer, one on a green one
// (layers in table order "0", "Red", "Green").
struct BeaconDrawing {
  BeaconDrawing() {
    KxTestBeacon::rxInit();
    red = d.addLayer(L"Red", 1);
    green = d.addLayer(L"Green", 3);
    d.add(new KxTestBeacon(ZcGePoint3d(0, 0, 0)), red);
    d.add(new KxTestBeacon(ZcGePoint3d(30, 10, 0)), green);
  }
  // The DXF text, with the class renamed so that a reader does not know it.
  std::string dxfWithoutTheClass() {
    std::string text;
    EXPECT_EQ(kxp::WriteDxfText(d.db, text), Zcad::eOk);
    const std::size_t row = text.find("  2\nKxTestBeacon\n");
    EXPECT_NE(row, std::string::npos);
    if (row != std::string::npos) text.replace(row, std::strlen("  2\nKxTestBeacon\n"), "  2\nKxGoneBeacon\n");
    return text;
  }
  GiDatabase d;
  ZcDbObjectId red, green;
};

std::vector<std::uint32_t> Picture(ZcDbDatabase& db, const kxp::RenderOptions& options) {
  kxp::Renderer r(options);
  EXPECT_EQ(r.addModelSpace(&db), Zcad::eOk);
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  EXPECT_EQ(r.raster(px, w, h), Zcad::eOk);
  return px;
}

std::vector<ZcDbEntity*> OpenModelSpace(ZcDbDatabase& db) {
  std::vector<ZcDbEntity*> out;
  ZcDbBlockTableRecord* model = nullptr;
  EXPECT_EQ(zcdbOpenObject(model, kxp::FindSymbolRecord(db.blockTableId(), L"*Model_Space"), ZcDb::kForRead),
            Zcad::eOk);
  for (const ZcDbObjectId& id : model->entityIds(false)) {
    ZcDbEntity* e = nullptr;
    if (zcdbOpenObject(e, id, ZcDb::kForRead) == Zcad::eOk) out.push_back(e);
  }
  model->close();
  return out;
}

TEST(ProxyPlaybackTest, ADrawingReadWithoutItsClassesShowsItsObjects) {
  BeaconDrawing drawing;
  ZcDbDatabase proxies(false, true);
  ASSERT_EQ(kxp::ReadDxfText(proxies, drawing.dxfWithoutTheClass()), Zcad::eOk)
      << kxp::WideToUtf8(kxp::LastDxfInMessage());

  // Each proxy has the extents of the object it stands for.
  std::vector<ZcDbEntity*> own = OpenModelSpace(drawing.d.db), read = OpenModelSpace(proxies);
  ASSERT_EQ(own.size(), 2u);
  ASSERT_EQ(read.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_NE(ZcDbProxyEntity::cast(read[i]), nullptr);
    ZcDbExtents expected = kxp::ExtentsDraw::of(own[i]), got;
    ASSERT_EQ(read[i]->getGeomExtents(got), Zcad::eOk);
    EXPECT_TRUE(got.minPoint().isEqualTo(expected.minPoint()));
    EXPECT_TRUE(got.maxPoint().isEqualTo(expected.maxPoint()));
  }
  for (ZcDbEntity* e : own) e->close();
  for (ZcDbEntity* e : read) e->close();

  // The picture is the one the objects draw themselves, pixel for pixel
  // (but for shades of edges): ring and cross in the colour of each layer,
  // the fill in its true colour.
  kxp::RenderOptions options;
  options.widthPx = 300;
  options.heightPx = 200;
  const std::vector<std::uint32_t> expected = Picture(drawing.d.db, options), got = Picture(proxies, options);
  ASSERT_EQ(expected.size(), got.size());
  std::size_t differ = 0, red = 0, green = 0, blue = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    // A channel apart by more than a shade of an anti-aliased edge.
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>((expected[i] >> shift) & 0xFF), b = static_cast<int>((got[i] >> shift) & 0xFF);
      if (std::abs(a - b) > 96) {
        ++differ;
        break;
      }
    }
    const int r = static_cast<int>(got[i] >> 16), g = static_cast<int>((got[i] >> 8) & 0xFF),
              b = static_cast<int>(got[i] & 0xFF);
    red += r > 200 && g < 120 && b < 120;
    green += g > 200 && r < 120 && b < 120;
    blue += got[i] == 0x2090E0;
  }
  EXPECT_EQ(differ, 0u);
  EXPECT_GT(red, 20u);
  EXPECT_GT(green, 20u);
  EXPECT_GT(blue, 20u);
}

TEST(ProxyPlaybackTest, PlaybackGivesBackTheCapturedPrimitivesAndTraits) {
  BeaconDrawing drawing;
  std::vector<ZcDbEntity*> own = OpenModelSpace(drawing.d.db);
  ASSERT_EQ(own.size(), 2u);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(kxp::CaptureProxyGraphics(own[1], bytes));
  for (ZcDbEntity* e : own) e->close();
  kxp::RecordingDraw rec;
  ASSERT_TRUE(kxp::PlayProxyGraphics(bytes, &rec, &drawing.d.db));
  using kxp::GiCall;
  ASSERT_EQ(rec.calls().size(), 4u);
  const auto& c = rec.calls();
  EXPECT_EQ(c[0].kind, GiCall::Circle);
  EXPECT_EQ(c[0].traits.layer, drawing.green);
  EXPECT_TRUE(c[0].traits.color.isByLayer());
  EXPECT_EQ(c[1].kind, GiCall::Polyline);
  EXPECT_EQ(c[2].kind, GiCall::Polygon);
  EXPECT_EQ(c[2].traits.fillType, kZcGiFillAlways);
  EXPECT_TRUE(c[2].traits.color.isByColor());
  EXPECT_EQ(c[2].traits.color.red(), 0x20);
  EXPECT_EQ(c[3].kind, GiCall::Arc);
  EXPECT_EQ(c[3].traits.colorIndex(), 3);
  EXPECT_NEAR(c[3].sweep, M_PI / 2, 1e-12);
  EXPECT_TRUE(c[3].worldPoints.at(0).isEqualTo(ZcGePoint3d(40, 10, 0)));
}

// Another program's reader sees the layers and the true colour: ezdxf's
// playback of the proxy graphics (skipped without it).
TEST(ProxyPlaybackTest, AnotherReaderSeesLayersAndTrueColours) {
  if (!kxp::testing::ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  BeaconDrawing drawing;
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(drawing.d.db, text), Zcad::eOk);
  const fs::path path = fs::temp_directory_path() / ("kxpg-beacon-" + std::to_string(getpid()) + ".dxf");
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  const char* script =
      "import sys, ezdxf\n"
      "from ezdxf.proxygraphic import ProxyGraphic\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "for e in doc.modelspace():\n"
      "  if e.dxftype() != 'KXTESTBEACON': continue\n"
      "  for v in ProxyGraphic(e.proxy_graphic, doc).virtual_entities():\n"
      "    tc = v.dxf.get('true_color')\n"
      "    print(v.dxftype(), v.dxf.layer, v.dxf.color, '%06X' % tc if tc is not None else '-')\n";
  std::string out;
  const int rc = kxp::testing::runProgram({"/usr/bin/python3", "-c", script, path.string()}, out);
  fs::remove(path);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("CIRCLE Red 256 -\n"), std::string::npos) << out;
  EXPECT_NE(out.find("CIRCLE Green 256 -\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Green 256 2090E0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Red 3 -\n"), std::string::npos) << out;
}

// Damaged proxy graphics (as another program's file may carry): every
// byte flipped, sizes and counts made wrong, the data cut short. The
// playback never crashes or hangs, and cut data answers false.
TEST(ProxyPlaybackTest, DamagedGraphicsNeverCrashThePlayback) {
  BeaconDrawing drawing;
  std::vector<ZcDbEntity*> own = OpenModelSpace(drawing.d.db);
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(kxp::CaptureProxyGraphics(own[0], good));
  for (ZcDbEntity* e : own) e->close();
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bad = good;
    const int edits = 1 + static_cast<int>(next() % 4);
    for (int k = 0; k < edits; ++k) {
      const std::size_t at = next() % bad.size();
      switch (next() % 4) {
        case 0: bad[at] = static_cast<std::uint8_t>(next()); break;
        case 1: bad[at] = 0xFF; break;
        case 2: bad[at & ~std::size_t(3)] = 0x7F; break;
        default: bad.resize(at); break;
      }
      if (bad.empty()) break;
    }
    kxp::RecordingDraw rec;
    kxp::PlayProxyGraphics(bad, &rec, &drawing.d.db);
  }
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  kxp::RecordingDraw rec;
  EXPECT_FALSE(kxp::PlayProxyGraphics(cut, &rec, &drawing.d.db));
  EXPECT_FALSE(kxp::PlayProxyGraphics({}, &rec, nullptr));
}

}  // namespace
