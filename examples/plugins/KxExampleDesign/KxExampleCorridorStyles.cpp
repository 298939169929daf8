/*
 * Prints what a drawing holds of corridor styles and settings, and separately has the terrain
 * module build a boundary around a surface and measures it. The style report goes from the tree to
 * the names in its leaf nodes, then to the standard code style set, the settings and a few
 * formatted numbers. The boundary command looks up its function and class by name at run time, so
 * it can end with a message when the module is not loaded. Objects are opened for read and closed
 * before each command ends.
 */
#include "KxExampleCorridorStyles.h"
#include "KxExampleSupport.h"

#include <KxCrExports.h>
#include <KxCrStyleManager.h>
#include <KxDbCorridorCodeStyleSet.h>
#include <KxDbSettingsCorridor.h>
#include <appearance/KxDbTreeNode.h>
#include <db/HostApplicationServices.h>
#include <dbent/Polyline.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>

#include <string>

namespace {

using kxexample::Say;

// " (caption): name, name" of a style node; the names in filing order.
std::wstring CorridorNodeLine(const ZcDbObjectId& nodeId) {
  // A node that cannot be opened gives a question mark, so the report goes on with the next one.
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return L"?";
  std::wstring line = L" (" + std::wstring(node->caption().GetString()) + L"):";
  for (int i = 0; i < node->count(); ++i) {
    CString key;
    ZcDbObjectId id;
    node->at(i, key, id);
    line += std::wstring(i == 0 ? L" " : L", ") + key.GetString();
  }
  node->close();
  return line;
}

}  // namespace

void CorridorStylesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxCrStyleManager* styles = kxcrStyleManager();
  if (db == nullptr || styles == nullptr || styles->root(db).isNull()) {
    Say(L"KXDEMOCORRIDORSTYLES: the drawing has no corridor styles.");
    return;
  }
  int nodes = 0;
  // A node counts when the type read back from it equals the code it was looked up by, so a
  // missing or misfiled node lowers the total. A complete tree gives 16.
  for (int code : {1, 10, 15, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41, 42, 50, 51})
    if (styles->styleType(styles->styleRoot(static_cast<KxCr::StyleType>(code), db)) == code) ++nodes;
  Say(L"Corridor style tree: " + std::to_wstring(nodes) + L" nodes.");
  for (int leaf : {15, 21, 22, 23, 31, 32, 33, 41, 42, 51})
    Say(L"  " + std::wstring(KxCrStyleManager::styleTypeString(static_cast<KxCr::StyleType>(leaf)).GetString()) +
        CorridorNodeLine(styles->styleRoot(static_cast<KxCr::StyleType>(leaf), db)));

  KxDbCorridorCodeStyleSet* set = nullptr;
  if (zcdbOpenObject(set, styles->styleStandard(KxCr::kStyleSet, db), ZcDb::kForRead) == Zcad::eOk) {
    std::wstring links;
    // The separator goes before each code except the first, so an empty set prints empty brackets.
    for (int i = 0; i < set->linksCount(); ++i) links += std::wstring(i == 0 ? L"" : L", ") + set->linkAt(i)->code().GetString();
    Say(L"Code style set: " + std::to_wstring(set->pointsCount()) + L" point code, " +
        std::to_wstring(set->linksCount()) + L" link codes (" + links + L"), " + std::to_wstring(set->shapesCount()) +
        L" shape codes.");
    set->close();
  }
  KxDbSettingsCorridor* settings = kxcrOpenCorridorSettings(ZcDb::kForRead);
  // The style lines above are already printed at this point; a drawing without settings just ends
  // the report here.
  if (settings == nullptr) {
    Say(L"Corridor settings: none.");
    return;
  }
  Say(L"Corridor settings: layers " + std::wstring(settings->layerName(KxCr::kObjectAssembly).GetString()) + L" and " +
      settings->layerName(KxCr::kObjectRedSection).GetString() + L", surfaces " +
      settings->surfaceNamePrefix().GetString() + settings->surfaceNameSeparator().GetString() + L"..., update " +
      (settings->updateAutomatically() != 0 ? L"automatic." : L"by hand."));
  settings->close();
  // The values are fixed, so differences in this line come from the formatting and not from the
  // drawing's data. The last one shows the text for a grade that counts as absent.
  Say(L"Formatted: distance " + std::wstring(kxcrDistanceToString(1234.5678, 0).GetString()) + L", grade " +
      kxcrGradeToString(0.025, 0).GetString() + L", slope " + kxcrSlopeToString(0.5, 0).GetString() +
      L", no grade \"" + kxcrGradeToString(1e21, 0).GetString() + L"\".");
}

void SurfaceBoundaryCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const wchar_t* module = L"KxTerrainModel20.zrx";
  using Boundary = int (*)(const wchar_t*, ZcDbDatabase*);
  // The symbol is looked up only if the module is loaded; otherwise the pointer is null. The cast
  // must match the function's real signature, as the compiler cannot check it.
  auto boundary = zcrxAppIsLoaded(module) ? reinterpret_cast<Boundary>(zcrxDynamicLinker->getSymbolAddress(
                                                module, "kxtmBoundaryCreate"))
                                          : nullptr;
  // The tests run from left to right, so the function is called only with a database and a valid
  // pointer. A result of 0 means no boundary was made.
  if (db == nullptr || boundary == nullptr || boundary(L"Рельеф", db) == 0) {
    Say(L"KXDEMOSURFACEBOUNDARY: no surface \"Рельеф\" to bound.");
    return;
  }
  // The class is also found by name, so no header of the module is needed here.
  ZcRxClass* cls = ZcRxClass::cast(zcrxClassDictionary->at(L"KxDbBoundary"));
  const ZcDbObjectIdArray found = kxexample::ModelSpaceEntities(db, cls);
  ZcDbPolyline* line = nullptr;
  // The last boundary in the list is taken as the one just made: with three in the drawing, index
  // 2 is reported. It is read through the polyline interface, which gives the vertex count and
  // area.
  if (found.isEmpty() || zcdbOpenObject(line, found[found.length() - 1], ZcDb::kForRead) != Zcad::eOk) return;
  double area = 0;
  line->getArea(area);
  Say(L"Boundary of \"Рельеф\": " + std::to_wstring(line->numVerts()) + L" vertices, area " +
      kxexample::Fixed(area, 1) + L" m2.");
  line->close();
}
