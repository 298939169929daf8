// The styles module's settings of one drawing.
#include <appearance/KxStSettingsDrawing.h>

#include <appearance/KxStConversion.h>
#include <appearance/KxStDrawing.h>

#include <db/HostApplicationServices.h>
#include <foundation/KxBsSettingsDictionary.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtConversion.h>

namespace {

// Holds the display settings of one drawing, namely value formats, switches and rounding
// precision, and rounds profile and section elevations by them. A settings object starts from
// built-in defaults, lays the stored values over them, and writes the same keys back on saving.
// The free functions find the settings through a process-wide provider; while none is set, or it
// yields null, elevations come back unchanged. The value type codes 0 to 12 tie the stored format
// keys to the members, so both lists must keep one order. The constant here marks a switch stored
// as empty.
constexpr int kKxStSettingsDrawingNoInteger = static_cast<int>(0x80000000u);

// Shared by every drawing in the process and changed only through setProvider.
KxStSettingsDrawing::Provider g_provider = nullptr;

// The format keys in the order of the value type codes 0..12.
const wchar_t* const kFormatKeys[] = {L"ValueInteger",    L"ValueString",    L"ValueDouble", L"ValueDistance",
                                      L"ValueCoordinate", L"ValueElevation", L"ValueAngle",  L"ValueDirection",
                                      L"ValueArea",       L"ValueVolume",    L"ValueGrade",  L"ValueStation",
                                      L"ValuePaper"};

CString SectionPath() {
  CString path;
  path.Format(L"\\%s\\Common", L"ARDENTA");
  return path;
}

// An integer switch kept as text: "." is the empty integer; other text
// that does not read as an integer leaves the switch alone.
void ReadSwitch(KxBsSettingsDictionary& store, const wchar_t* key, int& value) {
  CString text;
  // An absent key leaves the caller's value, which is how the constructor's defaults survive.
  if (!store.read(CString(key), text)) return;
  if (text == L".") {
    value = kKxStSettingsDrawingNoInteger;
    return;
  }
  // The number is read into a local first, so a failed conversion cannot disturb the switch.
  int read = 0;
  if (kxutStrToInt(text, read)) value = read;
}

}  // namespace

// Returns the previous provider, so a caller can put it back later. Null is accepted and switches
// the lookup off.
KxStSettingsDrawing::Provider KxStSettingsDrawing::setProvider(Provider provider) {
  const Provider old = g_provider;
  g_provider = provider;
  return old;
}

// The provider is asked by document and not by database. Since kxstGetDocument falls back to the
// current document, a database that no open document holds gets the current document's settings.
KxStSettingsDrawing* KxStSettingsDrawing::ofDatabase(ZcDbDatabase* db) {
  return g_provider != nullptr ? g_provider(kxstGetDocument(db)) : nullptr;
}

double kxstRoundProfileElevation(double value, ZcDbDatabase* db) {
  KxStSettingsDrawing* settings = KxStSettingsDrawing::ofDatabase(db);
  if (settings == nullptr || !settings->useRoundProfileElevation()) return value;
  return kxutTrimDouble(value, settings->roundProfilePrecision());
}

double kxstRoundSectionElevation(double value, ZcDbDatabase* db) { return kxstRoundProfileElevation(value, db); }

// Has its own switch, apart from that of kxstRoundProfileElevation, but takes its precision from
// the same roundProfilePrecision().
double kxstRoundProfileGradeElevation(double value, ZcDbDatabase* db) {
  KxStSettingsDrawing* settings = KxStSettingsDrawing::ofDatabase(db);
  if (settings == nullptr || !settings->useRoundProfileGrade()) return value;
  return kxutTrimDouble(value, settings->roundProfilePrecision());
}

double kxstRoundSectionGradeElevation(double value, ZcDbDatabase* db) {
  return kxstRoundProfileGradeElevation(value, db);
}

// Returns -1 when grade rounding is off or there are no settings, so callers must test for it
// before using the result as a number of places.
int kxstRoundProfileGradePrecision(ZcDbDatabase* db) {
  KxStSettingsDrawing* settings = KxStSettingsDrawing::ofDatabase(db);
  if (settings == nullptr || !settings->useRoundProfileGrade()) return -1;
  return settings->roundProfilePrecision();
}

KxStSettingsDrawing::KxStSettingsDrawing(ZcDbDatabase* db)
    : m_pDb(db),
      m_visibleOsnapByLayer(0),
      m_visibleIsolationObject(0),
      m_useRoundProfileElevation(1),
      m_useRoundProfileGrade(1),
      m_roundProfileElevationPrecision(2),
      m_emptyValueString(L"????"),
      m_showBrokenPropertyName(1),
      m_updateDrawingOnRegenAll(0) {
  // Without a database the host's working database is taken. If that is missing too, m_pDb stays
  // null, and loading and saving do nothing.
  if (m_pDb == nullptr) {
    if (ZcDbHostApplicationServices* services = zcdbHostApplicationServices(); services != nullptr)
      m_pDb = services->workingDatabase();
  }
  // Must come after the initialisers above, because loading replaces only the values it finds.
  loadSettings();
}

KxStSettingsDrawing::~KxStSettingsDrawing() = default;

void KxStSettingsDrawing::setDefaults() {}

// Maps a value type code to its member, in step with kFormatKeys: code 6 is "ValueAngle" there and
// m_valueAngle here. The pointer leads into this object, and a code outside 0 to 12 gives null.
KxStValue* KxStSettingsDrawing::formatAt(int type) {
  switch (type) {
    case 0: return &m_valueInteger;
    case 1: return &m_valueString;
    case 2: return &m_valueDouble;
    case 3: return &m_valueDistance;
    case 4: return &m_valueCoordinate;
    case 5: return &m_valueElevation;
    case 6: return &m_valueAngle;
    case 7: return &m_valueDirection;
    case 8: return &m_valueArea;
    case 9: return &m_valueVolume;
    case 10: return &m_valueGrade;
    case 11: return &m_valueStation;
    case 12: return &m_valuePaper;
    default: return nullptr;
  }
}

KxStValue* KxStSettingsDrawing::settingsValue(KxSt::ValueType type, const wchar_t* name) {
  KxStValue* value = formatAt(static_cast<int>(type));
  // The name is set on the shared member, not on a copy, so a later call for the same type with
  // another name replaces it for every holder of the pointer. A null name leaves the present one.
  if (value != nullptr && name != nullptr) value->setName(CString(name));
  return value;
}

// The scale is not held in this object but asked from the database each time, so loadSettings and
// saveSettings do not deal with it.
double KxStSettingsDrawing::outputScale() const { return kxobGetOutputScale(m_pDb); }
void KxStSettingsDrawing::setOutputScale(double scale) { kxobSetOutputScale(scale, m_pDb); }

void KxStSettingsDrawing::loadSettings() {
  if (m_pDb == nullptr) return;
  KxBsSettingsDictionary store(m_pDb);
  if (store.setSection(SectionPath(), false) != Zcad::eOk) return;
  // The count must match both kFormatKeys and formatAt; beyond 12 formatAt returns null, which is
  // dereferenced here without a test.
  for (int i = 0; i < 13; ++i) {
    CString format;
    if (store.read(CString(kFormatKeys[i]), format)) formatAt(i)->setFormatString(format);
  }
  ReadSwitch(store, L"VisibleOsnapByLayer", m_visibleOsnapByLayer);
  ReadSwitch(store, L"VisibleIsolationObject", m_visibleIsolationObject);
  ReadSwitch(store, L"UseRoundProfileElevation", m_useRoundProfileElevation);
  ReadSwitch(store, L"UseRoundProfileGrade", m_useRoundProfileGrade);
  // The precision is read straight into its member and does not follow the "." convention of the
  // switches; saveSettings writes it directly as well.
  store.read(CString(L"RoundProfileElevationPrecision"), m_roundProfileElevationPrecision);
  store.read(CString(L"EmptyValueString"), m_emptyValueString);
  ReadSwitch(store, L"ShowBrokenPropertyName", m_showBrokenPropertyName);
  ReadSwitch(store, L"UpdateDrawingOnRegenAll", m_updateDrawingOnRegenAll);
}

// Writes every key that loadSettings reads, whether or not its value differs from the default. A
// key added to one of the two must be added to the other.
void KxStSettingsDrawing::saveSettings() {
  if (m_pDb == nullptr) return;
  KxBsSettingsDictionary store(m_pDb);
  if (store.setSection(SectionPath(), true) != Zcad::eOk) return;
  for (int i = 0; i < 13; ++i) store.write(CString(kFormatKeys[i]), formatAt(i)->formatString());
  // Switches are turned into text first, because ReadSwitch expects to find a string under their
  // keys.
  store.write(CString(L"VisibleOsnapByLayer"), kxstIntegerToString(m_visibleOsnapByLayer, 0, L'0'));
  store.write(CString(L"VisibleIsolationObject"), kxstIntegerToString(m_visibleIsolationObject, 0, L'0'));
  store.write(CString(L"UseRoundProfileElevation"), kxstIntegerToString(m_useRoundProfileElevation, 0, L'0'));
  store.write(CString(L"UseRoundProfileGrade"), kxstIntegerToString(m_useRoundProfileGrade, 0, L'0'));
  store.write(CString(L"RoundProfileElevationPrecision"), m_roundProfileElevationPrecision);
  store.write(CString(L"EmptyValueString"), m_emptyValueString);
  store.write(CString(L"ShowBrokenPropertyName"), kxstIntegerToString(m_showBrokenPropertyName, 0, L'0'));
  store.write(CString(L"UpdateDrawingOnRegenAll"), kxstIntegerToString(m_updateDrawingOnRegenAll, 0, L'0'));
}
