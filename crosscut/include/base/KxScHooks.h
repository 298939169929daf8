// The module-wide state of the sections module that every area reads: the
// nine reactor switches, and the places of the providers outside modules
// install through the exported setters (the application object holds the
// providers; lower areas reach them here without knowing the application).
#pragma once

#include <mfc/CString.h>

class ZcDbDatabase;
class ZcDbEntity;
class ZcDbObject;
class ZcDbObjectId;
class ZcGePoint2d;

using KxScNotifyFunc = void (*)(ZcDbObject* object);
using KxScSurfaceElevationFunc = int (*)(const CString& surfaceName, const ZcGePoint2d& planPoint, double& elevation);
using KxScBoundsFunc = int (*)(const ZcDbObjectId& id, ZcGePoint2d& first, ZcGePoint2d& second);
using KxScCreateInProjectFunc = int (*)(ZcDbEntity* entity);

namespace kxsc {

// All 1 when the module is mapped; "on" when non-zero.
struct Switches {
  int alignment = 1;
  int line = 1;
  int sectionByLine = 1;
  int section = 1;
  int source = 1;
  int view = 1;
  int group = 1;
  int redSection = 1;
  int volumeSection = 1;
};

// The providers that objects of lower areas call (projection sections, the
// sample line, section views). The application object holds them as its own
// members and lends their places here for its lifetime; without it each
// answers null.
struct ProviderSlots {
  KxScSurfaceElevationFunc* reliefSurfaceElevation = nullptr;
  KxScBoundsFunc* redSectionBound = nullptr;
  KxScBoundsFunc* geologySectionBorder = nullptr;
};

Switches& switches();
void setProviderSlots(const ProviderSlots& slots);
KxScSurfaceElevationFunc reliefSurfaceElevationFunc();
KxScBoundsFunc redSectionBoundFunc();
KxScBoundsFunc geologySectionBorderFunc();

// The expression storage of a style code's node in a drawing, for objects of
// lower areas that label themselves; installed by the application object
// (without it the null id).
using StyleStorageFunc = ZcDbObjectId (*)(int type, ZcDbDatabase* db);
void setStyleStorageFunc(StyleStorageFunc func);
ZcDbObjectId styleStorage(int type, ZcDbDatabase* db);
// The style named "Стандартный" in a style code's node, installed the same
// way (without it the null id).
void setStyleStandardFunc(StyleStorageFunc func);
ZcDbObjectId styleStandard(int type, ZcDbDatabase* db);
// The node of a style code's styles, installed the same way (without it the
// null id).
void setStyleRootFunc(StyleStorageFunc func);
ZcDbObjectId styleRoot(int type, ZcDbDatabase* db);
// The default style of a style code in a drawing's section settings,
// installed the same way (without it the null id).
void setStyleDefaultFunc(StyleStorageFunc func);
ZcDbObjectId styleDefault(int type, ZcDbDatabase* db);

// Turns one switch off for a scope and puts the earlier value back.
class SwitchOff {
public:
  explicit SwitchOff(int& value) : m_value(value), m_saved(value) { value = 0; }
  ~SwitchOff() { m_value = m_saved; }
  SwitchOff(const SwitchOff&) = delete;
  SwitchOff& operator=(const SwitchOff&) = delete;

private:
  int& m_value;
  int m_saved;
};

// The registration text of a class: the module named and the product
// description.
const wchar_t* classAppText(const wchar_t* module, const wchar_t* description);

}  // namespace kxsc
