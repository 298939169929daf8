// The records of a conventional sign: the sign with its border and its
// drawing commands, their copies, the checked adding of commands and the
// DWG and DXF filing.
#include "CTpDataTrait.h"

#include "CTpDataFiling.h"

#include <db/GeDwgIO.h>
#include <db/GeDxfIO.h>
#include <db/SymbolNames.h>

#include <cmath>
#include <memory>

// --- command ---

namespace {

// Frees the payload of a command by its value type and leaves it without
// one.
void TraitFreePayload(CTpDataTraitCmd& cmd) {
  // The value type must still be the one the payload was made for: it alone tells which pointer is
  // held, and freeing through another member would be undefined. Types that hold plain numbers
  // have nothing to free.
  switch (cmd.m_valueType) {
    case CTpDataTraitCmd::kValueDoubles: delete cmd.m_value.doubles; break;
    case CTpDataTraitCmd::kValueText: delete cmd.m_value.text; break;
    case CTpDataTraitCmd::kValueTextAt: delete cmd.m_value.textAt; break;
    case CTpDataTraitCmd::kValueTextStyle: delete cmd.m_value.textStyle; break;
    default: break;
  }
  // The value type stays, but the pointer behind it is null now, so a second call deletes nothing
  // twice.
  cmd.m_value = CTpDataTraitCmd::Payload{};
}

// The code and value type read; the payload of the value type freshly made
// (an empty array, text or record), or none.
void TraitStart(CTpDataTraitCmd& cmd, int code, int valueType) {
  // Has to come before the new value type is set, because it goes by the old one.
  TraitFreePayload(cmd);
  cmd.m_code = code;
  cmd.m_valueType = valueType;
  switch (valueType) {
    case CTpDataTraitCmd::kValueDoubles: cmd.m_value.doubles = new ZcArray<double>(0, 8); break;
    case CTpDataTraitCmd::kValueText: cmd.m_value.text = new CString(); break;
    case CTpDataTraitCmd::kValueTextAt: cmd.m_value.textAt = new CTpDataTraitText(); break;
    case CTpDataTraitCmd::kValueTextStyle: cmd.m_value.textStyle = new CTpDataTraitTextStyle(); break;
    default: break;
  }
}

}  // namespace

CTpDataTraitCmd::CTpDataTraitCmd() = default;

// The fields are public, so a value type may be set by hand with a null
// payload behind it: the copy and the writers then take the type's empty
// value rather than read through the null payload.
CTpDataTraitCmd::CTpDataTraitCmd(const CTpDataTraitCmd& other)
    : CTpDataBase(other), m_code(other.m_code), m_valueType(other.m_valueType) {
  // Each pointer payload is cloned, since the destructor of either command frees its own. A shared
  // one would be freed twice.
  switch (m_valueType) {
    case kValueDoubles:
      m_value.doubles = new ZcArray<double>(other.m_value.doubles != nullptr ? *other.m_value.doubles
                                                                              : ZcArray<double>(0, 8));
      break;
    case kValueText:
      m_value.text = new CString(other.m_value.text != nullptr ? *other.m_value.text : CString());
      break;
    case kValueTextAt:
      m_value.textAt =
          new CTpDataTraitText(other.m_value.textAt != nullptr ? *other.m_value.textAt : CTpDataTraitText());
      break;
    case kValueTextStyle:
      m_value.textStyle = new CTpDataTraitTextStyle(
          other.m_value.textStyle != nullptr ? *other.m_value.textStyle : CTpDataTraitTextStyle());
      break;
    default: m_value = other.m_value; break;
  }
}

CTpDataTraitCmd::~CTpDataTraitCmd() { TraitFreePayload(*this); }

// Code and value type take one byte each, and the type decides what follows, so dwgInFields can
// choose the same branch before it reads the payload. An unknown type writes just these two bytes
// and is read back the same way. Each branch here needs its counterpart there, with the fields in
// the same order, or the commands after it are misread.
Zcad::ErrorStatus CTpDataTraitCmd::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeUInt8(static_cast<std::uint8_t>(m_code));
  filer->writeUInt8(static_cast<std::uint8_t>(m_valueType));
  switch (m_valueType) {
    case kValueFlag:
    case kValueByte: filer->writeUInt8(m_value.byte); break;
    case kValueInt16: filer->writeInt16(m_value.int16); break;
    case kValueUInt16: filer->writeUInt16(m_value.uint16); break;
    case kValueInt32: filer->writeInt32(m_value.int32); break;
    case kValueUInt32: filer->writeUInt32(m_value.uint32); break;
    case kValueDouble: filer->writeDouble(m_value.real); break;
    case kValueDoubles: {
      // A named empty array, so that the conditional expression yields a reference to one of two
      // existing arrays and copies neither.
      static const ZcArray<double> kNone;
      ZcGeDwgIO::outFields(filer, m_value.doubles != nullptr ? *m_value.doubles : kNone);
      break;
    }
    case kValueText: filer->writeString(m_value.text != nullptr ? *m_value.text : CString()); break;
    case kValueTextAt: {
      const CTpDataTraitText text = m_value.textAt != nullptr ? *m_value.textAt : CTpDataTraitText();
      filer->writeDouble(text.x);
      filer->writeDouble(text.y);
      filer->writeString(text.text);
      filer->writeUInt8(static_cast<std::uint8_t>(text.alignment));
      break;
    }
    case kValueTextStyle: {
      const CTpDataTraitTextStyle style =
          m_value.textStyle != nullptr ? *m_value.textStyle : CTpDataTraitTextStyle();
      filer->writeDouble(style.height);
      filer->writeDouble(style.widthFactor);
      filer->writeDouble(style.obliquingAngle);
      filer->writeString(style.fontFileName);
      break;
    }
    default: break;
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataTraitCmd::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint8_t code = 0, type = 0;
  filer->readUInt8(&code);
  if (Zcad::ErrorStatus es = filer->readUInt8(&type); es != Zcad::eOk) return es;
  // Code and value type are kept as the bytes read; a code the sign drawing
  // does not know draws nothing.
  TraitStart(*this, code, type);
  // TraitStart has made the payload object just above, which is why the pointer branches may read
  // straight into it. Without that call first they would go through a null or unrelated pointer.
  switch (m_valueType) {
    case kValueFlag:
    case kValueByte: filer->readUInt8(&m_value.byte); break;
    case kValueInt16: filer->readInt16(&m_value.int16); break;
    case kValueUInt16: filer->readUInt16(&m_value.uint16); break;
    case kValueInt32: filer->readInt32(&m_value.int32); break;
    case kValueUInt32: filer->readUInt32(&m_value.uint32); break;
    case kValueDouble: filer->readDouble(&m_value.real); break;
    case kValueDoubles: ZcGeDwgIO::inFields(filer, *m_value.doubles); break;
    case kValueText: filer->readString(*m_value.text); break;
    case kValueTextAt: {
      CTpDataTraitText& text = *m_value.textAt;
      std::uint8_t alignment = 0;
      filer->readDouble(&text.x);
      filer->readDouble(&text.y);
      filer->readString(text.text);
      filer->readUInt8(&alignment);
      text.alignment = alignment;
      break;
    }
    case kValueTextStyle: {
      CTpDataTraitTextStyle& style = *m_value.textStyle;
      filer->readDouble(&style.height);
      filer->readDouble(&style.widthFactor);
      filer->readDouble(&style.obliquingAngle);
      filer->readString(style.fontFileName);
      break;
    }
    default: break;
  }
  return filer->filerStatus();
}

// DXF writes code and value type as 16-bit items, where DWG has one byte each. Several value types
// share a group code: the flag and the byte use kDxfInt8, both 16-bit types kDxfInt16, both 32-bit
// types kDxfInt32. The value type written before the payload is what tells them apart on reading.
Zcad::ErrorStatus CTpDataTraitCmd::dxfOutFields(ZcDbDxfFiler* filer) const {
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(m_code));
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(m_valueType));
  switch (m_valueType) {
    case kValueFlag:
    case kValueByte: filer->writeUInt8(ZcDb::kDxfInt8, m_value.byte); break;
    case kValueInt16: filer->writeInt16(ZcDb::kDxfInt16, m_value.int16); break;
    case kValueUInt16: filer->writeUInt16(ZcDb::kDxfInt16, m_value.uint16); break;
    case kValueInt32: filer->writeInt32(ZcDb::kDxfInt32, m_value.int32); break;
    // The item is a signed 32-bit one, so the bits are written as signed: 4294967295 goes out as
    // -1, and the cast in dxfInFields turns it back.
    case kValueUInt32: filer->writeInt32(ZcDb::kDxfInt32, static_cast<std::int32_t>(m_value.uint32)); break;
    case kValueDouble: filer->writeDouble(ZcDb::kDxfReal, m_value.real); break;
    case kValueDoubles: {
      static const ZcArray<double> kNone;
      ZcGeDxfIO::outFields(filer, m_value.doubles != nullptr ? *m_value.doubles : kNone);
      break;
    }
    case kValueText: filer->writeString(ZcDb::kDxfText, m_value.text != nullptr ? *m_value.text : CString()); break;
    case kValueTextAt: {
      const CTpDataTraitText text = m_value.textAt != nullptr ? *m_value.textAt : CTpDataTraitText();
      filer->writePoint2d(ZcDb::kDxfXCoord, ZcGePoint2d(text.x, text.y));
      filer->writeString(ZcDb::kDxfText, text.text);
      filer->writeUInt8(ZcDb::kDxfInt8, static_cast<std::uint8_t>(text.alignment));
      break;
    }
    case kValueTextStyle: {
      const CTpDataTraitTextStyle style =
          m_value.textStyle != nullptr ? *m_value.textStyle : CTpDataTraitTextStyle();
      filer->writeDouble(ZcDb::kDxfReal, style.height);
      filer->writeDouble(ZcDb::kDxfReal, style.widthFactor);
      filer->writeDouble(ZcDb::kDxfReal, style.obliquingAngle);
      filer->writeString(ZcDb::kDxfText, style.fontFileName);
      break;
    }
    default: break;
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataTraitCmd::dxfInFields(ZcDbDxfFiler* filer) {
  using namespace kxtc;
  int code = 0, valueType = 0;
  Zcad::ErrorStatus es = Zcad::eOk;
  if ((es = dxfReadInt16(filer, ZcDb::kDxfInt16, code)) != Zcad::eOk ||
      (es = dxfReadInt16(filer, ZcDb::kDxfInt16, valueType)) != Zcad::eOk)
    return es;
  // From here on the old payload is gone, so a failure below leaves the command with the new code
  // and type and an empty or partly read payload. CTpDataTrait::dxfInFields deletes such a
  // command.
  TraitStart(*this, code, valueType);
  switch (valueType) {
    case kValueFlag:
    case kValueByte: {
      int v = 0;
      if ((es = dxfReadInt16(filer, ZcDb::kDxfInt8, v)) != Zcad::eOk) return es;
      m_value.byte = static_cast<std::uint8_t>(v);
      break;
    }
    case kValueInt16:
    case kValueUInt16: {
      int v = 0;
      if ((es = dxfReadInt16(filer, ZcDb::kDxfInt16, v)) != Zcad::eOk) return es;
      // Both types share one signed item: an unsigned 65535 that arrives as -1 becomes 65535
      // again, while the signed type keeps -1.
      if (valueType == kValueInt16) m_value.int16 = static_cast<std::int16_t>(v);
      else m_value.uint16 = static_cast<std::uint16_t>(v);
      break;
    }
    case kValueInt32:
    case kValueUInt32: {
      std::int32_t v = 0;
      if ((es = dxfReadInt32(filer, ZcDb::kDxfInt32, v)) != Zcad::eOk) return es;
      if (valueType == kValueInt32) m_value.int32 = v;
      else m_value.uint32 = static_cast<std::uint32_t>(v);
      break;
    }
    case kValueDouble:
      if ((es = dxfReadDouble(filer, ZcDb::kDxfReal, m_value.real)) != Zcad::eOk) return es;
      break;
    case kValueDoubles:
      if ((es = ZcGeDxfIO::inFields(filer, *m_value.doubles)) != Zcad::eOk) return es;
      break;
    case kValueText:
      if ((es = dxfReadString(filer, ZcDb::kDxfText, *m_value.text)) != Zcad::eOk) return es;
      break;
    case kValueTextAt: {
      CTpDataTraitText& text = *m_value.textAt;
      int alignment = 0;
      if ((es = dxfReadPoint2d(filer, ZcDb::kDxfXCoord, text.x, text.y)) != Zcad::eOk ||
          (es = dxfReadString(filer, ZcDb::kDxfText, text.text)) != Zcad::eOk ||
          (es = dxfReadInt16(filer, ZcDb::kDxfInt8, alignment)) != Zcad::eOk)
        return es;
      text.alignment = alignment & 0xFF;
      break;
    }
    case kValueTextStyle: {
      CTpDataTraitTextStyle& style = *m_value.textStyle;
      if ((es = dxfReadDouble(filer, ZcDb::kDxfReal, style.height)) != Zcad::eOk ||
          (es = dxfReadDouble(filer, ZcDb::kDxfReal, style.widthFactor)) != Zcad::eOk ||
          (es = dxfReadDouble(filer, ZcDb::kDxfReal, style.obliquingAngle)) != Zcad::eOk ||
          (es = dxfReadString(filer, ZcDb::kDxfText, style.fontFileName)) != Zcad::eOk)
        return es;
      break;
    }
    // An unknown value type takes no item, just as dxfOutFields writes none, so the next item read
    // belongs to what follows the command.
    default: break;
  }
  return filer->filerStatus();
}

// --- sign ---

CTpDataTrait::CTpDataTrait(const CTpDataTrait& other) : CTpDataBase(other) { *this = other; }

CTpDataTrait& CTpDataTrait::operator=(const CTpDataTrait& other) {
  // Without this check deleteCommands would free the commands before the loop could clone them.
  if (this == &other) return *this;
  m_name = other.m_name;
  m_first = other.m_first;
  m_second = other.m_second;
  m_origin = other.m_origin;
  m_borderType = other.m_borderType;
  m_circleCentre = other.m_circleCentre;
  m_circleRadius = other.m_circleRadius;
  deleteCommands();
  for (INT_PTR i = 0; i < other.m_commands.GetSize(); ++i) m_commands.Add(new CTpDataTraitCmd(*other.m_commands[i]));
  return *this;
}

CTpDataTrait::~CTpDataTrait() { deleteCommands(); }

void CTpDataTrait::deleteCommands() {
  for (INT_PTR i = 0; i < m_commands.GetSize(); ++i) delete m_commands[i];
  m_commands.RemoveAll();
}

int CTpDataTrait::SetName(const CString& name) {
  if (name.IsEmpty() || zcdbSNValid(name.GetString(), false) != Zcad::eOk) return 0;
  m_name = name;
  return 1;
}

// Gives the two stored corners whatever the border type is: a circle or no border set later by
// AddCommand leaves them unchanged.
void CTpDataTrait::GetBorder(ZcGePoint2d& first, ZcGePoint2d& second) const {
  first = m_first;
  second = m_second;
}

ZcGePoint2d CTpDataTrait::getBoundLeftBottom() const {
  if (m_borderType == kBorderRectangle) return m_first;
  if (m_borderType == kBorderCircle)
    return ZcGePoint2d(m_circleCentre.x - m_circleRadius, m_circleCentre.y + m_circleRadius);
  return ZcGePoint2d(0.0, 0.0);
}

ZcGePoint2d CTpDataTrait::getBoundRightTop() const {
  if (m_borderType == kBorderRectangle) return m_second;
  if (m_borderType == kBorderCircle)
    return ZcGePoint2d(m_circleCentre.x + m_circleRadius, m_circleCentre.y - m_circleRadius);
  return ZcGePoint2d(0.0, 0.0);
}

const CTpDataTraitCmd* CTpDataTrait::GetCommand(const int& index) const {
  if (index < 0 || index >= GetCountCommand()) return nullptr;
  return m_commands[index];
}

// Checks how many values there are, not the values. Codes 10 and 12 take pairs, at least two of
// them: 4 and 6 pass, 2 and 5 do not; codes 11 and 13 are content with one pair. A code not listed
// is refused with any count. Codes 20, 22 and 23 have a count here too, although the AddCommand
// for numbers turns them away before asking.
int CTpDataTrait::IsValidCommandParameter(const int& code, const int& count) const {
  const bool even = count % 2 == 0;
  switch (code) {
    case 1: return count == 2;
    case 2: return count == 4;
    case 3: return count == 3;
    case 4: return count == 0;
    case 5: return count >= 0 && count <= 2;
    case 6:
    case 7:
    case 8: return count == 0 || count == 1;
    case 9: return count == 2;
    case 10:
    case 12: return even && count >= 4;
    case 11:
    case 13: return even && count >= 2;
    case 14: return count == 3;
    case 15: return count == 1;
    case 16: return count == 5;
    case 17: return count == 3;
    case 18: return count == 6;
    case 19: return count == 4;
    case 20: return count == 3;
    case 21: return count == 1;
    case 22: return count == 0;
    case 23: return count == 1;
    default: return 0;
  }
}

// Three kinds of code are told apart. 2, 3 and 4 only change the border; 6, 7 and 8 become
// commands with a single value, and with a default when no number is given; the others become
// commands that hold the numbers in an array. When 0 is returned, the sign is unchanged.
int CTpDataTrait::AddCommand(const int& code, const ZcArray<double>& numbers) {
  // Texts, text styles and the upright switch take records: as numbers they
  // would make commands the sign drawing cannot use.
  if (code == 20 || code == 22 || code == 23) return 0;
  const int count = numbers.length();
  if (IsValidCommandParameter(code, count) == 0) return 0;
  // Owned locally until it is added, so each early return in the switch frees it; the border codes
  // return without using it.
  auto command = std::make_unique<CTpDataTraitCmd>();
  switch (code) {
    case 2:
      // The border is kept in the sign's own fields, so the command list does not grow and a later
      // border command replaces the earlier one. The corners are stored in the order given,
      // without sorting.
      m_first.set(numbers[0], numbers[1]);
      m_second.set(numbers[2], numbers[3]);
      m_borderType = kBorderRectangle;
      return 1;
    case 3:
      m_circleCentre.set(numbers[0], numbers[1]);
      m_circleRadius = numbers[2];
      m_borderType = kBorderCircle;
      return 1;
    // Only the type changes; corners, centre and radius keep their last values.
    case 4: m_borderType = kBorderNone; return 1;
    case 6: {
      int flag = 0;
      if (count == 1) {
        // Truncation comes before the test, so 1.9 counts as 1 and -0.5 as 0, while 2.0 is
        // refused. Without a number the flag is 0.
        const double truncated = std::trunc(numbers[0]);  // NaN is neither 0 nor 1
        if (truncated != 0.0 && truncated != 1.0) return 0;
        flag = static_cast<int>(truncated);
      }
      TraitStart(*command, code, CTpDataTraitCmd::kValueFlag);
      command->m_value.byte = static_cast<std::uint8_t>(flag);
      break;
    }
    case 8: {
      int color = 256;
      if (count == 1) {
        // Needed before the range test, because both comparisons below are false for NaN, which
        // would then reach the cast to int, and that cast is undefined for it.
        if (!std::isfinite(numbers[0])) return 0;
        const double truncated = std::trunc(numbers[0]);
        // Tested after truncation: 256.9 passes as 256 and -0.9 as 0, while 257 is refused. The
        // upper limit is also what a command without a number gets, and it does not fit into a
        // byte, hence the 16-bit value type.
        if (truncated < 0.0 || truncated > 256.0) return 0;
        color = static_cast<int>(truncated);
      }
      TraitStart(*command, code, CTpDataTraitCmd::kValueUInt16);
      command->m_value.uint16 = static_cast<std::uint16_t>(color);
      break;
    }
    case 7: {
      double width = 0.0;
      if (count == 1) {
        if (!(numbers[0] >= 0.0)) return 0;  // NaN included
        width = numbers[0];
      }
      TraitStart(*command, code, CTpDataTraitCmd::kValueDouble);
      command->m_value.real = width;
      break;
    }
    default:
      // Code 1 does two things: it sets the sign's origin and, unlike the border codes, also goes
      // into the command list. Codes 5, 9 to 19 and 21 come here as well; code 5 without numbers
      // keeps an empty array.
      if (code == 1) m_origin.set(numbers[0], numbers[1]);
      TraitStart(*command, code, CTpDataTraitCmd::kValueDoubles);
      for (int i = 0; i < count; ++i) command->m_value.doubles->append(numbers[i]);
      break;
  }
  // The list takes over the command here, after the checks have passed, and deleteCommands frees
  // it later.
  m_commands.Add(command.release());
  return 1;
}

// The code alone tells what the pointer is taken for: 20 a CTpDataTraitText, 22 a
// CTpDataTraitTextStyle, 23 an int. The caller must pass exactly that type, as a void pointer
// carries none. The record is copied into the command and stays with the caller.
int CTpDataTrait::AddCommand(const int& code, void* record) {
  // A null record would be read through and stop the host.
  if (record == nullptr) return 0;
  auto command = std::make_unique<CTpDataTraitCmd>();
  switch (code) {
    case 20:
      TraitStart(*command, code, CTpDataTraitCmd::kValueTextAt);
      *command->m_value.textAt = *static_cast<const CTpDataTraitText*>(record);
      break;
    case 22:
      TraitStart(*command, code, CTpDataTraitCmd::kValueTextStyle);
      *command->m_value.textStyle = *static_cast<const CTpDataTraitTextStyle*>(record);
      break;
    case 23: {
      const int flag = *static_cast<const int*>(record);
      if (flag != 0 && flag != 1) return 0;
      TraitStart(*command, code, CTpDataTraitCmd::kValueFlag);
      command->m_value.byte = static_cast<std::uint8_t>(flag);
      break;
    }
    default: return 0;
  }
  m_commands.Add(command.release());
  return 1;
}

// Commands are dumped just for a sign with a rectangle or a circle as border; otherwise the call
// does nothing, however many commands there are.
void CTpDataTrait::Dump() const {
  if (m_borderType != kBorderRectangle && m_borderType != kBorderCircle) return;
  for (INT_PTR i = 0; i < m_commands.GetSize(); ++i) m_commands[i]->Dump();
}

// DWG stores circle and rectangle whatever the border type is, so the layout is fixed up to the
// commands and the reader needs no branch. Corners left from an earlier border therefore survive a
// DWG round trip, but not one through DXF, which writes only the border in use.
Zcad::ErrorStatus CTpDataTrait::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (m_commands.GetSize() > kxtc::kMaxInt16Count) return Zcad::eInvalidInput;
  filer->writeString(m_name);
  filer->writePoint2d(m_origin);
  filer->writeUInt8(static_cast<std::uint8_t>(m_borderType));
  filer->writePoint2d(m_circleCentre);
  filer->writeDouble(m_circleRadius);
  filer->writePoint2d(m_first);
  filer->writePoint2d(m_second);
  filer->writeInt16(static_cast<std::int16_t>(m_commands.GetSize()));
  for (INT_PTR i = 0; i < m_commands.GetSize(); ++i)
    if (Zcad::ErrorStatus es = m_commands[i]->dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

// Commands are appended to those the sign already holds, so the sign should be new before the
// read. A command that fails is deleted and the ones before it stay, with the name, border and
// origin already replaced.
Zcad::ErrorStatus CTpDataTrait::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint8_t border = 0;
  filer->readString(m_name);
  filer->readPoint2d(&m_origin);
  filer->readUInt8(&border);
  filer->readPoint2d(&m_circleCentre);
  filer->readDouble(&m_circleRadius);
  filer->readPoint2d(&m_first);
  filer->readPoint2d(&m_second);
  m_borderType = border;
  int count = 0;
  if (Zcad::ErrorStatus es = kxtc::dwgReadCount(filer, count); es != Zcad::eOk) return es;
  for (int i = 0; i < count; ++i) {
    auto* command = new CTpDataTraitCmd();
    if (Zcad::ErrorStatus es = command->dwgInFields(filer); es != Zcad::eOk) {
      delete command;
      return filer->filerStatus();
    }
    m_commands.Add(command);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataTrait::dxfOutFields(ZcDbDxfFiler* filer) const {
  if (m_commands.GetSize() > kxtc::kMaxInt16Count) return Zcad::eInvalidInput;
  filer->writeString(ZcDb::kDxfText, m_name);
  // The type must precede the border data, since the reader decides by it what to expect: two
  // points for a rectangle, a point and a radius for a circle, nothing for no border. Corners,
  // centre and origin share one group code, so with one corner missing the origin would be taken
  // for it and the error would show only at the next item.
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(m_borderType));
  if (m_borderType == kBorderRectangle) {
    filer->writePoint2d(ZcDb::kDxfXCoord, m_first);
    filer->writePoint2d(ZcDb::kDxfXCoord, m_second);
  } else if (m_borderType == kBorderCircle) {
    filer->writePoint2d(ZcDb::kDxfXCoord, m_circleCentre);
    filer->writeDouble(ZcDb::kDxfReal, m_circleRadius);
  }
  filer->writePoint2d(ZcDb::kDxfXCoord, m_origin);
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(m_commands.GetSize()));
  for (INT_PTR i = 0; i < m_commands.GetSize(); ++i)
    if (Zcad::ErrorStatus es = m_commands[i]->dxfOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataTrait::dxfInFields(ZcDbDxfFiler* filer) {
  using namespace kxtc;
  Zcad::ErrorStatus es = Zcad::eOk;
  int border = 0;
  if ((es = dxfReadString(filer, ZcDb::kDxfText, m_name)) != Zcad::eOk ||
      (es = dxfReadInt16(filer, ZcDb::kDxfInt16, border)) != Zcad::eOk)
    return es;
  // Border type 4 (no border) carries no border data, as it is written.
  if (border != kBorderRectangle && border != kBorderCircle && border != kBorderNone) return dxfBadValue(filer);
  // Stored only after the check, so a refused type leaves the sign's border type alone. The fields
  // of a border not in use are not touched below and keep what the sign held.
  m_borderType = border;
  double x = 0.0, y = 0.0;
  if (border == kBorderRectangle) {
    if ((es = dxfReadPoint2d(filer, ZcDb::kDxfXCoord, x, y)) != Zcad::eOk) return es;
    m_first.set(x, y);
    if ((es = dxfReadPoint2d(filer, ZcDb::kDxfXCoord, x, y)) != Zcad::eOk) return es;
    m_second.set(x, y);
  } else if (border == kBorderCircle) {
    if ((es = dxfReadPoint2d(filer, ZcDb::kDxfXCoord, x, y)) != Zcad::eOk) return es;
    m_circleCentre.set(x, y);
    if ((es = dxfReadDouble(filer, ZcDb::kDxfReal, m_circleRadius)) != Zcad::eOk) return es;
  }
  if ((es = dxfReadPoint2d(filer, ZcDb::kDxfXCoord, x, y)) != Zcad::eOk) return es;
  m_origin.set(x, y);
  int count = 0;
  if ((es = dxfReadCount(filer, ZcDb::kDxfInt16, count)) != Zcad::eOk) return es;
  for (int i = 0; i < count; ++i) {
    // The list owns a command only from the Add below, so a failed one is deleted here; its
    // destructor also frees a payload that was partly read. Commands read before it stay in the
    // sign.
    auto* command = new CTpDataTraitCmd();
    if ((es = command->dxfInFields(filer)) != Zcad::eOk) {
      delete command;
      return es;
    }
    m_commands.Add(command);
  }
  return filer->filerStatus();
}
