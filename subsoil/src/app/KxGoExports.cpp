// The exported functions of the geology module.
#include "KxGoExports.h"
#include "KxGoHooks.h"

#include "KxDbGeologyClassGeoindex.h"
#include "KxDbGeologyClassGround.h"
#include "KxDbGeologyElement.h"
#include "KxDbGeologyElementStyle.h"
#include "KxDbSettingsGeology.h"
#include "KxGoObjectsApp.h"

#include <appearance/KxStConversion.h>
#include <appearance/KxStDisplayProperties.h>
#include <appearance/KxStFail.h>
#include <db/HostApplicationServices.h>

namespace {

// The value format of a kind in the drawing's geology settings; settings
// that do not open stop the host.
CString GoExportFormat(int valueType, ZcDbDatabase* db) {
  KxGoObjectsApp* app = kxgoGetApp();
  KxDbSettingsGeology* settings = nullptr;
  const Zcad::ErrorStatus es = app != nullptr
                                   ? zcdbOpenObject(settings, app->m_styleManager.settings(db), ZcDb::kForRead)
                                   : Zcad::eNullObjectId;
  // A missing app was turned into a null id status, so both failures end here. The lines below
  // rely on this call not returning, as they use settings without a test.
  if (es != Zcad::eOk) kxst::failStatus(L"KxSubsoilModel", __LINE__, es);
  // The text is copied out first, because the object must not be used after close().
  const CString format = settings->valueFormat(valueType);
  settings->close();
  return format;
}

ZcDbDatabase* GoWorkingDatabase() {
  // Gives null when there are no host services, so callers may pass a null database on.
  return zcdbHostApplicationServices() != nullptr ? zcdbHostApplicationServices()->workingDatabase() : nullptr;
}

template <class Value>
Value GoSettingsValue(int valueType, ZcDbDatabase* db) {
  // The value object is built from the format text alone, so Value and valueType must be chosen to
  // match; the compiler does not tie them together.
  return Value(GoExportFormat(valueType, db));
}

// The value object a formatter writes with. A working drawing without the
// geology branch gives the plain form instead of stopping the host: objects
// of a drawing that is not the working one (a drawing read from a file and
// saved or converted while an empty drawing is current) format their values
// while they are drawn, and stopping there crashed the save of a valid
// drawing.
template <class Value>
Value GoFormatterValue(int valueType) {
  ZcDbDatabase* db = GoWorkingDatabase();
  KxGoObjectsApp* app = kxgoGetApp();
  // Only a null root with the app present leads to the plain form, built from an empty format
  // text. Without the app the call goes on to GoExportFormat() and stops there.
  if (app != nullptr && app->m_styleManager.root(db).isNull()) return Value(CString());
  return GoSettingsValue<Value>(valueType, db);
}

template <class Value>
CString GoValueText(int valueType, double value, int flag) {
  // The settings are opened and closed for each value written. Code that writes many values can
  // take a value object once from the kxgoSettingsValue functions.
  Value format = GoFormatterValue<Value>(valueType);
  return flag != 0 ? format.valueToPrompt(value) : format.valueString(value);
}

template <class Value>
int GoValueParse(int valueType, const CString& text, double& value) {
  // Goes straight to the settings, without the plain form that GoFormatterValue() allows, so
  // parsing stops the host where the settings do not open. The result of promptToValue() is passed
  // on unchanged.
  const Value format = GoSettingsValue<Value>(valueType, GoWorkingDatabase());
  return format.promptToValue(text, value);
}

// The position is the type number; the length 7 is repeated in kxgoConsistencyTypeString() and, as
// the last type 6, in the sorted list.
const wchar_t* const kGoConsistencies[7] = {
    L"Твердая (маловлажная)", L"Полутвердая",      L"Тугопластичная",           L"Пластичная (влажная)",
    L"Мягкопластичная",       L"Текучепластичная", L"Текучая (насыщенная водой)"};
const wchar_t* const kGoProbeTypes[3] = {L"Пробы грунта с нарушенной структурой",
                                         L"Пробы грунта с ненарушенной структурой", L"Пробы воды"};
const wchar_t* const kGoUnknown = L"Неизвестно";

// Names of types first..last, sorted by name ignoring case (exchange sort).
void GoSortedNames(int first, int last, CString (*nameOf)(int), ZcArray<CString>& names, ZcArray<int>& types) {
  // Whatever the caller had in the two arrays is dropped, so they can be reused between calls.
  names.setLogicalLength(0);
  types.setLogicalLength(0);
  for (int type = first; type <= last; ++type) {
    names.append(nameOf(type));
    types.append(type);
  }
  for (int i = 0; i < names.length(); ++i)
    for (int j = i + 1; j < names.length(); ++j)
      if (names[j].CompareNoCase(names[i]) < 0) {
        // Names and types are swapped together, so names[k] still belongs to types[k]. With names
        // C, A, B for types 0, 1, 2, the first pass gives A, C, B with 1, 0, 2 and the second A,
        // B, C with 1, 2, 0.
        std::swap(names[i], names[j]);
        std::swap(types[i], types[j]);
      }
}

ZcCmColor GoIndexColor(int index) {
  ZcCmColor color;
  color.setColorIndex(static_cast<std::uint16_t>(index));
  return color;
}

}  // namespace

// --- managers, callbacks and switches ---

KxGoObjectManager* kxgoObjectManager() {
  // The result points into the app object: the caller must not delete it or keep it longer than
  // the app, and must expect null when there is no app.
  KxGoObjectsApp* app = kxgoGetApp();
  return app != nullptr ? &app->m_objectManager : nullptr;
}
KxGoStyleManager* kxgoStyleManager() {
  KxGoObjectsApp* app = kxgoGetApp();
  return app != nullptr ? &app->m_styleManager : nullptr;
}
void kxgoSetGeologyGetSampleLineProfileBySurfaceFunc(KxGoGetSampleLineProfileBySurfaceFunc func) {
  kxgo::callbacks().sampleLineProfile = func;
}
// Passing null turns the form update off, since the database reactor tests the pointer before it
// calls.
void kxgoSetGeologyUpdateBoreholeFormFunc(KxGoUpdateBoreholeFormFunc func) { kxgo::callbacks().boreholeForm = func; }
void kxgoSetGeologyUpdateProfileListSampleLineForm(KxGoUpdateProfileListSampleLineFormFunc func) {
  kxgo::callbacks().profileListForm = func;
}
// Zero makes the database reactor return at once when objects are appended, modified or erased.
// Changes made meanwhile are not caught up when the switch goes on again.
void kxgoSetRactorActive(int active) { kxgo::switches().reactor = active; }
// Zero silences only the reactor's answer to a changed section. It may not last: GoSectionQuiet
// sets the switch to 1 after the reactor has handled a changed or erased view.
void kxgoSetSectionRactorActive(int active) { kxgo::switches().section = active; }

// --- values ---

CString kxgoIntegerToString(int value) {
  // The smallest int, -2147483648, is written as a dot. The test comes before the settings are
  // needed, so this case works without them.
  if (value == static_cast<int>(0x80000000u)) return CString(L".");
  KxStValueInteger format = GoFormatterValue<KxStValueInteger>(KxSt::kValueInteger);
  return format.valueString(value);
}
// There is no flag here: a double is written in the prompt form.
CString kxgoDoubleToString(double value) { return GoValueText<KxStValueDouble>(KxSt::kValueDouble, value, 1); }
CString kxgoDistanceToString(double value, int flag) {
  return GoValueText<KxStValueDistance>(KxSt::kValueDistance, value, flag);
}
CString kxgoCoordinateToString(double value, int flag) {
  return GoValueText<KxStValueCoordinate>(KxSt::kValueCoordinate, value, flag);
}
CString kxgoElevationToString(double value, int flag) {
  return GoValueText<KxStValueElevation>(KxSt::kValueElevation, value, flag);
}
CString kxgoAngleToString(double value, int flag) {
  return GoValueText<KxStValueAngle>(KxSt::kValueAngle, value, flag);
}
CString kxgoDirectionToString(double value, int flag) {
  return GoValueText<KxStValueDirection>(KxSt::kValueDirection, value, flag);
}
CString kxgoAreaToString(double value, int flag) { return GoValueText<KxStValueArea>(KxSt::kValueArea, value, flag); }
CString kxgoVolumeToString(double value, int flag) {
  return GoValueText<KxStValueVolume>(KxSt::kValueVolume, value, flag);
}
CString kxgoGradeToString(double value, int flag) {
  return GoValueText<KxStValueGrade>(KxSt::kValueGrade, value, flag);
}
CString kxgoPaperToString(double value, int flag) {
  return GoValueText<KxStValuePaper>(KxSt::kValuePaper, value, flag);
}

CString kxgoStationToString(double value, int flag, const KxStValue* format) {
  // The caller's own format wins; the settings' only stands in for none.
  if (const KxStValueStation* own = format != nullptr ? format->asStation() : nullptr) {
    // A copy does the writing, so the caller's const object is left alone. This path opens no
    // settings and therefore also works in a drawing without them; a format whose asStation()
    // gives null falls through to the settings.
    KxStValueStation station(*own);
    return flag != 0 ? station.valueToPrompt(value) : station.valueString(value);
  }
  return GoValueText<KxStValueStation>(KxSt::kValueStation, value, flag);
}

// Integers are parsed without the drawing's format, so unlike the parsers below this one needs no
// settings.
int kxgoStringToInteger(const CString& text, int& value) { return kxstStringToInteger(text, value); }
int kxgoStringToDouble(const CString& text, double& value) {
  return GoValueParse<KxStValueDouble>(KxSt::kValueDouble, text, value);
}
int kxgoStringToDistance(const CString& text, double& value) {
  return GoValueParse<KxStValueDistance>(KxSt::kValueDistance, text, value);
}
int kxgoStringToCoordinate(const CString& text, double& value) {
  return GoValueParse<KxStValueCoordinate>(KxSt::kValueCoordinate, text, value);
}
int kxgoStringToElevation(const CString& text, double& value) {
  return GoValueParse<KxStValueElevation>(KxSt::kValueElevation, text, value);
}
int kxgoStringToAngle(const CString& text, double& value) {
  return GoValueParse<KxStValueAngle>(KxSt::kValueAngle, text, value);
}
int kxgoStringToDirection(const CString& text, double& value) {
  return GoValueParse<KxStValueDirection>(KxSt::kValueDirection, text, value);
}
int kxgoStringToArea(const CString& text, double& value) {
  return GoValueParse<KxStValueArea>(KxSt::kValueArea, text, value);
}
int kxgoStringToVolume(const CString& text, double& value) {
  return GoValueParse<KxStValueVolume>(KxSt::kValueVolume, text, value);
}
int kxgoStringToGrade(const CString& text, double& value) {
  return GoValueParse<KxStValueGrade>(KxSt::kValueGrade, text, value);
}
int kxgoStringToPaper(const CString& text, double& value) {
  return GoValueParse<KxStValuePaper>(KxSt::kValuePaper, text, value);
}
int kxgoStringToStation(const CString& text, double& value) {
  return GoValueParse<KxStValueStation>(KxSt::kValueStation, text, value);
}

// This and the functions after it read the settings of the database passed in, not of the working
// one. They have no plain form to fall back on, so settings that do not open stop the host.
KxStValueInteger kxgoSettingsValueInteger(ZcDbDatabase* db) {
  return GoSettingsValue<KxStValueInteger>(KxSt::kValueInteger, db);
}
KxStValueDouble kxgoSettingsValueDouble(ZcDbDatabase* db) {
  return GoSettingsValue<KxStValueDouble>(KxSt::kValueDouble, db);
}
KxStValueDistance kxgoSettingsValueDistance(ZcDbDatabase* db) {
  return GoSettingsValue<KxStValueDistance>(KxSt::kValueDistance, db);
}
KxStValueCoordinate kxgoSettingsValueCoordinate(ZcDbDatabase* db) {
  return GoSettingsValue<KxStValueCoordinate>(KxSt::kValueCoordinate, db);
}
KxStValueElevation kxgoSettingsValueElevation(ZcDbDatabase* db) {
  return GoSettingsValue<KxStValueElevation>(KxSt::kValueElevation, db);
}
KxStValueAngle kxgoSettingsValueAngle(ZcDbDatabase* db) {
  return GoSettingsValue<KxStValueAngle>(KxSt::kValueAngle, db);
}
KxStValueDirection kxgoSettingsValueDirection(ZcDbDatabase* db) {
  return GoSettingsValue<KxStValueDirection>(KxSt::kValueDirection, db);
}
KxStValueArea kxgoSettingsValueArea(ZcDbDatabase* db) { return GoSettingsValue<KxStValueArea>(KxSt::kValueArea, db); }
KxStValueVolume kxgoSettingsValueVolume(ZcDbDatabase* db) {
  return GoSettingsValue<KxStValueVolume>(KxSt::kValueVolume, db);
}
KxStValueGrade kxgoSettingsValueGrade(ZcDbDatabase* db) {
  return GoSettingsValue<KxStValueGrade>(KxSt::kValueGrade, db);
}
// The object returned can be handed to kxgoStationToString() as its format, which saves opening
// the settings for each station.
KxStValueStation kxgoSettingsValueStation(ZcDbDatabase* db) {
  return GoSettingsValue<KxStValueStation>(KxSt::kValueStation, db);
}
KxStValuePaper kxgoSettingsValuePaper(ZcDbDatabase* db) {
  return GoSettingsValue<KxStValuePaper>(KxSt::kValuePaper, db);
}

// --- type names ---

CString kxgoBoreholeTypeString(int type) {
  return kxgo::boreholeTypeText(type);
}
CString kxgoConsistencyTypeString(int type) {
  // Numbers outside 0..6 give the unknown name; the sorted list below uses this for its entry -1.
  return CString(type >= 0 && type < 7 ? kGoConsistencies[type] : kGoUnknown);
}
CString kxgoProbeTypeString(int type) { return CString(type >= 0 && type < 3 ? kGoProbeTypes[type] : kGoUnknown); }

void kxgoGetBoreholeTypeNameSorted(ZcArray<CString>& names, ZcArray<int>& types) {
  // Types -1 to 37 make 39 entries.
  GoSortedNames(-1, 37, &kxgoBoreholeTypeString, names, types);
}
void kxgoGetConsistencyTypeNameSorted(ZcArray<CString>& names, ZcArray<int>& types) {
  // Starting at -1 gives eight entries, the seven consistencies and the unknown one, which is
  // sorted in among them by its name.
  GoSortedNames(-1, 6, &kxgoConsistencyTypeString, names, types);
}
void kxgoGetProbeTypeNameSorted(ZcArray<CString>& names, ZcArray<int>& types) {
  // Starts at 0, so unlike the consistency list this one offers no unknown entry.
  GoSortedNames(0, 2, &kxgoProbeTypeString, names, types);
}

// --- element colours ---

int kxgoGetElementColors(KxDbGeologyElement* element, ZcCmColor& hatchMain, ZcCmColor& hatchInclude,
                         ZcCmColor& background, ZcGiWorldDraw* draw) {
  // A return of 0 means that no colour was touched.
  if (element == nullptr) return 0;
  KxDbGeologyElementStyle* style = nullptr;
  if (zcdbOpenObject(style, element->styleId(), ZcDb::kForRead) != Zcad::eOk) return 0;
  // Only these two source codes are needed from the style, so it is closed before any class object
  // is opened.
  const int backgroundSource = style->color2dBackground();
  const int hatchSource = style->color2dHatch();
  style->close();

  // If the geoindex does not open, the colour passed in stays as it was and the caller is not
  // told.
  auto geoindexColor = [&](ZcCmColor& out) {
    KxDbGeologyClassGeoindex* index = nullptr;
    if (zcdbOpenObject(index, element->geoindex(), ZcDb::kForRead) != Zcad::eOk) return;
    out = index->color();
    index->close();
  };
  // The flag chooses which of the ground's two colours is read, not which ground; that is settled
  // by the id.
  auto groundColor = [](const ZcDbObjectId& id, bool main, ZcCmColor& out) {
    KxDbGeologyClassGround* ground = nullptr;
    if (zcdbOpenObject(ground, id, ZcDb::kForRead) != Zcad::eOk) return;
    out = main ? ground->colorMain() : ground->colorInclude();
    ground->close();
  };

  // Sources 5 and 6 have no branch here and leave the background as the caller set it, so the
  // caller should put usable colours in beforehand.
  switch (backgroundSource) {
    case 1: background = element->color(); break;
    case 2: geoindexColor(background); break;
    case 3: groundColor(element->groundMain(), true, background); break;
    case 4: groundColor(element->groundInclude(), false, background); break;
    // The draw argument matters for this source alone.
    case 7: background = kxstBackgroundColor(draw); break;
    default: break;
  }
  // Sources 3, 4 and 7 leave both hatch colours unchanged.
  switch (hatchSource) {
    case 1: hatchMain = hatchInclude = element->color(); break;
    case 2:
      geoindexColor(hatchMain);
      geoindexColor(hatchInclude);
      break;
    // The two colours come from two grounds and can fail apart. With background source 3, hatch
    // source 5 and an include ground that does not open, the background and hatchMain get the main
    // ground's colour while hatchInclude keeps its old value.
    case 5:
      groundColor(element->groundMain(), true, hatchMain);
      groundColor(element->groundInclude(), false, hatchInclude);
      break;
    case 6: hatchMain = hatchInclude = GoIndexColor(7); break;
    default: break;
  }
  // Reports that the style was read, not that each colour was set.
  return 1;
}
