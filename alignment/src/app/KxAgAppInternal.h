// What the parts of the application area share inside the module.
#pragma once

#include "KxAgObjectManager.h"
#include "KxAgStyleManager.h"

#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class ZcDbDatabase;
class ZcDbObject;
class KxDbSettingsAlignment;
class KxDbAlignment;
class ZcGiWorldDraw;

namespace kxag {

// True for the failed opens that what a drawing holds can cause by itself: a
// null or unknown id, an erased object, an object of another class under a
// key. Where the module would stop the host on a failed open, these are
// passed over instead: a damaged or partly copied drawing must not stop it.
bool isDrawingDamage(Zcad::ErrorStatus es);

// The managers of the application object; stateless stand-ins while the
// module is not started (tests that link the library directly).
KxAgStyleManager& styles();
KxAgObjectManager& objects();
// The alignment reactor switch (1 at start).
int& reactorSwitch();
// The host's working database.
ZcDbDatabase* workingDatabase();
// The settings object of a drawing opened in the mode; null when the
// drawing has none or it cannot be opened. The caller closes it.
KxDbSettingsAlignment* openSettings(ZcDbDatabase* db, ZcDb::OpenMode mode);
// The alignments' hook that draws their design-norm violations with their
// error style (KxAgErrorChecks.cpp).
void drawAlignmentErrors(ZcGiWorldDraw* draw, KxDbAlignment* alignment);
// The violation records (kind, station and text together) in the order of
// the exchange by station: each record swapped with every later one of a
// smaller station (KxAgErrorChecks.cpp). The count of records.
int sortRecordsByStation(ZcArray<int>& kinds, ZcArray<double>& stations, ZcArray<CString>& texts);
// The corridor classes' links (KxAgCorridorApp.cpp), installed and removed
// with the application object.
void installCorridorLinks();
void removeCorridorLinks();
// The alignment's links to the project filing, the other alignments'
// labels and its PI labels (KxAgAlignmentLinks.cpp).
void installAlignmentLinks();
void removeAlignmentLinks();
// The alignment tables' links (KxAgTableLinksInstall.cpp).
void installTableLinks();
void removeTableLinks();

}  // namespace kxag
