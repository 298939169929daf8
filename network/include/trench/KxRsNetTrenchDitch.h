// KxRsNetTrenchDitch: the pit dug around one shaft of a net, a plain record
// owned, numbered, filed and drawn by its trench (KxDbNetTrench). It keeps
// the shaft's sizes and height, the sand base, the wall grade, the working
// zone, the soil density and the excavator bucket, and computes the pit's
// areas and volumes (a prismoid over a rectangular bottom).
//
// The pit is circular when its shaft diameter D is not 0 (bottom sides
// D + 2w), else rectangular A x B (bottom sides A + 2w, B + 2w).
//
// Record (UInt32 version 1): Int32 shaft id, Int32 number, String net name,
// Int32 number again, String shaft mark, Double D, A, B, Point3d shaft
// position, Vector2d direction, Doubles grade, shaft height, sand base,
// density, working zone, shortage, manual and machine digging volumes,
// bottom and top areas, pit, shaft, sand, backfill and excess volumes,
// excess weight, perimeter, String description, the colour. The bucket, the
// shaft number and the index in group are not filed. A later version fails
// with eMakeMeProxy (301); version 0 reads nothing more. A record that
// fails part way keeps what was read before the failure.
#pragma once

#include <db/CmColor.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbNetTrench;
class ZcDbDwgFiler;
class ZcDbEntity;
class ZcDbPolyline;
class ZcGiWorldDraw;

class KxRsNetTrenchDitch : public KxRsObject {
  friend class KxDbNetTrench;

public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  enum PropertyType : int {
    kNumber = 0, kShaftNumber, kNetName, kShaftMark, kShaftDiameter, kShaftA, kShaftB, kGrade, kSandBaseHeight,
    kShaftHeight, kDensity, kShortage, kWorkZone, kBottomArea, kUpArea, kDitchVolume, kShaftVolume, kDeltaVolume,
    kSandVolume, kManualDiggingVolume, kMechanizedDiggingVolume, kFilingUpVolume, kExcessVolume, kExcessWeight,
    kPerimeter, kDescription, kPropertyCount
  };

  KxRsNetTrenchDitch();
  KxRsNetTrenchDitch(const KxRsNetTrenchDitch&) = default;
  KxRsNetTrenchDitch& operator=(const KxRsNetTrenchDitch&) = default;
  ~KxRsNetTrenchDitch() override;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  // Draws the top outline.
  virtual bool worldDraw(ZcGiWorldDraw* draw);
  virtual Zcad::ErrorStatus setColor(const ZcCmColor& color);
  virtual Zcad::ErrorStatus setColorIndex(std::uint16_t index);
  ZcCmColor color() const;

  void resetInputParams();
  void resetUserParams();
  void resetOutputParams();
  void resetAll();
  // A new pit with the inputs and user values; no position, outputs, owner.
  KxRsNetTrenchDitch* getCopy() const;
  void copyUserParams(const KxRsNetTrenchDitch& other);

  // --- values ---
  int number() const;
  void setNumber(int v);
  int indexInGroup() const { return m_indexInGroup; }
  void setIndexInGroup(int v) { m_indexInGroup = v; }
  int shaftId() const;
  void setShaftId(int v);
  CString netName() const;
  void setNetName(const CString& v);
  int shaftNumber() const;
  void setShaftNumber(int v);
  CString shaftMark() const;
  void setShaftMark(const CString& v);
  double shaftDiameter() const;
  // Makes the pit circular (A and B become 0).
  void setShaftDiameter(double v);
  double shaftA() const;
  // Makes the pit rectangular (D becomes 0).
  void setShaftA(double v);
  double shaftB() const;
  void setShaftB(double v);
  double shaftHeight() const;
  void setShaftHeight(double v);
  ZcGePoint3d shaftPosition() const;
  void setShaftPosition(const ZcGePoint3d& v);
  ZcGeVector2d direction() const;
  void setDirection(const ZcGeVector2d& v);
  double workZone() const;
  void setWorkZone(double v);
  double grade() const;
  void setGrade(double v);
  double sandBaseHeight() const;
  void setSandBaseHeight(double v);
  double density() const;
  void setDensity(double v);
  int bucketType() const;
  void setBucketType(int v);
  int bucketVolumeType() const;
  void setBucketVolumeType(int v);
  double bucketVolume() const;
  void setBucketVolume(double v);
  double shortage() const;
  void setShortage(double v);

  double bottomArea() const;
  void setBottomArea(double v);
  double upArea() const;
  void setUpArea(double v);
  double ditchVolume() const;
  void setDitchVolume(double v);
  double shaftVolume() const;
  void setShaftVolume(double v);
  double sandVolume() const;
  void setSandVolume(double v);
  double filingUpVolume() const;
  void setFilingUpVolume(double v);
  double excessVolume() const;
  void setExcessVolume(double v);
  double excessWeight() const;
  void setExcessWeight(double v);
  double manualDiggingVolume() const;
  void setManualDiggingVolume(double v);
  double mechanizedDiggingVolume() const;
  void setMechanizedDiggingVolume(double v);
  double perimeter() const;
  void setPerimeter(double v);
  // Pit volume less shaft volume.
  double deltaVolume() const;

  // --- properties by number ---
  static CString propertyName(int code);
  bool getProperty(int code, int& value) const;
  bool getProperty(int code, double& value) const;
  bool getProperty(int code, CString& value) const;
  bool setProperty(int code, int& value);
  bool setProperty(int code, double& value);
  bool setProperty(int code, CString& value);

  // --- calculation ---
  void calculate();
  void calculateBottomArea();
  void calculateUpArea();
  void calculateDitchVolume();
  void calculateShaftVolume();
  void calculateSundVolume();
  void calculateFilingUpVolume();
  void calculateExcessVolume();
  void calculateManualDiggingVolume();
  void calculateMechanizedDiggingVolume();
  void calculatePerimeter();

  // --- plan ---
  // The top rectangle turned by the direction about the shaft; caller owns.
  ZcDbPolyline* upContour() const;
  bool isPointInside(const ZcGePoint3d& point, double tolerance) const;
  // On the polyline, or inside it by the parity of a ray's crossings.
  bool isPointInsidePolyline(const ZcDbPolyline& polyline, const ZcGePoint3d& point) const;

  // The dimensioned 3D wire picture of the pit for dialogs, in its own frame
  // (origin at the foot of the shaft); appended, the caller owns them.
  void getPreviewEntities(ZcArray<ZcDbEntity*>& entities) const;

private:
  KxDbNetTrench* trench() const;
  bool isCircular() const;
  double bottomX() const;
  double bottomY() const;
  double prismoid(double t) const;
  Zcad::ErrorStatus readFields(ZcDbDwgFiler* filer);

  int m_number = -1;
  int m_indexInGroup = -1;
  int m_shaftId = -1;
  CString m_netName;
  int m_shaftNumber = 0;
  double m_shaftDiameter = 0.0;
  double m_shaftA = 0.0;
  double m_shaftB = 0.0;
  double m_shaftHeight = 0.0;
  ZcGePoint3d m_shaftPosition;
  ZcGeVector2d m_direction{0.0, 0.0};
  CString m_shaftMark;
  double m_workZone = 0.0;
  double m_grade = 2.0;
  double m_sandBaseHeight = 0.0;
  double m_density = 0.0;
  int m_bucketType = 3;
  int m_bucketVolumeType = 5;
  double m_bucketVolume = 0.0;
  double m_shortage = 0.0;
  CString m_description;
  ZcCmColor m_color;
  double m_bottomArea = 0.0;
  double m_upArea = 0.0;
  double m_ditchVolume = 0.0;
  double m_shaftVolume = 0.0;
  double m_sandVolume = 0.0;
  double m_filingUpVolume = 0.0;
  double m_excessVolume = 0.0;
  double m_excessWeight = 0.0;
  double m_manualDiggingVolume = 0.0;
  double m_mechanizedDiggingVolume = 0.0;
  double m_perimeter = 0.0;
};
