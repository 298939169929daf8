// KxDbSectionView: the view that draws one sample line's cross sections in a
// frame. The section plane (offset across the line, elevation) maps to the
// drawing by the view's position and its horizontal and vertical scales:
//   x = offset * scaleH + position.x, y = (elevation - datum) * scaleV + position.y.
// This form holds what the sections module asks of a view: its sample line,
// its group, its offset and elevation ranges (fixed, or following the sample
// line), the ids of its labels, and the records of other alignments shown in
// it. Its own record is a version (0) only so far; the full view (style,
// bands, drawing, filing of its fields) comes with the section views.
#pragma once

#include <appearance/KxDbBaseView.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

struct KxRsSectionViewAlignment {
  ZcDbObjectId alignmentId;
  ZcDbObjectId profileId;
  CString profileName;
  ZcDbObjectId otherProfileId;
  CString otherProfileName;
};

class KxDbSectionView : public KxDbBaseView {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionView);

  KxDbSectionView();
  ~KxDbSectionView() override;

  ZcDbObjectId sampleLineId() const;
  void setSampleLineId(const ZcDbObjectId& id);
  ZcDbObjectId sectionViewGroupId() const;
  void setSectionViewGroupId(const ZcDbObjectId& id);

  void setPosition(const ZcGePoint3d& position);
  void setScales(double horizontal, double vertical);
  double leftOffset() const;
  double rightOffset() const;
  double datumElevation() const;
  double maximumElevation() const;
  void setOffsetRange(double left, double right);
  void setElevationRange(double datum, double maximum);
  int isOffsetDynamic() const;
  int isElevationDynamic() const;
  void setDynamic(int offsets, int elevations);
  // The offset and elevation of a drawing point; (-1e20, -1e20) when the
  // scales leave none.
  ZcGePoint2d transToOfEl(const ZcGePoint3d& point);

  // Ids of the label entities of the view's label set.
  ZcDbObjectIdArray getLabelsArray() const;
  void labelAppend(const ZcDbObjectId& id);
  // The lines drawn under selection markers 1, 2, ...: entry m - 1 of the
  // two lists are the ends of the line of marker m (drawing points).
  const ZcGePoint2dArray& markerLineStarts() const { return m_markerStarts; }
  const ZcGePoint2dArray& markerLineEnds() const { return m_markerEnds; }
  void markerLineAppend(const ZcGePoint2d& start, const ZcGePoint2d& end);
  // The records of other alignments shown in the view.
  ZcArray<KxRsSectionViewAlignment>& viewAlignments();
  const ZcArray<KxRsSectionViewAlignment>& viewAlignments() const;

  // --- KxDbBaseView ---
  KxSt::ViewType type() override;
  ZcDbObjectId planEntityId() override;
  double scaleHorizontal() const override;
  double scaleVertical() const override;
  double scaleGround() const override;
  ZcGePoint3d position() override;
  int useFaults() const override;
  int getFaultViews(ZcArray<void*>& views) const override;
  int showTooltip() const override;
  ZcGePoint3d transToAcad(double offset, double elevation, int unused) override;
  ZcGePoint3d transToAcad(const ZcGePoint2d& point, int unused) override;
  ZcGePoint2d transToView(const ZcGePoint3d& point) override;
  ZcGeBoundBlock2d bound() override;
  ZcGeBoundBlock2d acadBound() override;
  ZcGeBoundBlock2d acadBoundFull() override;
  ZcGeLineSeg2d acadLeftAxe() override;
  ZcGeLineSeg2d acadRightAxe() override;
  ZcGeLineSeg2d acadTopAxe() override;
  ZcGeLineSeg2d acadBottomAxe() override;
  ZcGeLineSeg2d acadDiagonal() override;
  ZcGePoint2d acadLocationPoint(KxSt::AnchorLocationType location) override;
  int showGeology() const override;
  int overloadStyle() const override;
  ZcDbObjectId sectionStyleId() override;
  ZcGePoint3d transToAcadForGeology(double offset, double elevation) override;
  ZcGePoint3d transToAcadForGeology(const ZcGePoint2d& point) override;
  ZcGePoint2d transToViewForGeology(const ZcGePoint3d& point) override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcDbObjectId m_sampleLineId;
  ZcDbObjectId m_groupId;
  ZcGePoint3d m_position;
  double m_scaleH = 1.0;
  double m_scaleV = 1.0;
  double m_left = -30.0;
  double m_right = 30.0;
  double m_datum = 0.0;
  double m_maximum = 20.0;
  int m_offsetDynamic = 1;
  int m_elevationDynamic = 1;
  ZcDbObjectIdArray m_labels;
  ZcArray<KxRsSectionViewAlignment> m_alignments;
  ZcGePoint2dArray m_markerStarts, m_markerEnds;
};
