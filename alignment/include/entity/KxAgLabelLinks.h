// What the alignment labels need from the parts of the alignments module
// above the entity: the style tree (the folder of a label style kind and its
// expression storage) and the profile data that the profiles module supplies
// through the application object's callback slots. The application object
// installs the links when the library is mapped and removes them when it
// goes.
//
// Without a link there is no style folder and no expression storage, and
// every profile query answers 0 with its lists empty: profile values and
// profile labels are then absent.
#pragma once

#include "KxAgTypes.h"

#include <db/ObjectId.h>
#include <rx/ZcArray.h>

class ZcDbDatabase;
class ZcDbObject;

struct KxAgLabelLinks {
  // The tree node holding the styles of a kind, or the null id.
  ZcDbObjectId (*styleRoot)(KxAg::StyleType type, ZcDbDatabase* db) = nullptr;
  // The expression storage of a kind's folder, or the null id.
  ZcDbObjectId (*styleExpressionStorage)(KxAg::StyleType type, ZcDbDatabase* db) = nullptr;
  // The kind of the style (or folder) an id names, by the style tree;
  // kStyleUnknown for anything else.
  KxAg::StyleType (*styleType)(const ZcDbObjectId& id) = nullptr;
  // Elevation and grade of a profile at a station; non-zero with data.
  int (*profileDataAtStation)(ZcDbObject* profile, double station, double* elevation, double* grade) = nullptr;
  // The stations of the vertical geometry points and of the curve extremes.
  int (*profileDataVGP)(ZcDbObject* profile, ZcArray<double>& stations) = nullptr;
  int (*profileDataExtremum)(ZcDbObject* profile, ZcArray<double>& stations) = nullptr;
  // The sixteen PVI lists (station, elevation, grade in and out, ...).
  int (*profileDataPVI)(ZcDbObject* profile, ZcArray<double>* lists16) = nullptr;
};

// The links of the process (one alignments module per process).
KxAgLabelLinks& kxagLabelLinks();
