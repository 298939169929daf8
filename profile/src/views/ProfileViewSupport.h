// Helpers shared by the profile view's sources.
#pragma once

#include <ge/GeTol.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>

#include <cmath>

// Two stations equal within the host's point tolerance.
inline bool kxpvSameStation(double a, double b) { return std::fabs(a - b) <= ZcGeContext::gTol.equalPoint(); }
inline ZcGePoint2d kxpvXY(const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); }
