// The current UCS, the session views and coordinate transformations.
#include <ed/TemporaryGraphics.h>
#include <ed/Ucs.h>
#include <ed/ViewState.h>

#include <db/ViewportTable.h>

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <ge/Matrix3d.h>

#include <cmath>
#include <map>

namespace kxp {
namespace {

ZcDbDatabase* WorkingDb() { return zcdbHostApplicationServices()->workingDatabase(); }

// Screen sizes set for databases, by serial number (never reused, so an
// entry of a destroyed database is never picked up by another); the view
// itself is kept in the drawing's "*Active" viewport record.
std::map<std::uint32_t, ViewState>& Views() {
  static auto* views = new std::map<std::uint32_t, ViewState>();
  return *views;
}

// Fits the drawing limits into the view. The height is the larger of the limits' height and the
// height needed to show their full width: limits of 40 by 9 on a screen twice as wide as high need
// max(9, 20) = 20. Empty, inverted or infinite limits leave the ViewState defaults.
ViewState DefaultView(const ZcDbDatabase* db) {
  ViewState v;
  const ZcGePoint2d lo = db->limmin();
  const ZcGePoint2d hi = db->limmax();
  const double w = hi.x - lo.x;
  const double h = hi.y - lo.y;
  if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)) {
    v.center = ZcGePoint2d((lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0);
    v.height = std::max(h, w * v.screenHeight / v.screenWidth);
  }
  return v;
}

// Applies m to p: as a point, or (disp) as a displacement.
void Apply(const ZcGeMatrix3d& m, const double in[3], double out[3], bool disp) {
  double r[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = m.entry[i][0] * in[0] + m.entry[i][1] * in[1] + m.entry[i][2] * in[2];
    // The fourth column is the translation. A displacement has no position, so it is only rotated
    // or scaled.
    if (!disp) r[i] += m.entry[i][3];
  }
  // Results are collected in r first, so in and out may be the same array.
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

// The axes become the columns and the origin the fourth column, so the matrix takes local
// coordinates to world. The bottom row keeps the values of a default matrix.
ZcGeMatrix3d Frame(const ZcGePoint3d& origin, const ZcGeVector3d& x, const ZcGeVector3d& y, const ZcGeVector3d& z) {
  ZcGeMatrix3d m;
  const ZcGeVector3d axes[3] = {x, y, z};
  for (int c = 0; c < 3; ++c) {
    m.entry[0][c] = axes[c].x;
    m.entry[1][c] = axes[c].y;
    m.entry[2][c] = axes[c].z;
  }
  m.entry[0][3] = origin.x;
  m.entry[1][3] = origin.y;
  m.entry[2][3] = origin.z;
  return m;
}

ZcGeVector3d Unit(const ZcGeVector3d& v) {
  const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector is returned as it is instead of being divided by zero, so callers that need a
  // direction must check for that first.
  return len > 0 ? ZcGeVector3d(v.x / len, v.y / len, v.z / len) : v;
}

ZcGeVector3d Cross(const ZcGeVector3d& a, const ZcGeVector3d& b) {
  return ZcGeVector3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Inverse of a rigid frame matrix (orthonormal axes): transpose and move.
ZcGeMatrix3d InverseFrame(const ZcGeMatrix3d& m) {
  // For orthonormal axes the transpose undoes the rotation, and the new translation is the old
  // origin, rotated back and negated. With origin (5,0,0), x = (0,1,0) and y = (-1,0,0), the
  // translation becomes (0,5,0) and world (5,1,0) maps to local (1,0,0). Scaled or skewed axes
  // would give a wrong result, hence Invert for entities.
  ZcGeMatrix3d inv;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) inv.entry[r][c] = m.entry[c][r];
  }
  for (int r = 0; r < 3; ++r) {
    inv.entry[r][3] = -(inv.entry[r][0] * m.entry[0][3] + inv.entry[r][1] * m.entry[1][3] +
                        inv.entry[r][2] * m.entry[2][3]);
  }
  return inv;
}

ZcGeMatrix3d UcsToWcs(const ZcDbDatabase* db) {
  // Without a database the UCS is taken to be the WCS, since a default matrix is the identity.
  if (db == nullptr) return ZcGeMatrix3d();
  const ZcGeVector3d x = Unit(db->ucsxdir());
  const ZcGeVector3d y = Unit(db->ucsydir());
  // Z is not read from the database but derived from X and Y, which makes the frame right-handed.
  return Frame(db->ucsorg(), x, y, Unit(Cross(x, y)));
}

// The local -> WCS matrix of a zcedTrans code; false for a bad code.
bool CodeMatrix(const resbuf* rb, ZcGeMatrix3d& m) {
  if (rb == nullptr) return false;
  // The result buffer's type picks the kind of system: a short is a numbered system, a 3D point is
  // an extrusion direction, an entity name stands for that entity's own system.
  switch (rb->restype) {
    case RTSHORT:
      switch (rb->resval.rint) {
        case 0:
          m = ZcGeMatrix3d();
          return true;
        case 1:
          m = UcsToWcs(WorkingDb());
          return true;
        case 2:
          m = DcsToWcs(GetViewState(WorkingDb()));
          return true;
        default:
          return false;  // no paper-space viewports here (3 = PSDCS)
      }
    case RT3DPOINT: {
      const ZcGeVector3d n(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]);
      // Written as "not greater than zero" so that NaN fails too; the sum is finite only if no
      // component is infinite or NaN.
      if (!(n.x * n.x + n.y * n.y + n.z * n.z > 0) || !std::isfinite(n.x + n.y + n.z)) return false;
      m = OcsToWcs(n);
      return true;
    }
    case RTENAME: {
      ZcDbObjectId id;
      if (zcdbGetObjectId(id, rb->resval.rlname) != Zcad::eOk) return false;
      ZcDbEntity* ent = nullptr;
      if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk) return false;
      // The entity is open for read only while its matrix is fetched, and must be closed before
      // returning.
      ent->getEcs(m);
      ent->close();
      return true;
    }
    default:
      return false;
  }
}

// General inverse for the entity case (an ECS need not be rigid).
bool Invert(const ZcGeMatrix3d& m, ZcGeMatrix3d& inv) { return m.inverse(inv, 1e-300); }

}  // namespace

// Derives a full frame from a normal alone by the arbitrary axis algorithm, so equal normals give
// equal axes. Near world Z, with |x| and |y| both under 1/64, X comes from world Y cross n,
// because world Z cross n would be close to zero there. For (0,0,1) this gives the world axes; for
// (0,-1,0) it gives X = (1,0,0) and Y = (0,0,1). The normal is scaled to unit length first, since
// the limit only makes sense for a unit vector.
ZcGeMatrix3d OcsToWcs(const ZcGeVector3d& normal) {
  const ZcGeVector3d n = Unit(normal);
  const double limit = 1.0 / 64.0;
  ZcGeVector3d ax = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? Cross(ZcGeVector3d(0, 1, 0), n)
                                                                         : Cross(ZcGeVector3d(0, 0, 1), n);
  ax = Unit(ax);
  const ZcGeVector3d ay = Unit(Cross(n, ax));
  return Frame(ZcGePoint3d(0, 0, 0), ax, ay, n);
}

ZcGeMatrix3d DcsToWcs(const ViewState& view) {
  const ZcGeMatrix3d ocs = OcsToWcs(view.viewDirection);
  const ZcGeVector3d ax(ocs.entry[0][0], ocs.entry[1][0], ocs.entry[2][0]);
  const ZcGeVector3d ay(ocs.entry[0][1], ocs.entry[1][1], ocs.entry[2][1]);
  const ZcGeVector3d n(ocs.entry[0][2], ocs.entry[1][2], ocs.entry[2][2]);
  // Turns the view plane's axes about the view direction by minus the twist. Looking along world Z
  // with a twist of 90 degrees, c is 0 and s is -1, so display X is world -Y and display Y is
  // world X.
  const double c = std::cos(-view.twist);
  const double s = std::sin(-view.twist);
  const ZcGeVector3d x = ax * c + ay * s;
  const ZcGeVector3d y = ay * c - ax * s;
  return Frame(view.target, x, y, n);
}

ViewState GetViewState(const ZcDbDatabase* db) {
  if (db == nullptr) db = WorkingDb();
  if (db == nullptr) return ViewState();
  // The view is built in layers, later ones winning: drawing limits, then the screen size
  // remembered for this database, then the drawing's active view.
  ViewState v = DefaultView(db);
  auto it = Views().find(db->serialNumber());
  if (it != Views().end()) {
    v.screenWidth = it->second.screenWidth;
    v.screenHeight = it->second.screenHeight;
  }
  ActiveView a;
  // A record without height or direction cannot define a view, so the fitted default stays in
  // place.
  if (GetActiveView(db, a) && a.height > 0.0 && !a.direction.isZeroLength()) {
    v.center = a.center;
    v.height = a.height;
    v.target = a.target;
    v.viewDirection = a.direction;
    v.twist = a.twist;
  }
  return v;
}

bool SetViewState(const ZcDbDatabase* db, const ViewState& view) {
  if (db == nullptr) db = WorkingDb();
  if (db == nullptr) return false;
  const ZcGeVector3d& d = view.viewDirection;
  // Checked before anything is stored, because DcsToWcs needs a direction with length. The negated
  // comparisons here and below reject NaN along with zero and negative values.
  if (!(d.x * d.x + d.y * d.y + d.z * d.z > 0) || !std::isfinite(d.x + d.y + d.z)) return false;
  if (!(view.height > 0) || !(view.screenWidth > 0) || !(view.screenHeight > 0) || !std::isfinite(view.height) ||
      !std::isfinite(view.twist))
    return false;
  ActiveView a;
  a.center = view.center;
  a.height = view.height;
  a.target = view.target;
  a.direction = view.viewDirection;
  a.twist = view.twist;
  // The drawing is written first. If that fails, the remembered screen size and the temporary
  // vectors are left as they were.
  if (!SetActiveView(const_cast<ZcDbDatabase*>(db), a)) return false;
  // The screen belongs to the session, the view to the drawing.
  Views()[db->serialNumber()] = view;
  // A new view is drawn afresh: temporary vectors do not survive it.
  ClearTemporaryVectors(db);
  return true;
}

}  // namespace kxp

Zcad::ErrorStatus zcedGetCurrentUCS(ZcGeMatrix3d& mat) {
  ZcDbDatabase* db = kxp::WorkingDb();
  // mat is written even without a database: the caller then gets the identity together with
  // eNoDatabase.
  mat = kxp::UcsToWcs(db);
  return db != nullptr ? Zcad::eOk : Zcad::eNoDatabase;
}

Zcad::ErrorStatus zcedSetCurrentUCS(const ZcGeMatrix3d& mat) {
  ZcDbDatabase* db = kxp::WorkingDb();
  if (db == nullptr) return Zcad::eNoDatabase;
  const double tol = 1e-9;
  // The bottom row must be 0 0 0 1, which rules out projective matrices.
  if (std::fabs(mat.entry[3][0]) > tol || std::fabs(mat.entry[3][1]) > tol || std::fabs(mat.entry[3][2]) > tol ||
      std::fabs(mat.entry[3][3] - 1.0) > tol)
    return Zcad::eInvalidInput;
  const ZcGeVector3d x(mat.entry[0][0], mat.entry[1][0], mat.entry[2][0]);
  const ZcGeVector3d y(mat.entry[0][1], mat.entry[1][1], mat.entry[2][1]);
  const ZcGeVector3d z(mat.entry[0][2], mat.entry[1][2], mat.entry[2][2]);
  auto dot = [](const ZcGeVector3d& a, const ZcGeVector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  // X and Y must be unit vectors at right angles. UcsToWcs normalises whatever it reads, so a
  // scale stored here would be lost.
  if (std::fabs(dot(x, x) - 1.0) > tol || std::fabs(dot(y, y) - 1.0) > tol || std::fabs(dot(x, y)) > tol)
    return Zcad::eInvalidInput;
  const ZcGeVector3d xy = kxp::Cross(x, y);
  // Z must equal X cross Y, which refuses mirrored systems: world X and Y with Z = (0,0,-1) fail.
  // It also means that Z need not be stored, as setUcs gets only the origin and two axes.
  if (std::fabs(xy.x - z.x) > tol || std::fabs(xy.y - z.y) > tol || std::fabs(xy.z - z.z) > tol)
    return Zcad::eInvalidInput;
  return db->setUcs(ZcGePoint3d(mat.entry[0][3], mat.entry[1][3], mat.entry[2][3]), x, y);
}

bool zcdbUcsMatrix(ZcGeMatrix3d& mat, ZcDbDatabase* pDb) {
  if (pDb == nullptr) pDb = kxp::WorkingDb();
  if (pDb == nullptr) return false;
  mat = kxp::UcsToWcs(pDb);
  return true;
}

// Goes through world coordinates: from's matrix takes the point to WCS, and the inverse of to's
// matrix takes it on to the target. The intermediate array lets result be the same array as pt.
int zcedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result) {
  if (pt == nullptr || result == nullptr) return RTERROR;
  ZcGeMatrix3d fromM;
  ZcGeMatrix3d toM;
  if (!kxp::CodeMatrix(from, fromM) || !kxp::CodeMatrix(to, toM)) return RTERROR;
  ZcGeMatrix3d toInv;
  // to cannot be null here, because CodeMatrix has already refused that. An entity's matrix may be
  // scaled or skewed and so needs the general inverse, which can fail; the other codes yield rigid
  // frames.
  if (to->restype == RTENAME) {
    if (!kxp::Invert(toM, toInv)) return RTERROR;
  } else {
    toInv = kxp::InverseFrame(toM);
  }
  double world[3];
  kxp::Apply(fromM, pt, world, disp != 0);
  kxp::Apply(toInv, world, result, disp != 0);
  return RTNORM;
}

bool zcdbWcs2Ucs(ads_point p, ads_point q, bool vec) {
  if (p == nullptr || q == nullptr) return false;
  // Without a working database the matrix is the identity, so p is copied to q and the call still
  // succeeds.
  kxp::Apply(kxp::InverseFrame(kxp::UcsToWcs(kxp::WorkingDb())), p, q, vec);
  return true;
}

bool zcdbUcs2Wcs(ads_point p, ads_point q, bool vec) {
  if (p == nullptr || q == nullptr) return false;
  kxp::Apply(kxp::UcsToWcs(kxp::WorkingDb()), p, q, vec);
  return true;
}

bool zcdbWcs2Ecs(ads_point p, ads_point q, ads_point normal, bool vec) {
  if (p == nullptr || q == nullptr || normal == nullptr) return false;
  const ZcGeVector3d n(normal[0], normal[1], normal[2]);
  // A zero or NaN normal has no frame, and OcsToWcs does not check for it.
  if (!(n.x * n.x + n.y * n.y + n.z * n.z > 0)) return false;
  kxp::Apply(kxp::InverseFrame(kxp::OcsToWcs(n)), p, q, vec);
  return true;
}

bool zcdbEcs2Wcs(ads_point p, ads_point q, ads_point normal, bool vec) {
  if (p == nullptr || q == nullptr || normal == nullptr) return false;
  const ZcGeVector3d n(normal[0], normal[1], normal[2]);
  if (!(n.x * n.x + n.y * n.y + n.z * n.z > 0)) return false;
  // The frame built from a normal has its origin at the world origin, so vec makes no difference
  // to the result here or in zcdbWcs2Ecs.
  kxp::Apply(kxp::OcsToWcs(n), p, q, vec);
  return true;
}
