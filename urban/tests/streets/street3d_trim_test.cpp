// The gaps cut out of a straight offset-line piece of the 3D street: the
// drawing that orders the gaps once must draw exactly what measuring every
// gap again on each rest of the piece draws, call for call and bit for bit.
#include "KxDbStreet3D.h"

#include <gi/RecordingDraw.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

struct KxDbStreet3DTrimTesting {
  // Runs one of the two drawings on fresh gap records; the records are
  // freed by the drawing.
  struct Gap {
    ZcGePoint3d start, end;
    int hasStart = 1, hasEnd = 1;
  };
  struct Run {
    int result = 0, drawStart = 0, drawEnd = 0;
    std::vector<std::vector<ZcGePoint3d>> pieces;
  };
  static Run draw(bool scan, const std::vector<Gap>& gaps, int drawStart, int drawEnd, const ZcGePoint3d& from,
                  const ZcGePoint3d& to) {
    KxDbStreet3D street;
    ZcArray<void*> list;
    for (const Gap& g : gaps) list.append(KxDbStreet3D::newTrimGap(g.start, g.end, g.hasStart, g.hasEnd));
    kxp::RecordingDraw rec;
    Run run;
    run.drawStart = drawStart;
    run.drawEnd = drawEnd;
    run.result = scan ? street.localDrawLineIntersectedScan(list, run.drawStart, run.drawEnd, from, to, &rec, 0.0)
                      : street.localDrawLineIntersected(list, run.drawStart, run.drawEnd, from, to, &rec, 0.0);
    for (const kxp::RecordedCall& c : rec.calls()) run.pieces.push_back(c.points);
    return run;
  }
};

namespace {

using Trim3dGap = KxDbStreet3DTrimTesting::Gap;

bool Trim3dSameBits(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 && std::memcmp(&a.y, &b.y, sizeof(double)) == 0 &&
         std::memcmp(&a.z, &b.z, sizeof(double)) == 0;
}

// Both drawings of the same gaps: the same answer, flags and pieces.
void Trim3dExpectSame(const std::string& name, const std::vector<Trim3dGap>& gaps, int drawStart, int drawEnd,
                      const ZcGePoint3d& from, const ZcGePoint3d& to) {
  SCOPED_TRACE(name + " start " + std::to_string(drawStart) + " end " + std::to_string(drawEnd));
  const auto want = KxDbStreet3DTrimTesting::draw(true, gaps, drawStart, drawEnd, from, to);
  const auto got = KxDbStreet3DTrimTesting::draw(false, gaps, drawStart, drawEnd, from, to);
  EXPECT_EQ(got.result, want.result);
  EXPECT_EQ(got.drawStart, want.drawStart);
  EXPECT_EQ(got.drawEnd, want.drawEnd);
  ASSERT_EQ(got.pieces.size(), want.pieces.size());
  for (std::size_t i = 0; i < want.pieces.size(); ++i) {
    ASSERT_EQ(got.pieces[i].size(), want.pieces[i].size()) << "piece " << i;
    for (std::size_t k = 0; k < want.pieces[i].size(); ++k)
      EXPECT_TRUE(Trim3dSameBits(got.pieces[i][k], want.pieces[i][k]))
          << "piece " << i << " point " << k << ": " << got.pieces[i][k].x << "," << got.pieces[i][k].y << ","
          << got.pieces[i][k].z << " against " << want.pieces[i][k].x << "," << want.pieces[i][k].y << ","
          << want.pieces[i][k].z;
  }
}

// A piece and points on it at a distance along it, moved off it sideways.
struct Trim3dPiece {
  ZcGePoint3d from, to;
  ZcGePoint3d at(double dist, double off = 0.0) const {
    const ZcGeVector3d d = to - from;
    const double len = d.length();
    ZcGeVector3d side = d.crossProduct(ZcGeVector3d::kZAxis);
    if (side.length() == 0.0) side = ZcGeVector3d::kYAxis;
    return from + d * (dist / len) + side.normal() * off;
  }
  double length() const { return from.distanceTo(to); }
};

const Trim3dPiece kTrim3dPieces[] = {
    {ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0)},
    {ZcGePoint3d(1000.5, -200.25, 3.0), ZcGePoint3d(1100.75, -150.125, 5.5)},
    {ZcGePoint3d(-3e4, 2e4, 12.0), ZcGePoint3d(1e4, -5e3, 30.0)},
};

// A gap from a to b along the piece; a negative distance leaves the point
// unset (and the gap without that end).
Trim3dGap Trim3dGapAt(const Trim3dPiece& p, double a, double b, double offA = 0.0, double offB = 0.0) {
  Trim3dGap g;
  if (a >= 0.0)
    g.start = p.at(a, offA);
  else
    g.hasStart = 0;
  if (b >= 0.0)
    g.end = p.at(b, offB);
  else
    g.hasEnd = 0;
  return g;
}

TEST(Street3dTrim, OrderedGapsDrawWhatTheScanDraws) {
  // Distances as fractions of the piece; -1 marks a missing gap point.
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> gaps;
    double off = 0.0;  // sideways shift of every other gap point
  };
  const double tie = 1e-12;
  const std::vector<Case> cases = {
      {"disjoint", {{0.1, 0.2}, {0.3, 0.4}, {0.6, 0.7}}},
      {"disjoint out of order", {{0.6, 0.7}, {0.1, 0.2}, {0.8, 0.9}, {0.3, 0.4}}},
      {"overlapping", {{0.1, 0.3}, {0.25, 0.5}, {0.45, 0.6}, {0.55, 0.58}}},
      {"covers the start", {{-1, 0.15}, {0.3, 0.4}, {0.05, 0.2}}},
      {"covers the end", {{0.85, -1}, {0.3, 0.4}, {0.7, 0.9}}},
      {"covers both ends", {{-1, 0.15}, {0.85, -1}, {0.4, 0.5}}},
      {"nested", {{0.1, 0.8}, {0.2, 0.3}, {0.4, 0.5}, {0.45, 0.47}}},
      {"equal ends", {{0.1, 0.2}, {0.2, 0.3}, {0.3, 0.4}, {0.4, 0.4}, {0.6, 0.7}, {0.6, 0.7}}},
      {"near ties", {{0.2, 0.3}, {0.2 + tie, 0.3 - tie}, {0.3 + tie, 0.5}, {0.5 - tie, 0.6}, {0.6, 0.6 + tie}}},
      {"ends at the piece's ends", {{0.0, 0.1}, {0.9, 1.0}, {0.4, 0.5}}},
      {"past the ends", {{0.95, 1.0 + 1e-11}, {0.5, 0.6}, {1.0 + 1e-9, 1.1}}},
      {"whole piece", {{0.0, 1.0}}},
      {"whole piece and more", {{0.0, 1.0}, {0.3, 0.4}}},
      {"reversed", {{0.4, 0.3}, {0.6, 0.7}, {0.9, 0.8}}},
      {"off the line by point tolerances", {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}}, 1e-9},
      {"near the on-line tolerance", {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}}, 9.99e-10},
      {"slightly off the line", {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}}, 1e-13},
      {"well off the line", {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}}, 1e-3},
  };
  for (const Trim3dPiece& piece : kTrim3dPieces) {
    const double len = piece.length();
    for (const Case& c : cases) {
      std::vector<Trim3dGap> gaps;
      for (std::size_t i = 0; i < c.gaps.size(); ++i) {
        const auto [a, b] = c.gaps[i];
        gaps.push_back(Trim3dGapAt(piece, a < 0 ? -1 : a * len, b < 0 ? -1 : b * len, i % 2 ? c.off : 0.0, 0.0));
      }
      for (int ds : {0, 1})
        for (int de : {0, 1})
          Trim3dExpectSame(std::string(c.name) + " on " + std::to_string(len), gaps, ds, de, piece.from, piece.to);
    }
  }
}

TEST(Street3dTrim, ManyRandomGapsDrawWhatTheScanDraws) {
  std::mt19937 rng(20261218u);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const Trim3dPiece& piece : kTrim3dPieces) {
    const double len = piece.length();
    for (int round = 0; round < 12; ++round) {
      const int n = 20 + 40 * round;
      std::vector<Trim3dGap> gaps;
      // Runs of side streets: mostly disjoint gaps of random width, some
      // overlapping, nested, sharing an end, or missing a point.
      double at = 0.0;
      for (int i = 0; i < n; ++i) {
        const double kind = unit(rng);
        double a = unit(rng) * len, b = a + unit(rng) * len * 0.01;
        if (round % 3 == 0) {
          at += unit(rng) * len / n;
          a = at;
          b = a + unit(rng) * len / n * 0.6;
        }
        if (kind < 0.05)
          b = a;
        else if (kind < 0.1 && !gaps.empty())
          a = -2;  // shares the previous gap's end
        else if (kind < 0.12 && round % 4 == 3)
          a = -1;
        else if (kind < 0.14 && round % 4 == 3)
          b = -1;
        Trim3dGap g = Trim3dGapAt(piece, a < 0 ? -1 : a, b < 0 ? -1 : std::min(b, len));
        if (a == -2) g.start = gaps.back().end, g.hasStart = 1;
        gaps.push_back(g);
      }
      for (int ds : {0, 1})
        for (int de : {0, 1})
          Trim3dExpectSame("random " + std::to_string(round) + " on " + std::to_string(len), gaps, ds, de, piece.from,
                           piece.to);
    }
  }
}

}  // namespace
