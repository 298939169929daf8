// The input-point hook that the editor's point prompts and the jigs call.
#pragma once

#include <ge/Point3d.h>

namespace kxp {
namespace ed {

// Runs a UCS input point through the current document's input-point manager
// (filter, then monitors) and returns the point to use (UCS). lastUcs is the
// point the input is relative to (the base or last point).
ZcGePoint3d FilterInputPoint(const ZcGePoint3d& ucsPoint, const ZcGePoint3d& lastUcs);

}  // namespace ed
}  // namespace kxp
