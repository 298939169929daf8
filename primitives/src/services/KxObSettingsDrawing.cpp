// The primitives module's settings of one drawing.
#include <primitives/KxObSettingsDrawing.h>

#include <db/HostApplicationServices.h>
#include <foundation/KxBsSettingsDictionary.h>

namespace {

// The format must hold exactly one %s, which receives the root section name; the rest of the path
// comes from the caller.
CString SectionPath(const wchar_t* format) {
  CString path;
  path.Format(format, L"ARDENTA");
  return path;
}

// The Relief keys in their stored order; one table drives reading and writing.
enum class Kind { kInt, kDouble, kText };
// One stored value: its key and the member that holds it. Only the pointer that matches kind is
// set, and the load and save loops pick the pointer by kind alone, so a row whose kind and pointer
// disagree would go through a null member pointer.
struct ReliefKey {
  const wchar_t* name;
  Kind kind;
  int KxObSettingsDrawing::*intField;
  double KxObSettingsDrawing::*doubleField;
  CString KxObSettingsDrawing::*textField;
};

using S = KxObSettingsDrawing;
// A row added here is both loaded and saved, but its member also needs a default in setDefaults.
// The strings are the keys inside the drawing: changing one cuts the link to values already stored
// under it.
const ReliefKey kReliefKeys[] = {
    {L"bBrkUsePlanOsnap", Kind::kInt, &S::bBrkUsePlanOsnap, nullptr, nullptr},
    {L"bBrkShowText", Kind::kInt, &S::bBrkShowText, nullptr, nullptr},
    {L"strBrkTextStyle", Kind::kText, nullptr, nullptr, &S::strBrkTextStyle},
    {L"dBrkTextHeight", Kind::kDouble, nullptr, &S::dBrkTextHeight, nullptr},
    {L"strBrkTextColor", Kind::kText, nullptr, nullptr, &S::strBrkTextColor},
    {L"dBrkTextSpaceX", Kind::kDouble, nullptr, &S::dBrkTextSpaceX, nullptr},
    {L"dBrkTextSpaceY", Kind::kDouble, nullptr, &S::dBrkTextSpaceY, nullptr},
    {L"dBrkFaultOffset", Kind::kDouble, nullptr, &S::dBrkFaultOffset, nullptr},
    {L"bBrkFaultShowSide", Kind::kInt, &S::bBrkFaultShowSide, nullptr, nullptr},
    {L"dBrkFaultSideOffset", Kind::kDouble, nullptr, &S::dBrkFaultSideOffset, nullptr},
    {L"strBrkFaultSideColor", Kind::kText, nullptr, nullptr, &S::strBrkFaultSideColor},
    {L"bBndUsePlanOsnap", Kind::kInt, &S::bBndUsePlanOsnap, nullptr, nullptr},
    {L"bBndShowText", Kind::kInt, &S::bBndShowText, nullptr, nullptr},
    {L"strBndTextStyle", Kind::kText, nullptr, nullptr, &S::strBndTextStyle},
    {L"dBndTextHeight", Kind::kDouble, nullptr, &S::dBndTextHeight, nullptr},
    {L"strBndTextColor", Kind::kText, nullptr, nullptr, &S::strBndTextColor},
    {L"dBndTextSpaceX", Kind::kDouble, nullptr, &S::dBndTextSpaceX, nullptr},
    {L"dBndTextSpaceY", Kind::kDouble, nullptr, &S::dBndTextSpaceY, nullptr},
    {L"nGradePrecision", Kind::kInt, &S::nGradePrecision, nullptr, nullptr},
    {L"nGradeUntType", Kind::kInt, &S::nGradeUntType, nullptr, nullptr},
};

}  // namespace

// A null database is replaced by the working one, and m_pDb keeps the replacement. If there is
// none either, the object holds plain defaults and saveSettings does nothing.
KxObSettingsDrawing::KxObSettingsDrawing(ZcDbDatabase* pDb) : m_pDb(pDb) {
  if (m_pDb == nullptr) {
    if (ZcDbHostApplicationServices* services = zcdbHostApplicationServices(); services != nullptr)
      m_pDb = services->workingDatabase();
  }
  loadSettings();
}

// Nothing is saved here: changes not passed through saveSettings are lost with the object. The
// database is not owned and is left alone.
KxObSettingsDrawing::~KxObSettingsDrawing() { m_pDb = nullptr; }

// Changes the members only; the drawing is not touched until saveSettings.
void KxObSettingsDrawing::setDefaults() {
  OutputScale = 1.0;
  ShowDimension = 1;
  bBrkUsePlanOsnap = 1;
  bBrkShowText = 1;
  strBrkTextStyle = L"ESKD1";
  dBrkTextHeight = 0.1;
  strBrkTextColor = L"105";
  dBrkTextSpaceX = 0.0;
  dBrkTextSpaceY = 0.0;
  dBrkFaultOffset = 0.001;
  bBrkFaultShowSide = 1;
  dBrkFaultSideOffset = 0.1;
  strBrkFaultSideColor = L"1";
  bBndUsePlanOsnap = 1;
  bBndShowText = 1;
  strBndTextStyle = L"ESKD1";
  dBndTextHeight = 0.1;
  strBndTextColor = L"170";
  dBndTextSpaceX = 0.0;
  dBndTextSpaceY = 0.0;
  nGradePrecision = 0;
  nGradeUntType = 1;
}

// Defaults go in first, so a missing database or a section that cannot be opened still leaves
// every setting with a value. Calling this again discards unsaved changes.
void KxObSettingsDrawing::loadSettings() {
  setDefaults();
  if (m_pDb == nullptr) return;
  KxBsSettingsDictionary store(m_pDb);
  // With false a missing section is not created, so merely reading settings does not add anything
  // to the drawing. The two sections are independent: failing to open one does not stop the other
  // from loading.
  if (store.setSection(SectionPath(L"\\%s\\Common"), false) == Zcad::eOk) {
    store.read(CString(L"OutputScale"), OutputScale);
    store.read(CString(L"ShowDimension"), ShowDimension);
  }
  if (store.setSection(SectionPath(L"\\%s\\Relief"), false) == Zcad::eOk) {
    for (const ReliefKey& key : kReliefKeys) {
      const CString name(key.name);
      switch (key.kind) {
        case Kind::kInt: store.read(name, this->*key.intField); break;
        case Kind::kDouble: store.read(name, this->*key.doubleField); break;
        case Kind::kText: store.read(name, this->*key.textField); break;
      }
    }
  }
}

// Writes all settings, including those still at their defaults. Here true lets setSection create a
// missing section, unlike the false used for loading.
void KxObSettingsDrawing::saveSettings() {
  if (m_pDb == nullptr) return;
  KxBsSettingsDictionary store(m_pDb);
  if (store.setSection(SectionPath(L"\\%s\\Common"), true) == Zcad::eOk) {
    store.write(CString(L"OutputScale"), OutputScale);
    store.write(CString(L"ShowDimension"), ShowDimension);
  }
  if (store.setSection(SectionPath(L"\\%s\\Relief"), true) == Zcad::eOk) {
    // The same table as in loadSettings keeps names and types equal on both sides, so each value
    // is read back as it was written.
    for (const ReliefKey& key : kReliefKeys) {
      const CString name(key.name);
      switch (key.kind) {
        case Kind::kInt: store.write(name, this->*key.intField); break;
        case Kind::kDouble: store.write(name, this->*key.doubleField); break;
        case Kind::kText: store.write(name, this->*key.textField); break;
      }
    }
  }
}
