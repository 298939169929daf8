// KxGeDump: debug output of geometry values. Release builds print nothing;
// callers may keep their calls in place.
#pragma once

#include <cstdint>

#include <ge/GeArrays.h>

// Static debug helpers that take geometry or an object id and are called on the class itself,
// which holds no data, so no call depends on an earlier one. The geometry types are only
// forward-declared because they are passed by reference or pointer; a caller must include the full
// header of whatever it passes.
class ZcDbObjectId;
class ZcDbPolyline;
class ZcGeLineSeg2d;
class ZcGeLineSeg3d;
class ZcGePoint2d;
class ZcGePoint3d;
class ZcGePolyline2d;
class ZcGePolyline3d;
class ZcGeVector2d;

class KxGeDump {
public:
  static void dumpPoint(const ZcGePoint3d& point, std::int16_t color = 0);
  static void dumpPoint(const ZcGePoint2d& point, std::int16_t color = 0);
  static void dumpPolyline(const ZcGePoint3dArray& points, std::int16_t color = 0);
  static void dumpPolyline(const ZcGePolyline2d& polyline, std::int16_t color = 0);
  static void dumpPolyline(const ZcGePolyline3d& polyline, std::int16_t color = 0);
  static void dumpPolyline(const ZcDbPolyline* polyline, std::int16_t color = 0);
  static void dumpLine(const ZcGeLineSeg2d& segment, std::int16_t color = 0);
  static void dumpLine(const ZcGeLineSeg3d& segment, std::int16_t color = 0);
  // Takes bare end points, so a caller needs no segment object.
  static void dumpLine(const ZcGePoint3d& from, const ZcGePoint3d& to, std::int16_t color = 0);
  static void dumpXLine(const ZcGePoint2d& point, const ZcGeVector2d& direction, std::int16_t color = 0);
  static void printAcGeLineSeg3d(const ZcGeLineSeg3d& segment, const wchar_t* caption, int value);
  static void printTreeNodeOutput(const ZcDbObjectId& id, const wchar_t* caption);
  static void printTreeNodeAcad(const ZcDbObjectId& id);

protected:
  // Protected, so outside code cannot create or destroy an instance; a derived class still can.
  KxGeDump() = default;
  ~KxGeDump() = default;
};
