// Surface fitting of the polygon mesh: B-spline and Bezier surfaces over
// the mesh's vertices as a control net.
#include <algorithm>
#include <cmath>
#include <vector>

#include <dbent/PolygonMesh.h>

#include "EntitySupport.h"

using namespace kxp::ent;

namespace {

// The weight of each control point (count of them) in the points of a curve
// at `samples` parameters spread over its range.
using Weights = std::vector<std::vector<double>>;

// Uniform B-spline of the degree over count control points: clamped when
// open, periodic when closed (the first degree points repeated).
Weights bsplineWeights(int count, int degree, bool closed, int samples) {
  // An open curve of a degree needs degree + 1 control points, so the degree drops when there are
  // fewer: a cubic over 3 open points becomes quadratic. The bounds assume a count of at least 2,
  // which surfaceFit checks beforehand.
  const int p = std::clamp(degree, 1, count - (closed ? 0 : 1));
  const int nc = closed ? count + p : count;
  std::vector<double> U;
  if (closed) {
    for (int i = 0; i < nc + p + 1; ++i) U.push_back(static_cast<double>(i));
  } else {
    // The end knots are repeated so that the curve meets its first and last control points: 5
    // points of degree 3 give 0 0 0 0 1 2 2 2 2.
    const int inner = nc - p - 1;
    for (int i = 0; i <= p; ++i) U.push_back(0.0);
    for (int i = 1; i <= inner; ++i) U.push_back(static_cast<double>(i));
    for (int i = 0; i <= p; ++i) U.push_back(static_cast<double>(inner + 1));
  }
  const double u0 = U[p], u1 = U[nc];
  Weights out;
  for (int s = 0; s < samples; ++s) {
    // A closed curve divides by samples, so its last point stops short of the first instead of
    // repeating it. An open one divides by samples - 1 to reach both ends, which needs at least 2
    // samples.
    const double u = closed ? u0 + (u1 - u0) * s / samples : u0 + (u1 - u0) * s / (samples - 1);
    // The span holding u (the last one at the end of an open curve).
    int k = p;
    while (k < nc - 1 && u >= U[k + 1]) ++k;
    // The p + 1 basis functions that do not vanish there.
    std::vector<double> N(p + 1, 0.0), left(p + 1, 0.0), right(p + 1, 0.0);
    N[0] = 1.0;
    // Cox-de Boor recurrence in place, one degree higher per round. The divisor covers at least
    // the knot interval k, which is not empty, so it is not zero.
    for (int j = 1; j <= p; ++j) {
      left[j] = u - U[k + 1 - j];
      right[j] = U[k + j] - u;
      double saved = 0.0;
      for (int r = 0; r < j; ++r) {
        const double tmp = N[r] / (right[r + 1] + left[j - r]);
        N[r] = saved + right[r + 1] * tmp;
        saved = left[j - r] * tmp;
      }
      N[j] = saved;
    }
    std::vector<double> w(count, 0.0);
    // Function j belongs to control point k - p + j, wrapped when closed: with 4 points, p = 3 and
    // k = 5 these are 2, 3, 0, 1. The weights are added because two functions share a point when p
    // equals count.
    for (int j = 0; j <= p; ++j) w[(k - p + j) % count] += N[j];
    out.push_back(std::move(w));
  }
  return out;
}

// Bernstein weights of degree count - 1 at evenly spread parameters.
Weights bezierWeights(int count, int samples) {
  const int n = count - 1;
  Weights out;
  for (int s = 0; s < samples; ++s) {
    const double t = static_cast<double>(s) / (samples - 1);
    std::vector<double> w(count, 0.0);
    double binom = 1.0;
    for (int i = 0; i <= n; ++i) {
      // pow(0, 0) is 1, so the first point has full weight at t = 0 and the last one at t = 1.
      // binom steps through the coefficients, 1, 3, 3, 1 for n = 3.
      w[i] = binom * std::pow(t, i) * std::pow(1.0 - t, n - i);
      binom = binom * (n - i) / (i + 1);
    }
    out.push_back(std::move(w));
  }
  return out;
}

}  // namespace

void ZcDbPolygonMeshVertex::setVertexType(ZcDb::Vertex3dType type) {
  assertWriteEnabled();
  mType = static_cast<std::int16_t>(type);
}

// Decided by the vertices and not by mType: a mesh with a smooth type but no fit vertices counts
// as not fitted.
bool ZcDbPolygonMesh::isFitted() const {
  bool fitted = false;
  mVertices.forEach([&](const ZcDbVertex* v) {
    if (const auto* pv = ZcDbPolygonMeshVertex::cast(v)) fitted = fitted || pv->vertexType() == ZcDb::k3dFitVertex;
  });
  return fitted;
}

bool ZcDbPolygonMesh::drawnGrid(std::vector<ZcGePoint3d>& pts, int& rows, int& cols) const {
  assertReadEnabled();
  pts.clear();
  std::vector<ZcGePoint3d> fit;
  const int failed = mVertices.forEach([&](const ZcDbVertex* v) {
    if (const auto* pv = ZcDbPolygonMeshVertex::cast(v)) {
      if (pv->vertexType() == ZcDb::k3dFitVertex)
        fit.push_back(pv->position());
      else
        pts.push_back(pv->position());
    }
  });
  if (failed != 0) return false;
  // The fit points count as a grid only when their number matches the densities, such as 36 for 6
  // x 6; otherwise the given vertices are used with the mesh's own sizes.
  if (!fit.empty() && fit.size() == static_cast<std::size_t>(mMDensity) * mNDensity) {
    pts.swap(fit);
    rows = mMDensity;
    cols = mNDensity;
    return true;
  }
  rows = mM;
  cols = mN;
  return mM >= 2 && mN >= 2 && pts.size() >= static_cast<std::size_t>(mM) * mN;
}

// Takes over the vertices: one that cannot be inserted is deleted here, and one that got an object
// id is closed. The list keeps the order of verts.
void ZcDbPolygonMesh::replaceVertices(const std::vector<ZcDbPolygonMeshVertex*>& verts) {
  while (!mVertices.empty()) mVertices.remove(mVertices.size() - 1);
  for (ZcDbPolygonMeshVertex* v : verts) {
    ZcDbObjectId id;
    if (mVertices.insert(this, mVertices.size(), v, id) != Zcad::eOk) {
      delete v;
      continue;
    }
    if (!id.isNull()) v->close();
  }
}

Zcad::ErrorStatus ZcDbPolygonMesh::surfaceFit() {
  assertReadEnabled();
  const auto type = mType == ZcDb::kSimpleMesh ? ZcDb::kCubicSurfaceMesh : static_cast<ZcDb::PolyMeshType>(mType);
  return surfaceFit(type, mMDensity, mNDensity);
}

// The checks and weights come before the first change, so a refused call leaves the mesh as it
// was. getPoints skips old fit vertices, so fitting again starts from the control net and not from
// the previous surface.
Zcad::ErrorStatus ZcDbPolygonMesh::surfaceFit(ZcDb::PolyMeshType surfType, std::int16_t surfu, std::int16_t surfv) {
  assertReadEnabled();
  if (surfType != ZcDb::kQuadSurfaceMesh && surfType != ZcDb::kCubicSurfaceMesh &&
      surfType != ZcDb::kBezierSurfaceMesh)
    return Zcad::eInvalidInput;
  if (surfu < 2 || surfu > 200 || surfv < 2 || surfv > 200) return Zcad::eInvalidInput;
  std::vector<ZcGePoint3d> ctl;
  if (!getPoints(ctl)) return Zcad::eInvalidInput;
  const int m = mM, n = mN;
  if (m < 2 || n < 2 || ctl.size() < static_cast<std::size_t>(m) * n) return Zcad::eDegenerateGeometry;
  ctl.resize(static_cast<std::size_t>(m) * n);
  const bool bezier = surfType == ZcDb::kBezierSurfaceMesh;
  const int degree = surfType == ZcDb::kQuadSurfaceMesh ? 2 : 3;
  const Weights wm = bezier ? bezierWeights(m, surfu) : bsplineWeights(m, degree, mMClosed, surfu);
  const Weights wn = bezier ? bezierWeights(n, surfv) : bsplineWeights(n, degree, mNClosed, surfv);
  assertWriteEnabled();
  std::vector<ZcDbPolygonMeshVertex*> verts;
  // Control vertices go in ahead of the fit points, which lets moveGripPointsAt use a grip index
  // directly as a list index.
  for (const ZcGePoint3d& p : ctl) {
    auto* v = new ZcDbPolygonMeshVertex(p);
    v->setVertexType(ZcDb::k3dControlVertex);
    verts.push_back(v);
  }
  // The tensor product: each fit point weighs every control vertex by the
  // product of its row's and its column's weight.
  for (int s = 0; s < surfu; ++s)
    for (int t = 0; t < surfv; ++t) {
      ZcGeVector3d sum;
      for (int i = 0; i < m; ++i) {
        const double wi = wm[s][i];
        // A B-spline row weight is zero outside p + 1 rows, so a cubic over 10 open rows runs the
        // inner loop for at most 4 of them.
        if (wi == 0.0) continue;
        for (int j = 0; j < n; ++j) sum += ctl[static_cast<std::size_t>(i) * n + j].asVector() * (wi * wn[t][j]);
      }
      auto* v = new ZcDbPolygonMeshVertex(ZcGePoint3d::kOrigin + sum);
      v->setVertexType(ZcDb::k3dFitVertex);
      verts.push_back(v);
    }
  replaceVertices(verts);
  // The densities have to change along with the list, since drawnGrid compares their product with
  // the number of fit points.
  mType = static_cast<std::int16_t>(surfType);
  mMDensity = surfu;
  mNDensity = surfv;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolygonMesh::straighten() {
  assertWriteEnabled();
  if (isFitted()) {
    std::vector<ZcGePoint3d> given;
    if (!getPoints(given)) return Zcad::eInvalidInput;
    std::vector<ZcDbPolygonMeshVertex*> verts;
    // Only the positions of the given vertices are carried over; the vertex objects are new, and
    // the fit points go away with the old list.
    for (const ZcGePoint3d& p : given) verts.push_back(new ZcDbPolygonMeshVertex(p));
    replaceVertices(verts);
  }
  mType = ZcDb::kSimpleMesh;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolygonMesh::convertToPolyMeshType(ZcDb::PolyMeshType newVal) {
  if (newVal == ZcDb::kSimpleMesh) return straighten();
  return surfaceFit(newVal, mMDensity, mNDensity);
}
