// KxDbMarkerStyle: the small symbol a label puts at the point it annotates.
// A marker is a host point, a drawn shape (dot, cross, diagonal cross or
// tick, optionally framed by a square and/or a circle) or a block, drawn at
// a position and an angle in the colour of the style's marker component
// (the first plan component in a plan view, else the first model one).
//
// The style remembers the outline of the marker drawn last, so that a
// label's leader can start where it leaves the marker
// (getAttachmentPointByExtents). That outline is a run-time cache: it is
// neither filed nor copied.
//
// Filing: the object style's fields, then version 1 and the marker fields
// (enumerations in one byte each).
#pragma once

#include <appearance/KxDbObjectStyle.h>

#include <db/Extents.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Scale.h>

#include <cstdint>

class ZcGiWorldDraw;

namespace KxSt {

enum MarkerType : int {
  kMarkerNone = 0,
  kMarkerDot = 1,
  kMarkerCross = 2,
  kMarkerDiagonalCross = 3,
  kMarkerTick = 4,
};

// How the caller's angle is meant: in the WCS, or in the current UCS.
enum MarkerRotationType : int {
  kMarkerRotationWorld = 0,
  kMarkerRotationUcs = 1,
};

enum MarkerSizeType : int {
  kMarkerSizeOutputScale = 0,  // marker size times the drawing's output scale
  kMarkerSizeAbsolute = 1,     // drawing units
  kMarkerSizeViewPercent = 2,  // per cent of half the view height (VIEWSIZE)
  kMarkerSizeScaled = 3,       // marker size times the marker scale's x and y
};

enum MarkerFormType : int {
  kMarkerFormPoint = 0,
  kMarkerFormShape = 1,
  kMarkerFormBlock = 2,
};

// Bits of the additional marker type: frames around the base shape.
enum AdditionalMarker : unsigned char {
  kAdditionalMarkerSquare = 1,
  kAdditionalMarkerCircle = 2,
};

}  // namespace KxSt

class KxDbMarkerStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbMarkerStyle);

  // A dot framed by a circle, 1.25 at the output scale, drawn as a shape;
  // one plan and one model component named "Маркер".
  KxDbMarkerStyle();
  KxDbMarkerStyle(const KxDbMarkerStyle& other);
  KxDbMarkerStyle& operator=(const KxDbMarkerStyle& other);
  ~KxDbMarkerStyle() override;

  // The own fields of `other` (not the object style part, not the cache).
  void copyData(const KxDbMarkerStyle& other);

  ZcRxObject* clone() const override;
  // eNullObjectPointer for null, eNotThatKindOfClass for a source that is
  // not a marker style; itself changes nothing.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* source) override;
  // eMakeMeProxy for a stored version above 1; the fields are read in the
  // order written.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;

  KxSt::MarkerType markerType() const;
  void setMarkerType(KxSt::MarkerType type);
  unsigned char additionalMarkerType() const;
  void setAdditionalMarkerType(unsigned char bits);
  KxSt::MarkerRotationType markerRotationType() const;
  bool setMarkerRotationType(KxSt::MarkerRotationType type);
  double markerRotation() const;
  void setMarkerRotation(double rotation);
  // Stored, copied and filed; the drawing does not consult it.
  int useIndividualMarkerRotation() const;
  void setUseIndividualMarkerRotation(int use);
  double markerSize() const;
  // 0 (nothing changed) for a negative size, else 1.
  int setMarkerSize(double size);
  KxSt::MarkerSizeType markerSizeType() const;
  void setMarkerSizeType(KxSt::MarkerSizeType type);
  ZcGeScale3d markerScale() const;
  void setMarkerScale(double x, double y, double z);
  KxSt::MarkerFormType markerForm() const;
  void setMarkerForm(KxSt::MarkerFormType form);
  ZcDbObjectId markerBlock() const;
  // 0 (nothing changed) unless the id is a block of the working database.
  int setMarkerBlock(const ZcDbObjectId& id);
  int isLeaderAttachmentByExtents() const;
  void setLeaderAttachmentByExtents(const int& byExtents);

  // The marker component for a drawing: plan in a plan view, else model.
  KxRsDisplayStyle* displayMarker(ZcGiWorldDraw* worldDraw) const;
  KxRsDisplayStyle* displayView3d(ZcGiWorldDraw* worldDraw) const;
  KxRsDisplayStyle* display2dMarker() const;
  KxRsDisplayStyle* display2dView3d() const;
  KxRsDisplayStyle* display3dMarker() const;
  KxRsDisplayStyle* display3dView3d() const;

  // drawMarker with the angle plus the style's marker rotation.
  int drawMarkerAtPosition(ZcGiWorldDraw* worldDraw, const ZcGePoint3d& position, double angle);

  // Where the segment from `from` to `to` crosses the outline of the marker
  // drawn last: `from` without a crossing, else the crossing nearest `to`.
  ZcGePoint2d getAttachmentPointByExtents(const ZcGePoint2d& from, const ZcGePoint2d& to) const;

protected:
  // The base shape and the frames; 0 when the size cannot be computed or
  // the draw asks to stop, else 1.
  virtual int drawBaseMarker(const ZcGePoint3d& position, double angle, ZcGiWorldDraw* worldDraw);
  virtual int drawAdditionalMarker(const ZcGePoint3d& position, double angle, ZcGiWorldDraw* worldDraw);

private:
  // The label classes draw markers through drawMarker.
  friend class KxDbLabeling;
  friend class KxDbLabel;

  // Draws the marker at the position, turned by the angle (radians); 1,
  // also for a null draw (nothing drawn then). The draw's colour index is
  // restored afterwards.
  int drawMarker(const ZcGePoint3d& position, double angle, ZcGiWorldDraw* worldDraw);
  // The half extents of the marker in drawing units; 0 when VIEWSIZE is
  // needed and cannot be read.
  int getMarkerSize(double& hy, double& hx) const;

  KxSt::MarkerType m_markerType;
  unsigned char m_additionalMarkerType;
  KxSt::MarkerRotationType m_markerRotationType;
  double m_markerRotation;
  int m_useIndividualMarkerRotation;
  KxSt::MarkerSizeType m_markerSizeType;
  double m_markerSize;
  ZcGeScale3d m_markerScale;
  KxSt::MarkerFormType m_markerForm;
  ZcDbObjectId m_markerBlock;
  std::uint8_t m_leaderAttachmentByExtents;
  ZcDbExtents m_lastExtents;
};
