// KxRsStreetDocData: the street registry of one open document, in memory
// only: the streets the junction search may join to (registered by the
// outside street commands, each once), the streets queued for an update
// after a street they join changed, and three flags through which the
// streets and the outside commands signal each other.
//
// The twelve exported functions below work on the record of the document
// that is current at the call; a record is made with its document's first
// use and dropped when the document is destroyed or the module unloaded.
#pragma once

#include <db/ObjectId.h>

class KxRsStreetDocData {
public:
  KxRsStreetDocData() = default;
  KxRsStreetDocData(const KxRsStreetDocData&) = default;
  KxRsStreetDocData& operator=(const KxRsStreetDocData&) = default;
  ~KxRsStreetDocData() = default;

  ZcDbObjectIdArray allStreetIds;
  ZcDbObjectIdArray streetIdsToUpdate;
  int creationInProcess = 0;
  int needStreetsToUpdate = 0;
  int needStreetsToReload = 0;
};

// The record of the current document; null without a current document.
KxRsStreetDocData* kxcvStreetDocData();
// Makes the per-document manager, which follows the host's documents
// (module load).
void kxcvCreateStreetDocData();
// Drops every document's record and the per-document manager (module
// unload).
void kxcvReleaseStreetDocData();

// --- the registry's exported functions ---
// Registers a plan or 3D street once; a plan street with fewer than two own
// vertices, or with two that coincide in plan, is not registered; an id
// whose object does not open is registered; other objects are not.
void addAllStreetId(ZcDbObjectId id);
void eraseAllStreetIdAt(ZcDbObjectId id);
void eraseAllStreetId();
void addStreetIdsToUpdate(ZcDbObjectId id);
void eraseStreetIdsToUpdateAll();
// Entry i of the update queue; null out of range.
ZcDbObjectId getStreetIdsToUpdateAt(int i);
int getStreetIdsToUpdateNum();
void setCreationProcess(int value);
int CreationIsInProcess();
// Each returns the old flag and stores the new value.
int NeedStreetsToUpdate(int value);
int NeedStreetsToReload(int value);
// Empties both lists; the flags stay.
void EraseAll();
