// The module-wide state of the geology module that every area reads: the two
// reactor switches, the three callbacks outside modules install through the
// exported setters, and the hook through which objects of lower areas ask
// the object manager to redraw a kind. The exports write it, the objects
// read it, so lower areas need not know the application.
#pragma once

#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxDbGeologyElement;
class KxDbGeologyExtendedData;
class KxDbGeologySectionView;
class ZcCmColor;
class ZcDbDatabase;
class ZcGiWorldDraw;
class ZcDbObjectId;
class KxStValue;

using KxGoGetSampleLineProfileBySurfaceFunc = int (*)(const KxDbGeologyExtendedData* sourceData,
                                                      ZcArray<ZcGePoint2d>& profile);
using KxGoUpdateBoreholeFormFunc = void (*)(const ZcDbObjectId& boreholeId);
using KxGoUpdateProfileListSampleLineFormFunc = void (*)(const ZcDbObjectId& sampleObjectId);

namespace kxgo {

// Both 1 when the module is mapped; "on" when non-zero.
struct Switches {
  int reactor = 1;
  int section = 1;
};

// The three callback slots as lower areas reach them: references to the
// slots the application object holds once it made them known
// (setCallbackSlots), else to a module-wide set of null slots.
struct Callbacks {
  KxGoGetSampleLineProfileBySurfaceFunc& sampleLineProfile;
  KxGoUpdateBoreholeFormFunc& boreholeForm;
  KxGoUpdateProfileListSampleLineFormFunc& profileListForm;
};

Switches& switches();
Callbacks callbacks();
// All three null: back to the module-wide slots.
void setCallbackSlots(KxGoGetSampleLineProfileBySurfaceFunc* sampleLineProfile,
                      KxGoUpdateBoreholeFormFunc* boreholeForm,
                      KxGoUpdateProfileListSampleLineFormFunc* profileListForm);

// The name of a borehole type; "Неизвестно" outside 0 to 37.
CString boreholeTypeText(int type);

// Turns a switch off for a scope and puts the earlier value back.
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

// Redraws every object of a KxGo::ObjectType in a drawing; installed by the
// application object (nothing without it).
using UpdateObjectsFunc = void (*)(int objectType, ZcDbDatabase* db);
void setUpdateObjectsFunc(UpdateObjectsFunc func);

// The drawing's number formats for listings (coordinate, elevation,
// distance), installed by the application object; plain numbers without it.
struct NumberTexts {
  CString (*coordinate)(double value, int flag) = nullptr;
  CString (*elevation)(double value, int flag) = nullptr;
  CString (*distance)(double value, int flag) = nullptr;
  // Stations in the settings' station format (prompt form when flag is
  // non-zero); null without the application object.
  CString (*station)(double value, int flag) = nullptr;
};
NumberTexts& numberTexts();
// What the log columns need of the exported functions: an element's colours
// by its element style and the names of consistencies; installed by the
// application object (no colours and empty names without it).
struct LogServices {
  int (*elementColors)(KxDbGeologyElement* element, ZcCmColor& hatchMain, ZcCmColor& hatchInclude,
                       ZcCmColor& background, ZcGiWorldDraw* draw) = nullptr;
  CString (*consistencyText)(int consistency) = nullptr;
};
LogServices& logServices();
// What the view labels need of the application: the style-tree kind of a
// label style and the station text in the geology settings' format;
// installed by the application object (kind 0 and plain numbers without it).
struct ViewLabelServices {
  int (*styleType)(const ZcDbObjectId& id) = nullptr;
  CString (*stationText)(double station, int promptForm, const KxStValue* definition) = nullptr;
};
ViewLabelServices& viewLabelServices();
void updateObjects(int objectType, ZcDbDatabase* db);
// Opens a geology section view (0 read, 1 write) for objects of lower areas
// that list views; installed by the application object (null without it).
using OpenSectionViewFunc = KxDbGeologySectionView* (*)(const ZcDbObjectId& id, int openMode);
void setOpenSectionViewFunc(OpenSectionViewFunc func);
KxDbGeologySectionView* openSectionView(const ZcDbObjectId& id, int openMode);
// Re-extrapolates and re-partitions the sections of a section style and
// redraws them; installed by the application object (nothing without it).
using UpdateSectionsFunc = void (*)(const ZcDbObjectId& styleId, ZcDbDatabase* db);
void setUpdateSectionsFunc(UpdateSectionsFunc func);
void updateSections(const ZcDbObjectId& styleId, ZcDbDatabase* db);
// The drawing colours of an element from its element style (main and
// included hatch, background); installed by the application object (0,
// colours untouched, without it).
using ElementColorsFunc = int (*)(KxDbGeologyElement* element, ZcCmColor& main, ZcCmColor& include,
                                  ZcCmColor& background, ZcGiWorldDraw* draw);
void setElementColorsFunc(ElementColorsFunc func);
int elementColors(KxDbGeologyElement* element, ZcCmColor& main, ZcCmColor& include, ZcCmColor& background,
                  ZcGiWorldDraw* draw);
// The style-tree folder of a KxGo::StyleType in a drawing, installed by the
// application object (null without it).
using StyleRootFunc = ZcDbObjectId (*)(int styleType, ZcDbDatabase* db);
void setStyleRootFunc(StyleRootFunc func);
ZcDbObjectId styleRoot(int styleType, ZcDbDatabase* db);

// The registration text of a class of the module with its product
// description.
const wchar_t* classAppText(const wchar_t* description);

}  // namespace kxgo
