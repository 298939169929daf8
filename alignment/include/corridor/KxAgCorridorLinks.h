// What the corridor classes need from the application part of the alignments
// module above them: the project dictionary of a drawing (for the
// "Corridor_Root" tree a corridor leaves on erase and re-enters on unerase),
// the redraw of every corridor of a drawing (when a code style changes) and
// the style tree node of a corridor style type (for the standard styles of a
// code style set). The module's application object installs them when the
// library is mapped and removes them when it goes.
//
// Without a link: no project dictionary (erase and unerase touch no tree),
// no redraw, no style node (null style ids).
#pragma once

#include <db/ObjectId.h>
#include <mfc/Guid.h>

class ZcDbDatabase;

struct KxAgCorridorLinks {
  ZcDbObjectId (*projectRoot)(const GUID& project, ZcDbDatabase* db) = nullptr;
  void (*updateCorridors)(ZcDbDatabase* db) = nullptr;
  // Style types 72 ("Corridor_Polyline") and 73 ("Corridor_Surface").
  ZcDbObjectId (*styleRoot)(int styleType, ZcDbDatabase* db) = nullptr;
};

// The links of the process (one alignments module per process).
KxAgCorridorLinks& kxagCorridorLinks();
