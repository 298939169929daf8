// The module-wide state of the corridors module that every area reads: the
// surface-section provider and the event sink that outside modules install,
// and the links through which lower areas reach the managers of the
// application object (installed at start-up, withdrawn at shut-down; without
// them lookups answer null ids and tests answer "exists").
#pragma once

#include "KxCrTypes.h"

#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class KxCrAssemblySection;
class KxCrSubassembly;
class KxDbRedSection;
class KxRsAppliedAssembly;
class ZcDbDatabase;
class ZcDbObject;
class ZcDbEntity;
class ZcDbObjectId;
class ZcGePoint2d;
class ZcGePoint3d;
class ZcGePolyline2d;

// Cuts the named surface along a plan line into 3D polylines and 2D ones
// (distance along the line, elevation), put into the arrays; nonzero when it
// filled them. The provider keeps the polylines.
using KxCrSurfaceSectionFunc = int (*)(const CString& surfaceName, ZcGePolyline2d* planLine,
                                       ZcArray<void*>& polylines3d, ZcArray<void*>& polylines2d);
using KxCrRiseEventFunc = void (*)(KxSt::EventType type, const CString& title, const CString& text,
                                   const CString& text2, ZcGePoint2d* point, const ZcDbObjectId& id);

namespace kxcr {

struct Links {
  KxCrSurfaceSectionFunc surfaceSection = nullptr;
  KxCrRiseEventFunc riseEvent = nullptr;
  // The node of a style kind in a drawing.
  ZcDbObjectId (*styleRoot)(int type, ZcDbDatabase* db) = nullptr;
  // The "Стандартный" style of a kind in a drawing (the style manager's
  // styleStandard).
  ZcDbObjectId (*styleStandard)(int type, ZcDbDatabase* db) = nullptr;
  // Whether an assembly holds a subassembly of the name (see the object
  // manager's isSubassemblyExist).
  int (*subassemblyExist)(const ZcDbObjectId& assemblyId, CString& name, int makeUnique) = nullptr;
  // The registered subassembly type of a name (exact case); null when none.
  KxCrSubassembly* (*subassemblyType)(const CString& name) = nullptr;
  // How many subassembly types are registered.
  int (*subassemblyTypeCount)() = nullptr;
  // Whether a named object of a kind exists in the working drawing (see the
  // object manager's isObjectExist).
  int (*objectExist)(int type, CString& name, int makeUnique) = nullptr;
  // Renames an object's entry in the working drawing's object tree, or
  // files it under the new name when the rename fails.
  void (*renameObject)(int type, const CString& oldName, const CString& newName, const ZcDbObjectId& id) = nullptr;
  // Takes an object out of the working drawing's object tree.
  void (*removeObject)(int type, const ZcDbObjectId& id) = nullptr;
  // The ids of the objects of a kind in the working drawing (see the
  // object manager's getObjectArray).
  void (*objectIds)(int type, ZcArray<ZcDbObjectId>& ids) = nullptr;
  // The corridor settings object of a drawing.
  ZcDbObjectId (*settings)(ZcDbDatabase* db) = nullptr;
  // Nonzero with the origin (insertion point at the profile elevation) when
  // the entity is a design section; the design section installs it.
  int (*designSectionOrigin)(const ZcDbEntity* entity, ZcGePoint3d& origin) = nullptr;
  // What assemblies ask of the object when it is a design section; null for
  // any other object. The design section installs it.
  KxCrAssemblySection* (*assemblySectionOf)(ZcDbObject* object) = nullptr;
  // A design section as the entity it draws as, its insertion point and its
  // applied assembly (null without a section); the design section installs it.
  const KxRsAppliedAssembly* (*designSectionDrawing)(KxDbRedSection* section, ZcDbEntity*& entity,
                                                     ZcGePoint2d& insertion) = nullptr;
  // The design sections of a drawing's sample lines (the object manager's list).
  void (*redSections)(ZcDbDatabase* db, ZcArray<ZcDbObjectId>& ids) = nullptr;
};

Links& links();

// The style of `name` in the node of a style kind of a drawing; null when
// there is no node or no such style.
ZcDbObjectId styleInNode(int type, const wchar_t* name, ZcDbDatabase* db);
// The style manager's standard style of a kind; null without the link.
ZcDbObjectId standardStyle(int type, ZcDbDatabase* db);
// True for the failed opens that what a drawing holds can cause by itself: a
// null or unknown id, an erased object, an object of another class. Where
// the module stops the host on a failed open, these are passed over instead:
// a damaged or partly copied drawing must not stop the host and lose the
// user's work in every other open drawing.
bool isDrawingDamage(Zcad::ErrorStatus es);
// The working drawing of the host; null when there is none.
ZcDbDatabase* workingDatabase();

// The registration text of a class: the module word, `tabs` tab characters
// and a blank when asked before each of the product description, the maker
// and the web address, in double quotes.
const wchar_t* classAppText(const wchar_t* module, const wchar_t* description, int tabs = 6, bool blank = true);

}  // namespace kxcr
