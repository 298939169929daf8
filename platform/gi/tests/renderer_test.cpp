// The renderer: a test drawing in a database to SVG and PNG, checked by
// structure (element counts, coordinates, colours, widths) and by pixels.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include <gi/AciPalette.h>
#include <gi/Renderer.h>
#include <gi/TextMetrics.h>

#include "GiTestSupport.h"

using kxp::Renderer;

namespace {

int countOf(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

std::string tempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/kx_gi_" + std::to_string(::getpid()) + "_" + name;
}

std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The test drawing: a frame of lines, an arc, a circle, a filled triangle and
// a text, on layers of different colours and weights.
class RendererTest : public ::testing::Test {
protected:
  void SetUp() override {
    red = d.addLayer(L"Frame", 1, ZcDb::kLnWt050);
    blue = d.addLayer(L"Curves", 5);
    green = d.addLayer(L"Fill", 3);
    hidden = d.addLayer(L"Hidden", 2, ZcDb::kLnWtByLwDefault, true);
    d.add(new GiTestShape([](ZcGiWorldDraw* wd) {
            const ZcGePoint3d frame[5] = {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}, {0, 0, 0}};
            wd->geometry().polyline(5, frame);
            return true;
          }),
          red);
    d.add(new GiTestShape([](ZcGiWorldDraw* wd) {
            wd->geometry().circle(ZcGePoint3d(25, 25, 0), 10.0, ZcGeVector3d::kZAxis);
            wd->geometry().circularArc(ZcGePoint3d(60, 10, 0), ZcGePoint3d(70, 20, 0), ZcGePoint3d(80, 10, 0));
            return true;
          }),
          blue);
    d.add(new GiTestShape([](ZcGiWorldDraw* wd) {
            wd->subEntityTraits().setFillType(kZcGiFillAlways);
            const ZcGePoint3d tri[3] = {{60, 30, 0}, {90, 30, 0}, {75, 45, 0}};
            wd->geometry().polygon(3, tri);
            return true;
          }),
          green);
    auto* label = new GiTestShape([](ZcGiWorldDraw* wd) {
      wd->geometry().text(ZcGePoint3d(5, 40, 0), ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, 5.0, 1.0, 0.0,
                          L"Plan <1:500> & «Пикет»");
      return true;
    });
    label->setColorIndex(6);
    d.add(label, red);
    d.add(new GiTestShape([](ZcGiWorldDraw* wd) {
            const ZcGePoint3d p[2] = {{-500, -500, 0}, {500, 500, 0}};
            wd->geometry().polyline(2, p);
            return true;
          }),
          hidden);  // on a layer that is off: not drawn, no extents
  }

  GiDatabase d;
  ZcDbObjectId red, blue, green, hidden;
};

}  // namespace

TEST_F(RendererTest, SvgHoldsEveryShapeWithLayerColoursAndWeights) {
  kxp::RenderOptions options;
  options.widthPx = 800;
  options.heightPx = 400;
  options.margin = 0.0;
  Renderer r(options);
  ASSERT_EQ(r.addModelSpace(&d.db), Zcad::eOk);
  EXPECT_EQ(r.stats().entities, 4);
  EXPECT_EQ(r.stats().skippedEntities, 1);

  // Extents: the frame (the arc and circle lie inside it).
  const ZcDbExtents e = r.extents();
  EXPECT_NEAR(e.minPoint().x, 0.0, 1e-9);
  EXPECT_NEAR(e.maxPoint().x, 100.0, 1e-9);
  EXPECT_NEAR(e.maxPoint().y, 50.0, 1e-9);

  const std::string svg = r.svg();
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  // 800x400 pixels show exactly 100x50 units: 8 pixels per unit, y flipped.
  EXPECT_NE(svg.find("viewBox=\"0 -50 100 50\""), std::string::npos) << svg.substr(0, 300);
  // Frame, circle and arc as polylines; the triangle filled; one text.
  EXPECT_EQ(countOf(svg, "<polyline"), 3);
  EXPECT_EQ(countOf(svg, "<polygon"), 1);
  EXPECT_EQ(countOf(svg, "<text"), 1);
  // The frame: red (layer 1), 0.5 mm = 18.9 px = 2.362 units at 8 px per unit.
  const std::regex frame("<polyline points=\"0,0 100,0 100,-50 0,-50 0,0\" stroke=\"#ff0000\" stroke-width=\"([0-9.]+)\"");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, frame)) << svg;
  EXPECT_NEAR(std::stod(m[1]), 0.5 * 96 / 25.4 / 8, 1e-3);
  // Curves blue; the fill green; the text in its own colour (6, magenta) with the model's width.
  EXPECT_EQ(countOf(svg, "stroke=\"#0000ff\""), 2);
  EXPECT_NE(svg.find("<polygon points=\"60,-30 90,-30 75,-45\" fill=\"#00ff00\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#ff00ff\""), std::string::npos);
  EXPECT_NE(svg.find("&lt;1:500&gt; &amp; «Пикет»"), std::string::npos);  // escaped, UTF-8
  const double width = kxp::TextMetrics::measure(L"Plan <1:500> & «Пикет»", 5.0).advance;
  const std::regex len("textLength=\"([0-9.]+)\"");
  ASSERT_TRUE(std::regex_search(svg, m, len));
  EXPECT_NEAR(std::stod(m[1]), width, 1e-3);
  // Every circle point lies on the circle.
  const std::regex pt("([-0-9.]+),([-0-9.]+)");
  const std::size_t at = svg.find("stroke=\"#0000ff\"");
  const std::size_t start = svg.rfind("<polyline", at);
  const std::string circle = svg.substr(start, at - start);
  int n = 0;
  for (auto it = std::sregex_iterator(circle.begin(), circle.end(), pt); it != std::sregex_iterator(); ++it, ++n) {
    const double x = std::stod((*it)[1]), y = -std::stod((*it)[2]);
    EXPECT_NEAR(std::hypot(x - 25, y - 25), 10.0, 1e-3);
  }
  EXPECT_GT(n, 16);
}

TEST_F(RendererTest, PngShowsTheDrawingWhereItBelongs) {
  kxp::RenderOptions options;
  options.widthPx = 600;
  options.heightPx = 400;
  Renderer r(options);
  ASSERT_EQ(r.addModelSpace(&d.db), Zcad::eOk);
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_EQ(r.raster(px, w, h), Zcad::eOk);
  ASSERT_EQ(w, 600);
  ASSERT_EQ(h, 400);
  auto at = [&](const ZcGePoint3d& p) {
    const ZcGePoint2d q = r.worldToPixel(p);
    return px[static_cast<std::size_t>(q.y) * w + static_cast<std::size_t>(q.x)];
  };
  // Ink of a colour at a point: a pixel within one pixel of it whose channels
  // are all within 100 of the colour (lines are antialiased).
  auto close = [](std::uint32_t a, std::uint32_t b) {
    for (int s : {16, 8, 0}) {
      if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > 100) return false;
    }
    return true;
  };
  auto inkAt = [&](const ZcGePoint3d& p, std::uint32_t rgb) {
    const ZcGePoint2d q = r.worldToPixel(p);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = static_cast<int>(q.x) + dx, y = static_cast<int>(q.y) + dy;
        if (x >= 0 && y >= 0 && x < w && y < h && close(px[static_cast<std::size_t>(y) * w + x], rgb)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inkAt(ZcGePoint3d(50, 0, 0), 0xFF0000u));   // bottom edge of the frame
  EXPECT_TRUE(inkAt(ZcGePoint3d(100, 25, 0), 0xFF0000u));  // right edge
  EXPECT_TRUE(inkAt(ZcGePoint3d(35, 25, 0), 0x0000FFu));   // on the circle
  EXPECT_TRUE(inkAt(ZcGePoint3d(70, 20, 0), 0x0000FFu));   // the arc's middle point
  EXPECT_EQ(at(ZcGePoint3d(25, 25, 0)), 0xFFFFFFu);        // the circle's empty centre
  EXPECT_EQ(at(ZcGePoint3d(75, 35, 0)), 0x00FF00u);        // inside the filled triangle
  EXPECT_EQ(at(ZcGePoint3d(-2, 25, 0)), 0xFFFFFFu);        // the margin
  EXPECT_FALSE(inkAt(ZcGePoint3d(10, 10, 0), 0xFFFF00u));  // the line on the layer that is off
  // The text leaves magenta ink in its box.
  const double tw = kxp::TextMetrics::measure(L"Plan <1:500> & «Пикет»", 5.0).advance;
  const ZcGePoint2d a = r.worldToPixel(ZcGePoint3d(5, 45, 0)), b = r.worldToPixel(ZcGePoint3d(5 + tw, 40, 0));
  int ink = 0;
  for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
    for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) ink += close(px[y * w + x], 0xFF00FFu);
  }
  EXPECT_GT(ink, 20);

  // The file: a PNG of the raster size.
  const std::string path = tempPath("drawing.png");
  ASSERT_EQ(r.writePng(wide(path).c_str()), Zcad::eOk);
  const std::string png = readFile(path);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  auto be32 = [&](std::size_t o) {
    return (static_cast<unsigned char>(png[o]) << 24) | (static_cast<unsigned char>(png[o + 1]) << 16) |
           (static_cast<unsigned char>(png[o + 2]) << 8) | static_cast<unsigned char>(png[o + 3]);
  };
  EXPECT_EQ(be32(16), 600);
  EXPECT_EQ(be32(20), 400);
  if (std::getenv("KX_KEEP_RENDER") == nullptr) std::remove(path.c_str());
}

TEST_F(RendererTest, FilesAreWrittenWholeOrNotAtAll) {
  Renderer r;
  ASSERT_EQ(r.addModelSpace(&d.db), Zcad::eOk);
  const std::string path = tempPath("drawing.svg");
  ASSERT_EQ(r.writeSvg(wide(path).c_str()), Zcad::eOk);
  EXPECT_EQ(readFile(path), r.svg());
  std::remove(path.c_str());
  EXPECT_EQ(r.writeSvg(nullptr), Zcad::eInvalidInput);
  EXPECT_EQ(r.writePng(L""), Zcad::eInvalidInput);
  const std::string missing = tempPath("no_such_dir") + "/x.svg";
  EXPECT_EQ(r.writeSvg(wide(missing).c_str()), Zcad::eFileNotFound);
  EXPECT_EQ(r.writePng(wide(missing).c_str()), Zcad::eFileNotFound);
  EXPECT_EQ(r.addModelSpace(nullptr), Zcad::eNullObjectPointer);
  EXPECT_EQ(r.addEntity(nullptr), Zcad::eNullEntityPointer);
}

TEST(Renderer, ByBlockTakesTheEnclosingDrawableAndXlinesSpanTheView) {
  kxp::RenderOptions options;
  options.useWindow = true;
  options.windowMin = ZcGePoint2d(0, 0);
  options.windowMax = ZcGePoint2d(10, 10);
  options.widthPx = options.heightPx = 100;
  Renderer r(options);
  GiTestDrawable inner([](ZcGiWorldDraw* wd) {
    const ZcGePoint3d p[2] = {{1, 1, 0}, {2, 1, 0}};
    wd->geometry().polyline(2, p);
    return true;
  }, aci(0));  // by block
  GiTestDrawable outer([&](ZcGiWorldDraw* wd) {
    wd->geometry().draw(&inner);
    wd->subEntityTraits().setColor(2);
    wd->geometry().xline(ZcGePoint3d(0, 5, 0), ZcGePoint3d(1, 5, 0));
    wd->geometry().ray(ZcGePoint3d(5, 0, 0), ZcGePoint3d(5, -1, 0));  // points away from the view
    return true;
  }, aci(3));
  ASSERT_EQ(r.addDrawable(&outer), Zcad::eOk);
  const std::string svg = r.svg();
  EXPECT_NE(svg.find("<polyline points=\"1,-1 2,-1\" stroke=\"#00ff00\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<line x1=\"0\" y1=\"-5\" x2=\"10\" y2=\"-5\" stroke=\"#ffff00\""), std::string::npos) << svg;
  EXPECT_EQ(countOf(svg, "<line"), 1);  // the ray misses the view
}

TEST(Renderer, TestDrawingPicture) {
  // The picture looked at by eye during development (KX_KEEP_RENDER=1 keeps
  // it in TMPDIR): rotated, oblique, underlined text, a dashed line type,
  // sectors, chords, a mesh and a clipped block of lines.
  GiDatabase d;
  Renderer r;
  GiTestDrawable all([](ZcGiWorldDraw* wd) {
    ZcGiWorldGeometry& g = wd->geometry();
    ZcGiSubEntityTraits& t = wd->subEntityTraits();
    t.setColor(1);
    g.circularArc(ZcGePoint3d(10, 10, 0), 8, ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, std::numbers::pi / 2, kZcGiArcSector);
    t.setColor(30);
    t.setFillType(kZcGiFillAlways);
    g.circularArc(ZcGePoint3d(30, 10, 0), 8, ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, std::numbers::pi, kZcGiArcChord);
    t.setFillType(kZcGiFillNever);
    t.setColor(5);
    g.text(ZcGePoint3d(45, 5, 0), ZcGeVector3d::kZAxis, ZcGeVector3d(1, 1, 0), 3, 0.8, 0.26, L"%%uRotated%%u 45%%d");
    t.setColor(150);
    const ZcGePoint3d mesh[9] = {{60, 0, 0}, {65, 2, 0}, {70, 0, 0}, {60, 5, 0}, {65, 7, 0},
                                 {70, 5, 0}, {60, 10, 0}, {65, 12, 0}, {70, 10, 0}};
    g.mesh(3, 3, mesh);
    ZcGiClipBoundary clip;
    clip.m_vNormal = ZcGeVector3d::kZAxis;
    clip.m_aptPoints.append(ZcGePoint2d(0, 25));
    clip.m_aptPoints.append(ZcGePoint2d(40, 45));
    clip.m_bDrawBoundary = true;
    g.pushClipBoundary(&clip);
    t.setColor(8);
    for (int i = 0; i < 12; ++i) {
      const ZcGePoint3d p[2] = {{-10.0 + 6 * i, 20, 0}, {10.0 + 6 * i, 50, 0}};
      g.polyline(2, p);
    }
    g.popClipBoundary();
    t.setColor(7);
    g.text(ZcGePoint3d(50, 30, 0), ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, 4, 1, 0, L"Kx Renderer");
    return true;
  });
  ASSERT_EQ(r.addDrawable(&all), Zcad::eOk);
  EXPECT_GE(r.stats().rings, 1);
  EXPECT_EQ(r.stats().texts, 2);
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_EQ(r.raster(px, w, h), Zcad::eOk);
  // The chord segment is filled: its inside is ACI 30.
  const ZcGePoint2d in = r.worldToPixel(ZcGePoint3d(30, 13, 0));
  EXPECT_EQ(px[static_cast<std::size_t>(in.y) * w + static_cast<std::size_t>(in.x)], kxp::AciPalette::rgb(30));
  // The clipped lines stay inside the clip rectangle: none at (20, 22).
  const ZcGePoint2d out = r.worldToPixel(ZcGePoint3d(20, 22, 0));
  EXPECT_EQ(px[static_cast<std::size_t>(out.y) * w + static_cast<std::size_t>(out.x)], 0xFFFFFFu);
  if (std::getenv("KX_KEEP_RENDER") != nullptr) {
    r.writePng(wide(tempPath("test_drawing.png")).c_str());
    r.writeSvg(wide(tempPath("test_drawing.svg")).c_str());
  }
}

TEST(Renderer, LineTypesBecomeDashPatternsScaledByTheLineTypeScales) {
  GiDatabase d;
  ZcDbLinetypeTable* table = nullptr;
  ASSERT_EQ(d.db.getLinetypeTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* dashed = new ZcDbLinetypeTableRecord();
  dashed->setName(L"DASHDOT");
  dashed->setNumDashes(4);
  dashed->setDashLengthAt(0, 4.0);
  dashed->setDashLengthAt(1, -1.0);
  dashed->setDashLengthAt(2, 0.0);
  dashed->setDashLengthAt(3, -1.0);
  dashed->setPatternLength(6.0);
  ZcDbObjectId ltId;
  ASSERT_EQ(table->add(ltId, dashed), Zcad::eOk);
  dashed->close();
  table->close();

  auto* line = new GiTestShape([](ZcGiWorldDraw* wd) {
    const ZcGePoint3d p[2] = {{0, 0, 0}, {100, 0, 0}};
    wd->geometry().polyline(2, p);
    return true;
  });
  const ZcDbObjectId id = d.add(line);
  ZcDbEntity* ent = nullptr;
  ASSERT_EQ(zcdbOpenObject(ent, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(ent->setLinetype(ltId), Zcad::eOk);
  ASSERT_EQ(ent->setLinetypeScale(2.0), Zcad::eOk);
  ent->close();

  kxp::RenderOptions options;
  options.margin = 0.0;
  options.widthPx = 1000;
  options.heightPx = 1000;
  Renderer r(options);
  ASSERT_EQ(r.addModelSpace(&d.db), Zcad::eOk);
  // Times the entity's scale 2: dash 8, gap 2, the dot as half a pixel (0.05 units at 10 px per unit), gap 2.
  EXPECT_NE(r.svg().find("stroke-dasharray=\"8 2 0.05 2\""), std::string::npos) << r.svg();

  options.lineTypes = false;
  Renderer solid(options);
  ASSERT_EQ(solid.addModelSpace(&d.db), Zcad::eOk);
  EXPECT_EQ(solid.svg().find("stroke-dasharray"), std::string::npos);
}
