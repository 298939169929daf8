// KxUtJigPolyEx: polyline input on the prompt-command jig base: line
// segments, segments of a given length, tangent arcs, arcs by a second
// point, by radius (optionally with a central angle), a new tangent
// direction, close, undo and an options command. Accepted vertices, undo
// and the end go to virtual hooks; the jig itself creates nothing. Start it
// with doIt().
//
// Input states (the prompt id): 1 first point, 2 next point (line), 3
// segment length, 4 next point (arc), 5 tangent direction, 8 arc end by
// radius, 9 chord direction for radius and angle, 10 arc end after a second
// point.
#pragma once

#include <toolkit/KxUtJig.h>

#include <db/ObjectId.h>
#include <ge/GeArrays.h>
#include <ge/LinearEnt3d.h>
#include <ge/Vector3d.h>

class ZcDbPolyline;

class KxUtJigPolyEx : public KxUtJig {
public:
  KxUtJigPolyEx();
  ~KxUtJigPolyEx() override;

  void setOption(bool on) { m_bOption = on; }
  void setLayerId(ZcDbObjectId id) { m_idLayer = id; }

  // Before a vertex is accepted (world point; bulge of the segment ending
  // there, 0 for the first vertex); false refuses it.
  virtual bool onPointAdded(ZcGePoint3d& point, double& bulge);
  // Before the last vertex is undone; false refuses.
  virtual bool onPointRemoved();
  // Once at the end: 5100 normal end, 5000 empty input, -5002 cancel.
  virtual void onExit(int status, bool closed, double bulge);
  virtual void onOptions();

  bool update() override;
  ZcDbEntity* entity() const override;
  void onPromptInit() override;
  bool onPromptAction(ZcEdJig::DragStatus status) override;

  // The accepted vertices (world) and one bulge per segment.
  const ZcGePoint3dArray& vertices() const { return m_vertices; }
  const ZcGeDoubleArray& bulges() const { return m_bulges; }
  const ZcGeVector3d& direction() const { return m_vDir; }

protected:
  // Bulge of the arc from the chord start to its end tangent to the current
  // direction (the tangent argument is not used); 0 and false when none.
  bool getBulgeByTangent(double& bulge, const ZcGeLineSeg3d& chord, const ZcGeVector3d& tangent);
  // Bulge of the arc over the chord with the radius: positive, the arc
  // shorter than a half circle; negative, the longer one; both on the right
  // of the chord. 0 and false for a chord longer than the diameter or a zero
  // radius or chord.
  bool getBulgeByRadius(double& bulge, const ZcGeLineSeg3d& chord, double radius);

  bool m_bOption = false;
  ZcDbObjectId m_idLayer;
  ZcGeVector3d m_vDir;
  ZcGePoint3d m_ptSecond;
  double m_dRadius = 0.0;
  double m_dArcAngle = 0.0;
  ZcGeDoubleArray m_bulges;
  ZcGePoint3dArray m_vertices;
  ZcDbPolyline* m_pPolyline = nullptr;

private:
  bool accept(const ZcGePoint3d& point, double bulge, bool arc);
  void undo();
  void invalid();
};
