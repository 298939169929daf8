// The scenario verbs around the drawing other programs see of the system's
// objects: the plain DXF export, and the check that each object's proxy
// graphics draw what the object draws.
#include <host/DrawingFiles.h>
#include <host/PlainDrawing.h>
#include <host/ScenarioRunner.h>

#include "VerbSupport.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/Entity.h>
#include <db/EntityGraphicsCapture.h>
#include <db/ProxyObject.h>
#include <gi/EntityDrawable.h>
#include <gi/ExtentsDraw.h>
#include <gi/ProxyGraphics.h>
#include <gi/Renderer.h>
#include <rx/ModuleLoader.h>
#include <rx/ZcRxClass.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kxp {
namespace {

namespace fs = std::filesystem;
using namespace verbs;

bool DxfOutPlain(ScenarioContext& context, const ScenarioStep& step, std::wstring& error) {
  const std::wstring& name = step.args[0];
  fs::path path;
  if (!context.outputPath(name, path, error)) return false;
  if (DrawingFileKindOf(path) != DrawingFileKind::kDxf) {
    error = L"dxfout-plain writes .dxf files, not \"" + name + L"\"";
    return false;
  }
  DrawingAccess access;
  if (!access.open(error)) return false;
  // The plain form is made in a copy: the drawing itself stays as it is.
  std::vector<std::uint8_t> bytes;
  Zcad::ErrorStatus es = WriteDrawingBytes(*access.db(), bytes);
  auto copy = std::make_unique<ZcDbDatabase>(false, true);
  if (es == Zcad::eOk) es = ReadDrawingBytes(*copy, bytes.data(), bytes.size());
  if (es != Zcad::eOk) {
    error = L"cannot copy the drawing for " + name + L": " + StatusText(es);
    return false;
  }
  int converted = 0;
  if (!MakePlainDrawing(*access.db(), *copy, converted, error)) {
    error = L"cannot write " + name + L": " + error;
    return false;
  }
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (!WriteDrawingFile(*copy, path, name, DrawingFileKind::kDxf, error)) return false;
  HostMessage(L"Exported " + name + L" with " + std::to_wstring(converted) +
              (converted == 1 ? L" object" : L" objects") + L" as plain entities.");
  return true;
}

// An entity drawn from its proxy graphics, with the entity's attributes.
class PlaybackDrawable : public EntityDrawable {
public:
  PlaybackDrawable(ZcDbEntity* entity, const std::vector<std::uint8_t>& bytes) : EntityDrawable(entity), mBytes(bytes) {}
  bool worldDraw(ZcGiWorldDraw* wd) override {
    PlayProxyGraphics(mBytes, wd, entity()->database());
    return true;
  }
  void viewportDraw(ZcGiViewportDraw*) override {}

private:
  const std::vector<std::uint8_t>& mBytes;
};

// Pixels that differ plainly between two pictures of the same size (a
// channel apart by more than kShade: shades of anti-aliased edges do not
// count), and pixels that are not background in either.
constexpr int kShade = 96;

void Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::uint32_t background,
             long& differ, long& ink) {
  differ = 0;
  ink = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != background || b[i] != background) ++ink;
    for (int shift = 0; shift < 24; shift += 8) {
      const int ca = static_cast<int>((a[i] >> shift) & 0xFF), cb = static_cast<int>((b[i] >> shift) & 0xFF);
      if (std::abs(ca - cb) > kShade) {
        ++differ;
        break;
      }
    }
  }
}

// Share of the drawn pixels that may differ (edges of arcs drawn through
// other tessellations), plus a few pixels.
constexpr double kPixelTolerance = 0.03;
constexpr long kPixelSlack = 6;

bool ExpectProxyDrawing(ScenarioContext&, const ScenarioStep&, std::wstring& error) {
  DrawingAccess access;
  if (!access.open(error)) return false;
  ZcDbDatabase* db = access.db();
  ZcDbBlockTableRecord* space = nullptr;
  ZcDbObjectIdArray ids;
  {
    ZcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) {
      error = L"cannot open the block table";
      return false;
    }
    ZcDbObjectId msId;
    table->getAt(ZcDbBlockTableRecord::kModelSpace, msId);
    table->close();
    if (zcdbOpenObject(space, msId, ZcDb::kForRead) != Zcad::eOk) {
      error = L"cannot open model space";
      return false;
    }
    ids = space->entityIds(false);
    space->close();
  }
  const EntityGraphicsCapture capture = GetEntityGraphicsCapture();
  int checked = 0;
  std::set<std::wstring> kinds;
  for (const ZcDbObjectId& id : ids) {
    ZcDbEntity* ent = nullptr;
    if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk || ent == nullptr) continue;
    std::unique_ptr<ZcDbEntity, void (*)(ZcDbEntity*)> closer(ent, [](ZcDbEntity* e) { e->close(); });
    if (!NeedsPlainForm(ent) || ZcDbProxyEntity::cast(ent) != nullptr) continue;
    std::vector<std::uint8_t> bytes;
    const ZcDbExtents ext = ExtentsDraw::of(ent);
    if (capture == nullptr || !capture(ent, bytes)) {
      // No graphics to export: right for an object that draws nothing, a
      // loss for one that draws (other readers would show nothing of it).
      if (capture == nullptr || ext.isEmpty()) continue;
      wchar_t handle[17] = {};
      id.handle().getIntoAsciiBuffer(handle, 17);
      error = std::wstring(L"a ") + ent->isA()->name() + L" (handle " + handle +
              L") draws but exports no proxy graphics";
      return false;
    }
    RenderOptions options;
    options.widthPx = 320;
    options.heightPx = 320;
    if (ext.isEmpty()) continue;
    options.useWindow = true;
    options.windowMin.set(ext.minPoint().x, ext.minPoint().y);
    options.windowMax.set(ext.maxPoint().x, ext.maxPoint().y);
    Renderer ownFramed(options), played(options);
    ownFramed.addEntity(ent);
    PlaybackDrawable drawable(ent, bytes);
    played.addDrawable(&drawable);
    std::vector<std::uint32_t> a, b;
    int w = 0, h = 0;
    if (ownFramed.raster(a, w, h) != Zcad::eOk || played.raster(b, w, h) != Zcad::eOk) {
      error = L"cannot draw a picture to compare";
      return false;
    }
    long differ = 0, ink = 0;
    Compare(a, b, options.background, differ, ink);
    const std::wstring kind = ent->isA()->name();
    if (static_cast<double>(differ) > kPixelTolerance * static_cast<double>(ink) + kPixelSlack) {
      wchar_t handle[17] = {};
      id.handle().getIntoAsciiBuffer(handle, 17);
      error = L"the proxy graphics of a " + kind + L" (handle " + handle + L") differ from its drawing in " + std::to_wstring(differ) + L" of " + std::to_wstring(ink) +
              L" pixels";
      return false;
    }
    ++checked;
    kinds.insert(kind);
  }
  std::wstring names;
  for (const std::wstring& k : kinds) names += (names.empty() ? L"" : L", ") + k;
  HostMessage(L"Proxy graphics draw as the objects: " + std::to_wstring(checked) +
              (checked == 1 ? L" object" : L" objects") + (names.empty() ? L"" : L" (" + names + L")") + L".");
  return true;
}

}  // namespace

void AddProxyVerbs(ScenarioRunner& runner) {
  runner.addVerb(L"dxfout-plain",
                 {L"dxfout-plain <file>",
                  L"export the current drawing as DXF with each object of the system as plain entities", 1, 1,
                  &DxfOutPlain});
  runner.addVerb(L"expect-proxy-drawing",
                 {L"expect-proxy-drawing",
                  L"fail unless each object of model space draws the same from its proxy graphics", 0, 0,
                  &ExpectProxyDrawing});
}

}  // namespace kxp
