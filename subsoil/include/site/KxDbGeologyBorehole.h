// KxDbGeologyBorehole: one exploratory working of a site, standing in plan at
// its mouth point. It owns its element intervals (from the mouth down), its
// aquifer observations and probes, keeps its static penetration readings in
// three parallel lists, the ids of its borehole logs and the station of its
// mouth on an alignment. Its depth is the sum of its interval thicknesses.
// In plan it draws its style's marker at the mouth, in other views a column
// of discs, one per interval.
#pragma once

#include "KxGoTypes.h"
#include "KxRsGeologyBoreholeRecords.h"

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxStNoValue.h>
#include <db/Date.h>
#include <db/Extents.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>

#include <vector>

class ZcDbBlockReference;
class KxDbGeologyBoreholeStyle;
class KxDbLabelStyle;
class KxRsLabelEntity;
class KxStValue;
class COleVariant;

class KxDbGeologyBorehole : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeologyBorehole);
  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  KxDbGeologyBorehole();
  KxDbGeologyBorehole(const KxDbGeologyBorehole& other);
  KxDbGeologyBorehole& operator=(const KxDbGeologyBorehole& other);
  ~KxDbGeologyBorehole() override;

  CString objectTypeName() const override;
  // {F1044DEA-F0ED-4710-A765-78F0DDB1A395}.
  Zcad::ErrorStatus getClassID(GUID* classId) const override;

  ZcDbObjectId geologySiteId() const;
  void setGeologySiteId(const ZcDbObjectId& id);
  KxGo::BoreholeType boreholeType() const;
  void setBoreholeType(KxGo::BoreholeType type);
  // x, y and the mouth elevation.
  ZcGePoint3d position() const;
  void setPosition(const ZcGePoint3d& position);
  double elevation() const;
  void setElevation(double elevation);
  ZcDbDate startDate() const;
  void setStartDate(const ZcDbDate& date);
  ZcDbDate endDate() const;
  void setEndDate(const ZcDbDate& date);
  CString startDateString() const;
  CString endDateString() const;
  int isVirtual() const;
  void setIsVirtual(int value);
  KxGo::BoreholePositionType positionType() const;
  void setPositionType(KxGo::BoreholePositionType type);
  void picketPlusOffset(int& picket, double& plus, double& offset) const;
  void setPicketPlusOffset(int picket, double plus, double offset);
  ZcDbObjectId alignmentId() const;
  void setAlignmentId(const ZcDbObjectId& id);
  ZcDbObjectId labelStyleId() const;
  void setLabelStyleId(const ZcDbObjectId& id);
  int individualMarkerRotationType() const;
  void setIndividualMarkerRotationType(int type);
  double individualMarkerRotation() const;
  void setIndividualMarkerRotation(double rotation);
  int depthExtrapolation() const;
  void setDepthExtrapolation(int value);

  // Sum of the interval thicknesses; the bottom is the mouth less it.
  double depth() const;
  double bottomElevation() const;

  // Element intervals. Accessors answer null for an index out of range.
  int elementCount() const;
  KxRsGeologyBoreholeElement* elementAt(int index) const;
  void elementAppend(KxRsGeologyBoreholeElement* record);
  void elementAppend(const ZcDbObjectId& element, double thickness);
  void elementRemoveAt(int index);
  // Deletes every interval of the element.
  void elementRemove(const ZcDbObjectId& element);
  void elementRemoveAll();
  void elementMove(int from, int to);

  // Aquifer observations.
  int aquiferCount() const;
  KxRsGeologyBoreholeAquifer* aquiferAt(int index) const;
  void aquiferAppend(KxRsGeologyBoreholeAquifer* record);
  void aquiferAppend(const ZcDbObjectId& aquifer, double depth);
  void aquiferRemoveAt(int index);
  // Deletes every observation of the aquifer.
  void aquiferRemove(const ZcDbObjectId& aquifer);
  void aquiferRemoveAll();
  void aquiferSort();
  // Deletes the observations deeper than the borehole.
  void aquiferValidate();

  // Probes.
  int probeCount() const;
  KxRsGeologyBoreholeProbe* probeAt(int index) const;
  void probeAppend(KxRsGeologyBoreholeProbe* record);
  void probeAppend(double depth, KxGo::ProbeType type);
  void probeRemoveAt(int index);
  void probeRemoveAll();
  int probeNextNumber() const;
  bool probeIsNumberExist(int number) const;
  void probeSort();

  // Borehole logs.
  int viewCount() const;
  ZcDbObjectId viewAt(int index) const;
  void viewAppend(const ZcDbObjectId& id);
  void viewRemoveAt(int index);
  void viewRemove(const ZcDbObjectId& id);
  void viewRemoveAll();
  void viewObjectIdArray(ZcDbObjectIdArray& ids) const;
  // Case-blind.
  bool viewIsNameExist(const CString& name) const;
  CString viewNextName(const CString& base) const;

  // Static penetration readings: depth, lateral and frontal resistance.
  // Accessors answer 0 (and setters do nothing) for an index out of range.
  void addResistancelData(double depth, double lateral, double frontal);
  int resistanceCount() const;
  double resistanceDepthAt(int index) const;
  double lateralValueAt(int index) const;
  double frontalValueAt(int index) const;
  void setResistanceDepthAt(int index, double value);
  void setLateralValueAt(int index, double value);
  void setFrontalValueAt(int index, double value);
  void removeResistanceAt(int index);
  void resistanceSort();
  bool depthExists(double depth) const;
  double nextResistanceDepth(double step) const;
  // Over the lateral and frontal values; (0, 10) without readings.
  void resistanceRange(double& min, double& max) const;

  // Enters the borehole into its site's list.
  void updateReferences();
  // The section source data of the site that list this borehole.
  ZcDbObjectIdArray extendedDataArray() const;
  // Sets x and y from the stored station and offset on the alignment; 1 when
  // moved.
  int updatePositionByStation(const ZcDbObjectId& alignment);

  // The marker's rotation in world terms by the style's (or own) rule.
  double markerRotationWCSAngle(const KxDbGeologyBoreholeStyle* style) const;

  // What the plan label callbacks read, shared by all boreholes while they
  // draw: the anchor box of the marker last drawn and the borehole being
  // labelled (null before any label). A label is drawn right after its own
  // borehole's marker.
  struct LayoutData {
    ZcDbExtents box;
    const KxDbGeologyBorehole* borehole = nullptr;
  };
  static LayoutData layout_data;

  // The plan label: the feature data of a label style and the callbacks that
  // answer for the borehole being labelled.
  static void connectToLabelStyleBorehole(KxDbLabelStyle* style);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetLocation(unsigned long id, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);
  static constexpr long gsMarkerLabel = -1;

  void list() const override;
  bool worldDraw(ZcGiWorldDraw* draw) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& copy) const override;
  // What the borehole draws for the current view kind, as host entities.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entities) const override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsMarker, const ZcGePoint3d& pickPoint,
                                   const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                   ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker = 0, Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisMarker = 0,
                                  Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus subErase(bool erasing) override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  Zcad::ErrorStatus readOwnFields(ZcDbDwgFiler* filer);
  void clearRecords();
  void copyOwnFields(const KxDbGeologyBorehole& other);
  // The marker's anchor box half sizes from the style; false when the size
  // cannot be had.
  bool anchorHalfSizes(const KxDbGeologyBoreholeStyle* style, double& a, double& b) const;
  void placeMarkerBlock(ZcDbBlockReference& reference, const KxDbGeologyBoreholeStyle* style, bool scaled) const;
  void drawMarker(ZcGiWorldDraw* draw, const KxDbGeologyBoreholeStyle* style);
  void draw3d(ZcGiWorldDraw* draw, const KxDbGeologyBoreholeStyle* style);
  void drawLabel(ZcGiWorldDraw* draw);

  ZcDbObjectId m_siteId;
  std::int8_t m_type = -1;
  ZcGePoint3d m_position;
  ZcDbDate m_startDate;
  ZcDbDate m_endDate;
  int m_isVirtual = 0;
  std::uint8_t m_positionType = 0;
  std::int32_t m_picket = 0;
  double m_plus = KxSt::kNoValue;
  double m_offset = KxSt::kNoValue;
  ZcDbObjectId m_alignmentId;
  std::vector<KxRsGeologyBoreholeElement*> m_elements;
  std::vector<KxRsGeologyBoreholeAquifer*> m_aquifers;
  std::vector<KxRsGeologyBoreholeProbe*> m_probes;
  ZcDbObjectIdArray m_views;
  ZcDbObjectId m_labelStyleId;
  int m_rotationType = 0;
  double m_rotation = 0.0;
  std::vector<double> m_readingDepths;
  std::vector<double> m_lateral;
  std::vector<double> m_frontal;
  int m_depthExtrapolation = 0;
};
