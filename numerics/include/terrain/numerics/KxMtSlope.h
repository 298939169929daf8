// KxMtSlope: the hachure of a plan slope. The band between a crest polyline
// and a toe polyline is divided into regions; calculate yields the region
// outlines, the joint lines between the edges and the long and short strokes,
// buildRegions the outlines only. Every output is a new host entity outside
// any database, owned by the caller (outlines ZcDbPolyline, the rest ZcDbLine).
#pragma once

#include <rx/ZcArray.h>

class ZcDbPolyline;

class KxMtSlope {
public:
  KxMtSlope() {}
  ~KxMtSlope() {}

  // Region outlines only. 1 done, 0 for an edge with fewer than 2 vertices
  // or a failed division. minusOne is 1 when the division reported -1.
  static int buildRegions(ZcDbPolyline* crest, ZcDbPolyline* toe, ZcArray<int>& flags, int& minusOne,
                          ZcArray<void*>& outlines);

  // Outlines, joint lines (into longStrokes) and strokes. 0 done; 1 crest or
  // 2 toe with fewer than 2 vertices (outputs untouched); -10 the division
  // failed; -11 the stroke routine threw; otherwise the failing status of
  // the last region's strokes.
  static int calculate(ZcDbPolyline* crest, ZcDbPolyline* toe, double step, ZcArray<void*>& longStrokes,
                       ZcArray<void*>& shortStrokes, ZcArray<void*>& outlines, int& minusOne, ZcArray<int>& flags,
                       int strokeType, double longLength, int longPercentMethod, double shortLength,
                       int shortPercentMethod, int deadMethod, double factor, int mode);
};
