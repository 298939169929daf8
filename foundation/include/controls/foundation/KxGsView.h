// KxGsView: the graphics view the preview viewer draws through. The host
// offers no graphics system on this platform, so this small view stands in
// with the operations the viewer uses: a camera (position, target, up
// vector, field size, parallel projection), zoom by a factor, moving camera
// and target by a vector, orbit and roll, content and ghost drawables and
// blocks, and an update that draws everything through the platform's
// drawing interfaces (entities draw themselves) projected into a device
// context.
#pragma once

#include <db/ObjectId.h>
#include <ge/Matrix3d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <gi/GsColor.h>
#include <mfc/Geometry.h>

#include <vector>

class CDC;
class ZcDbEntity;
class ZcGiDrawable;

class KxGsView {
public:
  enum Projection { kParallel = 0, kPerspective = 1 };
  enum RenderMode { kOptimizedFor2D = 0, kWireframe = 1 };
  // What a model invalidation asks to be redrawn.
  enum InvalidationHint { kInvalidateNone = 0, kInvalidateIsolines, kInvalidateViewportCache, kInvalidateAll };

  KxGsView() = default;

  void setView(const ZcGePoint3d& position, const ZcGePoint3d& target, const ZcGeVector3d& up, double fieldWidth,
               double fieldHeight, Projection projection = kParallel);
  ZcGePoint3d position() const { return m_position; }
  ZcGePoint3d target() const { return m_target; }
  ZcGeVector3d upVector() const { return m_up; }
  double fieldWidth() const { return m_fieldWidth; }
  double fieldHeight() const { return m_fieldHeight; }
  Projection projection() const { return m_projection; }
  void setMode(RenderMode mode) { m_mode = mode; }
  RenderMode mode() const { return m_mode; }

  // Factor above 1 zooms in (the field shrinks).
  void zoom(double factor);
  // Moves camera and target together by a world vector.
  void dolly(const ZcGeVector3d& vector);
  // Turns the camera about the target: x about the view's horizontal axis,
  // y about its up vector (radians).
  void orbit(double xAngle, double yAngle);
  // Turns the up vector about the view direction.
  void roll(double angle);

  void setDeviceSize(int width, int height);
  CRect viewportRect() const { return CRect(0, 0, m_width - 1, m_height - 1); }
  // World to device pixels (x right, y down; z the depth along the view).
  ZcGeMatrix3d worldToDeviceMatrix() const;
  // World to eye (view plane x and y, z towards the camera), unscaled.
  ZcGeMatrix3d viewingMatrix() const;
  // Pixels per drawing unit.
  double scale() const;

  bool add(ZcGiDrawable* drawable, bool ghost);
  bool addBlock(const ZcDbObjectId& blockId);
  // An entity outside a database (a rubber band), drawn with the content.
  bool addEntity(ZcDbEntity* entity);
  bool eraseEntity(ZcDbEntity* entity);
  bool containsEntity(const ZcDbEntity* entity) const;
  bool erase(ZcGiDrawable* drawable);
  void eraseAll();
  bool contains(const ZcGiDrawable* drawable) const;
  int drawableCount() const { return int(m_content.size() + m_ghost.size() + m_blocks.size() + m_entities.size()); }

  void invalidate() { ++m_invalidations; }
  int invalidations() const { return m_invalidations; }
  KxGsView* clone() const { return new KxGsView(*this); }

  // The device's background colour (white at first).
  void setBackgroundColor(const ZcGsColor& colour);
  COLORREF backgroundColor() const { return m_background; }
  // Draws the view into the DC over the background colour.
  void update(CDC* dc) const;

private:
  void axes(ZcGeVector3d& x, ZcGeVector3d& y, ZcGeVector3d& z) const;

  ZcGePoint3d m_position{0, 0, 1};
  ZcGePoint3d m_target{0, 0, 0};
  ZcGeVector3d m_up{0, 1, 0};
  double m_fieldWidth = 1.0;
  double m_fieldHeight = 1.0;
  Projection m_projection = kParallel;
  RenderMode m_mode = kOptimizedFor2D;
  int m_width = 1;
  int m_height = 1;
  std::vector<ZcGiDrawable*> m_content;
  std::vector<ZcGiDrawable*> m_ghost;
  std::vector<ZcDbObjectId> m_blocks;
  std::vector<ZcDbEntity*> m_entities;
  int m_invalidations = 0;
  COLORREF m_background = 0xFFFFFF;
};
