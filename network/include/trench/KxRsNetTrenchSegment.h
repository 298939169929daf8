// KxRsNetTrenchSegment: one straight stretch of a trench dug for one or more
// parallel pipes. A plain record owned, numbered, filed and drawn by its
// trench (KxDbNetTrench): one pipe record per pipe, the user's earthwork
// parameters, and the results of the last calculation (the cross-section
// polygons at both ends, their areas, the depths, the length and the
// earthwork volumes).
//
// Geometry: the first pipe record is the reference pipe. Section polygons
// are in section coordinates (x lateral offset, positive to the left of
// the pipe's direction; y elevation). The plan contour is the outline of
// the trench at ground level, its axis runs from the middle of its start
// edge to the middle of its end edge.
//
// Record (UInt32 version 1): Int32 number, the start and end section
// polygons (the host polyline's own fields), twenty doubles (elevations,
// length, depths, grade, bottom width, the outputs, density, shortage),
// Int32 laying method, bucket type and bucket volume class, Double bucket
// volume, String description, Int32 pipe count and the pipe records, Int32
// count of drawing outlines and their polylines, the colour. A later
// version fails with eMakeMeProxy (301); version 0 reads nothing more.
#pragma once

#include <db/CmColor.h>
#include <dbent/Polyline.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <vector>

class KxDbNetTrench;
class ZcDbCurve;
class ZcDbDwgFiler;
class ZcDbEntity;
class ZcGiWorldDraw;

class KxRsNetTrenchSegment : public KxRsObject {
  friend class KxDbNetTrench;

public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // Pipe laying methods 0 to 4; 5 when none was chosen.
  enum PipePillingType : int { kPilling0 = 0, kPilling1, kPilling2, kPilling3, kPilling4, kPillingNone = 5 };
  // Pipe joint kinds 0 to 2; 3 when none was chosen.
  enum JointConnectionType : int { kJoint0 = 0, kJoint1, kJoint2, kJointNone = 3 };
  // The values the trench tables read by number.
  enum PropertyType : int {
    kNumber = 0, kNetName, kPipeInscription, kStartStation, kEndStation, kLength, kStartHeight,
    kStartElevation, kEndHeight, kEndElevation, kMiddleHeight, kStartSectionArea, kEndSectionArea,
    kMiddleSectionArea, kGrade, kWorkZone, kShortage, kPipesVolume, kTrenchVolume, kPouringHeight,
    kFilingUpHeight, kSandVolume, kFilingUpVolume, kManualDiggingVolume, kMechanizedDiggingVolume,
    kExcessVolume, kExcessWeight, kDensity, kDescription
  };

  // One pipe running through the segment.
  class KxRsNetTrenchSegmentParams : public KxRsObject {
    friend class KxRsNetTrenchSegment;

  public:
    static constexpr std::uint32_t kCurrentVersionNumber = 1;

    virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
    virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

    void resetInputParams();
    void resetUserParams();
    void resetAll();
    // Exchanges the start and end values (vertex ids, stations, curve
    // parameters, points, ground elevations).
    void revert();
    // A new record with every field copied and no owner.
    KxRsNetTrenchSegmentParams* getCopy() const;
    // Bedding, cover, joint kind and work zone.
    void copyUserParams(const KxRsNetTrenchSegmentParams& other);

    CString netName() const;
    void setNetName(const CString& v);
    int ownerSegmentId() const;
    void setOwnerSegmentId(int v);
    int startVertexId() const;
    void setStartVertexId(int v);
    int endVertexId() const;
    void setEndVertexId(int v);
    double startStation() const;
    void setStartStation(double v);
    double endStation() const;
    void setEndStation(double v);
    double startParam() const;
    void setStartParam(double v);
    double endParam() const;
    void setEndParam(double v);
    ZcGePoint3d startPipeCoordinate() const;
    void setStartPipeCoordinate(const ZcGePoint3d& v);
    ZcGePoint3d endPipeCoordinate() const;
    void setEndPipeCoordinate(const ZcGePoint3d& v);
    double pipeDiameter() const;
    void setPipeDiameter(double v);
    double pipeWallWidth() const;
    void setPipeWallWidth(double v);
    CString pipeInscription() const;
    void setPipeInscription(const CString& v);
    double startElevation() const;
    void setStartElevation(double v);
    double endElevation() const;
    void setEndElevation(double v);
    double pouringHeight() const;
    void setPouringHeight(double v);
    double filingUpHeight() const;
    void setFilingUpHeight(double v);
    int jointConnection() const;
    void setJointConnection(int v);
    double workZone() const;
    void setWorkZone(double v);

  protected:
    KxRsNetTrenchSegmentParams();
    KxRsNetTrenchSegmentParams(const KxRsNetTrenchSegmentParams&) = default;
    KxRsNetTrenchSegmentParams& operator=(const KxRsNetTrenchSegmentParams&) = default;
    ~KxRsNetTrenchSegmentParams() override;

  private:
    CString m_netName;
    int m_ownerSegmentId = -1;
    int m_startVertexId = -1;
    int m_endVertexId = -1;
    double m_startStation = 0.0;
    double m_endStation = 0.0;
    double m_startParam = 0.0;
    double m_endParam = 1.0;
    ZcGePoint3d m_startPipeCoordinate;
    ZcGePoint3d m_endPipeCoordinate;
    double m_pipeDiameter = 0.0;
    double m_pipeWallWidth = 0.0;
    CString m_pipeInscription;
    double m_startElevation = 0.0;
    double m_endElevation = 0.0;
    double m_pouringHeight = 0.0;
    double m_filingUpHeight = 0.0;
    int m_jointConnection = kJointNone;
    double m_workZone = 0.0;
  };

  ~KxRsNetTrenchSegment() override;
  KxRsNetTrenchSegment(const KxRsNetTrenchSegment&) = delete;
  KxRsNetTrenchSegment& operator=(const KxRsNetTrenchSegment&) = delete;

  // The least bottom width for a pipe of outside diameter D (metres).
  static double minBottomWidthByParams(double diameter, int laying, int joint);

  // --- filing and drawing ---
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  // Draws the plan contour.
  virtual bool worldDraw(ZcGiWorldDraw* draw);
  // The flag is ignored.
  virtual Zcad::ErrorStatus setColor(const ZcCmColor& color, int flag);
  virtual Zcad::ErrorStatus setColorIndex(std::uint16_t index, int flag);
  ZcCmColor color() const;

  // --- resets and copies ---
  void resetInputParams();
  void resetUserParams();
  void resetOutputParams();
  void resetAll();
  // A new segment without owner: number, inputs, sections, parameters,
  // description, colour and copies of the pipe records; no outputs.
  KxRsNetTrenchSegment* getCopy() const;
  void copyUserParams(const KxRsNetTrenchSegment& other);

  // --- values ---
  int number() const;
  void setNumber(int v);
  int indexInGroup() const { return m_indexInGroup; }
  void setIndexInGroup(int v) { m_indexInGroup = v; }
  double length() const;
  void setLength(double v);
  double startHeight() const;
  void setStartHeight(double v);
  double endHeight() const;
  void setEndHeight(double v);
  double startElevation() const;
  void setStartElevation(double v);
  double endElevation() const;
  void setEndElevation(double v);
  double grade() const;
  void setGrade(double v);
  double bottomWidth() const;
  void setBottomWidth(double v);
  double density() const;
  void setDensity(double v);
  double shortage() const;
  void setShortage(double v);
  int pipePilling() const;
  void setPipePilling(int v);
  int bucketType() const;
  void setBucketType(int v);
  int bucketVolumeType() const;
  void setBucketVolumeType(int v);
  double bucketVolume() const;
  void setBucketVolume(double v);
  double startSectionArea() const;
  void setStartSectionArea(double v);
  double endSectionArea() const;
  void setEndSectionArea(double v);
  double bottomArea() const;
  void setBottomArea(double v);
  double sandVolume() const;
  void setSandVolume(double v);
  double filingUpVolume() const;
  void setFilingUpVolume(double v);
  double pipesVolume() const;
  void setPipesVolume(double v);
  double trenchVolume() const;
  void setTrenchVolume(double v);
  double manualDiggingVolume() const;
  void setManualDiggingVolume(double v);
  double mechanizedDiggingVolume() const;
  void setMechanizedDiggingVolume(double v);
  double excessVolume() const;
  void setExcessVolume(double v);
  double excessWeight() const;
  void setExcessWeight(double v);
  double middleHeight() const;
  double middleSectionArea() const;

  // --- pipes ---
  int numberPipes() const;
  // A default record owned through the segment's trench, appended.
  KxRsNetTrenchSegmentParams* addParams();
  // Appends a record the caller made; the segment takes it over.
  void addParams(KxRsNetTrenchSegmentParams* record);
  KxRsNetTrenchSegmentParams* params(int index) const;
  void removeParam(int index);
  void removeAllParams();
  CString netName(int i) const;
  void setNetName(int i, const CString& name);
  double pouringHeight(int i) const;
  void setPouringHeight(int i, double v);
  double filingUpHeight(int i) const;
  void setFilingUpHeight(int i, double v);
  double workZone(int i) const;
  void setWorkZone(int i, double v);
  int jointConnection(int i) const;
  // Stores the joint kind and derives the record's work zone from it.
  void setJointConnection(int i, int kind);

  // --- properties by number ---
  static CString propertyName(int type);
  int getProperty(int type, int& value) const;
  int getProperty(int type, double& value) const;
  int getProperty(int type, CString& value) const;
  int getPropertyArray(int type, ZcArray<int>& values) const;
  int getPropertyArray(int type, ZcArray<double>& values) const;
  int getPropertyArray(int type, ZcArray<CString>& values) const;
  int getPropertyAsString(int type, CString& text) const;
  int setProperty(int type, int value);
  int setProperty(int type, double value);
  int setProperty(int type, const CString& value);

  // --- calculation ---
  // Every output from the pipe records and parameters; marks the trench.
  void calculate();

  // --- sections and plan ---
  // The section polygon enclosing the trenches of the pipes (ground E,
  // bottom point P, diameter D, extra half width W per pipe); caller owns.
  ZcDbPolyline* calculateSections(const ZcArray<double>& e, const ZcArray<ZcGePoint2d>& p, const ZcArray<double>& d,
                                  const ZcArray<double>& w) const;
  // Deletes what the list holds and appends a copy of the stored polygon.
  void getStartSectionContours(ZcArray<ZcDbEntity*>& list) const;
  void getEndSectionContours(ZcArray<ZcDbEntity*>& list) const;
  // Appends the section at `distance` along the axis from the start (from
  // the end when fromStart is 0).
  void getOffsetSection(ZcArray<ZcDbEntity*>& list, double distance, int fromStart) const;
  // The plan contour (closed, five vertices); null without pipes.
  ZcDbPolyline* upContour() const;
  // From the middle of the contour's start edge to the middle of its end
  // edge; null without a contour.
  ZcDbPolyline* upAx() const;

  static int compareByX(const ZcGePoint2d& a, const ZcGePoint2d& b);
  static int compareByY(const ZcGePoint2d& a, const ZcGePoint2d& b);
  static void sortPointsByX(ZcArray<ZcGePoint2d>& points);
  static void sortPointsByY(ZcArray<ZcGePoint2d>& points);
  // +1 when the angle from v to u (counter-clockwise) is at least pi.
  static int signByVectors(const ZcGeVector3d& u, const ZcGeVector3d& v);

  // --- editing ---
  KxRsNetTrenchSegment* splitByPoint(const ZcGePoint3d& point);
  KxRsNetTrenchSegment* joinTo(KxRsNetTrenchSegment* other);
  bool isCanJoinTo(const KxRsNetTrenchSegment* other) const;
  void separate(std::vector<KxRsNetTrenchSegment*>& list);

  // --- drawing outline (set by the trench) ---
  // Deletes what the list holds and appends the segment's own outlines,
  // which stay the segment's.
  void getDrawingEntities(ZcArray<ZcDbPolyline*>& list) const;
  void setDrawingEntities(const ZcArray<ZcDbPolyline*>& list);

  // --- preview ---
  // The 3D picture of one end for dialogs: the section there and one a
  // little way in, their corner lines, the pipes as short cylinders and
  // the dimensions of work zone, bedding and cover. Appended; the caller
  // owns the entities.
  void getPreviewEntities(ZcArray<ZcDbEntity*>& list, int atStart, int selectedPipe) const;

protected:
  KxRsNetTrenchSegment();
  // In or on the plan contour, or within `tolerance` of it.
  bool isPointInside(const ZcGePoint3d& point, double tolerance) const;
  static bool isPointInsidePolyline(const ZcDbPolyline& polyline, const ZcGePoint3d& point);
  static bool isProbablyIntersects(const ZcDbPolyline& a, const ZcDbPolyline& b);
  static void getPolylinesPartsOutsidePolyline(const ZcDbPolyline& subject, const ZcDbPolyline& clip,
                                               ZcArray<ZcDbPolyline*>& list);
  // The distinct curve parameters of the points (sorted when `sort` is set).
  static void convertPointsToParam(ZcArray<ZcGePoint3d>& points, const ZcDbCurve* curve, ZcArray<double>& params,
                                   int sort);
  // The z of `point` interpolated between a and b by plan distance.
  static void calculateZInPoint(const ZcGePoint3d& a, const ZcGePoint3d& b, ZcGePoint3d& point);
  // In-place quicksort of values[from..to].
  static void sortDoubleArray(ZcArray<double>& values, int from, int to);

private:
  KxDbNetTrench* trench() const;
  void markTrench() const;
  void calculateStartSectionArea();
  void calculateEndSectionArea();
  void calculateSectionAt(bool atStart);
  // The two sections and the trench volume only.
  void calculateSegmentVolume();
  void calculatePipesVolume();
  void calculateSandVolume();
  void calculateManualDiggingVolume();
  void calculateHeights();
  void calculateLength();
  void clearDrawingEntities();

  int m_number = -1;
  int m_indexInGroup = -1;
  double m_startElevation = 0.0;
  double m_endElevation = 0.0;
  double m_length = 0.0;
  double m_startHeight = 0.0;
  double m_endHeight = 0.0;
  double m_bottomWidth = 0.0;
  std::vector<KxRsNetTrenchSegmentParams*> m_params;
  double m_grade = 2.0;
  double m_density = 0.0;
  int m_pipePilling = kPillingNone;
  int m_bucketType = 3;
  int m_bucketVolumeType = 5;
  double m_bucketVolume = 0.0;
  double m_shortage = 0.0;
  CString m_description;
  ZcCmColor m_color;
  double m_bottomArea = 0.0;
  double m_sandVolume = 0.0;
  double m_filingUpVolume = 0.0;
  double m_pipesVolume = 0.0;
  double m_trenchVolume = 0.0;
  double m_startSectionArea = 0.0;
  double m_endSectionArea = 0.0;
  double m_manualDiggingVolume = 0.0;
  double m_mechanizedDiggingVolume = 0.0;
  double m_excessVolume = 0.0;
  double m_excessWeight = 0.0;
  ZcDbPolyline m_startSectionContour;
  ZcDbPolyline m_endSectionContour;
  ZcCmColor m_selectedPipeColor;
  std::vector<ZcDbPolyline*> m_drawingEntities;
};
