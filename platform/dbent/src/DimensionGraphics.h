// The resolved dimension variables and the graphics of a dimension (private
// to the component): what worldDraw draws, explode makes and the dimension
// block holds.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <db/CmColor.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

namespace kxp::ent {

// Drawing sizes (already times dimscale) and formatting values.
struct DimVars {
  double scale = 1.0;
  double asz = 2.5, txt = 2.5, exo = 0.625, exe = 1.25, gap = 0.625, cen = 2.5;
  double lfac = 1.0, rnd = 0.0;
  int dec = 2, adec = 0, zin = 8, azin = 0, dsep = ',', tad = 1;
  bool se1 = false, se2 = false, sd1 = false, sd2 = false;
  std::wstring post;
  ZcDbObjectId textStyle;
  // Dimension line, extension lines, text (by block: the dimension's colour).
  ZcCmColor clrd, clre, clrt;
};

struct DimArc {
  ZcGePoint3d center;
  double radius = 0.0;
  ZcGeVector3d normal;
  ZcGeVector3d start;  // unit vector to the start
  double sweep = 0.0;  // counter-clockwise about the normal
};

struct DimGraphics {
  std::vector<std::array<ZcGePoint3d, 2>> lines;           // the dimension line and leaders
  std::vector<std::array<ZcGePoint3d, 2>> extensionLines;
  std::vector<DimArc> arcs;
  std::vector<std::array<ZcGePoint3d, 3>> arrows;  // tip first
  bool hasText = false;
  std::wstring text;
  ZcGePoint3d textInsertion;  // left end of the base line
  ZcGePoint3d textMiddle;     // middle of the text's box
  ZcGeVector3d textDir;
  ZcGeVector3d normal{0.0, 0.0, 1.0};
  double textHeight = 0.0;
  double textWidth = 0.0;
};

// A filled arrowhead with its tip at tip, pointing along dir (unit), in the
// plane of normal.
void AddArrow(DimGraphics& g, const DimVars& v, const ZcGePoint3d& tip, const ZcGeVector3d& dir,
              const ZcGeVector3d& normal);
// The value formatted: decimals, rounding, trailing-zero suppression and the
// decimal separator.
std::wstring FormatDimNumber(double value, int decimals, double round, int zin, int dsep);

}  // namespace kxp::ent
