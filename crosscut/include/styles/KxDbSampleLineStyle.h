// KxDbSampleLineStyle: the style of sample lines (style code 15). Four
// components by position, in the plan (2D) list and as invisible copies in
// the model (3D) list: 0 "Линии" (the line, visible in plan), 1 "Вершины"
// (crosses at the vertices), 2 "Точка вставки" (a cross at the crossing with
// the alignment), 3 "Исходные точки" (the sample points). Four switches for
// the line's grips and dimension, all 1 by default.
//
// Record after the object style's part: UInt32 version (1), then the four
// switches as Booleans. The stored component lists replace the style's; a
// position a short list lacks has no component (the accessors answer null).
// A newer version fails with eMakeMeProxy (301) after the object style's
// part, the switches unread.
#pragma once

#include <appearance/KxDbObjectStyle.h>

#include <cstdint>

class ZcGiWorldDraw;

class KxDbSampleLineStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSampleLineStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kComponentCount = 4;

  KxDbSampleLineStyle();
  KxDbSampleLineStyle(const KxDbSampleLineStyle& other);
  KxDbSampleLineStyle& operator=(const KxDbSampleLineStyle& other);
  ~KxDbSampleLineStyle() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  // The plan component in a plan view, else the model one; owned by the
  // style.
  KxRsDisplayStyle* displayLine(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayVertex(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayPosition(ZcGiWorldDraw* draw) const;
  KxRsDisplayStyle* displayPoint(ZcGiWorldDraw* draw) const;
  // The component at a position of the plan (2D) or model list.
  KxRsDisplayStyle* display(int position, bool plan) const;

  int gripInsertion() const;
  void setGripInsertion(int value);
  int gripEndPoint() const;
  void setGripEndPoint(int value);
  int gripExtension() const;
  void setGripExtension(int value);
  int showDimExtension() const;
  void setShowDimExtension(int value);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:

  int m_gripInsertion = 1;
  int m_gripEndPoint = 1;
  int m_gripExtension = 1;
  int m_showDimExtension = 1;
};
