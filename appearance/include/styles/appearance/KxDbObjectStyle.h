// KxDbObjectStyle: the base of the display styles of drawn objects. It adds
// four ordered lists of component styles to the style object: plan (2D) and
// model (3D) display styles, plan and model hatch styles. A derived style
// creates its components in its constructor in a fixed order; a component's
// position is the number by which the style and the objects drawn with it
// agree on it. The style owns the records and is their owner (KxRsObject),
// so that they assert read and write access on it.
//
// Filing: the style object's fields, then version 2 and the four lists
// (count, then each record inline). Version 1 records carry only the two
// display lists; the hatch lists then keep what the constructor made.
#pragma once

#include <appearance/KxDbStyleObject.h>
#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>

#include <ge/Point3d.h>
#include <rx/ZcArray.h>

class ZcDbLine;
class ZcDbPolyline;
class ZcGeBoundBlock2d;
class ZcGiWorldDraw;

class KxDbObjectStyle : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbObjectStyle);

  static constexpr std::uint32_t kCurrentObjectStyleVersion = 2;

  ~KxDbObjectStyle() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  int displayStyle2dCount() const;
  int displayStyle3dCount() const;
  // The component at a position, still owned by the style; no bounds test.
  KxRsDisplayStyle* displayStyle2dAt(int index) const;
  KxRsDisplayStyle* displayStyle3dAt(int index) const;
  int displayHatchStyle2dCount() const;
  int displayHatchStyle3dCount() const;
  KxRsDisplayHatchStyle* displayHatchStyle2dAt(int index) const;
  KxRsDisplayHatchStyle* displayHatchStyle3dAt(int index) const;
  void deleteDisplayStyles();
  void deleteDisplayHatchStyles();

  // Whether the plan components apply to a drawing: a view straight down
  // the Z axis, not a hide/shade/render regeneration (unless a preview).
  int isView2D(ZcGiWorldDraw* draw) const;

  // `count` arrowheads (closed triangle outlines) spaced evenly along a line
  // or polyline; length and half-width in per cent of the curve's length.
  // With a clip box the strokes are clipped to it (at z 0).
  static void worldDrawArrow(ZcGiWorldDraw* draw, ZcDbLine& line, ZcGeBoundBlock2d* clip, int count,
                             double lengthPercent, double widthPercent);
  static void worldDrawArrow(ZcGiWorldDraw* draw, ZcDbPolyline& polyline, ZcGeBoundBlock2d* clip, int count,
                             double lengthPercent, double widthPercent);
  // A diagonal cross at `centre`. Half-size: `size` when positive,
  // |size/2| * VIEWSIZE when negative, from PDSIZE when 0.
  static void worldDrawCross(ZcGiWorldDraw* draw, const ZcGePoint3d& centre, ZcGeBoundBlock2d* clip, double size);

protected:
  KxDbObjectStyle();
  KxDbObjectStyle(const KxDbObjectStyle& other);
  KxDbObjectStyle& operator=(const KxDbObjectStyle& other);

  // Filled by the derived styles' constructors.
  ZcArray<KxRsDisplayStyle*> m_arrDisplayStyles2d;
  ZcArray<KxRsDisplayStyle*> m_arrDisplayStyles3d;
  ZcArray<KxRsDisplayHatchStyle*> m_arrDisplayHatchStyles2d;
  ZcArray<KxRsDisplayHatchStyle*> m_arrDisplayHatchStyles3d;
};
