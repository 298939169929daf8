// Proxy graphics: an entity's drawing as the standard binary list of drawing
// commands that drawing and DXF files carry for entities whose class other
// programs do not know (DXF groups 92 and 310), so those programs can show
// them.
//
// Layout (little endian): Int32 total byte count, Int32 number of commands,
// then each command as Int32 byte count (its 8 header bytes included), Int32
// command type and its data; every command's size is a multiple of 4.
// Commands written here (world coordinates, doubles of 8 bytes):
//   2  circle: centre, radius, normal
//   4  arc: centre, radius, normal, start vector, sweep angle, Int32 arc type
//   6  polyline: Int32 count, points
//   7  polygon: Int32 count, points
//   12 xline, 13 ray: two points (base point, a second point)
//   14 colour: Int32 colour index (256 by layer, 0 by block)
//   16 layer: Int32 the layer's place in the drawing's layer table (the
//      order of the LAYER table of a DXF file); readers start on layer "0"
//   18 line type: Int32 the line type's place in the line-type table
//   20 fill: Int32 1 on, 0 off
//   22 true colour: Int32 0xC2RRGGBB (0xC3 and an index for an ACI colour)
//   23 line weight: Int32 (the line-weight value, -1 by layer ...)
//   24 line-type scale: the scale (a double)
//   36 text: position, normal, direction, height, width factor, oblique
//      angle, the text as UTF-16 with a terminating 0, padded with zeros to
//      a multiple of 4 bytes
//
// CaptureProxyGraphics draws an entity for proxy graphics (regen type
// kZcGiSaveWorldDrawForProxy: its attributes, worldDraw, then viewportDraw
// when worldDraw answers false) through the tessellating draw that the
// pictures are made with, so the proxy graphics show what our pictures
// show: model transforms applied, clip boundaries cut, nested drawables
// (hatches, blocks) drawn with their traits resolved (an entity on layer
// "0" inside one on that drawable's layer, by-block colours and weights
// that drawable's). Circular arcs and circles go out as such, other curves
// as chords (no further than 1/4000 of the drawing's size from the curve),
// outlines as polylines, filled areas as polygons, texts with their
// height, width and obliquing, infinite lines as xlines and rays, dots as
// polylines of one point repeated. A layer, colour, line type, line-type
// scale, fill or line-weight command goes before a primitive whose traits
// differ from the last ones written (all but the fill before the first
// primitive, so a reader that starts on layer "0", by layer, resolves them
// as the entity does). True colours go out as such. The drawing is made against a white
// background (the pictures' own), so what masks with the background colour
// is white. Images and device-coordinate primitives are left out.
//
// PlayProxyGraphics draws proxy graphics back through a world draw: the
// primitives through its geometry, the colour, layer, line type, fill and
// line-weight commands through its traits (a layer named by its place in the layer
// table of the given drawing; without one, layer commands are ignored).
// Besides the commands written here it reads the three-point circle (3) and
// arc (5); other commands are skipped by their size. Sizes and counts are
// checked against the data: damaged data stops the playback (false) after
// what was whole.
//
// Loading this library registers the capture with the database
// (kxp::SetEntityGraphicsCapture), which writes it for the entities of the
// system's own classes in DXF files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDbDatabase;
class ZcDbEntity;
class ZcGiWorldDraw;

namespace kxp {

class ProxyGraphicsWriter {
public:
  enum Command : std::int32_t {
    kCircle = 2,
    kArc = 4,
    kPolyline = 6,
    kPolygon = 7,
    kCircle3P = 3,
    kArc3P = 5,
    kColor = 14,
    kLayer = 16,
    kLinetype = 18,
    kFill = 20,
    kTrueColor = 22,
    kLinetypeScale = 24,
    kLineWeight = 23,
    kXline = 12,
    kRay = 13,
    kUnicodeText = 36
  };

  ProxyGraphicsWriter();
  ~ProxyGraphicsWriter();
  ProxyGraphicsWriter(const ProxyGraphicsWriter&) = delete;
  ProxyGraphicsWriter& operator=(const ProxyGraphicsWriter&) = delete;

  void circle(const ZcGePoint3d& center, double radius, const ZcGeVector3d& normal);
  void arc(const ZcGePoint3d& center, double radius, const ZcGeVector3d& normal, const ZcGeVector3d& startVector,
           double sweep, std::int32_t arcType);
  void polyline(const std::vector<ZcGePoint3d>& points);
  void polygon(const std::vector<ZcGePoint3d>& points);
  // A construction line through two points, and a ray from the first.
  void xline(const ZcGePoint3d& p1, const ZcGePoint3d& p2);
  void ray(const ZcGePoint3d& p1, const ZcGePoint3d& p2);
  void text(const ZcGePoint3d& position, const ZcGeVector3d& normal, const ZcGeVector3d& direction, double height,
            double widthFactor, double oblique, const std::wstring& text);
  void color(std::int32_t colorIndex);
  // A layer by its place in the layer table.
  void layer(std::int32_t index);
  // 0xRRGGBB.
  void trueColor(std::uint32_t rgb);
  // A line type by its place in the line-type table, and its scale.
  void linetype(std::int32_t index);
  void linetypeScale(double scale);
  void fill(bool on);
  void lineWeight(std::int32_t weight);

  int commandCount() const { return mCount; }
  // The whole data: header and commands.
  std::vector<std::uint8_t> bytes() const;
  // The same, moved out of the writer (a large drawing is not copied); the
  // writer is empty after it.
  void takeBytes(std::vector<std::uint8_t>& out);

private:
  void begin(Command type);
  void end();
  void i32(std::int32_t v);
  void real(double v);
  void point(const ZcGePoint3d& p);
  void vector(const ZcGeVector3d& v);

  // Appends the bytes of a finished command to the data.
  void append(const std::uint8_t* p, std::size_t n);
  // Gives back the mapped blocks; the data is then the header's room only.
  void release();

  // The command being written (its size is set when it ends).
  std::vector<std::uint8_t> mCommand;
  // The data: the header's room (set by bytes() and takeBytes()) and the
  // first commands in mHead, on the heap; once that holds kHeadBytes, the
  // rest in blocks of kBlockBytes mapped for them, so that a large drawing
  // is never copied as it grows and is held once when taken (each block is
  // given back as soon as it is copied out).
  std::vector<std::uint8_t> mHead = std::vector<std::uint8_t>(kHeaderBytes, 0);
  struct Block {
    std::uint8_t* data;
    std::size_t used;
  };
  std::vector<Block> mBlocks;
  std::size_t mSize = kHeaderBytes;
  int mCount = 0;
  static constexpr std::size_t kHeaderBytes = 8;
  static constexpr std::size_t kHeadBytes = std::size_t(1) << 20;
  static constexpr std::size_t kBlockBytes = std::size_t(4) << 20;
};

// The proxy graphics of an entity's drawing; false when it draws nothing
// that is captured (bytes is then empty).
bool CaptureProxyGraphics(const ZcDbEntity* entity, std::vector<std::uint8_t>& bytes);

// Draws proxy graphics through mode (see above); false when the data is
// damaged. db resolves layer commands (may be null).
bool PlayProxyGraphics(const std::vector<std::uint8_t>& bytes, ZcGiWorldDraw* mode, ZcDbDatabase* db);

}  // namespace kxp
