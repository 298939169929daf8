// The visible outline of a trench: each segment's outline cut by every pit
// and every other segment. The trench skips clips whose boxes lie clear of
// a segment; the outlines must be exactly those of cutting by every clip in
// turn (pits first, then segments), which the reference below does.
#include "NetworkTestSupport.h"
#include "TrenchTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace trtest;

namespace {

struct ClipProbe : KxRsNetTrenchSegment {
  using KxRsNetTrenchSegment::getPolylinesPartsOutsidePolyline;
};

// Everything a drawn piece carries: its vertices bit for bit, bulges and
// closed flag.
struct PieceImage {
  std::vector<double> values;
  bool closed = false;
  bool operator==(const PieceImage& o) const {
    return closed == o.closed && values.size() == o.values.size() &&
           std::memcmp(values.data(), o.values.data(), values.size() * sizeof(double)) == 0;
  }
};

PieceImage ImageOf(const ZcDbPolyline& p) {
  PieceImage image;
  image.closed = p.isClosed();
  for (unsigned int i = 0; i < p.numVerts(); ++i) {
    ZcGePoint2d v;
    p.getPointAt(i, v);
    double bulge = 0.0;
    p.getBulgeAt(i, bulge);
    image.values.insert(image.values.end(), {v.x, v.y, bulge});
  }
  return image;
}

using TrenchImage = std::vector<std::vector<PieceImage>>;

// Every segment cut by every pit, then every other segment, one by one.
TrenchImage ReferenceOutlines(const KxDbNetTrench& t) {
  std::vector<ZcDbPolyline*> segments, pits;
  for (int i = 0; i < t.segmentNumber(); ++i) segments.push_back(t.segmentAt(i)->upContour());
  for (int i = 0; i < t.ditchNumber(); ++i) pits.push_back(t.ditchAt(i)->upContour());
  auto cutBy = [](ZcArray<ZcDbPolyline*>& pieces, const ZcDbPolyline* clip) {
    if (clip == nullptr) return;
    ZcArray<ZcDbPolyline*> next;
    for (int k = 0; k < pieces.length(); ++k) {
      ClipProbe::getPolylinesPartsOutsidePolyline(*pieces[k], *clip, next);
      delete pieces[k];
    }
    pieces = next;
  };
  TrenchImage out;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    ZcArray<ZcDbPolyline*> pieces;
    if (segments[i] != nullptr) {
      pieces.append(static_cast<ZcDbPolyline*>(segments[i]->clone()));
      for (ZcDbPolyline* pit : pits) cutBy(pieces, pit);
      for (std::size_t j = 0; j < segments.size(); ++j)
        if (j != i) cutBy(pieces, segments[j]);
    }
    std::vector<PieceImage> images;
    for (int k = 0; k < pieces.length(); ++k) {
      images.push_back(ImageOf(*pieces[k]));
      delete pieces[k];
    }
    out.push_back(images);
  }
  for (ZcDbPolyline* p : segments) delete p;
  for (ZcDbPolyline* p : pits) delete p;
  return out;
}

TrenchImage DrawnOutlines(KxDbNetTrench& t) {
  t.setNeedToUpdate(1);
  t.updateDrawingEntities();
  TrenchImage out;
  for (int i = 0; i < t.segmentNumber(); ++i) {
    std::vector<PieceImage> images;
    const ZcArray<ZcDbPolyline*> pieces = OutlinesOf(*t.segmentAt(i));
    for (int k = 0; k < pieces.length(); ++k) images.push_back(ImageOf(*pieces[k]));
    out.push_back(images);
  }
  return out;
}

KxRsNetTrenchDitch* AddPit(KxDbNetTrench& t, double x, double y, double a, double b, double height = 2.0) {
  KxRsNetTrenchDitch* pit = t.createNewDitch();
  pit->setShaftA(a);
  pit->setShaftB(b);
  pit->setShaftDiameter(a);
  pit->setWorkZone(0.0);
  pit->setShaftHeight(height);
  pit->setSandBaseHeight(0.0);
  pit->setShaftPosition(ZcGePoint3d(x, y, 98.0));
  return pit;
}

// A sewer line of n spans on a zigzag with a pit at every joint, moved by
// (dx, dy).
void Zigzag(KxDbNetTrench& t, int n, double dx, double dy) {
  for (int i = 0; i < n; ++i) {
    const double x0 = dx + 30.0 * i, y0 = dy + (i % 5) * 4.0, x1 = dx + 30.0 * (i + 1), y1 = dy + ((i + 1) % 5) * 4.0;
    AddSegment(t, {ExamplePipe(x0, y0, x1, y1)});
    AddPit(t, x1, y1, 1.0, 1.0);
  }
}

double OutlineTop(const KxRsNetTrenchSegment& s) {
  std::unique_ptr<ZcDbPolyline> outline(s.upContour());
  double top = -1e300;
  for (const ZcGePoint2d& v : Vertices(*outline)) top = std::max(top, v.y);
  return top;
}

struct OutlineCase {
  const char* name;
  std::function<void(KxDbNetTrench&)> build;
};

const std::vector<OutlineCase>& OutlineCases() {
  static const std::vector<OutlineCase> cases = {
      {"a zigzag line with pits at its joints", [](KxDbNetTrench& t) { Zigzag(t, 12, 0.0, 0.0); }},
      {"the same far from the origin", [](KxDbNetTrench& t) { Zigzag(t, 8, 6.5e6, 5.4e6); }},
      {"a zigzag line running north with pits at its joints",
       [](KxDbNetTrench& t) {
         for (int i = 0; i < 12; ++i) {
           const double x0 = (i % 5) * 4.0, y0 = 30.0 * i, x1 = ((i + 1) % 5) * 4.0, y1 = 30.0 * (i + 1);
           AddSegment(t, {ExamplePipe(x0, y0, x1, y1)});
           AddPit(t, x1, y1, 1.0, 1.0);
         }
       }},
      {"overlapping parallel segments and a pit across an edge",
       [](KxDbNetTrench& t) {
         AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
         AddSegment(t, {ExamplePipe(1, 2, 11, 2)});
         AddPit(t, 5, -1.55, 1.0, 1.0, 0.0);
       }},
      {"segments end to end and side by side whose boxes touch",
       [](KxDbNetTrench& t) {
         KxRsNetTrenchSegment* a = AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
         AddSegment(t, {ExamplePipe(10, 0, 20, 0)});
         // Its lower edge on the first one's upper edge.
         AddSegment(t, {ExamplePipe(0, 2.0 * OutlineTop(*a), 10, 2.0 * OutlineTop(*a))});
         // A pit whose box corner touches the far end.
         AddPit(t, 20.0 + 0.5 + 2.0, OutlineTop(*a) + 0.5 + 2.0, 1.0, 1.0);
       }},
      {"crossing segments", [](KxDbNetTrench& t) {
         AddSegment(t, {ExamplePipe(0, 0, 20, 20)});
         AddSegment(t, {ExamplePipe(0, 20, 20, 0)});
         AddSegment(t, {ExamplePipe(10, -5, 10, 25)});
       }},
      {"segments and pits far apart", [](KxDbNetTrench& t) {
         AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
         AddSegment(t, {ExamplePipe(100, 0, 110, 0)});
         AddPit(t, 50, 50, 1.0, 1.0);
       }},
      {"a single segment", [](KxDbNetTrench& t) { AddSegment(t, {ExamplePipe(0, 0, 10, 3)}); }},
      {"a segment and a far pit", [](KxDbNetTrench& t) {
         AddSegment(t, {ExamplePipe(0, 0, 10, 3)});
         AddPit(t, 500, 500, 1.0, 1.0);
       }},
      // A pit of no area, far from everything: the clipping drops every
      // piece it is applied to.
      {"a far pit of no area", [](KxDbNetTrench& t) {
         Zigzag(t, 3, 0.0, 0.0);
         AddPit(t, 900, 900, 0.0, 0.0, 0.0);
       }},
      {"a far pit that is a line", [](KxDbNetTrench& t) {
         Zigzag(t, 3, 0.0, 0.0);
         AddPit(t, 900, 900, 0.0, 3.0, 0.0);
       }},
      {"a segment without pipes among others", [](KxDbNetTrench& t) {
         Zigzag(t, 3, 0.0, 0.0);
         t.createNewSegment();
       }},
  };
  return cases;
}

TEST(TrenchOutlineCut, EqualsCuttingByEveryClip) {
  for (const OutlineCase& c : OutlineCases()) {
    SCOPED_TRACE(c.name);
    KxDbNetTrench t;
    c.build(t);
    t.calculate();
    const TrenchImage reference = ReferenceOutlines(t);
    EXPECT_TRUE(DrawnOutlines(t) == reference);
  }
}

// The cut changes what it should: the zigzag's outlines lose their overlaps
// (fewer or shorter pieces than the whole outlines), and far pits of no
// area take every piece.
TEST(TrenchOutlineCut, ReferenceCasesCutAndDrop) {
  KxDbNetTrench zigzag;
  Zigzag(zigzag, 4, 0.0, 0.0);
  zigzag.calculate();
  const TrenchImage cut = DrawnOutlines(zigzag);
  ASSERT_EQ(cut.size(), 4u);
  for (const auto& pieces : cut) EXPECT_GE(pieces.size(), 1u);
  EXPECT_GE(cut[1].size(), 2u);

  KxDbNetTrench dropped;
  Zigzag(dropped, 3, 0.0, 0.0);
  AddPit(dropped, 900, 900, 0.0, 0.0, 0.0);
  dropped.calculate();
  for (const auto& pieces : DrawnOutlines(dropped)) EXPECT_TRUE(pieces.empty());
}

// Edits between two updates: the outlines follow the trench as it is now.
TEST(TrenchOutlineCut, FollowsEditsBetweenUpdates) {
  KxDbNetTrench t;
  Zigzag(t, 6, 0.0, 0.0);
  t.calculate();
  ASSERT_TRUE(DrawnOutlines(t) == ReferenceOutlines(t));
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"a pit moved onto a segment's middle", [&] { t.ditchAt(0)->setShaftPosition(ZcGePoint3d(45, 4, 98)); }},
      {"a pit moved far away", [&] { t.ditchAt(1)->setShaftPosition(ZcGePoint3d(-400, 0, 98)); }},
      {"a segment moved onto another",
       [&] {
         Params* p = t.segmentAt(5)->params(0);
         p->setStartPipeCoordinate(ZcGePoint3d(35, 0, 98));
         p->setEndPipeCoordinate(ZcGePoint3d(55, 12, 98));
       }},
      {"a segment added across the line", [&] { AddSegment(t, {ExamplePipe(60, -10, 60, 30)}); }},
      {"a segment removed", [&] { t.removeSegmentAt(2); }},
      {"a pit removed", [&] { t.removeDitchAt(0); }},
      {"a pit of no area added far away", [&] { AddPit(t, 900, 900, 0.0, 0.0, 0.0); }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    edit();
    t.calculate();
    EXPECT_TRUE(DrawnOutlines(t) == ReferenceOutlines(t));
  }
}

}  // namespace
