// Draws a drawing's model space, or any entity or drawable, to an SVG file
// or a PNG picture (through cairo).
//
// Every entity of model space that is visible and whose layer is on and
// thawed draws itself: setAttributes, worldDraw, and viewportDraw when
// worldDraw answers false (for a plan view of the whole drawing). The
// primitives become a scene in world coordinates; the output shows the
// scene's extents plus a margin (or a window given in the options), y up.
//
// Colours: by layer takes the layer's colour, by block the colour of the
// enclosing nested drawable (7 at the top; a block reference's by-layer
// colour is its layer's), ACI colours from the ACI
// palette with 7 drawn black on a light background (white on a dark one),
// true colours as they are. Line weights become stroke widths (by layer
// the layer's, by block the enclosing one's, default 0.25 mm) at
// RenderOptions::pixelsPerMm, at least one pixel. Line types become dash
// patterns (their dash lengths times the line-type scales). Filled
// primitives (fill type always) are filled areas. Texts are drawn at the
// size of the font-metric model (their advance fills the model's width).
// Inside a nested drawable (the contents of a block reference), an entity on
// layer "0" is drawn as if it were on the layer of the reference that draws
// it: its by-layer colour, line weight and line type, and whether it shows,
// follow that layer (through references on layer "0" nested in turn).
//
// SVG: viewBox in drawing units (x, -y), one element per shape: <polyline>
// for open chains, <polygon> with fill="none" for closed ones, <polygon>
// with a fill for filled areas, <line> for infinite lines cut to the view,
// <text> for texts. Files are written to a temporary name beside the target
// and renamed, so a failed write leaves no partial file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <db/Extents.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <rx/ErrorStatus.h>

class ZcDbDatabase;
class ZcDbEntity;
class ZcGiDrawable;

namespace kxp {

struct RenderOptions {
  int widthPx = 1024;   // raster size of the PNG, size attributes of the SVG
  int heightPx = 768;
  double margin = 0.05;  // fraction of the extents added on every side
  std::uint32_t background = 0xFFFFFF;
  bool useWindow = false;  // show [windowMin, windowMax] instead of the extents
  ZcGePoint2d windowMin;
  ZcGePoint2d windowMax;
  double pixelsPerMm = 96.0 / 25.4;
  double defaultLineWeightMm = 0.25;
  bool lineWeights = true;  // false: every stroke one pixel wide
  bool lineTypes = true;    // false: every stroke solid
};

struct RenderStats {
  int chains = 0;
  int rings = 0;
  int texts = 0;
  int infiniteLines = 0;
  int entities = 0;        // entities drawn
  int skippedEntities = 0;  // invisible, on a layer that is off or frozen, or not openable
};

// The session's screen backgrounds (0xRRGGBB), which drawing code asks for
// the colour of a background mask (a text's fill that hides what lies
// under it). While the renderer's entities draw themselves both are the
// canvas's background, so a mask takes the colour of the picture it is
// drawn on; afterwards the session's own are back. The keeper of the
// session's display colours installs the swap: it makes the given
// backgrounds the session's and answers those it replaced.
struct ScreenBackgrounds {
  std::uint32_t model = 0x000000;
  std::uint32_t layout = 0xFFFFFF;
};
using SwapScreenBackgroundsFunc = ScreenBackgrounds (*)(const ScreenBackgrounds& backgrounds);
void SetSwapScreenBackgroundsFunc(SwapScreenBackgroundsFunc func);
SwapScreenBackgroundsFunc GetSwapScreenBackgroundsFunc();

class Renderer {
public:
  explicit Renderer(const RenderOptions& options = RenderOptions());
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  const RenderOptions& options() const;

  // Adds every entity of the database's model space. eNullObjectPointer for
  // null, the status of opening the block table or model space otherwise.
  Zcad::ErrorStatus addModelSpace(ZcDbDatabase* db);
  // Adds one entity (open, or not in a database). eNullEntityPointer for null.
  Zcad::ErrorStatus addEntity(ZcDbEntity* entity);
  // Adds one drawable. eNullObjectPointer for null.
  Zcad::ErrorStatus addDrawable(ZcGiDrawable* drawable);
  void clear();

  // The world extents of the scene (empty when nothing with extents was added).
  ZcDbExtents extents() const;
  // The world window the output shows.
  void window(ZcGePoint2d& min, ZcGePoint2d& max) const;
  const RenderStats& stats() const;

  // The SVG document as UTF-8 text.
  std::string svg() const;
  // eInvalidInput for a null or empty path, eFileAccessErr when the file
  // cannot be written (no file is left behind then).
  Zcad::ErrorStatus writeSvg(const wchar_t* path) const;
  Zcad::ErrorStatus writePng(const wchar_t* path) const;
  // The picture the PNG holds: 0xRRGGBB per pixel, rows from the top.
  Zcad::ErrorStatus raster(std::vector<std::uint32_t>& pixels, int& width, int& height) const;
  // The pixel (x right, y down, fractional) a world point lands on.
  ZcGePoint2d worldToPixel(const ZcGePoint3d& world) const;

  struct Scene;

private:
  std::unique_ptr<Scene> mScene;
};

}  // namespace kxp
