// Debug output of geometry values: nothing is printed in these builds.
#include <appearance/KxGeDump.h>

// Callers still evaluate their arguments, but the parameters are unnamed because the body does not
// read them.
void KxGeDump::dumpPoint(const ZcGePoint3d&, std::int16_t) {}
void KxGeDump::dumpPoint(const ZcGePoint2d&, std::int16_t) {}
void KxGeDump::dumpPolyline(const ZcGePoint3dArray&, std::int16_t) {}
void KxGeDump::dumpPolyline(const ZcGePolyline2d&, std::int16_t) {}
void KxGeDump::dumpPolyline(const ZcGePolyline3d&, std::int16_t) {}
// The pointer is not dereferenced, so a null polyline is accepted here.
void KxGeDump::dumpPolyline(const ZcDbPolyline*, std::int16_t) {}
void KxGeDump::dumpLine(const ZcGeLineSeg2d&, std::int16_t) {}
void KxGeDump::dumpLine(const ZcGeLineSeg3d&, std::int16_t) {}
void KxGeDump::dumpLine(const ZcGePoint3d&, const ZcGePoint3d&, std::int16_t) {}
void KxGeDump::dumpXLine(const ZcGePoint2d&, const ZcGeVector2d&, std::int16_t) {}
void KxGeDump::printAcGeLineSeg3d(const ZcGeLineSeg3d&, const wchar_t*, int) {}
// Neither the object id nor the text is used: the object is not opened, and a null text does no
// harm.
void KxGeDump::printTreeNodeOutput(const ZcDbObjectId&, const wchar_t*) {}
void KxGeDump::printTreeNodeAcad(const ZcDbObjectId&) {}
