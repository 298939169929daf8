// KxRsLabel: one label item that an object draws as part of itself: the
// label style that draws it, whether it is shown or flipped, and where it
// sits relative to its anchor (in place, moved by an offset, or pinned to
// an absolute point).
//
// The offset vector means the drag offset from the anchor while the item is
// not pinned, and the absolute plan position while it is pinned; nothing
// converts it when the flag changes.
//
// Filed inline by its owner: UInt32 version (1), HardPointerId style,
// Boolean visibility, Boolean flip, Boolean pinned, Vector2d offset.
#pragma once

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class KxDbLabelStyle;
class ZcDbDwgFiler;
class ZcDbEntity;
class ZcDbObject;
class ZcGiWorldDraw;

class KxRsLabel : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsLabel(ZcDbObject* owner = nullptr);
  // Copies take every field and the owner.
  KxRsLabel(const KxRsLabel& other) = default;
  KxRsLabel& operator=(const KxRsLabel& other) = default;
  ~KxRsLabel() override;

  ZcDbObjectId styleId() const;
  void setStyleId(const ZcDbObjectId& id);
  int visibility() const;
  void setVisibility(int visibility);
  int isFlip() const;
  void setIsFlip(int flip);
  int isPinned() const;
  void setIsPinned(int pinned);
  ZcGeVector2d offset() const;
  void setOffset(const ZcGeVector2d& offset);

  // 1 when the offset is not the zero vector under the global tolerance
  // (the pinned flag is not looked at).
  int isDragged() const;
  // Pinned: the stored point; else the anchor, moved by a non-zero offset.
  // Z is 0.
  ZcGePoint3d position(const ZcGePoint2d& anchor) const;

  // Draws the style's layout in place when the item is not moved; a moved
  // or pinned item is drawn by its object's own dragged drawing. The
  // caller has connected the style's feature data.
  virtual void drawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* labelledEntity);

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  ZcDbObjectId m_styleId;
  int m_bVisibility;
  int m_bIsFlip;
  int m_bIsPinned;
  ZcGeVector2d m_offset;
};
