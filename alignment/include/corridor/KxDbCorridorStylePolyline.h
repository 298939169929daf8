// KxDbCorridorStylePolyline: the code style of corridor strings (style type
// 72, node "Corridor_Polyline"). Three components, the same in the plan (2D)
// and the model (3D) list: "Линии" (the string's segments, visible),
// "Вершины" (crosses at the fit points) and "Проектные точки" (kept for the
// design points; strings do not draw it).
//
// Record after the object style's part: UInt32 version (1). A stored list of
// one component (older styles) gets the other two appended when read. A
// newer version fails with eMakeMeProxy (301); a record that breaks off keeps
// what was read up to there. When the style changes, every corridor of its
// drawing is redrawn (referenceUpdate).
#pragma once

#include <appearance/KxDbObjectStyle.h>

#include <cstdint>

class ZcGiWorldDraw;

class KxDbCorridorStylePolyline : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorStylePolyline);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbCorridorStylePolyline();
  KxDbCorridorStylePolyline(const KxDbCorridorStylePolyline& other);
  KxDbCorridorStylePolyline& operator=(const KxDbCorridorStylePolyline& other);
  ~KxDbCorridorStylePolyline() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  void referenceUpdate() override;

  // The components by position; null when a stored list is shorter.
  KxRsDisplayStyle* display2dLine() const;
  KxRsDisplayStyle* display2dVertex() const;
  KxRsDisplayStyle* display2dPoint() const;
  KxRsDisplayStyle* display3dLine() const;
  KxRsDisplayStyle* display3dVertex() const;
  KxRsDisplayStyle* display3dPoint() const;
  // The plan component in a plan view, else the model one.
  KxRsDisplayStyle* displayLine(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayVertex(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayPoint(ZcGiWorldDraw* draw) const;
};
