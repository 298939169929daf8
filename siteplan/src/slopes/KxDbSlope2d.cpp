// KxDbSlope2d: fields, accessors, copying, the outline, and the drawing-file
// record of every version with the repairs made after reading.
#include "KxDbSlope2d.h"

#include "KxDbSlope2dStyle.h"
#include "KxTcSlope2dInternal.h"
#include "KxTcSlope2dPropertyFiling.h"

#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <mfc/Guid.h>
#include <rx/Abort.h>
#include <db/GeDwgIO.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <dbent/Face.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/Matrix3d.h>

#include <cmath>
#include <cstring>
#include <limits>

ZcDbObjectId KxDbSlope2d::m_idSlope2d;
bool KxDbSlope2d::m_bUp = true;

namespace {

constexpr double kSlope2dTwoPi = 6.283185307179586476925286766559;
// Smallest filed size of a point pair and of a host polyline record.
constexpr std::int64_t kSlope2dPairBytes = 48;
constexpr std::int64_t kSlope2dEntityBytes = 8;

ZcDbDatabase* Slope2dWorkingDb() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// The id of a named line type of a drawing; the lookup's status (15 without
// a drawing).
Zcad::ErrorStatus Slope2dLinetypeId(ZcDbDatabase* db, const wchar_t* name, ZcDbObjectId& id) {
  if (db == nullptr) return Zcad::eNullObjectPointer;
  // A null name would be read through.
  if (name == nullptr) return Zcad::eInvalidInput;
  ZcDbLinetypeTable* table = nullptr;
  Zcad::ErrorStatus es = db->getLinetypeTable(table, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  ZcDbObjectId found;
  es = table->getAt(name, found);
  table->close();
  if (es == Zcad::eOk) id = found;
  return es;
}

ZcDbObjectId Slope2dContinuous(ZcDbDatabase* db) {
  ZcDbObjectId id;
  if (Slope2dLinetypeId(db, L"Continuous", id) != Zcad::eOk && db != nullptr) id = db->continuousLinetype();
  return id;
}

// Angle between two directions is 0 or pi within 1e-6.
bool Slope2dStraight(const ZcGeVector3d& a, const ZcGeVector3d& b) {
  if (a.isZeroLength() || b.isZeroLength()) return false;
  const double angle = a.angleTo(b);
  return angle <= 1e-6 || std::fabs(angle - 3.14159265358979323846) <= 1e-6;
}

}  // namespace

// Repairs of a fill outline: collinear inner vertices go, and a ring whose
// start lies between its neighbours is re-closed at its second vertex.
void kxtcSlope2dCleanOutline(ZcDbPolyline& pl) {
  unsigned n = pl.numVerts();
  if (n > 2) {
    ZcGePoint3d next;
    pl.getPointAt(n - 1, next);
    for (int i = static_cast<int>(n) - 2; i >= 1; --i) {
      ZcGePoint3d p, prev;
      pl.getPointAt(static_cast<unsigned>(i), p);
      pl.getPointAt(static_cast<unsigned>(i - 1), prev);
      ZcGeVector3d a = next - p, b = p - prev;
      if (!a.isZeroLength()) a.normalize();
      if (!b.isZeroLength()) b.normalize();
      if (Slope2dStraight(a, b)) pl.removeVertexAt(static_cast<unsigned>(i));
      next = p;
    }
  }
  n = pl.numVerts();
  if (n > 2) {
    ZcGePoint3d p0, p1, pm, pl1;
    pl.getPointAt(0u, p0);
    pl.getPointAt(1u, p1);
    pl.getPointAt(n - 2, pm);
    pl.getPointAt(n - 1, pl1);
    ZcGeVector3d a = p0 - p1, b = pl1 - pm;
    if (!a.isZeroLength()) a.normalize();
    if (!b.isZeroLength()) b.normalize();
    if (Slope2dStraight(a, b)) {
      pl.removeVertexAt(n - 1);
      pl.removeVertexAt(0u);
      pl.addVertexAt(pl.numVerts(), ZcGePoint2d(p1.x, p1.y), 0.0, -1.0, -1.0);
    }
  }
}

void kxtcSlope2dKeepOutlines(ZcArray<void*>& outlines, ZcArray<ZcDbPolyline*>& fills) {
  for (int i = 0; i < outlines.length(); ++i) {
    auto* pl = static_cast<ZcDbPolyline*>(outlines[i]);
    kxtcSlope2dCleanOutline(*pl);
    if (pl->numVerts() > 1) fills.append(pl);
    else delete pl;
  }
  outlines.setLogicalLength(0);
}

// --- ModelShade ---

KxDbSlope2d::ModelShade::ModelShade() : longStrokes(0, 8), shortStrokes(0, 8), dots(0, 8), fillOutlines(0, 8) {}

KxDbSlope2d::ModelShade::~ModelShade() { clear(); }

void KxDbSlope2d::ModelShade::clear() {
  for (int i = 0; i < longStrokes.length(); ++i) delete longStrokes[i];
  for (int i = 0; i < shortStrokes.length(); ++i) delete shortStrokes[i];
  for (int i = 0; i < fillOutlines.length(); ++i) delete fillOutlines[i];
  longStrokes.setLogicalLength(0);
  shortStrokes.setLogicalLength(0);
  dots.setLogicalLength(0);
  fillOutlines.setLogicalLength(0);
  calculated = 0;
  crossingError = 0;
}

KxDbSlope2d::ModelShade& KxDbSlope2d::ModelShade::operator=(const ModelShade& other) {
  if (this == &other) return *this;
  clear();
  calculated = other.calculated;
  crossingError = other.crossingError;
  weededUpperBorder.copyFrom(&other.weededUpperBorder);
  for (int i = 0; i < other.longStrokes.length(); ++i) longStrokes.append(new ZcGeLineSeg3d(*other.longStrokes[i]));
  for (int i = 0; i < other.shortStrokes.length(); ++i)
    shortStrokes.append(new ZcGeLineSeg3d(*other.shortStrokes[i]));
  dots.append(other.dots);
  for (int i = 0; i < other.fillOutlines.length(); ++i)
    fillOutlines.append(static_cast<ZcDbPolyline*>(other.fillOutlines[i]->clone()));
  return *this;
}

// --- construction ---

KxDbSlope2d::KxDbSlope2d()
    : m_upperBorder(1.0, 0.0), m_bottomBorder(1.0, 0.0), m_contour(1.0, 0.0), m_gripAppData(0, 8) {
  reset();
}

KxDbSlope2d::~KxDbSlope2d() { deleteGripRecords(); }

void KxDbSlope2d::deleteGripRecords() const {
  for (int i = 0; i < m_gripAppData.length(); ++i) delete m_gripAppData[i];
  m_gripAppData.setLogicalLength(0);
}

// The drawing whose line types the slope takes (initial values, lookups by
// name, repairs after reading, the plain models): its own, the working
// drawing only while the slope is in none. A slope of a drawing read in the
// background would otherwise file hard pointers to another drawing's line
// types, which do not resolve when it is read back (corrupted data).
ZcDbDatabase* KxDbSlope2d::ownDatabase() const {
  ZcDbDatabase* db = database();
  return db != nullptr ? db : Slope2dWorkingDb();
}

void KxDbSlope2d::reset() {
  m_dragEnded = 0;
  m_styleId = ZcDbObjectId::kNull;
  m_slopeType = kReinforced;
  m_buildMethod = kBuildByMathematics;
  m_shadeDirection = kShadeForward;
  m_shadeDeadMethod = 2;
  m_percentMethodLong = kPercentOfCurrentStroke;
  m_percentMethodShort = kPercentOfCurrentStroke;
  m_stepShading = 2.0;
  m_lengthLong = 1e10;
  m_lengthShort = 1.5;
  m_lineWeightUp = m_lineWeightDown = m_lineWeightLong = m_lineWeightShort = ZcDb::kLnWtByLayer;
  m_linetypeUp = m_linetypeDown = Slope2dContinuous(ownDatabase());
  m_backgroundFill = 0;
  m_weedAngle = 0.0;
  m_modelShade.clear();
}


ZcRxObject* KxDbSlope2d::clone() const {
  assertReadEnabled();
  return ZcDbEntity::clone();
}

void KxDbSlope2d::copySlopeData(const KxDbSlope2d& other) {
  m_styleId = other.m_styleId;
  m_slopeType = other.m_slopeType;
  m_buildMethod = other.m_buildMethod;
  m_shadeDirection = other.m_shadeDirection;
  m_shadeDeadMethod = other.m_shadeDeadMethod;
  m_percentMethodLong = other.m_percentMethodLong;
  m_percentMethodShort = other.m_percentMethodShort;
  m_lengthLong = other.m_lengthLong;
  m_lengthShort = other.m_lengthShort;
  m_stepShading = other.m_stepShading;
  m_lineWeightUp = other.m_lineWeightUp;
  m_lineWeightDown = other.m_lineWeightDown;
  m_lineWeightLong = other.m_lineWeightLong;
  m_lineWeightShort = other.m_lineWeightShort;
  m_upperBorder.loadData(other.m_upperBorder);
  m_bottomBorder.loadData(other.m_bottomBorder);
  m_modelShade = other.m_modelShade;
  m_linetypeUp = other.m_linetypeUp;
  m_linetypeDown = other.m_linetypeDown;
  m_backgroundFill = other.m_backgroundFill;
  m_weedAngle = other.m_weedAngle;
  m_dragEnded = 0;
}

Zcad::ErrorStatus KxDbSlope2d::copyFrom(const ZcRxObject* other) {
  const KxDbSlope2d* src = KxDbSlope2d::cast(other);
  if (src == nullptr) zcrx_abort(L"Class mismatch");
  if (const Zcad::ErrorStatus es = ZcDbEntity::copyFrom(other); es != Zcad::eOk) return es;
  assertWriteEnabled();
  copySlopeData(*src);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSlope2d::getClassID(GUID* pClsid) const {
  // Nowhere to write the id: a null pointer would be written through.
  if (pClsid == nullptr) return Zcad::eInvalidInput;
  static const GUID kId = {0x44F5E297, 0x341B, 0x4C45, {0x8C, 0x1D, 0x4B, 0x1A, 0xD2, 0x15, 0xD7, 0x57}};
  *pClsid = kId;
  return Zcad::eOk;
}

// --- accessors ---

KXTC_SLOPE2D_PROPERTY_ACCESSORS(KxDbSlope2d)
KXOB_GETTER(KxDbSlope2d, ZcDbObjectId, styleId, m_styleId)

Zcad::ErrorStatus KxDbSlope2d::setLinetypeUp(const wchar_t* name) {
  assertWriteEnabled();
  return Slope2dLinetypeId(ownDatabase(), name, m_linetypeUp);
}

Zcad::ErrorStatus KxDbSlope2d::setLinetypeDown(const wchar_t* name) {
  assertWriteEnabled();
  return Slope2dLinetypeId(ownDatabase(), name, m_linetypeDown);
}

Zcad::ErrorStatus KxDbSlope2d::setStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  removeStyleReferences();
  m_styleId = id;
  appendStyleReferences();
  return Zcad::eOk;
}

// --- borders ---

void KxDbSlope2d::SetPolyline(ZcDbPolyline* line, bool up) {
  assertWriteEnabled();
  // A null border would be read through.
  if (line == nullptr) return;
  (up ? m_upperBorder : m_bottomBorder).setPolyline(line);
}

void KxDbSlope2d::SetPolyline(KxDb3dPolyline* line, bool up) {
  assertWriteEnabled();
  // A null border would be read through.
  if (line == nullptr) return;
  (up ? m_upperBorder : m_bottomBorder).loadData(*line);
}

KxDb3dPolyline* KxDbSlope2d::GetPolyline(bool up) const {
  assertReadEnabled();
  auto* copy = new KxDb3dPolyline(1.0, 0.0);
  copy->loadData(up ? m_upperBorder : m_bottomBorder);
  return copy;
}

ZcDbPolyline* KxDbSlope2d::GetContour() {
  assertReadEnabled();
  ZcDbPolyline* out = m_contour.polyline();
  out->reset(false, 0);
  const ZcDbPolyline* up = m_upperBorder.polyline();
  const ZcDbPolyline* down = m_bottomBorder.polyline();
  const unsigned nu = up->numVerts(), nd = down->numVerts();
  for (unsigned i = 0; i < nu; ++i) {
    ZcGePoint2d p;
    up->getPointAt(i, p);
    double bulge = 0.0;
    if (up->segType(i) == ZcDbPolyline::kArc) up->getBulgeAt(i, bulge);
    out->addVertexAt(out->numVerts(), p, bulge);
  }
  if (nu > 0 && nd > 0) {
    const ZcGePoint3d e = m_upperBorder.positionAt(static_cast<int>(nu) - 1);
    const ZcGePoint3d s = m_bottomBorder.positionAt(0), t = m_bottomBorder.positionAt(static_cast<int>(nd) - 1);
    if (e.distanceTo(s) < e.distanceTo(t)) {
      for (unsigned i = 0; i < nd; ++i) {
        ZcGePoint2d p;
        double bulge = 0.0;
        down->getPointAt(i, p);
        down->getBulgeAt(i, bulge);
        out->addVertexAt(out->numVerts(), p, bulge);
      }
    } else {
      for (int i = static_cast<int>(nd) - 1; i >= 0; --i) {
        ZcGePoint2d p;
        down->getPointAt(static_cast<unsigned>(i), p);
        // The arc that ends here runs backwards now: its bulge changes sign.
        double bulge = 0.0;
        if (i > 0 && down->segType(static_cast<unsigned>(i - 1)) == ZcDbPolyline::kArc) {
          down->getBulgeAt(static_cast<unsigned>(i - 1), bulge);
          bulge = -bulge;
        }
        out->addVertexAt(out->numVerts(), p, bulge);
      }
    }
  }
  out->setClosed(true);
  return out;
}

void KxDbSlope2d::SetCurClass(KxDbSlope2d* slope, bool up) {
  m_idSlope2d = slope != nullptr ? slope->objectId() : ZcDbObjectId::kNull;
  m_bUp = up;
}

void KxDbSlope2d::RecalcSlope(ZcDbPolyline& line) {
  if (m_idSlope2d.isNull()) return;
  KxDbSlope2d* slope = nullptr;
  if (zcdbOpenObject(slope, m_idSlope2d, ZcDb::kForWrite) != Zcad::eOk) return;
  slope->SetPolyline(&line, m_bUp);
  slope->calculateModelShade();
  slope->close();
}

// --- drawing-file record ---

Zcad::ErrorStatus KxDbSlope2d::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeHardPointerId(m_styleId);
  m_upperBorder.dwgOutFields(filer);
  m_bottomBorder.dwgOutFields(filer);
  if (m_styleId.isNull()) KxTcSlope2dPropertyFiling::write(filer, *this);
  filer->writeInt32(m_modelShade.calculated);
  filer->writeInt32(m_modelShade.crossingError);
  m_modelShade.weededUpperBorder.dwgOutFields(filer);
  for (const ZcArray<ZcGeLineSeg3d*>* strokes : {&m_modelShade.longStrokes, &m_modelShade.shortStrokes}) {
    filer->writeUInt32(static_cast<std::uint32_t>(strokes->length()));
    for (int i = 0; i < strokes->length(); ++i) {
      filer->writePoint3d((*strokes)[i]->startPoint());
      filer->writePoint3d((*strokes)[i]->endPoint());
    }
  }
  ZcGeDwgIO::outFields(filer, m_modelShade.dots);
  filer->writeUInt32(static_cast<std::uint32_t>(m_modelShade.fillOutlines.length()));
  for (int i = 0; i < m_modelShade.fillOutlines.length(); ++i) m_modelShade.fillOutlines[i]->dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSlope2d::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return readOwnFields(filer);
}

namespace {

// A line width in millimetres of the old records as a stored line weight:
// the integer part of its hundredfold. A hundredfold beyond the range of an
// int is taken at the nearest end of the range (converting it as it is would
// be undefined; the nearest valid weight is the same), and one that is no
// number, which has no integer part, is taken as by layer.
int Slope2dWidthToWeight(double mm) {
  const double w = std::trunc(mm * 100.0);
  if (std::isnan(w)) return ZcDb::kLnWtByLayer;
  if (w >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (w <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(w);
}

// The reading of a slope record goes on past a failed filer call; what each
// nested record's own reader answered is noted here.
struct Slope2dReadState {
  ZcDbDwgFiler* filer;
  bool nestedFailed = false;
  void note(Zcad::ErrorStatus es) {
    if (es != Zcad::eOk) nestedFailed = true;
  }
  // A count of items read from the record. It is taken only when the record
  // still holds that many items of their smallest size: a damaged count
  // would otherwise allocate without bound and read past the record (a
  // crash). A count that does not fit fails the filer and reads no item.
  std::uint32_t count(std::int64_t minItemBytes) {
    std::uint32_t n = 0;
    filer->readUInt32(&n);
    if (kxst::countFits(filer, n, minItemBytes)) return n;
    kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    return 0;
  }
  void strokes(ZcArray<ZcGeLineSeg3d*>& out) {
    const std::uint32_t n = count(kSlope2dPairBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
      ZcGePoint3d a, b;
      filer->readPoint3d(&a);
      filer->readPoint3d(&b);
      out.append(new ZcGeLineSeg3d(a, b));
    }
  }
  void outlines(ZcArray<ZcDbPolyline*>& out, bool dropShort) {
    const std::uint32_t n = count(kSlope2dEntityBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
      auto* pl = new ZcDbPolyline();
      note(pl->dwgInFields(filer));
      if (dropShort && pl->numVerts() < 2) delete pl;
      else out.append(pl);
    }
  }
  // `n` host entities of one kind read into temporaries, each handed to `use`.
  template <class T, class Use>
  void entities(std::uint32_t n, Use use) {
    for (std::uint32_t i = 0; i < n; ++i) {
      T entity;
      note(entity.dwgInFields(filer));
      use(entity);
    }
  }
};

}  // namespace

Zcad::ErrorStatus KxDbSlope2d::readOwnFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  reset();
  if (version == 0) return Zcad::eMakeMeProxy;
  // The drawing being read is the slope's own (see ownDatabase).
  ZcDbDatabase* db = filer->database() != nullptr ? filer->database() : ownDatabase();
  Slope2dReadState in{filer};

  // Every item of the stored version is read in order, straight into the
  // fields; a failed filer call does not end the read.
  auto legacyPolyline = [&](bool up) {
    ZcDbPolyline temp;
    in.note(temp.dwgInFields(filer));
    (up ? m_upperBorder : m_bottomBorder).setPolyline(&temp);
  };
  auto borders = [&]() {
    in.note(m_upperBorder.dwgInFields(filer));
    in.note(m_bottomBorder.dwgInFields(filer));
  };
  auto widths = [&](double up, double down, double lng, double shrt) {
    m_lineWeightUp = getLineWeightValue(Slope2dWidthToWeight(up));
    m_lineWeightDown = getLineWeightValue(Slope2dWidthToWeight(down));
    m_lineWeightLong = getLineWeightValue(Slope2dWidthToWeight(lng));
    m_lineWeightShort = getLineWeightValue(Slope2dWidthToWeight(shrt));
  };
  auto packed = [&](std::uint32_t word, bool withMethod) {
    m_slopeType = static_cast<SlopeType>(word & 0xFF);
    if (withMethod) m_buildMethod = static_cast<BuildMethod>((word >> 16) & 0xFF);
  };
  // Strokes, dots (and for the older records an ignored second array) and
  // fill outlines of versions 4 to 10.
  auto picture = [&](bool secondDots, bool dropShort) {
    in.strokes(m_modelShade.longStrokes);
    in.strokes(m_modelShade.shortStrokes);
    in.note(ZcGeDwgIO::inFields(filer, m_modelShade.dots));
    if (secondDots) {
      ZcGePoint3dArray ignored;
      in.note(ZcGeDwgIO::inFields(filer, ignored));
    }
    in.outlines(m_modelShade.fillOutlines, dropShort);
  };

  switch (version) {
    case 1: {
      legacyPolyline(false);
      legacyPolyline(true);
      std::int16_t type = 0, ignored = 0;
      filer->readDouble(&m_stepShading);
      filer->readDouble(&m_lengthShort);
      filer->readInt16(&type);
      filer->readInt16(&ignored);
      m_slopeType = static_cast<SlopeType>(type & 0xFF);
      break;
    }
    case 2: {
      legacyPolyline(true);
      legacyPolyline(false);
      std::int32_t type = 0, ignored = 0;
      filer->readInt32(&type);
      filer->readInt32(&ignored);
      m_slopeType = static_cast<SlopeType>(type & 0xFF);
      filer->readDouble(&m_lengthShort);
      filer->readDouble(&m_stepShading);
      double shrt = 0, lng = 0, up = 0, down = 0;
      filer->readDouble(&shrt);
      filer->readDouble(&lng);
      filer->readDouble(&up);
      filer->readDouble(&down);
      widths(up, down, lng, shrt);
      break;
    }
    case 3:
    case 4: {
      borders();
      double up = 0, down = 0, lng = 0, shrt = 0;
      filer->readDouble(&up);
      filer->readDouble(&down);
      filer->readDouble(&lng);
      filer->readDouble(&shrt);
      widths(up, down, lng, shrt);
      filer->readDouble(&m_lengthShort);
      filer->readDouble(&m_stepShading);
      std::uint32_t word = 0;
      filer->readUInt32(&word);
      packed(word, version == 4);
      bool ignored = false;
      filer->readBool(&ignored);
      if (version == 4) {
        picture(true, false);
        break;
      }
      in.entities<ZcDbLine>(in.count(kSlope2dEntityBytes), [&](ZcDbLine& l) {
        m_modelShade.longStrokes.append(new ZcGeLineSeg3d(l.startPoint(), l.endPoint()));
      });
      const std::uint32_t n = in.count(kSlope2dEntityBytes);
      for (std::uint32_t i = 0; i < n; i += 2) {
        ZcDbLine line;
        ZcDbPoint point;
        in.note(line.dwgInFields(filer));
        in.note(point.dwgInFields(filer));
        m_modelShade.shortStrokes.append(new ZcGeLineSeg3d(line.startPoint(), line.endPoint()));
        m_modelShade.dots.append(point.position());
      }
      in.entities<ZcDbLine>(in.count(kSlope2dEntityBytes), [](ZcDbLine&) {});
      in.entities<ZcDbFace>(in.count(kSlope2dEntityBytes), [](ZcDbFace&) {});
      break;
    }
    case 5: {
      borders();
      std::uint32_t word = 0;
      filer->readUInt32(&word);
      packed(word, true);
      filer->readDouble(&m_lengthShort);
      filer->readDouble(&m_stepShading);
      KxTcSlope2dPropertyFiling::readLineWeights(filer, *this);
      picture(true, false);
      ZcDbObjectId dot;
      if (Slope2dLinetypeId(db, L"slope2d_dot", dot) == Zcad::eOk) m_linetypeDown = dot;
      break;
    }
    case 6:
    case 7:
    case 8:
      borders();
      KxTcSlope2dPropertyFiling::read(filer, *this, version >= 7, version >= 8);
      picture(true, false);
      break;
    default: {  // 9 and 10
      if (version == 10) {
        ZcDbHardPointerId style;
        filer->readHardPointerId(&style);
        m_styleId = style;
      }
      borders();
      if (version == 9 || m_styleId.isNull()) KxTcSlope2dPropertyFiling::read(filer, *this, true, true);
      filer->readInt32(&m_modelShade.calculated);
      filer->readInt32(&m_modelShade.crossingError);
      in.note(m_modelShade.weededUpperBorder.dwgInFields(filer));
      picture(false, true);
      break;
    }
  }
  dwgInFieldsCorrect(db);
  if (version <= 8) calculateModelShade();
  // A nested record (a border, an outline, an old entity) whose own reader
  // failed without failing the filer fails the read: answering the filer's
  // good status would report a slope read whole that was not (a failure
  // reported as success).
  if (in.nestedFailed && filer->filerStatus() == Zcad::eOk) kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  return filer->filerStatus();
}

void KxDbSlope2d::dwgInFieldsCorrect(ZcDbDatabase* db) {
  if (m_slopeType > 3) m_slopeType = kReinforced;
  if (m_buildMethod > 1) m_buildMethod = kBuildByMathematics;
  if (m_shadeDeadMethod > 2) m_shadeDeadMethod = 2;
  if (std::fabs(m_stepShading) <= ZcGeContext::gTol.equalPoint() || m_stepShading > 1e10) m_stepShading = 2.0;
  if (m_lengthLong < 0) {
    if (m_percentMethodLong > 3) m_percentMethodLong = kPercentOfCurrentStroke;
    if (std::fabs(m_lengthLong) > 100.0) m_lengthLong = -100.0;
  }
  if (m_lengthShort < 0) {
    if (m_percentMethodShort > 3) m_percentMethodShort = kPercentOfCurrentStroke;
    if (std::fabs(m_lengthShort) > 100.0) m_lengthShort = -100.0;
  }
  if (m_linetypeUp.isNull()) m_linetypeUp = Slope2dContinuous(db);
  if (m_linetypeDown.isNull()) m_linetypeDown = Slope2dContinuous(db);
  if (m_weedAngle < 0.0 || m_weedAngle >= kSlope2dTwoPi) m_weedAngle = 0.0;
  if (m_backgroundFill != 0) m_backgroundFill = 1;
  ZcArray<ZcDbPolyline*>& outlines = m_modelShade.fillOutlines;
  for (int i = 0; i < outlines.length(); ++i) kxtcSlope2dCleanOutline(*outlines[i]);
  for (int i = outlines.length() - 1; i >= 0; --i) {
    if (outlines[i]->numVerts() < 2) {
      delete outlines[i];
      outlines.removeAt(i);
    }
  }
}
