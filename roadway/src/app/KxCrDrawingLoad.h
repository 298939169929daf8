// The corridor steps of opening a drawing (see KxCrDrawingLoad.cpp).
#pragma once

#include <db/ObjectId.h>

class KxDbCorridorData;
class ZcDbDatabase;

namespace kxcr {

// The "DRAWING_VERSION" record of the product dictionary of the current
// document's drawing; -1 without a document, the dictionary or the record.
int readDrawingVersion();
// Files every assembly of the drawing under its trimmed name in the node.
void fileAssemblies(ZcDbDatabase* db, const ZcDbObjectId& assemblyNode);
// Drawings of version 30 or less (or without a version) get fresh copies of
// their corridor data; newer ones have the version check cleared.
void upgradeCorridorData(ZcDbDatabase* db, int version);
// Clears stale corridor data ids of alignments; in an old drawing (`create`)
// every alignment without corridor data gets it, and new corridor data takes
// its intervals from the design sections when subassembly types are
// registered.
void prepareAlignments(ZcDbDatabase* db, const ZcDbObjectId& standardStyleSet, int typesRegistered, int create);
// One interval per run of sample lines with the same assembly: a change of
// assembly ends the interval at that station and starts the next there.
// 0 when the alignment or its corridor data does not open.
int buildCorridorIntervalsFromRedSections(const ZcDbObjectId& alignmentId);
void convertLegacySurfaceDescTree(const ZcDbObjectId& id, KxDbCorridorData* data);

}  // namespace kxcr
