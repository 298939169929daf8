// KxDbNet: the network entity, one curve per utility line (water, sewer,
// gas, heating, power, telecom). Its plan geometry is an embedded polyline
// with bulges; it owns one vertex object per plan vertex (KxDbVertex and its
// kinds) and one segment record per span (KxDbSegmentInfo: record i joins
// vertices i and i + 1). Around them it keeps net-wide defaults for new
// wells and pipes, display and stationing settings, breaks (stretches not
// drawn), the places of its name inscriptions, profile points, the number
// template of each kind of vertex number, its connections to other nets,
// and links to its network style, text style and project, and an embedded
// label set.
//
// Positions along a net are net parameters: the integer part a vertex
// index, the fraction the share of the path length to the next vertex
// centre along the working polyline (get3dPolyline).
//
// Record (version 21) after the host entity's: see KxDbNetFiling.cpp for
// the item table. Versions 1 to 4 are read by an older layout with a
// migration of the extension dictionary; a version above 21 fails with
// eMakeMeProxy and a net holding a vertex kind that is not available is
// refused the same way (a drawing keeps it as a proxy). A record that fails
// keeps what was read before the failure. A net read with fewer than two vertices erases
// itself. DXF: group 100 "KxDbNet", 70 version, 1 unique name, 2 net name
// (the drawing's DXF keeps the whole record besides).
#pragma once

#include "KxDbNetworkLabelSet.h"

#include <db/CmColor.h>
#include <db/ObjectId.h>
#include <dbent/GripData.h>
#include <dbent/Polyline.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/GeArrays.h>
#include <ge/Vector3d.h>
#include <mfc/CMap.h>
#include <mfc/CString.h>
#include <mfc/Guid.h>
#include <primitives/KxDbCurve.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <memory>

class KxDb3dPolyline;
class ZcDbDimData;
class ZcDbGripData;
class ZcGePlane;
class ZcGiWorldDraw;
struct KxNtGripData;
class KxDbCase;
class KxDbNetworkStyle;
class KxDbSegmentInfo;
class KxDbVertex;
struct KxNtNetCache;
struct KxNtWorkingCache;

// Vertex number type -> number template.
using KxNtPrefixMap = CMap<int, int, CString, LPCWSTR>;

class KxDbNet : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbNet);

  static constexpr std::int16_t kCurrentVersionNumber = 21;

  // How grip moves change the elevations at a moved vertex.
  enum GripFixType : int {
    kGripFixNone = 0,
    kGripFixGrades = 1,
    kGripFixDepth = 2,
    kGripFixIncomingGrade = 3,
    kGripFixOutgoingGrade = 4,
  };
  // Stationing direction: 0 from the first vertex, any other value from the
  // last.
  enum StationOrderType : int { kStationFromStart = 0, kStationFromEnd = 1 };

  // --- class-wide state ---
  // The last vertex id handed out (-1 at load: the first id is 0).
  static std::int32_t m_nVertexIdCounter;
  static int m_bUseRotate;
  static double m_dUCSRotationAngle;
  static ZcGeVector3d m_objUCSNormal;
  static GripFixType m_eGripFixType;
  static CString m_strCurrentNet;
  static void setUCSRotation(int useRotate, double angle, ZcGeVector3d normal);

  KxDbNet();
  ~KxDbNet() override;
  KxDbNet(const KxDbNet&) = delete;
  KxDbNet& operator=(const KxDbNet&) = delete;

  // --- KxDbCurve ---
  CString typeString() const override;
  KxSt::EntityType entityType() const override;
  ZcDbObjectId styleId() const override;

  // --- added virtual operations, in slot order ---
  // The grip list, in order: casing grips (3 per casing), plan grips (one
  // per vertex, one per segment midpoint; a closed net drops its last
  // vertex), name inscriptions, the grips vertices own, break starts, break
  // ends. Types, directions, kinds (KxNtGripKind) and owner ids run in
  // parallel; any of the four may be null.
  virtual Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& points, ZcDbIntArray& osnapModes, ZcDbIntArray& geomIds,
                                          ZcArray<int>* gripTypes, ZcArray<ZcGeVector2d>* directions,
                                          ZcArray<int>* kinds, ZcArray<int>* ownerIds) const;
  virtual void setClosed(int closed);
  // Makes this net look like `source`: drawing settings, inscriptions and
  // breaks on the vertices both share (by id), vertex drawing settings.
  virtual void copyDrawingParam(KxDbNet* source);
  // Enter the net into / take it out of its style's list of users; 1, or 0
  // when the style does not open for write (1 without a style).
  virtual int appendStyleReferences();
  virtual int removeStyleReferences();
  virtual void setErasedFromProject(int erased);
  virtual void setBlocked(int blocked);

  // --- host protocol ---
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  void list() const override;
  // eOnLockedLayer (87) for a blocked net, which does not move.
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  // The plan polyline's clone (model2d); the elevation line as 3D polylines,
  // split where the elevation jumps at a vertex (model3d). The caller owns
  // what is appended.
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  // --- grips (KxDbNetGrips.cpp) and their dynamic dimensions ---
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& points, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  // eOnLockedLayer for a blocked net. Each grip carries a KxNtGripData
  // record the net keeps until gripStatus(kGripsToBeDeleted).
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double viewUnitSize, int gripSize,
                                  const ZcGeVector3d& viewDir, int flags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& appData, const ZcGeVector3d& offset,
                                     int flags) override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  // kGripsToBeDeleted frees the grip records (with their dimensions arrays,
  // not the dimension data in them).
  void gripStatus(ZcDb::GripStat status) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark, const ZcGePoint3d& pickPoint,
                                   const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                   ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const override;
  // The plan drawing captured as plain host entities, whatever the view.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entities) const override;
  // Casing ends beyond their segment's plan length are pulled back onto it.
  void verifyCases();
  static bool grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType drawType, ZcGePoint3d* imageGripPoint, double gripSize);
  // The floating texts shown at a grip (lengths, grades, elevations, well
  // diameters, casing lengths); none of them can be edited.
  static void dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double viewUnitSize,
                                    ZcArray<ZcDbDimData*>& dims);
  static ZcGeVector3d dim_setDimValueFunc(ZcDbDimData* dimData, ZcDbEntity* entity, double value,
                                          const ZcGeVector3d& offset);
  // Brings the dimensions of a moved grip up to their new places and texts;
  // false when its vertex or casing is gone (the refresh stops there).
  bool dim_refresh(KxNtGripData* record) const;

  // --- curve protocol (through the working polyline) ---
  bool isClosed() const override;
  Zcad::ErrorStatus getStartParam(double& param) const override;
  Zcad::ErrorStatus getEndParam(double& param) const override;
  // The stored plan polyline's ends, with its own elevation.
  Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& point, double& param) const override;
  Zcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Zcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Zcad::ErrorStatus getDistAtPoint(const ZcGePoint3d& point, double& dist) const override;
  Zcad::ErrorStatus getPointAtDist(double dist, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const override;
  Zcad::ErrorStatus getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                      ZcGePoint3d& pointOnCurve, bool extend = false) const override;

  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  // In plan, between the working polyline's plan polyline and the entity (a
  // 3D polyline by its plan polyline); the selection markers are ignored.
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  // Pieces of the working polyline (new 3D polylines, caller owns).
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curveSegments) const override;
  // A new net (caller owns, not in a database) with every plan vertex moved
  // to the vertex-preserving offset; its vertices take new ids and it takes
  // a name of its own. Nothing for |distance| < 1e-10; eInvalidInput when
  // the offset fails or changes the vertex count.
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                    ZcDbVoidPtrArray& offsetCurves) const override;
  // The host's projection of the working plan polyline.
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                      ZcDbCurve*& projCrv) const override;
  // Flattened clones of the entities onto the world XY plane (caller owns).
  static void projection(const ZcArray<ZcDbEntity*>& entities, ZcArray<ZcDbEntity*>& flattened);

  // The working 3D polyline: the vertex centres with their elevations, and
  // at vertices drawn with a body the rim points where the pipes meet it.
  // Vertex flags: 1 at a centre, 0 at a rim point; pipe flags: 1 for a span
  // of pipe, 0 inside a body. 1 when no rim point was added.
  int get3dPolyline(KxDb3dPolyline& poly, ZcArray<int>* vertexFlags = nullptr, ZcArray<int>* pipeFlags = nullptr) const;
  // The same vertex sequence as a plan polyline (widths -1, no elevations).
  int getPolyline(ZcDbPolyline& poly, ZcArray<int>* vertexFlags = nullptr, ZcArray<int>* pipeFlags = nullptr) const;
  // Net parameter <-> working parameter; -1 off the net or for a net of one
  // vertex. The long forms take a working polyline already built.
  double convertParamToLocal(double param) const;
  double convertParamToLocal(double param, const KxDb3dPolyline& poly, const ZcArray<int>& vertexFlags,
                             const ZcArray<int>& pipeFlags) const;
  double convertParamToGlobal(double param) const;
  double convertParamToGlobal(double param, const KxDb3dPolyline& poly, const ZcArray<int>& vertexFlags,
                              const ZcArray<int>& pipeFlags) const;
  // Span i from the outgoing rim of vertex i (start elevation of record i)
  // to the incoming rim of vertex i + 1 (end elevation), with the plan
  // bulge; 0 outside 0..n-2.
  int getSegment(int index, ZcGePoint3d& start, ZcGePoint3d& end, double& bulge) const;
  // The span under a point (its closest point when it is off the net; the
  // last vertex gives n - 2); -1 when neither gives a parameter.
  int segmentIndex(const ZcGePoint3d& point) const;
  // The position of a record in the record list; -1 when absent.
  int segmentIndex(const KxDbSegmentInfo* record) const;

  // --- stations ---
  // The station of a distance along the net (start station + d, or counted
  // from the end when the order says so); 0 for a distance off the net.
  int getStationAtDist(double dist, double& station) const;
  // "%d+%d": whole station intervals and the metres beyond them.
  CString stationToString(double station) const;
  // The station of a distance; -1 off the net.
  double stationEquationAtDist(double dist) const;
  // The distance of a station; 0 outside the net's stations.
  int getDistAtStation(double station, double& dist) const;
  // The station at a point or parameter; -1e20 off the net.
  double station(const ZcGePoint3d& point) const;
  double station(double param) const;
  // The distances of the stations at whole intervals.
  int getStationDist(ZcArray<double>& distances) const;
  // "ПК" + the text without its first "м".
  static CString correctStationString(const CString& text);
  // Tick and "ПК" text pairs at whole intervals (none on a well); 0 when
  // the net's text style is missing (what was made stays in the list).
  int getStation(const CString& textStyle, const CString& colour, const CString& layer, double height,
                 ZcArray<ZcDbEntity*>& entities) const;
  // The station leaders (KxDbExtensionLine) at the ends, joints and turns;
  // the caller owns them.
  int createStationObjects(ZcArray<ZcDbEntity*>& entities) const;
  // Draws the leaders and the ticks.
  int createInscriprionStations(ZcGiWorldDraw* draw) const;
  // "УП<angle>@<side>" at an inner vertex of this net, else empty.
  CString getStringCornerVertex(const KxDbVertex* vertex, int forward) const;
  // 1 when a, b, c turn right, -1 left, 0 undetermined.
  static int directionTurn(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& c);
  // 1 when c lies within 3.0 of the line through a and b.
  static int isPointOnLine(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint2d& c);

  // --- stored elevations along the net ---
  int getZInParam(double param, double& z) const;
  // 0 and z untouched when the point is not on the net.
  int getZInPoint(const ZcGePoint2d& point, double& z) const;

  // Elevations by kind (KxNt::ElevationType), pipe top and bottom (with
  // casings: the casing's outer diameter about the axis), tray (self-flowing
  // nets only), design and existing ground; -1e20 off the net.
  double elevation(const ZcGePoint3d& point, int kind) const;
  double elevation(double param, int kind) const;
  double elevationTop(const ZcGePoint3d& point, int useCases) const;
  double elevationTop(double param, int useCases) const;
  double elevationBottom(const ZcGePoint3d& point, int useCases) const;
  double elevationBottom(double param, int useCases) const;
  double elevationTray(const ZcGePoint3d& point) const;
  double elevationTray(double param) const;
  double elevationRed(const ZcGePoint3d& point) const;
  double elevationRed(double param) const;
  double elevationBlack(const ZcGePoint3d& point) const;
  double elevationBlack(double param) const;
  // The grade of the span, radians: atan((zE - zS) / L) along the flow; -1e20
  // off the net.
  double grade(const ZcGePoint3d& point) const;
  double grade(double param) const;

  // --- parts: stretches between body vertices (and the net's ends) ---
  int numPartOfNet() const;
  // Part i from the outgoing rim of its first body to the incoming rim of
  // its last, with the record elevations; first and last are the working
  // indexes of its ends. 0 for a part number outside the net.
  int getPartOfNet(int index, KxDb3dPolyline& part, int& first, int& last) const;
  int getPartOfNetNumber(double param, int& number) const;
  // A new net (caller owns) holding vertices a..b of this one.
  KxDbNet* getPartOfNetDrawing(int a, int b) const;

  // The id, obliquing angle and width factor of a text style of the working
  // drawing (not a shape file); the host status of a failed lookup.
  static Zcad::ErrorStatus getTextStyleParam(const CString& name, ZcDbObjectId& id, double& oblique,
                                             double& widthFactor);
  // The next whole number up, with 1e-10 of slack for values just above one.
  static double ceil(double value);

  // --- vertex list ---
  // A new vertex of a KxDbVertex::TypeVertex (plain without a maker for
  // it), owned by the caller; with withNewId it takes the next id.
  KxDbVertex* createVertex(int type, int withNewId = 1);
  static int newVertexId();
  int numVerts() const;
  int numSegments() const;
  KxDbVertex* addVertexAt(int index, const ZcGePoint3d& point, int type, int id);
  KxDbVertex* addVertexAt(int index, const ZcGePoint2d& point, int type, int id);
  int removeVertexAt(int index);
  int setPointAt(int index, const ZcGePoint3d& point);
  int setPointAt(int index, const ZcGePoint2d& point);
  int getPointAt(int index, ZcGePoint3d& point) const;
  int getPointAt(int index, ZcGePoint2d& point) const;
  int setZInVertex(int index, double z);
  int getZInVertex(int index, double& z) const;
  int getVertexId(int index, int& id) const;
  int setVertexId(int index, int id);
  int getVertexIndex(int id, int& index) const;
  KxDbVertex* vertex(int index) const;
  KxDbVertex* vertexById(int id) const;
  KxDbVertex* changeTypeVertex(int index, int type);
  KxDbSegmentInfo* segmentInfo(int index) const;

  // --- connections of the ends (atEnd: 1 the last vertex, 0 the first) ---
  KxDbVertex* connect(int atEnd, const ZcDbObjectId& netId, int vertexId);
  int connect(int atEnd, const CString& netName, int vertexId);
  int delConnect(int atEnd);
  int isConnected(int atEnd) const;
  int getConnection(int atEnd, CString& netName, int& vertexId) const;
  KxDbVertex* connectedVertex(const CString& netName) const;

  // --- wells (vertices of the well kind, in vertex order) ---
  int numShafts() const;
  KxDbVertex* shaft(int index) const;
  KxDbVertex* addShaft(int index, int type);
  int removeShaft(int index);
  int getShaftIndex(int id, int& shaftIndex) const;
  int getShaftId(int shaftIndex, int& id) const;

  // --- casings ---
  KxDbCase* findCase(int id) const;
  // The first casing, span by span, whose outline holds the point.
  KxDbCase* findCase(const ZcGePoint3d& point) const;

  // --- simple properties ---
  CString uniqueName() const;
  void setUniqueName(const CString& name);
  CString typeNet() const;
  void setTypeNet(const CString& type);
  CString description() const;
  void setDescription(const CString& text);
  int direction() const;
  void setDirection(int direction);
  int isDesigned() const;
  void setIsDesigned(const int& designed);
  // "проектируемая" / "существующая".
  CString netStatus() const;
  int isNetTrack() const;
  void setIsNetTrack(const int& track);
  // "трасса" / "подключение".
  CString netTraceType() const;
  bool isSelfFlowing() const;
  void setIsSelfFlowing(bool selfFlowing);
  int pipeAligment() const;
  void setPipeAligment(int alignment);
  double pipeDiamDefault() const;
  void setPipeDiamDefault(double d);
  double pipeLineWidth() const;
  void setPipeLineWidth(double w);
  double nameTextHeight() const;
  void setNameTextHeight(double h);
  double vertexNumberTextHeight() const;
  void setVertexNumberTextHeight(double h);
  CString textStyle() const;
  ZcDbObjectId textStyleId() const;
  // Takes the name and id of an existing text style that is no shape file;
  // nothing changes otherwise.
  void setTextStyle(const CString& name);
  double minBias() const;
  void setMinBias(double b);
  double shaftDiamDefault() const;
  void setShaftDiamDefault(double d);
  void getChamberSizeDefault(double& a, double& b) const;
  void setChamberSizeDefault(double a, double b);
  double drawShaftDiamDefault() const;
  void setDrawShaftDiamDefault(double d);
  void getDrawChamberSizeDefault(double& a, double& b) const;
  void setDrawChamberSizeDefault(double a, double b);
  double shaftLineWidth() const;
  void setShaftLineWidth(double w);
  int isNumberShaftVisible() const;
  void setNumberShaftVisible(int visible);
  double approximateByArc() const;
  void setApproximateByArc(double step);
  int isClosedNet() const;
  double startStation() const;
  void setStartStation(double s);
  int stationOrder() const;
  void setStationOrder(int order);
  int StationDrawingStatus() const;
  void setStationDrawingStatus(int status);
  double stationInterval() const;
  void setStationInterval(double& interval);
  std::int16_t typeCase() const;
  void setTypeCase(std::int16_t type);
  int isPipe() const;
  void setIsPipe(int pipe);
  double getDrawChannelWidth() const;
  void setDrawChannelWidth(double w);
  double getDrawCaseWidth() const;
  void setDrawCaseWidth(double w);
  int isUseNetWidthInChannel() const;
  void setUseNetWidthInChannel(int use);
  int isUseNetWidthInCase() const;
  void setUseNetWidthInCase(int use);
  int isDrawMultiPipe() const;
  void setDrawMultiPipe(int multi);
  int isViewSrfSection() const;
  void setViewSrfSection(int view);
  int isViewNodeScheme() const;
  void setViewNodeScheme(int view);
  int drawFireAction() const;
  void setDrawFireAction(int draw);
  ZcCmColor fireActionColor() const;
  void setFireActionColor(const ZcCmColor& color);
  GUID projectGUID() const;
  void setProjectGUID(const GUID& guid);
  int isErasedFromProject() const;
  int isBlocked() const;
  int is2dMode() const;
  std::int16_t versionKxDbNet() const { return m_nVersion; }
  void getPrfSection(ZcDbPolyline& section) const;
  void setPrfSection(const ZcDbPolyline& section);

  // --- other operations ---
  // The embedded plan polyline.
  const ZcDbPolyline* polyline() const;
  double bulgeAt(int index) const;
  void setBulgeAt(int index, const double& bulge);
  void setLinearNet();
  // The record under a parameter (the last vertex gives the last record);
  // null off the records.
  KxDbSegmentInfo* segment(const double& param) const;
  // A break within one segment, between 0 and the last vertex; 1 when
  // added.
  int addBreakOfNet(double start, double end);
  int numBreakOfNet() const;
  int getBreakOfNet(int index, double& start, double& end) const;
  int deleteBreakOfNet(int index);
  int removeBreakOfNet(int index);
  double length2d() const;
  double length3d() const;
  // Replaces the prefix map by a copy of `map`; 1.
  int setPrefixMap(const KxNtPrefixMap& map);
  // 1; the argument is left as it is (vertices read the prefix map
  // themselves).
  int getPrefixMap(KxNtPrefixMap& map) const;
  int getActiveGripBounds(ZcArray<int> bounds) const;
  // True when the current user coordinate system is a plan one.
  static bool isView2d();
  // The network style open for read (the caller closes it), or null.
  KxDbNetworkStyle* style() const;
  void setStyleId(const ZcDbObjectId& id);
  KxDbNetworkLabelSet* labelSet();
  const KxDbNetworkLabelSet* labelSet() const;
  // Resets everything the record holds (see KxDbNet.cpp).
  void reset();
  void resetGeometry();

  // --- tooltips: templates filled with the network labels' values ---
  // At a point on the net.
  CString tooltip(const CString& text, double param);
  // At a crossing with another net (the higher of the two nets first).
  CString tooltip(const CString& text, double param, KxDbNet* other, double otherParam);

  // --- inscriptions of the net's name (net parameters) ---
  // At the net's point nearest to `point`; 1 when added.
  int addInscription(const ZcGePoint3d& point);
  // Removes the inscription of the span under the point whose text holds
  // it; 1 when one went.
  int delInscription(const ZcGePoint3d& point);
  void delAllInscriptions();
  // Takes out (remove) or reports (0 at the first) the positions of the list
  // whose name text would touch a well or another inscription; 1 when none
  // is left. A net whose text style cannot be found takes "Standard".
  int testInscription(ZcArray<double>& list, int remove);
  // The width of the net's name text at the given height in the net's text
  // style (Standard when that is missing).
  double nameTextWidth(double height) const;
  int numberInscriptions() const;
  double inscription(int index) const;
  void getInscriptions(ZcArray<double>& list) const;

  // --- profile points, kept in increasing x (kind non-zero: the first list) ---
  int addPrfPoint(double x, double y, int kind);
  int removePrfPoint(int index, int kind);
  int getPrfPoint(int index, double& x, double& y, int kind) const;
  int numberPrfPoints(int kind) const;
  void resetPrfPoints();
  void addViewPrfPoint(double x, double y);
  int numberViewPrfPoints() const;
  void getViewPrfPoint(int index, double& x, double& y) const;
  void resetViewPrfPoints();

  // Plan and 3D drawing of the net.
  int draw2d(ZcGiWorldDraw* draw);
  int draw3d(ZcGiWorldDraw* draw);


protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  // The vertex switches the node schemes off while it captures its symbol
  // and reads its number template; vertices and segment records have their
  // changes filed by the net.
  friend class KxDbVertex;
  friend class KxDbSegmentInfo;

  // The number template of a vertex number type (empty when missing).
  CString prefixOf(int numberType) const;
  // The vertices that bound the parts: the body vertices, with the first
  // and last vertex added when they are not bodies.
  void partBounds(ZcArray<int>& bounds) const;
  // --- partial undo (KxDbNetUndo.cpp) ---
  // An edit of one vertex or one segment record files a record of that part
  // (and a change of the vertex list the records of the vertices and
  // segments it takes out or replaces, with the positions kept along the
  // net), not the whole net.
  Zcad::ErrorStatus applyPartialUndo(ZcDbDwgFiler* undoFiler, ZcRxClass* classObj) override;
  // Every change files itself (a write check or a partial undo record).
  bool filesChangesByPart() const override { return true; }
  // Called by a vertex or a segment record before it changes: the write
  // check, and the record of the part when it is one of this net's.
  void vertexChanging(const KxDbVertex* vertex, bool recordModified);
  void segmentChanging(const KxDbSegmentInfo* segment, bool recordModified);

  // What a partial undo record puts back.
  enum PartUndo : std::int16_t { kUndoVertex = 1, kUndoSegment = 2, kUndoSplice = 3 };
  void fileVertexUndo(int index);
  void fileSegmentUndo(int index);
  // Before a change of the vertex list: the vertices from vertexStart and
  // the segments from segmentStart that the change takes out (vertexOld,
  // segmentOld) and how many stand in their place after it (vertexNew,
  // segmentNew), with the positions along the net and the connections.
  void fileSpliceUndo(int vertexStart, int vertexOld, int vertexNew, int segmentStart, int segmentOld,
                      int segmentNew);
  Zcad::ErrorStatus readPartUndo(ZcDbDwgFiler* filer);
  void writeVertexPart(ZcDbDwgFiler* filer, int index) const;
  KxDbVertex* readVertexPart(ZcDbDwgFiler* filer, ZcGePoint2d& point, double& bulge);
  int partIndex(const KxDbVertex* vertex) const;
  int partIndex(const KxDbSegmentInfo* segment) const;

  // --- what queries keep of the net (KxDbNetCurve.cpp) ---
  // Drops the working polyline and the vertex places: called after every
  // change of the vertex list, the plan polyline or a part (the write check
  // count drops the working polyline besides, for changes of the net's own
  // fields).
  void dropDerived() const;
  // Drops the working polyline only (the plan or a part changed, the
  // vertex list and the ids did not).
  void dropWorking() const;
  // Drops the vertex places only.
  void dropVertexPlaces() const;
  // A vertex took another id: the places go, unless the vertex is being
  // made or read for a change of the list that drops them itself.
  void vertexIdChanged() const;
  // The working polyline of the net as it stands, built when missing.
  KxNtWorkingCache& working() const;
  // convertParamToLocal / convertParamToGlobal over the kept polyline.
  double localParam(const KxNtWorkingCache& work, double param) const;
  double globalParam(const KxNtWorkingCache& work, double param) const;

  Zcad::ErrorStatus readFields(ZcDbDwgFiler* filer);
  Zcad::ErrorStatus readFromOldNet(ZcDbDwgFiler* filer);
  // The steps of the plan drawing and what they share (KxDbNetPlanDraw.cpp).
  struct PlanDraw;
  void planCutAtWells(PlanDraw& plan);
  void planDrawInscriptions(ZcGiWorldDraw* draw, PlanDraw& plan);
  void planSplitAtBreaks(PlanDraw& plan) const;
  void planDrawPieces(ZcGiWorldDraw* draw, const PlanDraw& plan);
  void planDrawSpan(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b, double bulge,
                    const KxDbSegmentInfo* record, const PlanDraw& plan);
  // The steps of the 3D drawing and what they share (KxDbNet3dDraw.cpp).
  struct SpaceCut;
  struct SpaceDraw;
  void spaceCutAtWells(SpaceDraw& space);
  void spaceDrawInscriptions(ZcGiWorldDraw* draw, SpaceDraw& space);
  void spaceSplitAtBreaks(SpaceDraw& space) const;
  void spaceDrawPieces(ZcGiWorldDraw* draw, const SpaceDraw& space);
  void spaceDrawLine(ZcGiWorldDraw* draw, const ZcGePoint3d& a, const ZcGePoint3d& b, const KxDbSegmentInfo* record);
  void spaceDrawPipe(ZcGiWorldDraw* draw, const ZcGePoint3d& a, const ZcGePoint3d& b, const KxDbSegmentInfo* record,
                     double os);
  void spaceDrawGround(ZcGiWorldDraw* draw);
  // The steps of a grip move and what they share (KxDbNetGrips.cpp).
  struct GripMove;
  void migrateExtensionDictionary(const ZcArray<int>& wells);
  void deleteVerticesAndSegments();
  void deleteGripRecords() const;
  ZcArray<ZcGePoint2d>& prfPoints(int kind);
  const ZcArray<ZcGePoint2d>& prfPoints(int kind) const;

  CString m_strUniqueName;
  CString m_strTypeNet;
  CString m_strDescription;
  int m_nDirection = 1;
  int m_bIsDesigned = 0;
  int m_bIsNetTrack = 0;
  ZcArray<double> m_breakStarts;
  ZcArray<double> m_breakEnds;
  double m_dPipeDiamDefault = 0.15;
  double m_dPipeLineWidth = 0.5;
  double m_dNameTextHeight = 1.8;
  double m_dVertexNumberTextHeight = 1.8;
  CString m_strTextStyle = L"Standard";
  ZcDbObjectId m_idTextStyle;
  ZcArray<double> m_inscriptions;
  ZcDbPolyline m_polyline;
  double m_dMinBias = 0.0;
  int m_bEndConnected = 0;
  int m_bStartConnected = 0;
  CString m_strEndConnectedNet;
  CString m_strStartConnectedNet;
  std::int32_t m_nEndConnectedVertexId = 0;
  std::int32_t m_nStartConnectedVertexId = 0;
  ZcArray<KxDbVertex*> m_vertices;
  ZcArray<KxDbSegmentInfo*> m_segments;
  double m_dShaftDiamDefault = 1.0;
  double m_dChamberSizeDefaultA = 2.0;
  double m_dChamberSizeDefaultB = 2.0;
  double m_dDrawChamberSizeDefaultA = 2.0;
  double m_dDrawChamberSizeDefaultB = 1.0;
  double m_dDrawShaftDiamDefault = 1.0;
  double m_dShaftLineWidth = 0.3;
  int m_bNumberShaftVisible = 0;
  double m_dApproximateByArc = 5.0;
  int m_bIs2dMode = 1;
  double m_dStartStation = 0.0;
  int m_nStationOrder = 0;
  int m_nStationDrawingStatus = 0;
  double m_dStationInterval = 100.0;
  int m_bIsPipe = 0;
  int m_bSnapReady = 1;
  int m_bViewSrfSection = 0;
  ZcDbPolyline m_prfSection;
  std::int16_t m_nVersion = kCurrentVersionNumber;
  int m_bGripDrag = 0;
  ZcArray<int> m_dragParts;
  mutable ZcArray<KxNtGripData*> m_gripRecords;
  double m_dDrawChannelWidth = 1.5;
  double m_dDrawCaseWidth = 1.0;
  int m_bUseNetWidthInChannel = 0;
  int m_bUseNetWidthInCase = 0;
  int m_bDrawMultiPipe = 0;
  ZcArray<ZcGePoint2d> m_prfPoints1;
  ZcArray<ZcGePoint2d> m_prfPoints0;
  ZcArray<ZcGePoint2d> m_viewPrfPoints;
  int m_bClosed = 0;
  int m_bViewNodeScheme = 1;
  std::int16_t m_nTypeCase = 0;
  int m_bDrawFireAction = 1;
  ZcCmColor m_fireActionColor;
  KxNtPrefixMap m_prefixMap;
  ZcDbObjectId m_idStyle;
  KxDbNetworkLabelSet m_labelSet;
  int m_bSelfFlowing = 0;
  int m_nPipeAlignment = 2;
  GUID m_projectGUID{};
  int m_bErasedFromProject = 0;
  int m_bBlocked = 0;
  // Partial undo: while a change of the vertex list runs (its own record
  // covers the parts), the parts file none; where the last part asked for
  // stood.
  int m_nPartUndoQuiet = 0;
  mutable int m_nPartHint = -1;
  // What queries keep of the net (see dropDerived); built when first asked.
  mutable std::unique_ptr<KxNtNetCache> m_cache;
};
