// KxDbVertex: the base of every vertex of a network entity. A plain object,
// not in the database: the net creates it by kind (KxDbNet::createVertex),
// keeps one per vertex of its plan polyline, files it inside its own record
// and deletes it. The vertex stores neither its plan position nor its
// elevation (both live in the net); it finds its place by its id number
// through the net. It adds its identity, the two ground elevations, the
// vertex number and its inscription, the node scheme, queries relative to
// the net, drawing hooks, one grip and its record.
//
// Record (version 9), after or before the record of a kind as the kind
// says: Int16 version, Double depth under pipe, String prefix, Int16 colour,
// Int16 inscription colour, Double action radius, String number text,
// Boolean draw number, Int32 number type, Boolean scheme present and (when
// present) the node scheme record, Boolean virtual mode, Int32 id, Double
// red and black elevation, Vector3d inscription offset, Int32 number. A
// record of version v holds the fields whose first version is at most v
// (see dwgInFields); a net stored before version 6 holds no version
// (version 0). A version above 9 fails with eMakeMeProxy.
#pragma once

#include "KxDbNodeScheme.h"

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbNet;
class ZcDbDwgFiler;
class ZcDbMText;
class ZcGiWorldDraw;

class KxDbVertex {
public:
  static constexpr std::int16_t kCurrentVersionNumber = 9;

  // The vertex class, what the net stores per vertex to make it again.
  // 7, 9 and numbers above 22 make a plain vertex.
  enum TypeVertex : int {
    kVertex = 0,
    kConnector = 1,
    kShaft = 2,
    kChamber = 3,
    kFireHydrant = 4,
    kCornerVertex = 5,
    kLight = 6,
    kConnectorToBuilding = 8,
    kConnectorToConstruction = 10,
    kGasTransition = 11,
    kGasRegulator = 12,
    kGasBibb = 13,
    kStormCollector = 14,
    kHydroLock = 15,
    kWaterInlet = 16,
    kDock = 17,
    kCompensator = 18,
    kCompensatorVertex = 19,
    kFixedStay = 20,
    kSlideStay = 21,
    kVertexConstruction = 22,
  };

  // The vertex number type: the key of the net's prefix map (the number
  // template of that kind of vertex). -1: no numbering.
  enum TypeVertexNumber : int {
    kNumberNone = -1,
    kNumberShaft = 0,
    kNumberTurn = 1,
    kNumberFireHydrant = 2,
    kNumberOutlet = 3,
    kNumberConstruction = 26,
    kNumberTypeCount = 27,  // types 0 to 26 are filed by the net
  };

  explicit KxDbVertex(KxDbNet* net);
  // Copy every field. A member-wise copy would share the owned node scheme
  // and delete it twice: the copy holds its own scheme, a copy of the
  // other's that belongs to the copy.
  KxDbVertex(const KxDbVertex& other);
  KxDbVertex& operator=(const KxDbVertex& other);
  virtual ~KxDbVertex();

  // --- the virtual protocol, in the order of the kinds' overrides ---
  // Nets joined at a connector; 0.
  virtual int numJoinNet() const;
  // Copies the vertex data of another vertex (not its id, node scheme,
  // calculated text or version) and moves this vertex to its plan position
  // when both are in their nets; 1.
  virtual int copyFrom(KxDbVertex* other);
  // Inscription offset and both colours; 1.
  virtual int copyDrawingParam(KxDbVertex* other);
  // Plan or 3D drawing by the regeneration type and the view; 1.
  virtual int worldDraw(ZcGiWorldDraw* draw);
  virtual int draw2d(ZcGiWorldDraw* draw) const;
  virtual int draw3d(ZcGiWorldDraw* draw) const;
  // The crossings of the test segment from -> to (with the bulge) with the
  // drawn symbol: the nearest to `from` first, then the farthest when it
  // differs. False and nothing appended when there is none.
  virtual int getIntersectPoint(ZcGePoint2d from, ZcGePoint2d to, double bulge, ZcArray<ZcGePoint2d>& points);
  virtual int isPointInside(ZcGePoint2d point);
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  virtual int isNeedGripPoint() const;
  // The inscription grip (glyph 2, direction X, kind 0, owner 0) when the
  // vertex shows an inscription: 0; else 1 and nothing appended.
  virtual int getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                            ZcArray<int>* kinds, ZcArray<int>* ownerIds) const;
  // Moves the inscription by offset / output scale; 0.
  virtual int moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset);
  // The open-mode checks of the owner net; nothing without one.
  virtual void assertReadEnabled() const;
  virtual void assertWriteEnabled();
  // The number text from the net's template filled with this vertex's
  // label values; empty unless the vertex shows an inscription.
  virtual CString textInscription();
  virtual void calculateVertexString();
  virtual int drawInscription(ZcGiWorldDraw* draw) const;
  // The highest / lowest elevation of the adjoining segment ends (0 outside
  // the net); zBottom less the depth under pipe unless withoutDepth.
  virtual double zTop() const;
  virtual double zBottom(int withoutDepth);
  // Where the pipe of a segment meets the vertex; its centre here.
  virtual ZcGePoint3d pointConnectSegment(int segment);
  virtual TypeVertex typeVertex() const;
  virtual int isKindOf(TypeVertex type) const;
  // True for kinds drawn with a body: the pipes end at its outline.
  virtual int isBreakEntity() const;
  virtual void setTypeVertexNumber(TypeVertexNumber type);
  virtual TypeVertexNumber typeVertexNumber() const;
  // The plain number text from the net's template with the older brace
  // placeholders; "%d" stands where the caller puts the number.
  virtual CString vertexNumberFormatString();

  // --- accessors ---
  // They check no open mode (depthUnderPipe and setDepthUnderPipe aside); a
  // change made while the net is open for write is filed for undo.
  KxDbNet* ownerNet() const { return m_owner; }
  void setOwnerNet(KxDbNet* net);
  int id() const { return m_nId; }
  // The net finds its vertices by id: it is told of the change.
  void setId(int id);
  double zRedTop() const { return m_dZRedTop; }
  void setZRedTop(double z) { noteChanging(); m_dZRedTop = z; }
  double zBlackTop() const { return m_dZBlackTop; }
  void setZBlackTop(double z) { noteChanging(); m_dZBlackTop = z; }
  int isVirtualMode() const { return m_bVirtualMode; }
  void setVirtualMode(int on) { noteChanging(); m_bVirtualMode = on; }
  int vertexNumber() const { return m_nVertexNumber; }
  void setVertexNumber(int n) { noteChanging(); m_nVertexNumber = n; }
  std::int16_t versionKxDbVertex() const { return m_nVersion; }
  ZcGeVector3d vectorInscription() const { return m_vecInscription; }
  void setVectorInscription(const ZcGeVector3d& v) { noteChanging(); m_vecInscription = v; }
  KxDbNodeScheme* nodeScheme() const { return m_pNodeScheme; }
  int isDrawVertexNumber() const { return m_bDrawVertexNumber; }
  void setDrawVertexNumber(int on) { noteChanging(); m_bDrawVertexNumber = on; }
  CString calculatedVertexString() const { return m_strCalculated; }
  CString textVertexNumberString() const { return m_strVertexNumber; }
  void setVertexNumberString(const CString& s) { noteChanging(); m_strVertexNumber = s; }
  bool isVertexNumberAsString() const { return !m_strVertexNumber.IsEmpty(); }
  CString prefix() const { return m_strPrefix; }
  void setPrefix(const CString& s) { noteChanging(); m_strPrefix = s; }
  double actionRadius() const { return m_dActionRadius; }
  void setActionRadius(double r) { noteChanging(); m_dActionRadius = r; }
  double depthUnderPipe() const;
  void setDepthUnderPipe(double d);
  std::int16_t getColorIndex() const { return m_nColorIndex; }
  void setColorIndex(std::int16_t c) { noteChanging(); m_nColorIndex = c; }
  std::int16_t getInscriptionColorIndex() const { return m_nInscriptionColorIndex; }
  void setInscriptionColorIndex(std::int16_t c) { noteChanging(); m_nInscriptionColorIndex = c; }
  // The stored number type (typeVertexNumber() is what a kind reports).
  TypeVertexNumber storedTypeVertexNumber() const { return m_nTypeVertexNumber; }

  // --- queries relative to the net ---
  ZcGePoint2d coordinate2d() const;
  ZcGePoint3d coordinate3d() const;
  void setCoordinate(const ZcGePoint3d& point);
  void setCoordinate(const ZcGePoint2d& point);
  int getZInVertex(double& z) const;
  int setZInVertex(double z);
  double station() const;
  double distanceFromStart() const;
  double distanceFromPrevious() const;
  // The turn at the vertex, 0 to pi; -1e20 at the ends and outside the net.
  double rotationAngle() const;
  // "Право" or "Лево"; empty where rotationAngle is -1e20.
  CString turnSide() const;
  double elevationIn(int byNetType) const;
  double elevationOut(int byNetType) const;
  int getDiameters(double& in, double& out) const;
  ZcGePoint3d pointInscription() const;
  void setPointInscription(const ZcGePoint3d& point);
  static CString textTypeVertexNumber(TypeVertexNumber type);
  // Fills a label template with this vertex's label values, whatever the
  // inscription switches.
  CString tooltip(const CString& text);
  // The vertex drawn into a capture (plan or 3D); the caller owns the
  // entities appended.
  Zcad::ErrorStatus explode(ZcArray<void*>& entities, int plan);

protected:
  // A closed rectangle around the text's extents.
  void drawTextBound(ZcDbMText* text, ZcGiWorldDraw* draw) const;
  // The vertex's index in its net; false when the net does not list it.
  bool indexInNet(int& index) const;

  KxDbNet* m_owner = nullptr;

private:
  // A vertex's node scheme files its vertex for undo the same way.
  friend class KxDbNodeScheme;
  // Files the vertex for undo when the net is open for write; checks nothing.
  void noteChanging();
  // True when the vertex shows an inscription: not virtual, the net shows
  // vertex numbers, the vertex has a number type and its number is drawn.
  bool showsInscription() const;

  std::int32_t m_nId = -1;
  double m_dZRedTop = 0.0;
  double m_dZBlackTop = 0.0;
  std::int32_t m_bVirtualMode = 0;
  std::int32_t m_nVertexNumber = -1;
  std::int16_t m_nVersion = kCurrentVersionNumber;
  ZcGeVector3d m_vecInscription{2.0, 0.0, 0.0};
  KxDbNodeScheme* m_pNodeScheme;
  TypeVertexNumber m_nTypeVertexNumber = kNumberNone;
  std::int32_t m_bDrawVertexNumber = 1;
  CString m_strCalculated;
  CString m_strVertexNumber;
  CString m_strPrefix;
  double m_dActionRadius = 0.0;
  double m_dDepthUnderPipe = 0.0;
  std::int16_t m_nColorIndex = 7;
  std::int16_t m_nInscriptionColorIndex = 7;
};
