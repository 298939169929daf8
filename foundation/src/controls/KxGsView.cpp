// The preview's graphics view: camera maths and drawing through the
// platform's tessellating draw, projected into a device context.
#include <foundation/KxGsView.h>

#include <db/BlockTableRecord.h>
#include <db/Entity.h>
#include <db/LayerTableRecord.h>
#include <ed/ColorSettings.h>
#include <gdi/DC.h>
#include <gi/TessellatingDraw.h>

#include <algorithm>
#include <cmath>

namespace {

// Collects the shapes of the drawables as device polylines with colours.
class DeviceSink : public kxp::PrimitiveSink {
public:
  DeviceSink(CDC* dc, const ZcGeMatrix3d& toDevice, COLORREF background)
      : m_dc(dc), m_toDevice(toDevice), m_background(background) {}

  void chain(const std::vector<ZcGePoint3d>& points, bool closed, const kxp::TraitsState& traits) override {
    Draw(points, closed, traits);
  }
  void ring(const std::vector<ZcGePoint3d>& points, const kxp::TraitsState& traits) override {
    Draw(points, true, traits);
  }
  // Text is shown as the outline of its box, not as glyphs.
  void text(const kxp::PlacedText& text, const kxp::TraitsState& traits) override {
    Draw(text.corners(), true, traits);
  }
  // Infinite lines are left out of the picture; they have no end points to hand to Polyline.
  void infiniteLine(const ZcGePoint3d&, const ZcGeVector3d&, bool, const kxp::TraitsState&) override {}

private:
  COLORREF ColourOf(const kxp::TraitsState& traits) const {
    const ZcCmEntityColor& c = traits.color;
    // Dark means a component sum below 384, an average under 128: RGB(127, 128, 128) gets a white
    // foreground, RGB(128, 128, 128) a black one.
    const bool dark = (GetRValue(m_background) + GetGValue(m_background) + GetBValue(m_background)) < 384;
    const COLORREF foreground = dark ? RGB(255, 255, 255) : RGB(0, 0, 0);
    if (c.isByColor()) return RGB(c.red(), c.green(), c.blue());
    if (c.isByLayer() && !traits.layer.isNull()) {
      ZcDbLayerTableRecord* layer = nullptr;
      if (zcdbOpenObject(layer, traits.layer, ZcDb::kForRead) == Zcad::eOk) {
        // The colour is copied before the layer is closed, as the record must not be used
        // afterwards. Index 7 falls through to the foreground, so it contrasts with the
        // background.
        const ZcCmColor lc = layer->color();
        layer->close();
        if (lc.isByACI() && lc.colorIndex() != 7) return COLORREF(zcedGetRGB(lc.colorIndex()));
        if (!lc.isByACI() && !lc.isByLayer() && !lc.isByBlock()) return RGB(lc.red(), lc.green(), lc.blue());
      }
      return foreground;
    }
    // Indices 0 and 256 are not real colours and also end as the foreground.
    if (c.isByACI() && c.colorIndex() >= 1 && c.colorIndex() <= 255 && c.colorIndex() != 7)
      return COLORREF(zcedGetRGB(c.colorIndex()));
    return foreground;
  }

  void Draw(const std::vector<ZcGePoint3d>& points, bool closed, const kxp::TraitsState& traits) {
    if (points.empty()) return;
    std::vector<POINT> px;
    px.reserve(points.size() + 1);
    for (const ZcGePoint3d& p : points) {
      ZcGePoint3d d = p;
      // Projects to pixels; the depth in d.z is dropped, so overlap is decided by drawing order
      // alone.
      d.transformBy(m_toDevice);
      px.push_back(POINT{LONG(std::lround(d.x)), LONG(std::lround(d.y))});
    }
    // A closed shape repeats its first point at the end. Two points already make a complete line,
    // and a single point is doubled because Polyline needs at least two.
    if (closed && px.size() > 2) px.push_back(px.front());
    if (px.size() == 1) px.push_back(px.front());
    CPen pen(PS_SOLID, 1, ColourOf(traits));
    CPen* old = m_dc->SelectObject(&pen);
    m_dc->Polyline(px.data(), int(px.size()));
    // The pen must be out of the context before it is destroyed on return.
    m_dc->SelectObject(old);
  }

  CDC* m_dc;
  ZcGeMatrix3d m_toDevice;
  COLORREF m_background;
};

}  // namespace

void KxGsView::setView(const ZcGePoint3d& position, const ZcGePoint3d& target, const ZcGeVector3d& up,
                       double fieldWidth, double fieldHeight, Projection projection) {
  m_position = position;
  m_target = target;
  m_up = up;
  m_fieldWidth = fieldWidth;
  m_fieldHeight = fieldHeight;
  m_projection = projection;
}

// Builds a right-handed unit frame: z points from the target to the eye, y is the up vector
// without its part along z, and x points right. Eye (0,0,10), target at the origin and up (0,1,5)
// give y (0,1,0) and x (1,0,0). If eye and target coincide, or up is parallel to z, a substitute
// direction avoids normalising a zero vector.
void KxGsView::axes(ZcGeVector3d& x, ZcGeVector3d& y, ZcGeVector3d& z) const {
  z = m_position - m_target;
  if (z.length() < 1e-12) z = ZcGeVector3d(0, 0, 1);
  z.normalize();
  y = m_up - z * m_up.dotProduct(z);
  if (y.length() < 1e-12) y = z.perpVector();
  y.normalize();
  x = y.crossProduct(z);
  x.normalize();
}

void KxGsView::zoom(double factor) {
  // Written as a negated test so that NaN is refused too. A factor of 2 turns a field 100 wide
  // into 50, which doubles the scale.
  if (!(factor > 0.0) || !std::isfinite(factor)) return;
  m_fieldWidth /= factor;
  m_fieldHeight /= factor;
}

void KxGsView::dolly(const ZcGeVector3d& vector) {
  // Both points move together, in world coordinates, so the viewing direction and distance stay
  // the same.
  m_position += vector;
  m_target += vector;
}

void KxGsView::orbit(double xAngle, double yAngle) {
  ZcGeVector3d x, y, z;
  axes(x, y, z);
  // The right-hand rotation is applied first. Both turn about axes through the target, so the
  // target stays in place and the distance is kept. The corrected up vector turns along with the
  // eye.
  ZcGeMatrix3d r = ZcGeMatrix3d::rotation(yAngle, y, m_target) * ZcGeMatrix3d::rotation(xAngle, x, m_target);
  m_position.transformBy(r);
  m_up = y;
  m_up.transformBy(r);
}

void KxGsView::roll(double angle) {
  ZcGeVector3d x, y, z;
  axes(x, y, z);
  m_up = y.rotateBy(angle, z);
}

void KxGsView::setDeviceSize(int width, int height) {
  // At least one pixel each way, so the scale computed from the size stays above zero.
  m_width = std::max(width, 1);
  m_height = std::max(height, 1);
}

double KxGsView::scale() const {
  const double sx = m_fieldWidth > 0.0 ? m_width / m_fieldWidth : 1.0;
  const double sy = m_fieldHeight > 0.0 ? m_height / m_fieldHeight : 1.0;
  // The smaller ratio makes the whole field fit without distortion: 200 by 100 pixels for a 50 by
  // 50 field gives 4 and 2, so 2 is used. A side without a positive field counts as 1.
  return std::min(sx, sy);
}

ZcGeMatrix3d KxGsView::viewingMatrix() const {
  ZcGeVector3d x, y, z;
  axes(x, y, z);
  ZcGeMatrix3d toView;
  toView.setCoordSystem(m_target, x, y, z);
  // The coordinate system maps view to world, so its inverse takes world points into the view,
  // with the target at the origin.
  return toView.inverse();
}

ZcGeMatrix3d KxGsView::worldToDeviceMatrix() const {
  const double s = scale();
  ZcGeMatrix3d device;  // eye (x, y, z) to pixels: x right from the centre, y down
  device(0, 0) = s;
  device(1, 1) = -s;
  device(2, 2) = s;
  device(0, 3) = m_width / 2.0;
  device(1, 3) = m_height / 2.0;
  // The viewing matrix acts first. With scale 2 on a 200 by 100 device, view point (10, 5) lands
  // on pixel (120, 40), and the target lands in the centre.
  return device * viewingMatrix();
}

bool KxGsView::add(ZcGiDrawable* drawable, bool ghost) {
  // A drawable may be in only one of the two lists. Just the pointer is kept, so it must be erased
  // here before the object is deleted.
  if (drawable == nullptr || contains(drawable)) return false;
  (ghost ? m_ghost : m_content).push_back(drawable);
  return true;
}

bool KxGsView::addBlock(const ZcDbObjectId& blockId) {
  if (blockId.isNull()) return false;
  m_blocks.push_back(blockId);
  return true;
}

bool KxGsView::erase(ZcGiDrawable* drawable) {
  for (auto* list : {&m_content, &m_ghost}) {
    auto it = std::find(list->begin(), list->end(), drawable);
    if (it != list->end()) {
      list->erase(it);
      return true;
    }
  }
  return false;
}

bool KxGsView::addEntity(ZcDbEntity* entity) {
  if (entity == nullptr || containsEntity(entity)) return false;
  m_entities.push_back(entity);
  return true;
}

bool KxGsView::eraseEntity(ZcDbEntity* entity) {
  auto it = std::find(m_entities.begin(), m_entities.end(), entity);
  if (it == m_entities.end()) return false;
  m_entities.erase(it);
  return true;
}

bool KxGsView::containsEntity(const ZcDbEntity* entity) const {
  return std::find(m_entities.begin(), m_entities.end(), entity) != m_entities.end();
}

// Forgets the pointers and ids; the objects themselves are not deleted.
void KxGsView::eraseAll() {
  m_entities.clear();
  m_content.clear();
  m_ghost.clear();
  m_blocks.clear();
}

bool KxGsView::contains(const ZcGiDrawable* drawable) const {
  return std::find(m_content.begin(), m_content.end(), drawable) != m_content.end() ||
         std::find(m_ghost.begin(), m_ghost.end(), drawable) != m_ghost.end();
}

void KxGsView::setBackgroundColor(const ZcGsColor& colour) {
  // COLORREF keeps red in the low byte: red 255, green 128, blue 0 gives 0x000080FF.
  m_background = COLORREF(colour.m_red) | (COLORREF(colour.m_green) << 8) | (COLORREF(colour.m_blue) << 16);
}

void KxGsView::update(CDC* dc) const {
  if (dc == nullptr) return;
  // Clears the area first, then draws blocks, entities, content and ghosts in that order, so later
  // ones cover earlier ones.
  dc->FillSolidRect(0, 0, m_width, m_height, m_background);
  DeviceSink sink(dc, worldToDeviceMatrix(), m_background);
  kxp::TessellatingDraw draw(sink);
  for (const ZcDbObjectId& id : m_blocks) {
    ZcDbBlockTableRecord* block = nullptr;
    if (zcdbOpenObject(block, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // The ids are copied out, so the block can be closed before its entities are opened. A block
    // or entity that fails to open is skipped and the rest is still drawn.
    const ZcDbObjectIdArray ids = block->entityIds();
    block->close();
    for (int i = 0; i < ids.length(); ++i) {
      ZcDbEntity* entity = nullptr;
      if (zcdbOpenObject(entity, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
      if (entity->visibility() == ZcDb::kVisible) draw.drawTopLevel(entity);
      entity->close();
    }
  }
  // These are used through the stored pointers, without opening or a visibility test, so they must
  // still be valid at every update.
  for (ZcDbEntity* e : m_entities) draw.drawTopLevel(e);
  for (ZcGiDrawable* d : m_content) draw.drawTopLevel(d);
  for (ZcGiDrawable* d : m_ghost) draw.drawTopLevel(d);
}
