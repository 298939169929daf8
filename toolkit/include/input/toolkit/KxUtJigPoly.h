// KxUtJigPoly: interactive polyline input in the manner of the host's
// polyline command: a first point, then line segments or tangent arcs,
// arcs by a second point, a radius or a central angle, a new tangent
// direction, close and undo, with a preview of the segment under
// construction. The class creates nothing: it reports each accepted vertex,
// each undo and the end to virtual hooks. KxUtJig2dPolyline builds a
// lightweight polyline in model space from them.
//
// Prompts are the module's string-table entries 111 + state. States: 0 / 17
// first point, 1 / 18 line mode with one vertex, 2 / 19 line mode, 3 / 20
// arc mode with one vertex, 4 / 21 arc mode, 6 arc end after a second point,
// 8 segment length, 13 chord direction for an angle arc, 16 end point for a
// radius arc (the second numbers with the options keyword).
#pragma once

#include <cmath>

#include <db/ObjectId.h>
#include <ed/Jig.h>
#include <ge/CircArc3d.h>
#include <ge/Curve3d.h>
#include <ge/GeArrays.h>
#include <ge/LinearEnt3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>

class ZcDbPolyline;

class KxUtJigPoly : public ZcEdJig {
public:
  KxUtJigPoly();
  ~KxUtJigPoly() override;

  void setOption(bool on) { m_bOption = on; }
  void setLayerId(ZcDbObjectId id) { m_idLayer = id; }

  ZcDbEntity* entity() const override;
  DragStatus sampler() override;
  bool update() override;

  void doIt();
  void doItEnhanced();

  // Before a vertex is accepted (world point, bulge of the segment ending
  // there; 0 for the first vertex); false refuses it.
  virtual bool onPointAdded(ZcGePoint3d& point, double& bulge);
  // Before the last vertex is undone; false refuses.
  virtual bool onPointRemoved();
  virtual void onOptions();
  // Once at the end: 5100 normal end, 5000 empty input, -5002 cancel, or the
  // failing status of the first prompt.
  virtual void onExit(int status, bool closed, double bulge);
  // doItEnhanced: the user chose close.
  virtual void onClose();

  const ZcGePoint3dArray& vertices() const { return m_vertices; }
  const ZcGeDoubleArray& bulges() const { return m_bulges; }
  const ZcGeVector3d& direction() const { return m_vDir; }
  int state() const { return m_nState; }

protected:
  bool utGetBulgeFromCurve3d(const ZcGeCurve3d& curve, double& bulge);
  bool utGetArcByTangent(ZcGeCircArc3d& arc, const ZcGeVector3d& tangent, const ZcGeLineSeg3d& chord);
  bool utGetArcByBulge(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, const double& bulge);
  bool utGetArcByRadius(ZcGeCircArc3d& arc, const ZcGeLineSeg3d& chord, const double& radius);

  bool m_bOption = false;
  ZcDbObjectId m_idLayer;
  double m_dAngle = 0.0;
  double m_dRadius = 0.0;
  ZcDbPolyline* m_pPolyline = nullptr;
  ZcGeDoubleArray m_bulges;
  ZcGePoint3dArray m_vertices;
  ZcGeVector3d m_vDir;
  ZcGePoint3d m_ptLast;
  ZcGePoint3d m_ptCursor;
  ZcGePoint3d m_ptAux;
  double m_dBulge = 0.0;
  int m_nState = 0;

public:
  // doItEnhanced only. A subclass sets the start-point flag and the start
  // point (world) to make the first prompt rubber-band from that point, and
  // may set the finished flag from a hook to end the input.
  int m_bFinished = 0;
  int m_bUseStartPoint = 0;
  ZcGePoint3d m_ptStart;

private:
  enum class Outcome { kGoOn, kEnd };
  // One drag of the current state and its outcome.
  Outcome step(bool enhanced, int& status, bool& closed);
  bool firstPoint(bool enhanced, int& status);
  void lineMode();
  void arcMode();
  bool isLineState() const;
  bool isArcState() const;
  void acceptLine(const ZcGePoint3d& p);
  void acceptArc(const ZcGePoint3d& p);
  void undo(bool enhanced);
  CString statePrompt() const;
};

// Builds a lightweight polyline in model space as the user picks.
class KxUtJig2dPolyline : public KxUtJigPoly {
public:
  KxUtJig2dPolyline();
  ~KxUtJig2dPolyline() override;

  bool onPointAdded(ZcGePoint3d& point, double& bulge) override;
  bool onPointRemoved() override;
  void onExit(int status, bool closed, double bulge) override;

  ZcDbObjectId m_idLayer;
  ZcDbObjectId m_idLinetype;
  double m_dLinetypeScale = 1.0;
  CString m_strColor = L"0";
  ZcDbObjectId m_idPolyline;
  int m_nResult = 5100;
};
