// Proxy graphics: the binary layout of the encoded commands, the capture of
// an entity's drawing, and DXF files whose entities of the system's own
// classes carry their drawing for other programs (decoded by ezdxf when it
// is installed).
#include <win/testing/ExternalProgram.h>
#include <gi/ProxyGraphics.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <db/DwgFiler.h>
#include <db/DxfFile.h>
#include <db/EntityGraphicsCapture.h>
#include <db/ProxyObject.h>
#include <mfc/Utf16.h>
#include <rx/RxMacros.h>

#include "GiTestSupport.h"

extern char** environ;

// An entity of a system class: a filled square plate with a hole, an arc,
// a label and a frame, drawn in three colours.
class KxTestPlate : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxTestPlate);
  KxTestPlate() = default;
  KxTestPlate(const ZcGePoint3d& c, double size) : mCenter(c), mSize(size) {}

  bool worldDraw(ZcGiWorldDraw* wd) override {
    assertReadEnabled();
    const double h = mSize / 2;
    ZcGiSubEntityTraits& t = wd->subEntityTraits();
    t.setColor(1);
    t.setFillType(kZcGiFillAlways);
    ZcGePoint3d sq[4] = {mCenter + ZcGeVector3d(-h, -h, 0), mCenter + ZcGeVector3d(h, -h, 0),
                         mCenter + ZcGeVector3d(h, h, 0), mCenter + ZcGeVector3d(-h, h, 0)};
    wd->geometry().polygon(4, sq);
    t.setFillType(kZcGiFillNever);
    t.setColor(5);
    wd->geometry().circle(mCenter, h / 2, ZcGeVector3d::kZAxis);
    wd->geometry().circularArc(mCenter, mSize, ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, M_PI / 2);
    ZcGePoint3d frame[3] = {mCenter + ZcGeVector3d(-mSize, 0, 0), mCenter + ZcGeVector3d(0, -mSize, 0),
                            mCenter + ZcGeVector3d(mSize, 0, 1)};
    t.setColor(3);
    t.setLineWeight(ZcDb::kLnWt050);
    wd->geometry().polyline(3, frame);
    wd->geometry().text(mCenter + ZcGeVector3d(0, h, 0), ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, 2.5, 1.0, 0.0,
                        L"Ось A");
    return true;
  }

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override {
    Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
    if (es != Zcad::eOk) return es;
    filer->writePoint3d(mCenter);
    filer->writeDouble(mSize);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override {
    Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
    if (es != Zcad::eOk) return es;
    filer->readPoint3d(&mCenter);
    filer->readDouble(&mSize);
    return filer->filerStatus();
  }

  ZcGePoint3d center() const { return mCenter; }

private:
  ZcGePoint3d mCenter;
  double mSize = 1.0;
};

ZCRX_DXF_DEFINE_MEMBERS(KxTestPlate, L"AcDbEntity", 33, 4, 0, L"KXTESTPLATE", L"kx tests")

namespace {

namespace fs = std::filesystem;

std::int32_t i32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(b.at(at + k)) << (8 * k);
  return static_cast<std::int32_t>(u);
}
double realAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint64_t u = 0;
  for (int k = 0; k < 8; ++k) u |= static_cast<std::uint64_t>(b.at(at + k)) << (8 * k);
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// The commands of proxy graphics as (type, offset of the data).
std::vector<std::pair<int, std::size_t>> commands(const std::vector<std::uint8_t>& b) {
  std::vector<std::pair<int, std::size_t>> out;
  EXPECT_EQ(static_cast<std::size_t>(i32At(b, 0)), b.size());
  const int n = i32At(b, 4);
  std::size_t at = 8;
  for (int i = 0; i < n; ++i) {
    const std::int32_t size = i32At(b, at);
    EXPECT_GE(size, 8);
    EXPECT_EQ(size % 4, 0);
    out.emplace_back(i32At(b, at + 4), at + 8);
    at += static_cast<std::size_t>(size);
  }
  EXPECT_EQ(at, b.size());
  return out;
}

TEST(ProxyGraphicsTest, LayoutOfTheCommands) {
  kxp::ProxyGraphicsWriter w;
  w.circle(ZcGePoint3d(1, 2, 3), 4, ZcGeVector3d::kZAxis);
  w.polyline({ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0)});
  w.text(ZcGePoint3d(), ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, 1, 1, 0, L"ab");
  w.text(ZcGePoint3d(), ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, 1, 1, 0, L"a\U0001F600");
  const std::vector<std::uint8_t> b = w.bytes();
  const auto cmds = commands(b);
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_EQ(cmds[0].first, 2);
  EXPECT_EQ(i32At(b, cmds[0].second - 8), 8 + 56);  // centre, radius, normal
  EXPECT_EQ(realAt(b, cmds[0].second + 8), 2.0);
  EXPECT_EQ(realAt(b, cmds[0].second + 24), 4.0);
  EXPECT_EQ(cmds[1].first, 6);
  EXPECT_EQ(i32At(b, cmds[1].second), 2);
  EXPECT_EQ(i32At(b, cmds[1].second - 8), 8 + 4 + 48);
  // Texts: 96 bytes of numbers, then UTF-16 with its 0, padded to 4.
  EXPECT_EQ(cmds[2].first, 36);
  EXPECT_EQ(i32At(b, cmds[2].second - 8), 8 + 96 + 8);  // "ab\0" = 6 bytes -> 8
  EXPECT_EQ(b[cmds[2].second + 96], 'a');
  EXPECT_EQ(i32At(b, cmds[3].second - 8), 8 + 96 + 8);  // a, surrogate pair, 0 = 8 bytes
  EXPECT_EQ(b[cmds[3].second + 96 + 3], 0xD8);
}

TEST(ProxyGraphicsTest, CaptureOfAnEntityDrawing) {
  KxTestPlate::rxInit();
  KxTestPlate plate(ZcGePoint3d(10, 20, 0), 4);
  std::vector<std::uint8_t> b;
  ASSERT_TRUE(kxp::CaptureProxyGraphics(&plate, b));
  std::vector<int> types;
  for (const auto& c : commands(b)) types.push_back(c.first);
  // colour 1 and the line weight stated first, fill on, polygon, colour 5,
  // fill off, circle, arc, colour 3, line weight, polyline, text.
  EXPECT_EQ(types, (std::vector<int>{14, 23, 20, 7, 14, 20, 2, 4, 14, 23, 6, 36}));
  // The capture is what the database uses for DXF files.
  EXPECT_EQ(kxp::GetEntityGraphicsCapture(), &kxp::CaptureProxyGraphics);
  // An entity that draws nothing has no proxy graphics.
  GiTestShape empty([](ZcGiWorldDraw*) { return true; });
  EXPECT_FALSE(kxp::CaptureProxyGraphics(&empty, b));
  EXPECT_TRUE(b.empty());
}

using kxp::testing::runProgram;

using kxp::testing::ezdxfAvailable;

// Proxy graphics of many megabytes: the commands land in the writer's
// first room and then in blocks, one command straddling two of them. The
// data is what an encoder that writes every byte in turn gives, through
// bytes() and takeBytes() alike, and the writer starts afresh after the take.
TEST(ProxyGraphicsTest, LargeDataIsTheSameAsEncodedByteByByte) {
  std::vector<std::uint8_t> expected(8, 0);
  auto put = [&expected](std::uint64_t v, int n) {
    for (int k = 0; k < n; ++k) expected.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  auto putReal = [&put](double d) {
    std::uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    put(u, 8);
  };
  kxp::ProxyGraphicsWriter w;
  int commands = 0;
  // Lengths of the polylines: short ones, one of 250,000 points (6 MB, more
  // than a block) once the first room is full, then short ones again.
  std::vector<std::size_t> lengths;
  for (int i = 0; i < 12000; ++i) lengths.push_back(1 + static_cast<std::size_t>(i % 7) * 3);
  lengths.push_back(250000);
  for (int i = 0; i < 40000; ++i) lengths.push_back(2 + static_cast<std::size_t>(i % 11));
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    std::vector<ZcGePoint3d> pts;
    for (std::size_t k = 0; k < lengths[i]; ++k) pts.emplace_back(double(i), k * 0.5, -double(k));
    w.polyline(pts);
    put(12 + 24 * pts.size(), 4);
    put(6, 4);
    put(pts.size(), 4);
    for (const ZcGePoint3d& p : pts) putReal(p.x), putReal(p.y), putReal(p.z);
    w.color(static_cast<std::int32_t>(i % 256));
    put(12, 4);
    put(14, 4);
    put(i % 256, 4);
    commands += 2;
  }
  for (int k = 0; k < 4; ++k) expected[k] = static_cast<std::uint8_t>(expected.size() >> (8 * k));
  for (int k = 0; k < 4; ++k) expected[4 + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(commands) >> (8 * k));
  ASSERT_GT(expected.size(), std::size_t(12) << 20);
  EXPECT_EQ(w.commandCount(), commands);
  EXPECT_TRUE(w.bytes() == expected);
  std::vector<std::uint8_t> taken(100, 1);
  w.takeBytes(taken);
  EXPECT_EQ(taken.size(), expected.size());
  EXPECT_TRUE(taken == expected);
  // Empty after the take: a new drawing starts at the header.
  EXPECT_EQ(w.commandCount(), 0);
  w.fill(true);
  const std::vector<std::uint8_t> one = w.bytes();
  EXPECT_EQ(one, (std::vector<std::uint8_t>{20, 0, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0, 20, 0, 0, 0, 1, 0, 0, 0}));
}

// The capture of a drawing of tens of megabytes gives the bytes it gave
// when its data grew in one array (their size and hash as that wrote them).
TEST(ProxyGraphicsTest, LargeCaptureIsTheDataOfTheEarlierWriter) {
  GiTestShape shape([](ZcGiWorldDraw* wd) {
    ZcGiSubEntityTraits& t = wd->subEntityTraits();
    for (int i = 0; i < 60000; ++i) {
      t.setColor(static_cast<std::uint16_t>(1 + i % 3));
      ZcGePoint3d pts[20];
      for (int k = 0; k < 20; ++k) pts[k].set(i * 0.25 + k, (k % 2) * 1.5, i % 5);
      wd->geometry().polyline(20, pts);
    }
    return true;
  });
  std::vector<std::uint8_t> b;
  ASSERT_TRUE(kxp::CaptureProxyGraphics(&shape, b));
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (std::uint8_t c : b) hash = (hash ^ c) * 0x100000001B3ull;
  EXPECT_EQ(b.size(), 30240020u);
  EXPECT_EQ(hash, 7554105617665949394ull);
}

TEST(ProxyGraphicsTest, DxfCarriesTheDrawingAndKeepsTheData) {
  KxTestPlate::rxInit();
  GiDatabase d;
  d.add(new KxTestPlate(ZcGePoint3d(10, 20, 0), 4));
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(d.db, text), Zcad::eOk);
  // 160 (the byte count, as files of version 2013 give it) and 310 inside
  // the AcDbEntity groups, before the filed state.
  const std::size_t rec = text.find("\n  0\nKXTESTPLATE\n");
  ASSERT_NE(rec, std::string::npos);
  const std::size_t g160 = text.find("\n160\n", rec), ent = text.find("\n100\nAcDbEntity\n", rec),
                    state = text.find("\n100\nKxDbFiledState\n", rec);
  ASSERT_NE(g160, std::string::npos);
  EXPECT_LT(ent, g160);
  EXPECT_LT(g160, state);
  const std::size_t next = text.find("\n  0\n", rec + 1);
  EXPECT_EQ(text.substr(rec, next - rec).find("\n 92\n"), std::string::npos);
  // Our reader still restores the entity from its filed state.
  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDxfText(loaded, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  std::string again;
  ASSERT_EQ(kxp::WriteDxfText(loaded, again), Zcad::eOk);
  EXPECT_TRUE(again == text);

  if (!ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const fs::path path = fs::temp_directory_path() / ("kxpg-" + std::to_string(getpid()) + ".dxf");
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  const char* script =
      "import sys, ezdxf\n"
      "from ezdxf.proxygraphic import ProxyGraphic\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "a = doc.audit()\n"
      "print('errors', len(a.errors))\n"
      "e = [x for x in doc.modelspace() if x.dxftype() == 'KXTESTPLATE'][0]\n"
      "for v in ProxyGraphic(e.proxy_graphic, doc).virtual_entities():\n"
      "  t = v.dxftype()\n"
      "  if t == 'CIRCLE': print(t, v.dxf.color, '%g %g %g %g' % (*v.dxf.center, v.dxf.radius))\n"
      "  elif t == 'ARC': print(t, v.dxf.color, '%g %g %g %g %g %g' % (*v.dxf.center, v.dxf.radius, v.dxf.start_angle, "
      "v.dxf.end_angle))\n"
      "  elif t in ('POLYLINE',): print(t, v.dxf.color, ' '.join('%g,%g,%g' % tuple(p) for p in v.points()))\n"
      "  elif t in ('LWPOLYLINE',): print(t, v.dxf.color, ' '.join('%g,%g' % tuple(p[:2]) for p in v.get_points()))\n"
      "  elif t == 'HATCH': print(t, v.dxf.color, len(v.paths))\n"
      "  elif t in ('TEXT', 'MTEXT'): print(t, v.dxf.color, v.dxf.text.encode('unicode_escape').decode(), "
      "'%g %g %g' % (v.dxf.insert.x, v.dxf.insert.y, v.dxf.height))\n"
      "  else: print(t, v.dxf.color)\n";
  std::string out;
  const int rc = runProgram({"/usr/bin/python3", "-c", script, path.string()}, out);
  fs::remove(path);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("errors 0\n"), std::string::npos) << out;
  // The geometry: the filled square (red), the hole (blue circle at the
  // centre, radius 1), the quarter arc (radius 4, 0 to 90 degrees), the
  // green frame through its three points and the label.
  EXPECT_NE(out.find("CIRCLE 5 10 20 0 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ARC 5 10 20 0 4 0 90\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" 3 6,20,0 10,16,0 14,20,1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\\u041e\\u0441\\u044c A 10 22 2.5\n"), std::string::npos) << out;
  const bool filled = out.find("HATCH 1 1\n") != std::string::npos;
  const bool outline = out.find(" 1 8,18,0 12,18,0 12,22,0 8,22,0") != std::string::npos;
  EXPECT_TRUE(filled || outline) << out;
}

// An entity whose class is not loaded when the file is read becomes a
// proxy that keeps its drawing: written again (as ACAD_PROXY_ENTITY, the
// graphics in its AcDbProxyEntity groups) it carries the same proxy
// graphics, and the file still passes ezdxf's audit.
TEST(ProxyGraphicsTest, ProxiesKeepTheDrawingForTheNextExport) {
  KxTestPlate::rxInit();
  GiDatabase d;
  const ZcDbObjectId plateId = d.add(new KxTestPlate(ZcGePoint3d(10, 20, 0), 4));
  std::vector<std::uint8_t> expected;
  {
    ZcDbEntity* plate = nullptr;
    ASSERT_EQ(zcdbOpenObject(plate, plateId, ZcDb::kForRead), Zcad::eOk);
    ASSERT_TRUE(kxp::CaptureProxyGraphics(plate, expected));
    plate->close();
  }
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(d.db, text), Zcad::eOk);
  // The CLASSES entry names a class this session does not have.
  const std::size_t row = text.find("  2\nKxTestPlate\n");
  ASSERT_NE(row, std::string::npos);
  text.replace(row, std::strlen("  2\nKxTestPlate\n"), "  2\nKxGonePlate\n");

  ZcDbDatabase proxies(false, true);
  ASSERT_EQ(kxp::ReadDxfText(proxies, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  std::string again;
  ASSERT_EQ(kxp::WriteDxfText(proxies, again), Zcad::eOk);
  ASSERT_NE(again.find("\n  0\nACAD_PROXY_ENTITY\n"), std::string::npos);
  // Read once more: the proxy's graphics are the entity's drawing, byte for
  // byte.
  ZcDbDatabase third(false, true);
  ASSERT_EQ(kxp::ReadDxfText(third, again), Zcad::eOk);
  int found = 0;
  for (const ZcDbObjectId& id : third.allObjectIds(false)) {
    ZcDbObject* obj = nullptr;
    if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) continue;
    if (const ZcDbProxyEntity* p = ZcDbProxyEntity::cast(obj)) {
      EXPECT_TRUE(p->graphics() == expected);
      ++found;
    }
    obj->close();
  }
  EXPECT_EQ(found, 1);

  if (!ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const fs::path path = fs::temp_directory_path() / ("kxpg-proxy-" + std::to_string(getpid()) + ".dxf");
  {
    std::ofstream out(path, std::ios::binary);
    out << again;
  }
  const char* script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "print('errors', len(doc.audit().errors))\n"
      "print('proxies', len([x for x in doc.modelspace() if x.dxftype() == 'ACAD_PROXY_ENTITY']))\n";
  std::string out;
  const int rc = runProgram({"/usr/bin/python3", "-c", script, path.string()}, out);
  fs::remove(path);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("errors 0\nproxies 1\n"), std::string::npos) << out;
}

}  // namespace
