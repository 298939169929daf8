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
  // direction, arrow flag, locks, segment count and owner view, and its
  // layer, colour, line type and style; the caller owns it.
  KxDbProfileEntityCurveCircular* convertToEntityCurve() const;

  ZcGePoint2d startPoint() const { return m_start; }
  ZcGePoint2d endPoint() const { return m_end; }
  ZcGePoint2d centerPoint() const { return m_center; }
  int isClockWise() const { return m_clockWise; }
  int isArrowVisible() const { return m_arrowVisible; }
  int block(int kind) const { return kind >= 0 && kind < 6 ? m_block[kind] : 0; }
  std::int32_t segmentCount() const { return m_segmentCount; }
  ZcDbObjectId ownerView() const { return m_idOwnerView; }
  // The fields of an old curve (the tests and the upgrade build them).
  void setData(const ZcGePoint2d& start, const ZcGePoint2d& end, const ZcGePoint2d& center, int clockWise,
               int arrow, const int block[6], std::int32_t segments, const ZcDbObjectId& view);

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
