/*
 * Builds, upgrades and searches the tree of profile and profile view styles that a drawing keeps
 * under the module's styles root. One table of kinds drives it: each row names a node key and a
 * parent kind, and lookups climb those parents to the root and come back down by key. New styles
 * are made in memory, added to the drawing and then filed by name under the node of their kind, so
 * a node has to exist before its styles. createDatabase either builds the whole tree or passes an
 * existing one to fixDatabaseOldStyles, and both finish by writing the current version into the
 * profile root. The manager shows no cached ids here: each lookup starts again from the drawing it
 * is given.
 */
#include "KxPfStyleManager.h"

#include "KxDbProfileLabelSet.h"
#include "KxDbProfileStationDataSet.h"
#include "KxDbProfileStyle.h"
#include "KxDbProfileViewBandSet.h"
#include "KxDbProfileViewBandStyleError.h"
#include "KxDbProfileViewBandStyleHG.h"
#include "KxDbProfileViewBandStyleProfile.h"
#include "KxDbProfileViewBandStyleSD.h"
#include "KxDbProfileViewBandStyleVG.h"
#include "KxDbProfileViewStyle.h"
#include "KxDbSettingsProfile.h"
#include "KxDbTableDataProfileElevation.h"
#include "KxDbTableDataProfileEntity.h"
#include "KxDbTableDataProfileStationData.h"

#include <KxAgExports.h>
#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStStyleTree.h>
#include <db/Database.h>
#include <rx/ErrorStatus.h>

#include <algorithm>
#include <memory>
#include <vector>
#include <utility>

// The keys are stored in drawings and are what lookups compare with, so changing a text here would
// hide the node of that key in drawings saved earlier. They also have to stay above the table of
// kinds, which takes their texts while the file's statics are initialised in order.
const CString KxPfStyleManager::kNodeKey_Module_Root(L"Alignments_Root");
const CString KxPfStyleManager::kNodeKey_Profile_Root(L"Profile");
const CString KxPfStyleManager::kNodeKey_View_Root(L"View");
const CString KxPfStyleManager::kNodeKey_Profile_Object_Styles(L"Profile_Object_Styles");
const CString KxPfStyleManager::kNodeKey_Profile_Label_Styles(L"Profile_Label_Styles");
const CString KxPfStyleManager::kNodeKey_Profile_Label_Set(L"Profile_Label_Set");
const CString KxPfStyleManager::kNodeKey_Profile_Label_Station(L"Profile_Label_Station");
const CString KxPfStyleManager::kNodeKey_Profile_Label_PVI(L"Profile_Label_PVI");
const CString KxPfStyleManager::kNodeKey_Profile_Label_Tangent(L"Profile_Label_Tangent");
const CString KxPfStyleManager::kNodeKey_Profile_Label_Curve(L"Profile_Label_Curve");
const CString KxPfStyleManager::kNodeKey_Profile_Label_HGP(L"Profile_Label_HGP");
const CString KxPfStyleManager::kNodeKey_Profile_Label_VGP(L"Profile_Label_VGP");
const CString KxPfStyleManager::kNodeKey_Profile_Label_StationData(L"Profile_Label_StationData");
const CString KxPfStyleManager::kNodeKey_Profile_Table_Styles(L"Profile_Table_Styles");
const CString KxPfStyleManager::kNodeKey_Profile_Table_Entity(L"Profile_Table_Entity");
const CString KxPfStyleManager::kNodeKey_Profile_Table_Elevation(L"Profile_Table_Elevation");
const CString KxPfStyleManager::kNodeKey_Profile_Table_StationData(L"Profile_Table_StationData");
const CString KxPfStyleManager::kNodeKey_Profile_Station_Data_Set(L"Profile_Station_Data_Set");
const CString KxPfStyleManager::kNodeKey_View_Object_Styles(L"View_Object_Styles");
const CString KxPfStyleManager::kNodeKey_View_Label_Styles(L"View_Label_Styles");
const CString KxPfStyleManager::kNodeKey_View_Label_StationElevation(L"View_Label_StationElevation");
const CString KxPfStyleManager::kNodeKey_View_Label_Depth(L"View_Label_Depth");
const CString KxPfStyleManager::kNodeKey_View_Band_Styles(L"View_Band_Styles");
const CString KxPfStyleManager::kNodeKey_View_Band_Set(L"View_Band_Set");
const CString KxPfStyleManager::kNodeKey_View_Band_Profile(L"View_Band_Profile");
const CString KxPfStyleManager::kNodeKey_View_Band_VG(L"View_Band_VG");
const CString KxPfStyleManager::kNodeKey_View_Band_HG(L"View_Band_HG");
const CString KxPfStyleManager::kNodeKey_View_Band_SD(L"View_Band_SD");
const CString KxPfStyleManager::kNodeKey_View_Band_Error(L"View_Band_Error");
const CString KxPfStyleManager::kNodeKey_Profile_Settings(L"Profile_Settings");
// Both the visible name of the standard styles and the key they are filed under. styleStandard
// searches for exactly this text, so translating it would make the standard styles of existing
// drawings impossible to find.
const wchar_t* const KxPfStyleManager::s_strNameStandard = L"Стандартный";

namespace {

// Stops the host on a failed open or append of an object the tree needs.
void PfStyleStop(int line, Zcad::ErrorStatus es) {
  kxst::failStatus(L"KxPfStyleManager", line, es);
}

// Opens a band style just made as its class and runs its set-up; a failed
// open stops the host. Nothing made (the name was taken) leaves nothing to
// set up.
template <class Style>
void PfApplyBandPreset(const ZcDbObjectId& id, void (Style::*preset)()) {
  if (id.isNull()) return;
  Style* style = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(style, id, ZcDb::kForWrite); es != Zcad::eOk) {
    PfStyleStop(__LINE__, es);
    // Keeps the null style from being used below should the stop routine come back.
    return;
  }
  (style->*preset)();
  style->close();
}

// The table of kinds: kind, node key, parent kind (0 the module root),
// caption, sort flag, type text (null: unknown), help topic. The keys are
// read from the constants above, which this file initialises first.
const KxStStyleKind kPfKindRows[] = {
    {KxPf::kStyleProfileRoot, KxPfStyleManager::kNodeKey_Profile_Root.GetString(), 0,
     L"Профиль", 0, nullptr, L""},
    {KxPf::kStyleProfileObject, KxPfStyleManager::kNodeKey_Profile_Object_Styles.GetString(), 10,
     L"Стили профиля", 1, L"Стиль профиля", L"cug_profiles28.htm"},
    {KxPf::kStyleProfileLabelFolder, KxPfStyleManager::kNodeKey_Profile_Label_Styles.GetString(), 10,
     L"Стили подписей", 0, nullptr, L""},
    {KxPf::kStyleProfileLabelSet, KxPfStyleManager::kNodeKey_Profile_Label_Set.GetString(), 30,
     L"Наборы подписей", 1, L"Набор подписей профиля", L"cug_profiles46.htm"},
    {KxPf::kStyleProfileLabelStation, KxPfStyleManager::kNodeKey_Profile_Label_Station.GetString(), 30,
     L"Пикет", 1, L"Стиль подписей профиля - Пикет", L"cug_profiles49.htm"},
    {KxPf::kStyleProfileLabelPVI, KxPfStyleManager::kNodeKey_Profile_Label_PVI.GetString(), 30,
     L"Точка перелома", 1, L"Стиль подписей профиля - Точка перелома", L"cug_profiles49.htm"},
    {KxPf::kStyleProfileLabelTangent, KxPfStyleManager::kNodeKey_Profile_Label_Tangent.GetString(), 30,
     L"Прямая", 1, L"Стиль подписей профиля - Прямая", L"cug_profiles49.htm"},
    {KxPf::kStyleProfileLabelCurve, KxPfStyleManager::kNodeKey_Profile_Label_Curve.GetString(), 30,
     L"Вертикальная кривая", 1, L"Стиль подписей профиля - Вертикальная кривая", L"cug_profiles49.htm"},
    {KxPf::kStyleProfileLabelHGP, KxPfStyleManager::kNodeKey_Profile_Label_HGP.GetString(), 30,
     L"Точка горизонтальной геометрии", 1, L"Стиль подписей профиля - Точка горизонтальной геометрии",
     L"cug_profiles49.htm"},
    {KxPf::kStyleProfileLabelVGP, KxPfStyleManager::kNodeKey_Profile_Label_VGP.GetString(), 30,
     L"Точка вертикальной геометрии", 1, L"Стиль подписей профиля - Точка вертикальной геометрии",
     L"cug_profiles49.htm"},
    {KxPf::kStyleProfileLabelStationData, KxPfStyleManager::kNodeKey_Profile_Label_StationData.GetString(), 30,
     L"Пикетажные данные", 1, L"Стиль подписей профиля - Пикетажные данные", L"cug_profiles49.htm"},
    {KxPf::kStyleProfileTableFolder, KxPfStyleManager::kNodeKey_Profile_Table_Styles.GetString(), 10,
     L"Стили ведомостей", 0, nullptr, L""},
    {KxPf::kStyleProfileTableEntity, KxPfStyleManager::kNodeKey_Profile_Table_Entity.GetString(), 40,
     L"Элементы профиля", 1, L"Стиль ведомостей профиля - Элементы профиля", L""},
    {KxPf::kStyleProfileTableElevation, KxPfStyleManager::kNodeKey_Profile_Table_Elevation.GetString(), 40,
     L"Отметки профиля", 1, L"Стиль ведомостей профиля - Отметки профиля", L""},
    {KxPf::kStyleProfileTableStationData, KxPfStyleManager::kNodeKey_Profile_Table_StationData.GetString(), 40,
     L"Пикетажные данные", 1, L"Стиль ведомостей профиля - Пикетажные данные", L""},
    {KxPf::kStyleProfileStationDataSet, KxPfStyleManager::kNodeKey_Profile_Station_Data_Set.GetString(), 10,
     L"Пикетажные данные", 1, L"Набор пикетажных данных профиля", L"set_pd.htm"},
    {KxPf::kStyleViewRoot, KxPfStyleManager::kNodeKey_View_Root.GetString(), 0,
     L"Окно профиля", 0, nullptr, L""},
    {KxPf::kStyleViewObject, KxPfStyleManager::kNodeKey_View_Object_Styles.GetString(), 60,
     L"Стили окна профиля", 1, L"Стиль окна профиля", L"cug_profiles37.htm"},
    {KxPf::kStyleViewLabelFolder, KxPfStyleManager::kNodeKey_View_Label_Styles.GetString(), 60,
     L"Стили подписей", 0, nullptr, L""},
    {KxPf::kStyleViewLabelStationElevation, KxPfStyleManager::kNodeKey_View_Label_StationElevation.GetString(), 80,
     L"Пикет - отметка", 1, L"Стиль подписей окна профиля - Пикет - отметка", L"cug_profiles56.htm"},
    {KxPf::kStyleViewLabelDepth, KxPfStyleManager::kNodeKey_View_Label_Depth.GetString(), 80,
     L"Две точки", 1, L"Стиль подписей окна профиля - Две точки", L""},
    {KxPf::kStyleViewBandFolder, KxPfStyleManager::kNodeKey_View_Band_Styles.GetString(), 60,
     L"Стили полосок", 0, nullptr, L""},
    {KxPf::kStyleViewBandSet, KxPfStyleManager::kNodeKey_View_Band_Set.GetString(), 90,
     L"Набор полосок", 1, L"Набор полосок окна профиля", L"cug_profiles71.htm"},
    {KxPf::kStyleViewBandProfile, KxPfStyleManager::kNodeKey_View_Band_Profile.GetString(), 90,
     L"Данные профиля", 1, L"Стиль полоски окна профиля - Данные профиля", L"prof_dat.htm"},
    {KxPf::kStyleViewBandVG, KxPfStyleManager::kNodeKey_View_Band_VG.GetString(), 90,
     L"Вертикальная геометрия", 1, L"Стиль полоски окна профиля - Вертикальная геометрия", L"prof_vert.htm"},
    {KxPf::kStyleViewBandHG, KxPfStyleManager::kNodeKey_View_Band_HG.GetString(), 90,
     L"Горизонтальная геометрия", 1, L"Стиль полоски окна профиля - Горизонтальная геометрия", L"prof_gor.htm"},
    {KxPf::kStyleViewBandSD, KxPfStyleManager::kNodeKey_View_Band_SD.GetString(), 90,
     L"Пикетажные данные", 1, L"Стиль полоски окна профиля - Пикетажные данные", L"pol_pic_data.htm"},
    {KxPf::kStyleViewBandError, KxPfStyleManager::kNodeKey_View_Band_Error.GetString(), 90,
     L"Контроль нарушений", 1, L"Стиль полоски окна профиля - Контроль нарушений", L"prof_error.htm"},
};

// The only way the code below reaches the rows: by number for parents, keys and texts, by key for
// telling the kind of a node, and in groups for creating nodes.
const KxStStyleKinds kPfKinds(kPfKindRows);

// Kinds 32 to 38 are the profile labels, 81 and 82 the view labels. 31 is left out on purpose: it
// is the label set, a class of its own that newDefault makes differently and that gets no
// expression storage.
bool PfIsLabelKind(int t) { return (t >= 32 && t <= 38) || t == 81 || t == 82; }
bool PfIsTableKind(int t) { return t >= 41 && t <= 43; }

// The parent must exist already, as the kinds are created directly beneath it. A false result
// makes createDatabase give up at that point.
int PfCreateNodes(const ZcDbObjectId& parentId, std::initializer_list<int> kinds) {
  return kPfKinds.createNodes(parentId, kinds, false);
}

}  // namespace

KxPfStyleManager::~KxPfStyleManager() = default;

CString KxPfStyleManager::styleTypeString(KxPf::StyleType type) { return kPfKinds.typeString(type); }

CString KxPfStyleManager::styleHelpTheme(KxPf::StyleType type) { return kPfKinds.help(type); }

// --- lookups ---

ZcDbObjectId KxPfStyleManager::root(ZcDbDatabase* db) const {
  // The lookups below start here, so this one test covers a null database for all of them, and the
  // climb then begins from a null id.
  return db != nullptr ? kxagModuleStylesRoot(db) : ZcDbObjectId::kNull;
}

ZcDbObjectId KxPfStyleManager::profileRoot(ZcDbDatabase* db) const {
  return kxst::treeEntry(root(db), kNodeKey_Profile_Root);
}

ZcDbObjectId KxPfStyleManager::viewRoot(ZcDbDatabase* db) const {
  return kxst::treeEntry(root(db), kNodeKey_View_Root);
}

// Finds the node of a kind by climbing to its root and descending by key. For kind 32 the row
// gives parent 30, the row of 30 gives parent 10, and 10 is the profile root; on the way back the
// keys lead through Profile, Profile_Label_Styles and Profile_Label_Station. The recursion ends
// because the parents in the table lead to 10 or 60, which are answered before the table is asked.
// A new row must keep to that.
ZcDbObjectId KxPfStyleManager::styleRoot(KxPf::StyleType type, ZcDbDatabase* db) const {
  if (type == KxPf::kStyleProfileRoot) return profileRoot(db);
  if (type == KxPf::kStyleViewRoot) return viewRoot(db);
  const KxStStyleKind* kind = kPfKinds.find(type);
  if (kind == nullptr) return ZcDbObjectId::kNull;
  return kxst::treeEntry(styleRoot(static_cast<KxPf::StyleType>(kind->parent), db), kind->key);
}

// Only searches and makes nothing. The name is the key in the node, so this is the style that
// createDefault filed under the standard name.
ZcDbObjectId KxPfStyleManager::styleStandard(KxPf::StyleType type, ZcDbDatabase* db) const {
  return kxst::treeEntry(styleRoot(type, db), s_strNameStandard);
}

// The settings object sits beside the style nodes under the profile root but is not a kind of the
// table, so it is reached by its own key and not through styleRoot.
ZcDbObjectId KxPfStyleManager::settings(ZcDbDatabase* db) const {
  return kxst::treeEntry(profileRoot(db), kNodeKey_Profile_Settings);
}

ZcDbObjectId KxPfStyleManager::styleExpressionStorage(KxPf::StyleType type, ZcDbDatabase* db) const {
  if (root(db).isNull()) return ZcDbObjectId::kNull;
  return kxst::treeExpressionStorage(styleRoot(type, db));
}

// Tells the kind from the class of the object where the class is enough. Label styles, table
// styles and expression storages share a class among several kinds, so for them the owner decides,
// and for a tree node its key does. An id that is null or does not open gives the unknown kind.
KxPf::StyleType KxPfStyleManager::styleType(const ZcDbObjectId& id) const {
  // A style nested in another object has the kind of that object, found by
  // following the owners. An object met twice on that way gives 0: a ring of
  // owners (an object that owns itself, or two that own each other, as a
  // damaged drawing can hold) would be followed without end until the stack
  // overflows and the host dies.
  thread_local std::vector<ZcDbObjectId> followed;
  if (std::find(followed.begin(), followed.end(), id) != followed.end()) return KxPf::kStyleUnknown;
  ZcDbObject* obj = nullptr;
  if (id.isNull() || zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return KxPf::kStyleUnknown;
  // isA gives the exact class and the comparisons are by equality, so an object of a derived class
  // does not match the branch of its base.
  const ZcRxClass* cls = obj->isA();
  KxPf::StyleType type = KxPf::kStyleUnknown;
  if (cls == KxDbProfileStyle::desc()) {
    type = KxPf::kStyleProfileObject;
  } else if (cls == KxDbProfileViewStyle::desc()) {
    type = KxPf::kStyleViewObject;
  } else if (cls == KxDbProfileLabelSet::desc()) {
    type = KxPf::kStyleProfileLabelSet;
  } else if (KxStStyleOwner where; kxst::styleOwnerIfKindOf(
                 obj, {KxDbLabelStyle::desc(), KxDbTableStyle::desc(), KxDbExpressionStorage::desc()}, where)) {
    // The kind of the node that owns it, or of the object it is nested in.
    if (!where.nestedIn.isNull()) {
      // Closed before going outward, because in a ring of owners the search comes back to this id.
      // This branch returns on its own and so never reaches the common close at the end.
      obj->close();
      followed.push_back(id);
      const KxPf::StyleType outer = styleType(where.nestedIn);
      followed.pop_back();
      return outer;
    }
    // The folder key is looked up among the label and table kinds only. An expression storage
    // owned by the station label node is therefore reported as that label kind. An object that
    // lies in no folder keeps the unknown kind.
    if (where.inFolder)
      type = static_cast<KxPf::StyleType>(
          kPfKinds.kindOfKey(where.folderKey, {32, 33, 34, 35, 36, 37, 38, 42, 41, 43, 81, 82}));
  } else if (cls == KxDbProfileStationDataSet::desc()) {
    type = KxPf::kStyleProfileStationDataSet;
  } else if (cls == KxDbProfileViewBandSet::desc()) {
    type = KxPf::kStyleViewBandSet;
  } else if (cls == KxDbProfileViewBandStyleProfile::desc()) {
    type = KxPf::kStyleViewBandProfile;
  } else if (cls == KxDbProfileViewBandStyleVG::desc()) {
    type = KxPf::kStyleViewBandVG;
  } else if (cls == KxDbProfileViewBandStyleHG::desc()) {
    type = KxPf::kStyleViewBandHG;
  } else if (cls == KxDbProfileViewBandStyleSD::desc()) {
    type = KxPf::kStyleViewBandSD;
  } else if (cls == KxDbProfileViewBandStyleError::desc()) {
    type = KxPf::kStyleViewBandError;
  } else if (cls == KxDbTreeNode::desc()) {
    // The table-styles node (40) is not among the kinds told by key.
    type = static_cast<KxPf::StyleType>(
        kPfKinds.kindOfKey(static_cast<KxDbTreeNode*>(obj)->key(), {10, 20, 30, 31, 32, 33, 34, 35, 36, 37, 38, 42, 41,
                                                                   43, 50, 60, 70, 80, 90, 81, 82, 91, 92, 93, 94, 95,
                                                                   96}));
  }
  obj->close();
  return type;
}

// --- building the tree ---

KxDbLabelStyle* KxPfStyleManager::createDefaultLabelStyle(KxPf::StyleType type, const CString& name) {
  KxDbLabelStyle* style = nullptr;
  switch (type) {
    case KxPf::kStyleProfileLabelStation: style = createDefaultLabelStyleStation(name); break;
    case KxPf::kStyleProfileLabelPVI: style = createDefaultLabelStylePVI(name); break;
    case KxPf::kStyleProfileLabelTangent: style = createDefaultLabelStyleTangent(name); break;
    case KxPf::kStyleProfileLabelCurve: style = createDefaultLabelStyleCurve(name); break;
    case KxPf::kStyleProfileLabelHGP: style = createDefaultLabelStyleHGP(name); break;
    case KxPf::kStyleProfileLabelVGP: style = createDefaultLabelStyleVGP(name); break;
    case KxPf::kStyleProfileLabelStationData: style = createDefaultLabelStyleStationData(name); break;
    case KxPf::kStyleViewLabelStationElevation: style = createDefaultLabelStyleStationElevation(name); break;
    case KxPf::kStyleViewLabelDepth: style = createDefaultLabelStyleDepth(name); break;
    default: return nullptr;
  }
  // The steps shared by the nine label kinds stand here once, so the separate creators need not
  // repeat them.
  style->setTypeString(styleTypeString(type));
  // Label sizes are drawing units: the output scale does not apply.
  style->layout().useScale().setValue(0);
  style->updateCreated(1);
  return style;
}

// The last branch of the choice takes whatever is left, which is the station data table only
// because the test above admits just three kinds. A fourth table kind would need its own branch
// here as well as a wider PfIsTableKind.
KxDbTableStyle* KxPfStyleManager::createDefaultTableStyle(KxPf::StyleType type, const CString& name) {
  if (!PfIsTableKind(type)) return nullptr;
  KxDbTableStyle* style = type == KxPf::kStyleProfileTableEntity      ? createDefaultTableStyleEntity(name)
                          : type == KxPf::kStyleProfileTableElevation ? createDefaultTableStyleElevation(name)
                                                                      : createDefaultTableStyleStationData(name);
  style->setTypeString(styleTypeString(type));
  style->updateCreated(1);
  return style;
}

// The columns and texts of the table come from the data class that will later fill it, so the
// layout is defined in one place. The same holds for the two creators below. The caller owns the
// new style.
KxDbTableStyle* KxPfStyleManager::createDefaultTableStyleEntity(const CString& name) {
  auto* style = new KxDbTableStyle();
  style->setName(name);
  KxDbTableDataProfileEntity::makeDefaultTableStyle(style);
  return style;
}

KxDbTableStyle* KxPfStyleManager::createDefaultTableStyleElevation(const CString& name) {
  auto* style = new KxDbTableStyle();
  style->setName(name);
  KxDbTableDataProfileElevation::makeDefaultTableStyle(style);
  return style;
}

KxDbTableStyle* KxPfStyleManager::createDefaultTableStyleStationData(const CString& name) {
  auto* style = new KxDbTableStyle();
  style->setName(name);
  KxDbTableDataProfileStationData::makeDefaultTableStyle(style);
  return style;
}

// Makes the default style of a kind in the given drawing and files it under the name. A null id
// means that nothing was made: the kind is a folder or unknown, its node is missing, or the name
// is already taken. Callers use this last case to leave existing styles alone.
ZcDbObjectId KxPfStyleManager::createDefault(KxPf::StyleType type, const CString& name, ZcDbDatabase* db) {
  switch (type) {
    case KxPf::kStyleProfileObject: return createDefaultProfileObjectStyle(name, db);
    case KxPf::kStyleProfileLabelSet: return createDefaultProfileLabelSet(name, db);
    case KxPf::kStyleProfileStationDataSet: return createDefaultProfileStationDataSet(name, db);
    case KxPf::kStyleViewObject: return createDefaultProfileViewObjectStyle(name, db);
    case KxPf::kStyleViewBandSet: return createDefaultProfileViewBandSet(name, db);
    case KxPf::kStyleViewBandProfile: return createDefaultProfileViewBandStyleProfile(name, db);
    case KxPf::kStyleViewBandVG: return createDefaultProfileViewBandStyleVG(name, db);
    case KxPf::kStyleViewBandHG: return createDefaultProfileViewBandStyleHG(name, db);
    case KxPf::kStyleViewBandSD: return createDefaultProfileViewBandStyleSD(name, db);
    case KxPf::kStyleViewBandError: return createDefaultProfileViewBandStyleError(name, db);
    default:
      if (PfIsLabelKind(type)) return createDefaultProfileLabelStyle(type, name, db);
      if (PfIsTableKind(type)) return createDefaultProfileTableStyle(type, name, db);
      return ZcDbObjectId::kNull;
  }
}

ZcDbObjectId KxPfStyleManager::createDefaultProfileObjectStyle(const CString& name, ZcDbDatabase* db) {
  return makeDefault(KxPf::kStyleProfileObject, name, db);
}
ZcDbObjectId KxPfStyleManager::createDefaultProfileStationDataSet(const CString& name, ZcDbDatabase* db) {
  return makeDefault(KxPf::kStyleProfileStationDataSet, name, db);
}
ZcDbObjectId KxPfStyleManager::createDefaultProfileLabelSet(const CString& name, ZcDbDatabase* db) {
  return makeDefault(KxPf::kStyleProfileLabelSet, name, db);
}
ZcDbObjectId KxPfStyleManager::createDefaultProfileLabelStyle(KxPf::StyleType type, const CString& name,
                                                              ZcDbDatabase* db) {
  // The kind comes from the caller here, unlike in the neighbours with a fixed one, so it is
  // checked: 32 goes through, while 31, the label set, gives a null id.
  return PfIsLabelKind(type) ? makeDefault(type, name, db) : ZcDbObjectId::kNull;
}
ZcDbObjectId KxPfStyleManager::createDefaultProfileTableStyle(KxPf::StyleType type, const CString& name,
                                                              ZcDbDatabase* db) {
  // Same guard for tables: 41 to 43 go through, other kinds give a null id.
  return PfIsTableKind(type) ? makeDefault(type, name, db) : ZcDbObjectId::kNull;
}
ZcDbObjectId KxPfStyleManager::createDefaultProfileViewObjectStyle(const CString& name, ZcDbDatabase* db) {
  return makeDefault(KxPf::kStyleViewObject, name, db);
}
ZcDbObjectId KxPfStyleManager::createDefaultProfileViewBandSet(const CString& name, ZcDbDatabase* db) {
  return makeDefault(KxPf::kStyleViewBandSet, name, db);
}
ZcDbObjectId KxPfStyleManager::createDefaultProfileViewBandStyleVG(const CString& name, ZcDbDatabase* db) {
  return makeDefault(KxPf::kStyleViewBandVG, name, db);
}
ZcDbObjectId KxPfStyleManager::createDefaultProfileViewBandStyleError(const CString& name, ZcDbDatabase* db) {
  return makeDefault(KxPf::kStyleViewBandError, name, db);
}
ZcDbObjectId KxPfStyleManager::createDefaultProfileViewBandStyleSD(const CString& name, ZcDbDatabase* db) {
  return makeDefault(KxPf::kStyleViewBandSD, name, db);
}
ZcDbObjectId KxPfStyleManager::createDefaultProfileViewBandStyleHG(const CString& name, ZcDbDatabase* db) {
  return makeDefault(KxPf::kStyleViewBandHG, name, db);
}
ZcDbObjectId KxPfStyleManager::createDefaultProfileViewBandStyleProfile(const CString& name, ZcDbDatabase* db) {
  return makeDefault(KxPf::kStyleViewBandProfile, name, db);
}

// Builds the object of a kind without touching a drawing; the caller takes ownership, and an
// unknown kind gives null. The band styles are tried from the special to the general, so the
// vertical-geometry style gets createDefaultFG and not the createDefault shared by the others.
KxDbStyleObject* KxPfStyleManager::newDefault(KxPf::StyleType type, const CString& name) {
  // Label and table styles come named, typed and stamped.
  if (PfIsLabelKind(type)) return createDefaultLabelStyle(type, name);
  if (PfIsTableKind(type)) return createDefaultTableStyle(type, name);
  // Holds the object while its defaults are being set, so an exception on the way does not leak
  // it. Ownership leaves with the release at the end.
  std::unique_ptr<KxDbStyleObject> style;
  switch (type) {
    case KxPf::kStyleProfileObject: style = std::make_unique<KxDbProfileStyle>(); break;
    case KxPf::kStyleProfileLabelSet: style = std::make_unique<KxDbProfileLabelSet>(); break;
    case KxPf::kStyleProfileStationDataSet: style = std::make_unique<KxDbProfileStationDataSet>(); break;
    case KxPf::kStyleViewObject: style = std::make_unique<KxDbProfileViewStyle>(); break;
    case KxPf::kStyleViewBandSet: style = std::make_unique<KxDbProfileViewBandSet>(); break;
    case KxPf::kStyleViewBandProfile: style = std::make_unique<KxDbProfileViewBandStyleProfile>(); break;
    case KxPf::kStyleViewBandVG: style = std::make_unique<KxDbProfileViewBandStyleVG>(); break;
    case KxPf::kStyleViewBandHG: style = std::make_unique<KxDbProfileViewBandStyleHG>(); break;
    case KxPf::kStyleViewBandSD: style = std::make_unique<KxDbProfileViewBandStyleSD>(); break;
    case KxPf::kStyleViewBandError: style = std::make_unique<KxDbProfileViewBandStyleError>(); break;
    default: return nullptr;
  }
  // The band set gets its vertical-geometry band, the vertical-geometry
  // band style the design-profile texts, the other band styles their own
  // defaults; the label set is filled once it is in the drawing (below).
  if (auto* bandSet = KxDbProfileViewBandSet::cast(style.get()); bandSet != nullptr) bandSet->createDefault();
  else if (auto* vg = KxDbProfileViewBandStyleVG::cast(style.get()); vg != nullptr) vg->createDefaultFG();
  else if (auto* band = KxDbProfileViewBandStyle::cast(style.get()); band != nullptr) band->createDefault();
  style->setName(name);
  style->setTypeString(styleTypeString(type));
  return style.release();
}

// The one place where default styles enter a drawing: find the node of the kind, make the object
// if the name is free, add it, file it. Returns the id of a style made by this call and a null id
// otherwise, even when a style of that name exists.
ZcDbObjectId KxPfStyleManager::makeDefault(KxPf::StyleType type, const CString& name, ZcDbDatabase* db) {
  ZcDbObjectId result;
  KxDbTreeNode* node = nullptr;
  // Runs before the null test of the database without harm, because the lookup answers a null
  // database with a null id.
  const ZcDbObjectId nodeId = styleRoot(type, db);
  if (db == nullptr || nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk)
    return ZcDbObjectId::kNull;
  const bool labelOrTable = PfIsLabelKind(type) || PfIsTableKind(type);
  // An existing name is left untouched, which lets the upgrade call this again on a drawing that
  // already has the style.
  if (!node->isKeyExist(name)) {
    KxDbStyleObject* style = newDefault(type, name);
    if (style != nullptr) {
      ZcDbObjectId id;
      // Once added, the object belongs to the drawing, so from here it is closed and not deleted.
      // The set kinds are the ones whose failed add stops the host.
      const Zcad::ErrorStatus es = db->addZcDbObject(id, style);
      if (es != Zcad::eOk &&
          (type == KxPf::kStyleProfileStationDataSet || type == KxPf::kStyleProfileLabelSet ||
           type == KxPf::kStyleViewBandSet))
        PfStyleStop(__LINE__, es);
      // The label set takes the standard PVI and tangent label styles of the
      // drawing it belongs to; filled before it is added it would take those
      // of the working drawing: references into another drawing when that
      // is not this one, lost when this drawing is saved.
      if (auto* labelSet = KxDbProfileLabelSet::cast(style); labelSet != nullptr) labelSet->createDefault();
      // Label and table styles were already stamped by their own creators inside newDefault, so
      // they are left out here.
      if (!labelOrTable) style->updateCreated(1);
      style->close();
      node->setAt(name, id, true);
      result = id;
    }
  }
  // Label nodes and the elevation and station data table nodes carry one
  // expression storage, whether or not a style was made here.
  if (PfIsLabelKind(type) || type == KxPf::kStyleProfileTableElevation || type == KxPf::kStyleProfileTableStationData)
    createDefaultExpressStorage(node, db);
  node->close();
  return result;
}

// Does nothing when the node already has a storage, so it can be called for old and new nodes
// alike and expressions already stored are kept. The node must be open for writing, because the
// new id is recorded in it.
void KxPfStyleManager::createDefaultExpressStorage(KxDbTreeNode* node, ZcDbDatabase* db) {
  if (node == nullptr || !node->expressionStorageId().isNull() || db == nullptr) return;
  auto* storage = new KxDbExpressionStorage();
  ZcDbObjectId id;
  db->addZcDbObject(id, storage);
  // The node becomes the owner, which is what styleType follows when it is asked for the kind of a
  // storage.
  storage->setOwnerId(node->objectId());
  storage->updateCreated(1);
  storage->close();
  node->setExpressionStorageId(id);
}

// The style chosen in the drawing's settings for this kind, which may differ from the standard one
// that styleStandard finds by name.
ZcDbObjectId KxPfStyleManager::styleDefault(KxPf::StyleType type, ZcDbDatabase* db) const {
  return kxst::settingsStyleId<KxDbSettingsProfile>(settings(db), type);
}

// Called for each valid drawing that is loaded. It moves nodes of the older layout, then either
// upgrades an existing profile tree or builds a new one from the folders down to the styles.
// Returns 1 when the tree is complete and current, 0 when a needed node is missing or cannot be
// opened or created.
int KxPfStyleManager::createDatabase(ZcDbDatabase* db) {
  if (db == nullptr) return 0;
  const ZcDbObjectId stylesId = kxstGetStylesRoot(db);
  KxDbTreeNode* styles = nullptr;
  if (stylesId.isNull() || zcdbOpenObject(styles, stylesId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  // The older layout kept "Profile" and "View" directly under the styles
  // root: they move under the module root with their content.
  ZcDbObjectId moduleId;
  // The module root is looked up and not created. Without it the id stays null, and the test after
  // this block ends the work with 0.
  if (styles->at(kNodeKey_Module_Root, moduleId) != 0 && !moduleId.isNull()) {
    KxDbTreeNode* module = nullptr;
    // A module root that is filed but does not open (a damaged drawing)
    // leaves the drawing without a profile tree rather than stopping the
    // host, which would end the session over one drawing's content.
    if (zcdbOpenObject(module, moduleId, ZcDb::kForWrite) != Zcad::eOk) {
      styles->close();
      return 0;
    }
    for (const CString* key : {&kNodeKey_Profile_Root, &kNodeKey_View_Root}) {
      ZcDbObjectId legacy;
      // A node is moved only where the module root has none of that key:
      // filed over the module root's own node, that node would be left
      // without an owner and lost with its styles.
      if (styles->at(*key, legacy) == 0 || legacy.isNull() || module->isKeyExist(*key)) continue;
      // Taken out of the old place before it is filed in the new one, so the node is at no time
      // listed under two parents. The same id is moved, so references to the styles inside stay
      // valid.
      styles->remove(*key);
      module->setAt(*key, legacy, true);
    }
    module->close();
  }
  styles->close();

  KxDbTreeNode* module = nullptr;
  // Covers both a missing module root and one that cannot be opened again. The first opening was
  // closed above with the move finished.
  if (moduleId.isNull() || zcdbOpenObject(module, moduleId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  // An existing tree is brought up to date; nothing else is made.
  if (module->isKeyExist(kNodeKey_Profile_Root)) {
    const ZcDbObjectId existing = module->at(kNodeKey_Profile_Root);
    // Closed before the upgrade, because the lookups made there start from the module's root
    // again.
    module->close();
    return fixDatabaseOldStyles(db, existing);
  }
  // Takes key, caption and sort flag from the table row, so the roots are described in the same
  // place as the other nodes. The row is used without a test: only kinds present in the table may
  // be passed.
  const auto createKind = [](KxDbTreeNode* parent, int type) {
    const KxStStyleKind* kind = kPfKinds.find(type);
    return parent->create(CString(kind->key), CString(kind->caption), 0, kind->sort, -1);
  };
  const ZcDbObjectId profileId = createKind(module, KxPf::kStyleProfileRoot);
  ZcDbObjectId viewId = module->at(kNodeKey_View_Root);
  // A view root can be here without a profile root, for example when only "View" was moved from
  // the older layout. It is then kept with its content and its id is used below.
  if (!module->isKeyExist(kNodeKey_View_Root)) viewId = createKind(module, KxPf::kStyleViewRoot);
  module->close();

  const CString standard(s_strNameStandard);
  // Folders come before styles throughout this part, since makeDefault gives up when the node of
  // its kind is missing. A failure here returns before the version is written; as the profile root
  // exists by then, a later call takes the upgrade path.
  if (!PfCreateNodes(profileId, {20, 30, 40, 50})) return 0;
  createDefault(KxPf::kStyleProfileObject, standard, db);
  createDefault(KxPf::kStyleProfileStationDataSet, standard, db);
  if (!PfCreateNodes(styleRoot(KxPf::kStyleProfileLabelFolder, db), {31, 32, 33, 34, 35, 36, 37, 38})) return 0;
  for (int t : {32, 33, 34, 35, 36, 37, 38}) createDefault(static_cast<KxPf::StyleType>(t), standard, db);
  // After the label styles, although its own kind number is lower: filling the set looks up the
  // standard PVI and tangent labels, which the loop above has just made.
  createDefault(KxPf::kStyleProfileLabelSet, standard, db);
  if (!PfCreateNodes(styleRoot(KxPf::kStyleProfileTableFolder, db), {42, 41, 43})) return 0;
  for (int t : {42, 41, 43}) createDefault(static_cast<KxPf::StyleType>(t), standard, db);
  if (!PfCreateNodes(viewId, {70, 80, 90})) return 0;
  createDefault(KxPf::kStyleViewObject, standard, db);
  if (!PfCreateNodes(styleRoot(KxPf::kStyleViewLabelFolder, db), {81, 82})) return 0;
  for (int t : {81, 82}) createDefault(static_cast<KxPf::StyleType>(t), standard, db);
  if (!PfCreateNodes(styleRoot(KxPf::kStyleViewBandFolder, db), {91, 92, 93, 94, 95, 96})) return 0;
  // The band set refers to the standard vertical-geometry band style: the
  // band styles come first.
  for (int t : {92, 93, 94, 95, 96, 91}) createDefault(static_cast<KxPf::StyleType>(t), standard, db);
  // The named band styles beside the standard ones: made as the defaults of
  // their kind, then given their own set-up. A name the node already holds
  // is the user's style and is left as it is.
  using VgPreset = void (KxDbProfileViewBandStyleVG::*)();
  using ProfilePreset = void (KxDbProfileViewBandStyleProfile::*)();
  // Name and set-up are paired so that one loop serves all the styles of a class. Each set-up runs
  // on a style that newDefault has already given the defaults of its kind.
  const std::pair<const wchar_t*, VgPreset> vgPresets[] = {
      {L"Черный профиль", &KxDbProfileViewBandStyleVG::createDefaultEG},
      {L"Красный профиль", &KxDbProfileViewBandStyleVG::createDefaultFG}};
  const std::pair<const wchar_t*, ProfilePreset> profilePresets[] = {
      {L"Пикеты", &KxDbProfileViewBandStyleProfile::createDefaultStation},
      {L"Отметки", &KxDbProfileViewBandStyleProfile::createDefaultElevation},
      {L"Расстояния", &KxDbProfileViewBandStyleProfile::createDefaultDistance}};
  // createDefault returns a null id for a name already in the node and PfApplyBandPreset skips a
  // null id, so a set-up touches only a style made in the same call.
  for (const auto& [name, preset] : vgPresets)
    PfApplyBandPreset<KxDbProfileViewBandStyleVG>(createDefault(KxPf::kStyleViewBandVG, CString(name), db), preset);
  for (const auto& [name, preset] : profilePresets)
    PfApplyBandPreset<KxDbProfileViewBandStyleProfile>(createDefault(KxPf::kStyleViewBandProfile, CString(name), db),
                                                       preset);

  // The settings object, then the version of the tree.
  KxDbTreeNode* profile = nullptr;
  if (zcdbOpenObject(profile, profileId, ZcDb::kForRead) != Zcad::eOk) return 0;
  // Opened for reading to look for the key, and raised to writing only if the settings have to be
  // filed.
  if (!profile->isKeyExist(kNodeKey_Profile_Settings)) {
    auto* settingsObject = new KxDbSettingsProfile(db);
    // The object is not in the drawing yet and could not find its database by itself, so the
    // drawing is passed in.
    settingsObject->createDefault(db);
    ZcDbObjectId id;
    db->addZcDbObject(id, settingsObject);
    settingsObject->close();
    if (profile->upgradeOpen() == Zcad::eOk) profile->setAt(kNodeKey_Profile_Settings, id, true);
  }
  profile->close();
  if (const Zcad::ErrorStatus es = zcdbOpenObject(profile, profileId, ZcDb::kForWrite); es != Zcad::eOk) {
    PfStyleStop(__LINE__, es);
    return 0;
  }
  // Written last, after the node groups have been created. On the next load fixDatabaseOldStyles
  // reads this number and skips the steps that the drawing does not need.
  profile->setData(kCurrentStyleVersion);
  profile->close();
  return 1;
}

// --- older drawings ---

namespace {

// Opens each entry of a node (open) as `Style` in `mode` and edits it;
// entries that do not open so are passed over.
template <class Style, class Edit>
void PfEditEntries(KxDbTreeNode* node, ZcDb::OpenMode mode, Edit edit) {
  // The ids are gathered before the first entry is opened, so editing an entry cannot disturb the
  // walk through the node.
  ZcDbObjectIdArray ids;
  node->getObjectArray(ids, 0);
  for (const ZcDbObjectId& id : ids) {
    Style* style = nullptr;
    if (zcdbOpenObject(style, id, mode) != Zcad::eOk) continue;
    // The edit gets an open object and must leave it open, as it is closed right after. With the
    // read mode the edit has to raise the access itself before it changes anything.
    edit(style);
    style->close();
  }
}

}  // namespace

// Brings the profile tree of an older drawing to the current version. The version blocks are not
// alternatives: a drawing starts at the first one that applies and goes on through the later ones.
// The settings are renewed whatever the version. Returns 1 once the version is written.
int KxPfStyleManager::fixDatabaseOldStyles(ZcDbDatabase* db, const ZcDbObjectId& profileRootId) {
  KxDbTreeNode* node = nullptr;
  if (profileRootId.isNull() || zcdbOpenObject(node, profileRootId, ZcDb::kForRead) != Zcad::eOk) return 0;
  const ZcDbObjectId settingsId = node->at(CString(kNodeKey_Profile_Settings));
  const long version = node->data();
  // The settings id and the version are read first and the root is closed, because the steps below
  // walk through it again and later open it for writing.
  node->close();
  // Each step below passes over a node or an object that cannot be opened;
  // the version is still brought to the current one at the end.
  const auto withNode = [&](int type, ZcDb::OpenMode mode, auto edit) {
    KxDbTreeNode* n = nullptr;
    const ZcDbObjectId nodeId = styleRoot(static_cast<KxPf::StyleType>(type), db);
    if (nodeId.isNull() || zcdbOpenObject(n, nodeId, mode) != Zcad::eOk) return;
    edit(n);
    n->close();
  };
  const CString standard(s_strNameStandard);
  if (version == 0) {
    // The violation-control band node and its standard style.
    KxDbTreeNode* bands = nullptr;
    const ZcDbObjectId bandsId = styleRoot(KxPf::kStyleViewBandFolder, db);
    if (!bandsId.isNull() && zcdbOpenObject(bands, bandsId, ZcDb::kForWrite) == Zcad::eOk) {
      // Remembered before the node is made, since afterwards the key exists in either case. The
      // standard style is made only together with a new node, so a drawing whose user deleted that
      // style does not get it back.
      const bool missing = !bands->isKeyExist(CString(kNodeKey_View_Band_Error));
      if (missing) bands->create(CString(kNodeKey_View_Band_Error), CString(L"Контроль нарушений"), 0, 1, -1);
      // Closed before the style is made, because makeDefault finds its node by going through this
      // folder again.
      bands->close();
      if (missing) createDefaultProfileViewBandStyleError(standard, db);
    }
    // Label styles of the profile: sized in drawing units, not by the
    // output scale; the nodes but the station data one get a storage.
    const auto unscale = [](KxDbLabelStyle* style) { style->layout().useScale().setValue(0); };
    for (int t : {32, 33, 34, 35, 36, 37})
      withNode(t, ZcDb::kForWrite, [&](KxDbTreeNode* n) {
        PfEditEntries<KxDbLabelStyle>(n, ZcDb::kForWrite, unscale);
        // The reason why these nodes are opened for writing: a new storage is recorded in the node
        // itself.
        createDefaultExpressStorage(n, db);
      });
    // Reading is enough here because the node does not change; its styles are opened for writing
    // one by one.
    withNode(KxPf::kStyleProfileLabelStationData, ZcDb::kForRead,
             [&](KxDbTreeNode* n) { PfEditEntries<KxDbLabelStyle>(n, ZcDb::kForWrite, unscale); });
    // Vertical-geometry band styles gain the crest and sag curve layouts
    // they lack, horizontal-geometry ones the default texts of their empty
    // curve layouts; both nodes get their storages.
    withNode(KxPf::kStyleViewBandVG, ZcDb::kForWrite, [&](KxDbTreeNode* n) {
      // The entries are edited in place and keep their ids, so band sets that refer to them need
      // no change.
      PfEditEntries<KxDbProfileViewBandStyleVG>(n, ZcDb::kForWrite,
                                                [](KxDbProfileViewBandStyleVG* s) { s->updateDefaultCurve(); });
      createDefaultExpressStorage(n, db);
    });
    withNode(KxPf::kStyleViewBandHG, ZcDb::kForWrite, [&](KxDbTreeNode* n) {
      PfEditEntries<KxDbProfileViewBandStyleHG>(n, ZcDb::kForWrite,
                                                [](KxDbProfileViewBandStyleHG* s) { s->updateDefaultCurve(); });
      createDefaultExpressStorage(n, db);
    });
    // View labels can be dragged.
    for (int t : {81, 82})
      withNode(t, ZcDb::kForWrite, [&](KxDbTreeNode* n) {
        // Opened for reading and raised to writing only when the flag is 0, so styles that can
        // already be dragged are not marked as changed.
        PfEditEntries<KxDbLabelStyle>(n, ZcDb::kForRead, [](KxDbLabelStyle* style) {
          if (style->canBeDragged().value() == 0 && style->upgradeOpen() == Zcad::eOk)
            style->canBeDragged().setValue(1);
        });
        createDefaultExpressStorage(n, db);
      });
  }
  if (version < kCurrentStyleVersion) {
    // The table nodes and their standard styles.
    if (!kPfKinds.createNodes(profileRootId, {KxPf::kStyleProfileTableFolder}, true)) return 0;
    if (!kPfKinds.createNodes(styleRoot(KxPf::kStyleProfileTableFolder, db), {42, 41, 43}, true)) return 0;
    // A table style that already has the standard name is kept. Going through makeDefault also
    // gives the elevation and station data nodes their expression storage.
    for (int t : {42, 41, 43}) createDefaultProfileTableStyle(static_cast<KxPf::StyleType>(t), standard, db);
  }
  // The settings object, made or brought up to date.
  if (settingsId.isNull()) {
    auto* settingsObject = new KxDbSettingsProfile(db);
    settingsObject->createDefault(db);
    ZcDbObjectId id;
    if (db != nullptr) db->addZcDbObject(id, settingsObject);
    settingsObject->close();
    KxDbTreeNode* root = nullptr;
    if (zcdbOpenObject(root, profileRootId, ZcDb::kForWrite) == Zcad::eOk) {
      // The root is opened again just for this entry, having been closed after the version was
      // read.
      root->setAt(CString(kNodeKey_Profile_Settings), id, true);
      root->close();
    }
  } else {
    KxDbSettingsProfile* settingsObject = nullptr;
    if (zcdbOpenObject(settingsObject, settingsId, ZcDb::kForWrite) == Zcad::eOk) {
      // Runs on each load and not only for old versions, so it has to tolerate settings that are
      // already current.
      settingsObject->upgradeDefault(db);
      settingsObject->close();
    }
  }
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, profileRootId, ZcDb::kForWrite); es != Zcad::eOk) {
    PfStyleStop(__LINE__, es);
    return 0;
  }
  // Reached with steps possibly passed over for objects that did not open. The number then says
  // that the upgrade has run, not that each style was changed, and the version steps are not
  // repeated for this drawing once it is saved.
  node->setData(kCurrentStyleVersion);
  node->close();
  return 1;
}
