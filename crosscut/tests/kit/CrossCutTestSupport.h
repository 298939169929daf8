// Shared helpers of the sections module's tests: the module loaded the way
// the host loads it, drawings to work in, a straight alignment with its
// sections container, sample lines and sections built in a drawing.
#pragma once

#include "KxDbCrossSection.h"
#include "KxDbSampleLine.h"
#include "KxDbSections.h"
#include "KxDbSectionView.h"
#include "KxRsCrossSectionPoint.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <KxDbAlignment.h>
#include <toolkit/KxUtTextHeight.h>
#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <AlignmentTestKit.h>
#include <SectionsTestKit.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace sckit {

// The modules the tests use, lowest first.
inline const kxp::testing::ModuleStack kModules{L"KxAppearance20.zrx", L"KxAlignmentModel20.zrx",
                                                 L"KxUtilityModel20.zrx", L"KxProfileModel20.zrx",
                                                 L"KxCrossCutModel20.zrx"};

// A drawing that is current and prepared by the module (reactor attached).
class Drawing : public kxp::testing::DrawingTest {
protected:
  // A straight alignment along +X from the origin, `length` long, with its
  // sections container; filed under number 1 in a current project when asked
  // (the caller ends the project).
  void MakeAlignment(double length = 200.0, bool inProject = false) {
    static const GUID project = {0x5a1e0061, 0x61, 0x61, {1, 2, 3, 4, 5, 6, 7, 8}};
    if (inProject) {
      kxutSetProjectData(1, project);
      ASSERT_NE(kxagObjectManager()->createDatabase(db), 0);
    }
    auto* alignment = agkit::StraightAlignment(length);
    alignment->setName(CString(L"Трасса"));
    if (inProject) {
      alignment->setNumber(1);
      alignment->setHasProject(1);
      alignment->setProjectGUID(project);
    }
    const sckit::AlignmentSections ids = sckit::AppendWithSections(db, alignment);
    alignmentId = ids.alignment;
    containerId = ids.container;
  }

  // A line by station with widths, filed into the container.
  ZcDbObjectId MakeLine(double station, const wchar_t* name = L"", double left = 30, double right = 30) {
    return sckit::AppendSampleLine(db, containerId, station, left, right, name);
  }

  // A section of the line with the given (offset, elevation) points (of no
  // line when the id is null).
  ZcDbObjectId MakeSection(const ZcDbObjectId& lineId, const std::vector<std::pair<double, double>>& points,
                           const wchar_t* name = L"") {
    return sckit::AppendSection(db, lineId, points, name);
  }

  ZcDbObjectId alignmentId, containerId;
};

// A view from -22 to 22 and 90 to 120 at scale 1, placed at the origin, with
// fixed (not dynamic) ranges.
inline void PlaceTestView(KxDbSectionView& view) {
  view.setPosition(ZcGePoint3d(0, 0, 0));
  view.setScale(1.0, 1.0);
  view.setLeftOffset(-22);
  view.setRightOffset(22);
  view.setElevationRange(90, 120);
  view.setOffsetDynamic(0);
  view.setElevationDynamic(0);
}

// The exchange sort as the member lists ran it, as a second method: each
// position against every later one, exchanged when its key is strictly
// greater. Returns the indices of the keys in their final places; `moved`
// tells whether any exchange ran.
inline std::vector<std::size_t> ReferenceExchangeOrder(const std::vector<double>& keys, bool& moved) {
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  moved = false;
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    double current = keys[order[i]];
    for (std::size_t j = i + 1; j < order.size(); ++j)
      if (current > keys[order[j]]) {
        std::swap(order[i], order[j]);
        current = keys[order[i]];
        moved = true;
      }
  }
  return order;
}

// `ids` with the entries at `places`, whose keys are `keys`, put in the
// reference exchange order; the other entries keep their places.
template <class Ids, class Place>
Ids ReferenceExchangeSorted(const Ids& ids, const std::vector<Place>& places, const std::vector<double>& keys) {
  bool moved = false;
  const std::vector<std::size_t> order = ReferenceExchangeOrder(keys, moved);
  Ids result = ids;
  for (std::size_t i = 0; i < places.size(); ++i) result[places[i]] = ids[places[order[i]]];
  return result;
}

}  // namespace sckit
