// The dynamic dimensions at the net's grips, used as floating texts: each is
// an aligned dimension whose three points coincide, so only its text shows.
// A vertex grip shows the lengths of its segments (with their grade on a
// pipe) and the pipe elevations at the vertex, a well's size grip its
// diameter, a casing grip the casing's length. None can be edited.
#include "KxDbNet.h"

#include "KxDbCase.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtGripData.h"
#include "KxNtHooks.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <dbent/GripData.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtConversion.h>

namespace {

// The factor follows the working database, not the one the net lives in. With no host services a
// null database is passed on. Text offsets from the grips are multiplied by it.
double DimOutputScale() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return kxobGetOutputScale(services != nullptr ? services->workingDatabase() : nullptr);
}

// Hover and drag texts both take their numbers from here, so a value keeps its format when the
// drag begins.
CString DimNumber(double value) { return kxutDoubleToStr(value, 2, TRUE); }

// Coincident points give the zero vector instead of a division by zero; a text offset along it
// then sits exactly on its base point.
ZcGeVector3d DimUnit(const ZcGePoint3d& from, const ZcGePoint3d& to) {
  ZcGeVector3d u = to - from;
  const double length = u.length();
  return length > 0.0 ? u / length : u;
}

ZcGePoint3d DimMiddle(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  return ZcGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
}

// Used both at creation and by dim_refresh. The three points must move together: moving just one
// would open the dimension and show its lines. The elevation follows the z of the same point.
void DimPlace(ZcDbAlignedDimension* dim, const ZcGePoint3d& at, const CString& text) {
  dim->setXLine1Point(at);
  dim->setXLine2Point(at);
  dim->setDimLinePoint(at);
  dim->setElevation(at.z);
  dim->setDimensionText(text.GetString());
}

}  // namespace

namespace {

// The plan length of segment j along the working polyline.
double DimSegmentLength(const KxDbNet* net, int j) {
  // Vertex i lies at parameter i, so segment j spans j to j + 1. With vertices at distances 0, 10
  // and 25, segment 1 gives 25 - 10 = 15.
  double a = 0.0, b = 0.0;
  net->getDistAtParam(j, a);
  net->getDistAtParam(j + 1, b);
  return b - a;
}

// While a grip is only hovered: the bare length, or on a pipe the length
// with the grade below it; after a drag always "Длина: " and the length.
CString DimLengthText(const KxDbNet* net, int j, bool dragged) {
  const double length = DimSegmentLength(net, j);
  const KxDbSegmentInfo* segment = net->segmentInfo(j);
  if (dragged) return CString(L"Длина: ") + DimNumber(length);
  if (net->isPipe() == 0 || segment == nullptr) return DimNumber(length);
  return CString(L"Длина: ") + DimNumber(length) + L"\n Уклон: " + DimNumber(segment->bias());
}

}  // namespace

// Builds the texts for one hovered grip. Each new item goes into both the host's list and the grip
// record, as the same pointer and in the same order; dim_refresh later finds the texts by that
// position, so the order of the make calls below must match its indexes.
void KxDbNet::dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double,
                                    ZcArray<ZcDbDimData*>& dims) {
  // The cast is unchecked: this function may be attached only to grips whose application data is a
  // KxNtGripData.
  auto* record = grip != nullptr ? static_cast<KxNtGripData*>(grip->appData()) : nullptr;
  if (record == nullptr) return;
  // The data held before were handed to the host; they are not deleted.
  record->dimensions.setLogicalLength(0);
  // The net stays open for read until the close after the switch, so the cases leave by break; a
  // return inside one would leave it open.
  KxDbNet* net = nullptr;
  if (zcdbOpenObject(net, entityId, ZcDb::kForRead) != Zcad::eOk || net == nullptr) return;
  const double s = DimOutputScale();
  auto make = [&](const ZcGePoint3d& at, const CString& text) {
    auto* dim = new ZcDbAlignedDimension(at, at, at);
    dim->setDatabaseDefaults();
    dim->setNormal(ZcGeVector3d::kZAxis);
    DimPlace(dim, at, text);
    dim->setDynamicDimension(true);
    auto* data = new ZcDbDimData(dim);
    data->setOwnerId(entityId);
    data->setBitFlags(ZcDbDimData::kDimFocal);
    data->setDimSetFunc(&KxDbNet::dim_setDimValueFunc);
    data->setAppData(record);
    dims.append(data);
    record->dimensions.append(data);
  };
  auto elevationText = [](double z) { return CString(L"Отметка: ") + DimNumber(z); };
  const int n = net->numVerts();
  switch (record->kind) {
    case kKxNtGripVertex: {
      int k = -1;
      // A vertex needs a neighbour for a segment to exist. The vertex is looked up by id, because
      // its index shifts when others are inserted or removed.
      if (n < 2 || net->getVertexIndex(record->ownerId, k) == 0) break;
      auto at = [net](int i) { return net->vertex(i)->coordinate3d(); };
      if (k == 0) {
        make(DimMiddle(at(0), at(1)), DimLengthText(net, 0, false));
        // The elevation text stands off the vertex towards its neighbour: at a scale of 0.5 it is
        // 5.0 * 0.5 = 2.5 units away.
        make(at(0) + 5.0 * s * DimUnit(at(0), at(1)), elevationText(net->segmentInfo(0)->zInStartOfSegment()));
      } else if (k == n - 1) {
        make(DimMiddle(at(k - 1), at(k)), DimLengthText(net, k - 1, false));
        make(at(k) + 5.0 * s * DimUnit(at(k), at(k - 1)), elevationText(net->segmentInfo(k - 1)->zInEndOfSegment()));
      } else {
        // Order at an inner vertex: 0 next length, 1 previous length, 2 elevation where the next
        // segment starts, 3 elevation where the previous one ends. The two elevations are kept per
        // segment and can differ, hence two texts.
        make(DimMiddle(at(k), at(k + 1)), DimLengthText(net, k, false));
        make(DimMiddle(at(k - 1), at(k)), DimLengthText(net, k - 1, false));
        make(at(k) + 5.0 * s * DimUnit(at(k), at(k + 1)), elevationText(net->segmentInfo(k)->zInStartOfSegment()));
        make(at(k) + 5.0 * s * DimUnit(at(k), at(k - 1)), elevationText(net->segmentInfo(k - 1)->zInEndOfSegment()));
      }
      break;
    }
    case kKxNtGripWellSize: {
      const KxDbVertex* well = record->ownerId != 0 ? net->vertexById(record->ownerId) : nullptr;
      if (well == nullptr) break;
      ZcGePoint3dArray own;
      well->getGripPoints(own, nullptr, nullptr, nullptr, nullptr);
      const KxNtWellHooks& wells = kxnt::wellHooks();
      if (own.isEmpty() || wells.diameter == nullptr) break;
      // The text lies halfway between the well's centre and its first grip. The diameter is
      // multiplied by 1000 for display, so 1.5 is shown as 1500.
      make(DimMiddle(well->coordinate3d(), own[0]), CString(L"D=") + DimNumber(wells.diameter(well) * 1000.0));
      break;
    }
    case kKxNtGripCaseEnd:
    case kKxNtGripCaseMiddle: {
      const KxDbCase* casing = record->ownerId != 0 ? net->findCase(record->ownerId) : nullptr;
      if (casing == nullptr) break;
      ZcGePoint3dArray own;
      casing->getGripPoints(own, nullptr, nullptr, nullptr, nullptr);
      // Three grips are needed: the third is the base point, the first two give the direction. The
      // length is a difference of distances along the net: 4 to 10 shows 6.
      if (own.length() < 3) break;
      make(own[2] + s * DimUnit(own[1], own[0]),
           CString(L"Длина: ") + DimNumber(casing->endDist() - casing->startDist()));
      break;
    }
    default:
      break;
  }
  net->close();
}

// Hands the offset back as it came and ignores the other arguments, so a typed value changes
// nothing in the net.
ZcGeVector3d KxDbNet::dim_setDimValueFunc(ZcDbDimData*, ZcDbEntity*, double, const ZcGeVector3d& offset) {
  return offset;
}

// Moves the texts made by dim_gripDimensionFunc to fit this net during a drag, creating none. The
// result is false only when the well or the end-gripped casing named by the record is no longer
// found.
bool KxDbNet::dim_refresh(KxNtGripData* record) const {
  if (record == nullptr) return true;
  // The list can be shorter than expected, since creation may stop before making a text; such an
  // index is skipped.
  auto place = [record](int i, const ZcGePoint3d& at, const CString& text) {
    if (i >= record->dimensions.length()) return;
    if (auto* dim = ZcDbAlignedDimension::cast(record->dimensions[i]->dimension())) DimPlace(dim, at, text);
  };
  // Hiding keeps the item in the list, so the positions of the others stay valid.
  auto hide = [record](int i) {
    if (i < record->dimensions.length()) record->dimensions[i]->setDimInvisible(true);
  };
  const double s = DimOutputScale();
  const int n = numVerts();
  // Vertex positions of the moved net: the plan point with the vertex's
  // elevation.
  auto at = [this](int i) {
    ZcGePoint2d p;
    double z = 0.0;
    getPointAt(i, p);
    getZInVertex(i, z);
    return ZcGePoint3d(p.x, p.y, z);
  };
  switch (record->kind) {
    case kKxNtGripVertex: {
      int k = -1;
      if (n < 2 || getVertexIndex(record->ownerId, k) == 0) return true;
      if (k == 0) {
        place(0, DimMiddle(at(0), at(1)), DimLengthText(this, 0, true));
        // At an end vertex, item 0 is the length and item 1 the elevation; just the length is
        // followed during the drag.
        hide(1);
      } else if (k == n - 1) {
        place(0, DimMiddle(at(k - 1), at(k)), DimLengthText(this, k - 1, true));
        hide(1);
      } else {
        place(0, DimMiddle(at(k), at(k + 1)), DimLengthText(this, k, true));
        place(1, DimMiddle(at(k - 1), at(k)), DimLengthText(this, k - 1, true));
        hide(2);
        hide(3);
      }
      return true;
    }
    case kKxNtGripWellSize: {
      // An id of 0 means the grip has no owner, which counts as nothing to do, unlike an owner
      // that has vanished.
      if (record->ownerId == 0) return true;
      int k = -1;
      if (getVertexIndex(record->ownerId, k) == 0 || k < 0 || k >= n) return false;
      const KxDbVertex* well = vertex(k);
      ZcGePoint3dArray own;
      well->getGripPoints(own, nullptr, nullptr, nullptr, nullptr);
      const KxNtWellHooks& wells = kxnt::wellHooks();
      if (!own.isEmpty() && wells.diameter != nullptr)
        place(0, DimMiddle(own[0], at(k)), CString(L"D=") + DimNumber(wells.diameter(well) * 1000.0));
      return true;
    }
    case kKxNtGripCaseEnd: {
      if (record->ownerId == 0) return true;
      const KxDbCase* casing = findCase(record->ownerId);
      if (casing == nullptr) return false;
      ZcGePoint3dArray own;
      casing->getGripPoints(own, nullptr, nullptr, nullptr, nullptr);
      if (own.length() >= 3)
        place(0, own[2] + s * DimUnit(own[1], own[0]).perpVector(),
              CString(L"Длина: ") + DimNumber(casing->endDist() - casing->startDist()));
      return true;
    }
    // The middle grip's text is hidden, not moved, so the casing need not be looked up.
    case kKxNtGripCaseMiddle:
      if (record->ownerId != 0) hide(0);
      return true;
    default:
      return true;
  }
}
