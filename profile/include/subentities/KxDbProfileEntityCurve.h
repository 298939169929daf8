// KxDbProfileEntityCurve: the generic vertical curve of older drawings. It is
// read, written back whole (a drawing saved before the conversion loses
// nothing) and turned into a circular curve at drawing load.
//
// Record, after the styled curve's: UInt32 version (1), Point2d start, end
// and centre, Boolean clockwise, Boolean arrow visible, six Boolean locks
// (in the order of the circular curve's lock kinds), Int32 segment count,
// hard owner view id.
#pragma once

#include <appearance/KxDbStyleCurve.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>

#include <cstdint>

class KxDbProfileEntityCurveCircular;

class KxDbProfileEntityCurve : public KxDbStyleCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileEntityCurve);

  static constexpr std::uint32_t kLastVersionNumberOfPreviousObject = 1;

  KxDbProfileEntityCurve();
  ~KxDbProfileEntityCurve() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // A new circular curve outside the database with this curve's points,
  // direction, arrow flag, locks, segment count and owner view; nothing else
  // (default entity properties, no style). The caller owns it.
  KxDbProfileEntityCurveCircular* convertToEntityCurve() const;

private:
  ZcGePoint2d m_start;
  ZcGePoint2d m_end;
  ZcGePoint2d m_center;
  int m_clockWise = 0;
  int m_arrowVisible = 1;
  int m_block[6] = {0, 0, 0, 0, 0, 0};
  std::int32_t m_segmentCount = 0;
  ZcDbObjectId m_idOwnerView;
};
