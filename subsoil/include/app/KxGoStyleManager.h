// KxGoStyleManager: the "Geology" branch of a drawing's style tree. At a
// drawing's load it builds the branch (folders, a "Стандартный" style in
// every leaf folder but the classifiers, the settings object), or, on a
// drawing that has it, adds folders that went missing and upgrades the
// settings. It finds the folder of a style kind, classifies styles and
// folders, and looks up classifier entries for importing modules. The
// manager is stateless; everything lives in the drawing.
#pragma once

#include "KxGoTypes.h"

#include <appearance/KxStStyleTree.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

class KxDbLabelStyle;
class KxDbStyleObject;
class KxDbTreeNode;
class ZcDbDatabase;

class KxGoStyleManager {
public:
  KxGoStyleManager() = default;
  virtual ~KxGoStyleManager() = default;

  // 0 when the styles root cannot be opened for write, and when a folder of
  // an existing branch that the load opens holds an object of another class
  // or an erased object (told on the command line; the branch is left as it
  // is).
  int createDatabase(ZcDbDatabase* db);

  ZcDbObjectId root(ZcDbDatabase* db) const;
  ZcDbObjectId rootClassifier(ZcDbDatabase* db) const;
  ZcDbObjectId rootElement(ZcDbDatabase* db) const;
  ZcDbObjectId rootBorehole(ZcDbDatabase* db) const;
  ZcDbObjectId rootBoreholeView(ZcDbDatabase* db) const;
  ZcDbObjectId rootLine(ZcDbDatabase* db) const;
  ZcDbObjectId rootSection(ZcDbDatabase* db) const;
  ZcDbObjectId rootSectionView(ZcDbDatabase* db) const;
  ZcDbObjectId rootClassGround(ZcDbDatabase* db) const;
  ZcDbObjectId rootClassGeoindex(ZcDbDatabase* db) const;
  // The folder of a kind; null for the import folders, unknown kinds and a
  // folder the drawing lacks. A folder below one of the branch's first two
  // levels is looked up in its parent, which must open: a drawing without
  // the branch stops the host. So do styleStandard (its folder), settings
  // (the branch) and styleDefault (the settings object).
  ZcDbObjectId styleRoot(int type, ZcDbDatabase* db) const;
  ZcDbObjectId styleStandard(int type, ZcDbDatabase* db) const;
  ZcDbObjectId styleDefault(int type, ZcDbDatabase* db) const;
  ZcDbObjectId settings(ZcDbDatabase* db) const;

  KxGo::StyleType styleType(const ZcDbObjectId& id) const;
  CString styleTypeString(int type) const;
  CString styleHelpTheme(int type) const;

  // A default style of the kind under the name in its folder; null for a
  // kind without a creator, a taken name or a missing folder.
  ZcDbObjectId createDefault(int type, const CString& name, ZcDbDatabase* db);
  // A new label style of kind 33, 53, 63..66 or 73, not in a database.
  KxDbLabelStyle* createDefaultLabelStyle(int type, const CString& name) const;

  ZcDbObjectId folderImportGround(ZcDbDatabase* db, int create);
  ZcDbObjectId folderImportGeoindex(ZcDbDatabase* db, int create);
  ZcDbObjectId findClassGround(const ZcDbObjectId& node, const CString& name) const;
  ZcDbObjectId findClassGeoindexByName(const ZcDbObjectId& node, const CString& name) const;
  // The last geoindex below the node whose texts n1 h1 l1 n2 h2 l2 n3 h3 l3
  // equal the nine given.
  ZcDbObjectId findClassGeoindexByFormat(const ZcDbObjectId& node, const CString texts[9]) const;

protected:
  // A default style of each kind, made in the folder of its kind under
  // `name` (its key too), with its kind text and a creation stamp; null when
  // the folder does not open for write or already holds the name.
  ZcDbObjectId createDefaultClassGround(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultClassGeoindex(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultElementObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultBoreholeObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultBoreholeLabelStyleBorehole(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultBoreholeViewObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultBoreholeViewColumnSet(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultBoreholeViewColumnStyleElement(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultBoreholeViewColumnStyleConsistency(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultBoreholeViewColumnStyleProbe(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultBoreholeViewColumnStyleAquifer(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultBoreholeViewColumnStyleGraph(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultLineObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultLineLabelStyleLine(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionLabelStyleSectionBorehole(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionLabelStyleSectionElement(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionLabelStyleSectionProbe(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionLabelStyleSectionAquifer(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionViewObjectStyle(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionViewLabelStylePoint(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionViewBandSet(const CString& name, ZcDbDatabase* db);
  ZcDbObjectId createDefaultSectionViewBandStyleSection(const CString& name, ZcDbDatabase* db);

  // The default label styles, named, with the scale use of their layout
  // off and their text components; not in a drawing.
  static KxDbLabelStyle* createDefaultLabelStyleBorehole(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleLine(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStylePoint(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleSectionBorehole(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleSectionElement(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleSectionProbe(const CString& name);
  static KxDbLabelStyle* createDefaultLabelStyleSectionAquifer(const CString& name);

private:
  // The folder of a kind open for write, unless it is missing or already
  // holds `name`.
  KxDbTreeNode* openFolderForDefault(int type, const CString& name, ZcDbDatabase* db) const;
  // Names a new style, gives it its kind text, adds it to the drawing,
  // stamps it and enters it in the folder, which is closed. `mustAdd`: a
  // style the drawing refuses stops the host.
  ZcDbObjectId enterDefault(KxDbTreeNode* folder, int type, const CString& name, KxDbStyleObject* style,
                            ZcDbDatabase* db, bool mustAdd = false);
  // The same for a label style, stamped before it is added.
  ZcDbObjectId enterDefaultLabel(KxDbTreeNode* folder, int type, const CString& name, KxDbLabelStyle* style,
                                 ZcDbDatabase* db);
  ZcDbObjectId child(const ZcDbObjectId& parent, const wchar_t* key) const;
  ZcDbObjectId folderImport(ZcDbDatabase* db, int create, int type);
  int ensureNodes(ZcDbDatabase* db);
  int ensureSettings(ZcDbDatabase* db);
};
