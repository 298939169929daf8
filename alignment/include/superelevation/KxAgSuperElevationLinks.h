// What the superelevation design needs from the parts of the alignments
// module above it: the alignment that holds a design (its database object,
// its plan, its station texts), the module's norm-table manager and the
// event sink that the outside user-interface modules install. The design
// sits below the alignment entity, which embeds it, so it reaches them
// through these links; the module's application object installs them when
// the library is mapped and removes them when it goes.
//
// Without a link the design sees no alignment plan, formats stations as
// plain numbers, finds no norm tables and reports nothing.
//
// Events: every report of the design carries the title "Вираж" and the null
// object id; kind 0 is a note about what was designed, 1 a report of the
// rebuild (curves removed, overlapping curves), 2 a failure.
#pragma once

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>

class KxAgTableSuperElevationManager;
class KxDbAlignment;
class KxRsAlignmentPlan;
class ZcDbObject;

namespace KxSt {

// Kinds of the events that the superelevation design reports through the
// rise event callback of the alignment module.
enum EventType : int { kEventInformation = 0, kEventWarning = 1, kEventError = 2 };

}  // namespace KxSt

using KxAgRiseEventFunc = void (*)(KxSt::EventType type, const CString& title, const CString& text,
                                   const CString& text2, ZcGePoint2d* point, const ZcDbObjectId& id);

struct KxAgSuperElevationLinks {
  // The alignment as its database object, and its plan (read access to the
  // alignment asserted).
  ZcDbObject* (*alignmentObject)(KxDbAlignment* alignment) = nullptr;
  const KxRsAlignmentPlan* (*alignmentPlan)(const KxDbAlignment* alignment) = nullptr;
  // The prompt form of the station of a length along the alignment.
  CString (*stationText)(double length, KxDbAlignment* alignment) = nullptr;
  // The module's norm-table manager; null while the module is not started.
  KxAgTableSuperElevationManager* (*tableManager)() = nullptr;
  // The installed event sink; null when none is installed.
  KxAgRiseEventFunc (*eventSink)() = nullptr;
};

// The links of the process (one alignments module per process).
KxAgSuperElevationLinks& kxagSuperElevationLinks();

namespace kxag {

// The links' answers, with the fallbacks above.
ZcDbObject* superElevationObject(KxDbAlignment* alignment);
const KxRsAlignmentPlan* superElevationPlan(const KxDbAlignment* alignment);
CString superElevationStationText(double length, KxDbAlignment* alignment);
KxAgTableSuperElevationManager* superElevationTables();
// True when an event sink is installed: messages are only composed then.
bool superElevationEventsOn();
// Sends one event to the sink (title "Вираж", null id); nothing without one.
void raiseSuperElevationEvent(KxSt::EventType type, const CString& text, const CString& text2,
                              const ZcGePoint2d* point);

}  // namespace kxag
