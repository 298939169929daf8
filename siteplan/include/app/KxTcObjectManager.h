// KxTcObjectManager: the topographic-plan module's objects by kind: finds
// the general labels and slopes of the drawing, tells which kind an object
// is, keeps the layer of each kind in the module's settings and makes those
// layers on demand, and at every drawing load reconnects object labels to
// the objects they annotate and rebuilds the style references of drawings
// saved before the styles listed their users.
//
// Selections always cover the drawing of the current document; settings
// are found through the style manager. A settings object that cannot be
// opened gives the defaults ("0" for a layer) and changes nothing.
#pragma once

#include "KxTcTypes.h"

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

class KxTcGeneralLabelReactor;
class ZcDbDatabase;
class ZcDbObjectReactor;

class KxTcObjectManager {
public:
  // The registered application under which a labelled object lists its
  // object labels in its extended data.
  static const wchar_t* const kGeneralLabelApplication;  // "GENERAL_LABEL"

  KxTcObjectManager();
  ~KxTcObjectManager();
  KxTcObjectManager(const KxTcObjectManager&) = delete;
  KxTcObjectManager& operator=(const KxTcObjectManager&) = delete;

  // Creates nothing; 1.
  int createDatabase(ZcDbDatabase*) { return 1; }
  // "General_Root" under the drawing's "Objects" node, and its
  // "General_Label_Root"; null when missing.
  ZcDbObjectId root(ZcDbDatabase* db) const;
  ZcDbObjectId rootLabel(ZcDbDatabase* db) const;

  // The layer kept for a kind (11..13 and 20..29 in the general settings, 30
  // in the topographic-plan settings); "0" for other kinds.
  CString objectLayer(KxTc::ObjectType type, ZcDbDatabase* db) const;
  void setObjectLayer(KxTc::ObjectType type, const CString& name, ZcDbDatabase* db);
  // The layer named by the pattern with every "*" replaced by `first` and
  // every "#" by `second`, made when missing; layer "0" when the drawing
  // refuses to make it (a name that is no symbol name).
  ZcDbObjectId objectLayerId(KxTc::ObjectType type, const CString& pattern, const CString& first,
                             const CString& second, ZcDbDatabase* db);
  // The layer of a kind in the working drawing, made when missing; layer
  // "0" when the name is empty or cannot be made.
  ZcDbObjectId objectLayerId(KxTc::ObjectType type) const;

  // 11, 12, 13 or 30 by the object's exact class; -1 otherwise.
  KxTc::ObjectType objectType(const ZcDbObjectId& id) const;
  // Every entity of a kind (10: all general labels, 11..13, 30) in the
  // current drawing; 1 when there is at least one. Other kinds: 0.
  int getObjectArray(KxTc::ObjectType type, ZcDbObjectIdArray& ids, ZcDbDatabase* db) const;
  // Redraws every entity of a kind.
  void updateObjects(KxTc::ObjectType type, ZcDbDatabase* db) const;
  // Whether an object of the kind is a style object of that name.
  int isNameExists(KxTc::ObjectType type, const CString& name, ZcDbDatabase* db) const;
  void testBD() {}

  // Attaches the general label reactor to every object an object label
  // annotates and lists the label in the object's extended data (once).
  void createLabelConnection();
  ZcDbObjectReactor* generalLabelReactor() const;
  static void setGeneralLabelReactorActive(int active);
  // Drawings of versions below 37: enters every general label and slope in
  // the reference lists of the styles it uses.
  void createStyleReferences();

private:
  KxTcGeneralLabelReactor* m_pGeneralLabelReactor;
};
