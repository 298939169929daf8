// Settings objects filed by name, and the plain settings list.
#include <appearance/KxDbSettings.h>
#include <appearance/KxDbSettingsBase.h>
#include <appearance/KxStSettings.h>

#include <foundation/CKxUiDialog.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>

#include "KxStInternal.h"

#include <vector>

// Ties names to the addresses of variables and moves their values through those addresses, to and
// from a drawing record in KxDbSettings and to and from dialog data in KxStSettings. Both keep
// three parallel arrays, so one index gives the name, type and address of one setting. The
// addresses are not owned: a registered variable has to live as long as the list that points to
// it. Registration has to come before reading or writing, because a name that is not in the list
// is neither stored nor saved. KxDbSettingsBase registers its own scale and format strings when it
// is constructed, and adds its own version after the list.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSettings, L"AcDbObject", 33, 4, 3071, L"KXDBSETTINGS",
                        kxstClassAppText(L"KxAppearance", L"Хранилище установок", KxStAppTextStyle::kStandard))

KxDbSettings::KxDbSettings() : m_names(0, 8), m_types(0, 8), m_addresses(0, 8) {}
KxDbSettings::~KxDbSettings() = default;

void KxDbSettings::createDefault(ZcDbDatabase*) {}

// The first registration of a name wins: a second one with the same name changes neither its type
// nor its address.
void KxDbSettings::add(const CString& name, ValueType type, void* value) {
  assertWriteEnabled();
  // A null address would be written through at filing (a crash): it is not taken.
  if (value == nullptr || m_names.contains(name)) return;
  // The three appends belong together. If one were skipped, later indexes would pair a name with
  // the type or address of another setting.
  m_names.append(name);
  m_types.append(type);
  m_addresses.append(value);
}

void KxDbSettings::registerValue(const CString& name, int* value) { add(name, kInteger, value); }
void KxDbSettings::registerValue(const CString& name, double* value) { add(name, kDouble, value); }
void KxDbSettings::registerValue(const CString& name, CString* value) { add(name, kString, value); }
void KxDbSettings::registerValue(const CString& name, ZcDbObjectId* value) { add(name, kObjectId, value); }
// The cast is unchecked, so the caller must pass an address that really holds a variable of the
// given type. A type outside the four cases registers nothing.
void KxDbSettings::registerValue(const CString& name, ValueType type, void* value) {
  switch (type) {
    case kInteger: registerValue(name, static_cast<int*>(value)); break;
    case kDouble: registerValue(name, static_cast<double*>(value)); break;
    case kString: registerValue(name, static_cast<CString*>(value)); break;
    case kObjectId: registerValue(name, static_cast<ZcDbObjectId*>(value)); break;
    default: break;
  }
}

// The record is the base object's data, the version, the number of settings, then name, type and
// value for each. Values are fetched through the addresses at this moment, so later changes to the
// variables need no new registration.
Zcad::ErrorStatus KxDbSettings::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_names.length());
  for (int i = 0; i < m_names.length(); ++i) {
    filer->writeString(m_names[i]);
    filer->writeInt32(m_types[i]);
    switch (m_types[i]) {
      case kInteger: filer->writeInt32(*static_cast<const int*>(m_addresses[i])); break;
      case kDouble: filer->writeDouble(*static_cast<const double*>(m_addresses[i])); break;
      case kString: filer->writeString(*static_cast<const CString*>(m_addresses[i])); break;
      // Object ids take this branch. A hard pointer id makes the drawing treat the object it names
      // as in use, so a purge does not remove it.
      default: filer->writeHardPointerId(*static_cast<const ZcDbObjectId*>(m_addresses[i])); break;
    }
  }
  return filer->filerStatus();
}

// Values are matched by name, not by position. With B and C registered and a record holding A and
// B, A is read and dropped, B is stored, and C keeps the value it had.
Zcad::ErrorStatus KxDbSettings::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // No layout was ever filed as version 1.
  if (version == 1) return Zcad::eMakeMeProxy;
  // Version 0 ends the reading here, and the registered variables keep their present values.
  if (version == 0) return filer->filerStatus();
  std::int32_t count = 0;
  // A count of zero or less makes the loop run no times, which leaves the variables as they were.
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  // Every value read is stored at once: a read that fails keeps the values
  // read before the failure.
  for (std::int32_t n = 0; n < count; ++n) {
    CString name;
    std::int32_t type = -1;
    if (filer->readString(name) != Zcad::eOk || filer->readInt32(&type) != Zcad::eOk) return filer->filerStatus();
    // The type has to match as well as the name, since the branches below write by the filed type.
    // A double filed under a name registered as an int would otherwise put eight bytes into a
    // four-byte variable.
    const int index = m_names.find(name);
    // A value of another type than the registered one is read and skipped.
    void* address = index >= 0 && m_types[index] == type ? m_addresses[index] : nullptr;
    // The value is read even when there is no address for it, because the next name starts right
    // after it in the record.
    switch (type) {
      case kInteger: {
        std::int32_t v = 0;
        if (filer->readInt32(&v) == Zcad::eOk && address != nullptr) *static_cast<int*>(address) = v;
        break;
      }
      case kDouble: {
        double v = 0.0;
        if (filer->readDouble(&v) == Zcad::eOk && address != nullptr) *static_cast<double*>(address) = v;
        break;
      }
      case kString: {
        CString v;
        if (filer->readString(v) == Zcad::eOk && address != nullptr) *static_cast<CString*>(address) = v;
        break;
      }
      case kObjectId: {
        ZcDbHardPointerId v;
        if (filer->readHardPointerId(&v) == Zcad::eOk && address != nullptr) *static_cast<ZcDbObjectId*>(address) = v;
        break;
      }
      // A type of no known size leaves the rest of the list unreadable: going
      // on would read the following values from the wrong bytes and report
      // success.
      default: return Zcad::eDwgObjectImproperlyRead;
    }
    // A failed read in the switch only skips the store. This check ends the loop, so a count
    // larger than the record stops at the first value that cannot be read.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  }
  return filer->filerStatus();
}

// --- KxDbSettingsBase ---

ZCRX_DXF_DEFINE_MEMBERS(KxDbSettingsBase, L"KxDbSettings", 33, 4, 3071, L"KXDBSETTINGSGENERAL",
                        kxstClassAppText(L"KxAppearance", L"Хранилище главных установок ",
                                         KxStAppTextStyle::kStandard))

namespace {
// The position here is the index into m_formats and the type number that valueFormat() takes: 3
// stands for FormatDistance in all three places. The names are also the keys in the record, so a
// changed name would no longer find the values in existing drawings.
const wchar_t* const kFormatNames[KxDbSettingsBase::kFormatCount] = {
    L"FormatInteger", L"FormatString",    L"FormatDouble", L"FormatDistance", L"FormatCoordinate",
    L"FormatElevation", L"FormatAngle",   L"FormatDirection", L"FormatArea", L"FormatVolume",
    L"FormatGrade",   L"FormatStation",   L"FormatPaper"};
}  // namespace

// The defaults are set first and stay in force for names that a record does not hold. Slots 5 and
// 12, FormatElevation and FormatPaper, start from the distance and double defaults.
KxDbSettingsBase::KxDbSettingsBase() : m_outputScale(1.0) {
  m_formats[0] = KxStValueInteger::formatStringDefault();
  m_formats[1] = KxStValueString::formatStringDefault();
  m_formats[2] = KxStValueDouble::formatStringDefault();
  m_formats[3] = KxStValueDistance::formatStringDefault();
  m_formats[4] = KxStValueCoordinate::formatStringDefault();
  m_formats[5] = KxStValueDistance::formatStringDefault();
  m_formats[6] = KxStValueAngle::formatStringDefault();
  m_formats[7] = KxStValueDirection::formatStringDefault();
  m_formats[8] = KxStValueArea::formatStringDefault();
  m_formats[9] = KxStValueVolume::formatStringDefault();
  m_formats[10] = KxStValueGrade::formatStringDefault();
  m_formats[11] = KxStValueStation::formatStringDefault();
  m_formats[12] = KxStValueDouble::formatStringDefault();
  registerAll();
}

// The base is built empty instead of copied: a copied list would hold the addresses of the other
// object's members, and this object would then file and load through them.
KxDbSettingsBase::KxDbSettingsBase(const KxDbSettingsBase& other) : KxDbSettings(), m_outputScale(other.m_outputScale) {
  for (int i = 0; i < kFormatCount; ++i) m_formats[i] = other.m_formats[i];
  registerAll();
}

// Only the values are taken over. The base list is left alone because it already points to this
// object's own members.
KxDbSettingsBase& KxDbSettingsBase::operator=(const KxDbSettingsBase& other) {
  assertWriteEnabled();
  m_outputScale = other.m_outputScale;
  for (int i = 0; i < kFormatCount; ++i) m_formats[i] = other.m_formats[i];
  return *this;
}

KxDbSettingsBase::~KxDbSettingsBase() = default;

// Both constructors call this, since an object without it would file an empty list and store
// nothing on reading. The order sets the order in the record, but reading does not depend on it.
void KxDbSettingsBase::registerAll() {
  registerValue(CString(L"OutputScale"), &m_outputScale);
  for (int i = 0; i < kFormatCount; ++i) registerValue(CString(kFormatNames[i]), &m_formats[i]);
}

double KxDbSettingsBase::outputScale() const {
  assertReadEnabled();
  return m_outputScale;
}
void KxDbSettingsBase::setOutputScale(double scale) {
  assertWriteEnabled();
  m_outputScale = scale;
}
// A type outside 0 to kFormatCount - 1 gives an empty string.
CString KxDbSettingsBase::valueFormat(int type) const {
  assertReadEnabled();
  return type >= 0 && type < kFormatCount ? m_formats[type] : CString();
}
// A type out of range is ignored without a report to the caller.
void KxDbSettingsBase::setValueFormat(int type, const CString& format) {
  assertWriteEnabled();
  if (type >= 0 && type < kFormatCount) m_formats[type] = format;
}

// The named list comes first and this class's version after it. dwgInFields() has to read them in
// the same order.
Zcad::ErrorStatus KxDbSettingsBase::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSettingsBase::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The base must have consumed its whole list before the next version can be read. When it gives
  // up early, its status is returned at once, as the filer would then stand in the middle of the
  // list.
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}

// --- KxStSettings ---

KxStSettings::KxStSettings() : m_names(0, 8), m_types(0, 8), m_addresses(0, 8) {}
void KxStSettings::createDefault() {}

// As in KxDbSettings, the first registration of a name is kept and the arrays grow together.
void KxStSettings::add(const CString& name, ValueType type, void* value) {
  // A null address would be written through at loading (a crash): it is not taken.
  if (value == nullptr || m_names.contains(name)) return;
  m_names.append(name);
  m_types.append(type);
  m_addresses.append(value);
}

void KxStSettings::registerValue(const CString& name, int* value) { add(name, kInteger, value); }
void KxStSettings::registerValue(const CString& name, double* value) { add(name, kDouble, value); }
void KxStSettings::registerValue(const CString& name, CString* value) { add(name, kString, value); }
// The address must fit the type given. Types other than these three are dropped, as the dialog
// transfer below handles no others.
void KxStSettings::registerValue(const CString& name, ValueType type, void* value) {
  switch (type) {
    case kInteger: registerValue(name, static_cast<int*>(value)); break;
    case kDouble: registerValue(name, static_cast<double*>(value)); break;
    case kString: registerValue(name, static_cast<CString*>(value)); break;
    default: break;
  }
}

// Copies the present values of the registered variables into the dialog, each under its registered
// name. loadData() is the way back and uses the same names.
void KxStSettings::saveData(CKxUiDialog* dialog) const {
  // Without a dialog there is no data to write to (writing would crash).
  if (dialog == nullptr) return;
  for (int i = 0; i < m_names.length(); ++i) {
    const wchar_t* name = m_names[i].GetString();
    void* value = m_addresses[i];
    switch (m_types[i]) {
      // The cast through the 32-bit DWORD keeps the sign bits from spreading where unsigned long
      // is wider: -1 is stored as 4294967295, and loadData() turns it back into -1.
      case kInteger: dialog->SetDialogData(name, static_cast<unsigned long>(static_cast<DWORD>(*static_cast<int*>(value)))); break;
      case kDouble: dialog->SetDialogData(name, *static_cast<double*>(value)); break;
      case kString: dialog->SetDialogData(name, static_cast<CString*>(value)->GetString()); break;
      default: break;
    }
  }
}

// A variable changes only when the dialog reports a value for its name. The others keep what they
// had, so defaults set beforehand survive.
void KxStSettings::loadData(CKxUiDialog* dialog) {
  // Without a dialog there is no data to read (reading would crash).
  if (dialog == nullptr) return;
  for (int i = 0; i < m_names.length(); ++i) {
    const wchar_t* name = m_names[i].GetString();
    void* value = m_addresses[i];
    switch (m_types[i]) {
      case kInteger: {
        unsigned long v = 0;
        if (dialog->GetDialogData(name, v)) *static_cast<int*>(value) = int(static_cast<DWORD>(v));
        break;
      }
      case kDouble: {
        double v = 0.0;
        if (dialog->GetDialogData(name, v)) *static_cast<double*>(value) = v;
        break;
      }
      case kString: {
        CString v;
        if (dialog->GetDialogData(name, v)) *static_cast<CString*>(value) = v;
        break;
      }
      default: break;
    }
  }
}
