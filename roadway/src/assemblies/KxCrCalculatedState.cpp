#include "KxCrCalculatedState.h"

#include "KxRsTarget.h"

#include <appearance/KxStNoValue.h>
#include <base/KxRsParamValue.h>
#include <ge/Polyline2d.h>
#include <KxRsSuperElevationCriticalStation.h>

KxCrCalculatedState::KxCrCalculatedState(const ZcDbObjectId& subassemblyId, CalculateMode mode)
    : m_basePoint(0.0, 0.0), m_subassemblyId(subassemblyId), m_mode(mode), m_shift(0.0, 0.0) {
  for (double& value : m_superElevation) value = KxSt::kNoValueAbove;
}

KxCrCalculatedState::KxCrCalculatedState(const KxCrCalculatedState& other)
    : KxCrCalculatedState(ZcDbObjectId::kNull, other.m_mode) {
  *this = other;
}

KxCrCalculatedState& KxCrCalculatedState::operator=(const KxCrCalculatedState& other) {
  if (this == &other) return *this;
  m_basePoint = other.m_basePoint;
  // The records held so far are forgotten, not deleted; the copies are new
  // records, and copied links and shapes still refer to the source's points.
  m_points.removeAll();
  m_links.removeAll();
  m_shapes.removeAll();
  for (const KxRsCorridorPoint* p : other.m_points) {
    auto* copy = new KxRsCorridorPoint;
    *copy = *p;
    m_points.append(copy);
  }
  for (const KxRsCorridorLink* l : other.m_links) {
    auto* copy = new KxRsCorridorLink;
    *copy = *l;
    m_links.append(copy);
  }
  for (const KxRsCorridorShape* sh : other.m_shapes) {
    auto* copy = new KxRsCorridorShape;
    *copy = *sh;
    m_shapes.append(copy);
  }
  m_targets = other.m_targets;
  // Both maps share the source's value objects.
  m_input.RemoveAll();
  addInputParameters(other.m_input);
  m_output.RemoveAll();
  POSITION pos = other.m_output.GetStartPosition();
  while (pos) {
    CString key;
    KxRsParamValue* value = nullptr;
    other.m_output.GetNextAssoc(pos, key, value);
    m_output.SetAt(key, value);
  }
  m_mode = other.m_mode;
  m_markers = other.m_markers;
  for (int i = 0; i < 16; ++i) m_superElevation[i] = other.m_superElevation[i];
  m_shift = other.m_shift;
  return *this;
}

// The records and values the state still lists are only forgotten: every
// evaluation ends by handing them over or deleting them.
KxCrCalculatedState::~KxCrCalculatedState() = default;

KxRsCorridorPoint* KxCrCalculatedState::addPoint(double x, double y, int number, const ZcArray<CString>& codes) {
  if (isPointExist(number)) return nullptr;
  auto* point = new KxRsCorridorPoint;
  point->set(x, y);
  point->setNumber(number);
  point->setCodes(codes);
  m_points.append(point);
  return point;
}

int KxCrCalculatedState::addLink(KxRsCorridorPoint* first, KxRsCorridorPoint* second, int number,
                                 const ZcArray<CString>& codes) {
  if (first == nullptr || second == nullptr) return 0;
  auto* link = new KxRsCorridorLink;
  link->setStartPoint(first);
  link->setEndPoint(second);
  link->setNumber(number);
  link->setCodes(codes);
  m_links.append(link);
  return 1;
}

int KxCrCalculatedState::addShape(const ZcArray<KxRsCorridorPoint*>& points, const ZcArray<CString>& codes) {
  auto* shape = new KxRsCorridorShape;
  shape->addPoint(points);
  shape->addCode(codes);
  m_shapes.append(shape);
  return 1;
}

int KxCrCalculatedState::isPointExist(int number) const {
  for (const KxRsCorridorPoint* p : m_points)
    if (p->number() == number) return 1;
  return 0;
}

int KxCrCalculatedState::isLinkExist(int number) const {
  for (const KxRsCorridorLink* l : m_links)
    if (l->number() == number) return 1;
  return 0;
}

void KxCrCalculatedState::clearPointsShapesLinks() {
  m_points.removeAll().setPhysicalLength(0);
  m_shapes.removeAll().setPhysicalLength(0);
  m_links.removeAll().setPhysicalLength(0);
}

void KxCrCalculatedState::deletePointsShapesLinks() {
  for (int i = m_points.length() - 1; i >= 0; --i) delete m_points[i];
  for (int i = m_shapes.length() - 1; i >= 0; --i) delete m_shapes[i];
  for (int i = m_links.length() - 1; i >= 0; --i) delete m_links[i];
  m_points.removeAll();
  m_shapes.removeAll();
  m_links.removeAll();
}

void KxCrCalculatedState::setAppliedSubassembly(KxRsAppliedSubassembly* applied) const {
  if (applied == nullptr) return;
  applied->removePoints();
  applied->removeLinks();
  applied->removeShapes();
  for (KxRsCorridorPoint* p : m_points) applied->addPoint(p, 1);
  for (KxRsCorridorLink* l : m_links) applied->addLink(l, 1);
  for (KxRsCorridorShape* s : m_shapes) applied->addShape(s, 1);
  applied->setParamsOutput(m_output);
  applied->setBaseSubassemblyId(m_subassemblyId);
  // What was handed over is no longer listed: the applied assembly reuses one
  // state for every subassembly at a station, which would otherwise hand the
  // same records and values to a second owner (each then frees them: a double
  // free), or delete what the applied subassembly now owns.
  auto& self = const_cast<KxCrCalculatedState&>(*this);
  self.clearPointsShapesLinks();
  self.m_output.RemoveAll();
}

void KxCrCalculatedState::setInputParameters(const KxCrParamValueMap& values) {
  m_input.RemoveAll();
  addInputParameters(values);
}

void KxCrCalculatedState::addInputParameters(const KxCrParamValueMap& values) {
  POSITION pos = values.GetStartPosition();
  while (pos) {
    CString key;
    KxRsParamValue* value = nullptr;
    values.GetNextAssoc(pos, key, value);
    m_input.SetAt(key, value);
  }
}

void KxCrCalculatedState::addOutputParameter(KxRsParamValue* value, int replace) {
  // A null value has no key: ignored rather than dereferenced.
  if (value == nullptr) return;
  const CString key = value->key();
  KxRsParamValue* old = nullptr;
  // With the flag the value held under the key is deleted, unless it is the
  // very value being stored again (deleting it would leave the map holding a
  // freed value); without the flag it is only dropped from the map.
  if (replace != 0 && m_output.Lookup(key, old) && old != value) delete old;
  m_output.SetAt(key, value);
}

const KxRsTarget* KxCrCalculatedState::findTarget(const CString& key, const ZcDbObjectId& subassemblyId) const {
  // A null entry of the caller's array is passed over, not dereferenced.
  for (const KxRsTarget* target : m_targets)
    if (target && target->key().CompareNoCase(key) == 0 && target->subassemblyId() == subassemblyId) return target;
  return nullptr;
}

int KxCrCalculatedState::getTargetOffset(const CString& key, const ZcDbObjectId& subassemblyId, double& value) const {
  const KxRsTarget* target = findTarget(key, subassemblyId);
  return target ? target->getOffset(value) : 0;
}

int KxCrCalculatedState::getTargetElevation(const CString& key, const ZcDbObjectId& subassemblyId,
                                            double& value) const {
  const KxRsTarget* target = findTarget(key, subassemblyId);
  return target ? target->getElevation(value) : 0;
}

int KxCrCalculatedState::getTargetSurfacePoly(const CString& key, const ZcDbObjectId& subassemblyId,
                                              ZcGePolyline2d& section) const {
  const KxRsTarget* target = findTarget(key, subassemblyId);
  return target ? target->getSurfacePoly(section) : 0;
}

int KxCrCalculatedState::getShiftedAssemblyTargetOffset(int offsetNumber, double& value) const {
  CString key;
  key.Format(L"O%d", offsetNumber);
  return getTargetOffset(key, ZcDbObjectId::kNull, value);
}

int KxCrCalculatedState::getShiftedAssemblyTargetElevation(int offsetNumber, double& value) const {
  CString key;
  key.Format(L"E%d", offsetNumber);
  return getTargetElevation(key, ZcDbObjectId::kNull, value);
}

int KxCrCalculatedState::markerPointAt(const CString& name, KxCrMarkerPoint& marker) const {
  if (name.IsEmpty()) return 0;
  for (const KxCrMarkerPoint& m : m_markers)
    if (m.name.CompareNoCase(name) == 0) {
      marker = m;
      return 1;
    }
  return 0;
}

void KxCrCalculatedState::setMarkerPointAt(const CString&, const KxCrMarkerPoint& marker) {
  if (!marker.name.IsEmpty())
    for (KxCrMarkerPoint& m : m_markers)
      if (m.name.CompareNoCase(marker.name) == 0) {
        m = marker;
        return;
      }
  m_markers.append(marker);
}

void KxCrCalculatedState::setFromCriticalStation(const KxRsSuperElevationCriticalStation& s) {
  const double values[16] = {s.widthLaneInsideLeft(),      s.widthLaneOutsideLeft(),      s.widthLaneInsideRight(),
                             s.widthLaneOutsideRight(),    s.gradeLaneInsideLeft(),       s.gradeLaneOutsideLeft(),
                             s.gradeLaneInsideRight(),     s.gradeLaneOutsideRight(),     s.widthShoulderInsideLeft(),
                             s.widthShoulderOutsideLeft(), s.widthShoulderInsideRight(),  s.widthShoulderOutsideRight(),
                             s.gradeShoulderInsideLeft(),  s.gradeShoulderOutsideLeft(),  s.gradeShoulderInsideRight(),
                             s.gradeShoulderOutsideRight()};
  for (int i = 0; i < 16; ++i) m_superElevation[i] = values[i];
}
