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

CTpDataTraitCmd::~CTpDataTraitCmd() = default;

std::uint8_t CTpDataTraitCmd::GetByte() const {
  const auto* v = std::get_if<std::int64_t>(&m_value);
  return v != nullptr && (m_valueType == kValueFlag || m_valueType == kValueByte) ? static_cast<std::uint8_t>(*v) : 0;
}

std::int64_t CTpDataTraitCmd::GetInteger() const {
  const auto* v = std::get_if<std::int64_t>(&m_value);
  return v != nullptr ? *v : 0;
}

double CTpDataTraitCmd::GetDouble() const {
  const auto* v = std::get_if<double>(&m_value);
  return v != nullptr ? *v : 0.0;
}

const ZcArray<double>* CTpDataTraitCmd::GetDoubles() const { return std::get_if<ZcArray<double>>(&m_value); }
const CString* CTpDataTraitCmd::GetText() const { return std::get_if<CString>(&m_value); }
const CTpDataTraitText* CTpDataTraitCmd::GetTextAt() const { return std::get_if<CTpDataTraitText>(&m_value); }
const CTpDataTraitTextStyle* CTpDataTraitCmd::GetTextStyle() const {
  return std::get_if<CTpDataTraitTextStyle>(&m_value);
}

void CTpDataTraitCmd::set(int code, int valueType) {
  m_code = code;
  m_valueType = valueType;
  m_value = std::monostate();
}

void CTpDataTraitCmd::setByte(int code, int valueType, std::uint8_t value) {
  set(code, valueType);
  m_value = static_cast<std::int64_t>(value);
}

void CTpDataTraitCmd::setInteger(int code, int valueType, std::int64_t value) {
  set(code, valueType);
  m_value = value;
}

void CTpDataTraitCmd::setDouble(int code, double value) {
  set(code, kValueDouble);
  m_value = value;
}

void CTpDataTraitCmd::setDoubles(int code, const ZcArray<double>& values) {
  set(code, kValueDoubles);
  m_value = values;
}

void CTpDataTraitCmd::setText(int code, const CString& text) {
  set(code, kValueText);
  m_value = text;
}

void CTpDataTraitCmd::setTextAt(int code, const CTpDataTraitText& text) {
  set(code, kValueTextAt);
  m_value = text;
}

void CTpDataTraitCmd::setTextStyle(int code, const CTpDataTraitTextStyle& style) {
  set(code, kValueTextStyle);
  m_value = style;
}

bool CTpDataTraitCmd::operator==(const CTpDataTraitCmd& o) const {
  return m_code == o.m_code && m_valueType == o.m_valueType && m_value == o.m_value;
}

Zcad::ErrorStatus CTpDataTraitCmd::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeUInt8(static_cast<std::uint8_t>(m_code));
  filer->writeUInt8(static_cast<std::uint8_t>(m_valueType));
  switch (m_valueType) {
    case kValueFlag:
    case kValueByte: filer->writeUInt8(static_cast<std::uint8_t>(GetInteger())); break;
    case kValueInt16: filer->writeInt16(static_cast<std::int16_t>(GetInteger())); break;
    case kValueUInt16: filer->writeUInt16(static_cast<std::uint16_t>(GetInteger())); break;
    case kValueInt32: filer->writeInt32(static_cast<std::int32_t>(GetInteger())); break;
    case kValueUInt32: filer->writeUInt32(static_cast<std::uint32_t>(GetInteger())); break;
    case kValueDouble: filer->writeDouble(GetDouble()); break;
    case kValueDoubles: {
      static const ZcArray<double> kNone;
      const ZcArray<double>* values = GetDoubles();
      ZcGeDwgIO::outFields(filer, values != nullptr ? *values : kNone);
      break;
    }
    case kValueText: filer->writeString(GetText() != nullptr ? *GetText() : CString()); break;
    case kValueTextAt: {
      const CTpDataTraitText text = GetTextAt() != nullptr ? *GetTextAt() : CTpDataTraitText();
      filer->writeDouble(text.x);
      filer->writeDouble(text.y);
      filer->writeString(text.text);
      filer->writeUInt8(static_cast<std::uint8_t>(text.alignment));
      break;
    }
    case kValueTextStyle: {
      const CTpDataTraitTextStyle style = GetTextStyle() != nullptr ? *GetTextStyle() : CTpDataTraitTextStyle();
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
  const int valueType = type;
  switch (valueType) {
    case kValueFlag:
    case kValueByte: {
      std::uint8_t v = 0;
      filer->readUInt8(&v);
      setByte(code, valueType, v);
      break;
    }
    case kValueInt16: {
      std::int16_t v = 0;
      filer->readInt16(&v);
      setInteger(code, valueType, v);
      break;
    }
    case kValueUInt16: {
      std::uint16_t v = 0;
      filer->readUInt16(&v);
      setInteger(code, valueType, v);
      break;
    }
    case kValueInt32: {
      std::int32_t v = 0;
      filer->readInt32(&v);
      setInteger(code, valueType, v);
      break;
    }
    case kValueUInt32: {
      std::uint32_t v = 0;
      filer->readUInt32(&v);
      setInteger(code, valueType, v);
      break;
    }
    case kValueDouble: {
      double v = 0.0;
      filer->readDouble(&v);
      setDouble(code, v);
      break;
    }
    case kValueDoubles: {
      ZcArray<double> values;
      ZcGeDwgIO::inFields(filer, values);
      setDoubles(code, values);
      break;
    }
    case kValueText: {
      CString text;
      filer->readString(text);
      setText(code, text);
      break;
    }
    case kValueTextAt: {
      CTpDataTraitText text;
      std::uint8_t alignment = 0;
      filer->readDouble(&text.x);
      filer->readDouble(&text.y);
      filer->readString(text.text);
      filer->readUInt8(&alignment);
      text.alignment = alignment;
      setTextAt(code, text);
      break;
    }
    case kValueTextStyle: {
      CTpDataTraitTextStyle style;
      filer->readDouble(&style.height);
      filer->readDouble(&style.widthFactor);
      filer->readDouble(&style.obliquingAngle);
      filer->readString(style.fontFileName);
      setTextStyle(code, style);
      break;
    }
    default: set(code, valueType); break;
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus CTpDataTraitCmd::dxfOutFields(ZcDbDxfFiler* filer) const {
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(m_code));
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(m_valueType));
  switch (m_valueType) {
    case kValueFlag:
    case kValueByte: filer->writeUInt8(ZcDb::kDxfInt8, static_cast<std::uint8_t>(GetInteger())); break;
    case kValueInt16: filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(GetInteger())); break;
    case kValueUInt16: filer->writeUInt16(ZcDb::kDxfInt16, static_cast<std::uint16_t>(GetInteger())); break;
    case kValueInt32:
    case kValueUInt32: filer->writeInt32(ZcDb::kDxfInt32, static_cast<std::int32_t>(GetInteger())); break;
    case kValueDouble: filer->writeDouble(ZcDb::kDxfReal, GetDouble()); break;
    case kValueDoubles: {
      static const ZcArray<double> kNone;
      const ZcArray<double>* values = GetDoubles();
      ZcGeDxfIO::outFields(filer, values != nullptr ? *values : kNone);
      break;
    }
    case kValueText: filer->writeString(ZcDb::kDxfText, GetText() != nullptr ? *GetText() : CString()); break;
    case kValueTextAt: {
      const CTpDataTraitText text = GetTextAt() != nullptr ? *GetTextAt() : CTpDataTraitText();
      filer->writePoint2d(ZcDb::kDxfXCoord, ZcGePoint2d(text.x, text.y));
      filer->writeString(ZcDb::kDxfText, text.text);
      filer->writeUInt8(ZcDb::kDxfInt8, static_cast<std::uint8_t>(text.alignment));
      break;
    }
    case kValueTextStyle: {
      const CTpDataTraitTextStyle style = GetTextStyle() != nullptr ? *GetTextStyle() : CTpDataTraitTextStyle();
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
  switch (valueType) {
    case kValueFlag:
    case kValueByte: {
      int v = 0;
      if ((es = dxfReadInt16(filer, ZcDb::kDxfInt8, v)) != Zcad::eOk) return es;
      setByte(code, valueType, static_cast<std::uint8_t>(v));
      break;
    }
    case kValueInt16:
    case kValueUInt16: {
      int v = 0;
      if ((es = dxfReadInt16(filer, ZcDb::kDxfInt16, v)) != Zcad::eOk) return es;
      if (valueType == kValueInt16) setInteger(code, valueType, static_cast<std::int16_t>(v));
      else setInteger(code, valueType, static_cast<std::uint16_t>(v));
      break;
    }
    case kValueInt32:
    case kValueUInt32: {
      std::int32_t v = 0;
      if ((es = dxfReadInt32(filer, ZcDb::kDxfInt32, v)) != Zcad::eOk) return es;
      if (valueType == kValueInt32) setInteger(code, valueType, v);
      else setInteger(code, valueType, static_cast<std::uint32_t>(v));
      break;
    }
    case kValueDouble: {
      double v = 0.0;
      if ((es = dxfReadDouble(filer, ZcDb::kDxfReal, v)) != Zcad::eOk) return es;
      setDouble(code, v);
      break;
    }
    case kValueDoubles: {
      ZcArray<double> values;
      if ((es = ZcGeDxfIO::inFields(filer, values)) != Zcad::eOk) return es;
      setDoubles(code, values);
      break;
    }
    case kValueText: {
      CString text;
      if ((es = dxfReadString(filer, ZcDb::kDxfText, text)) != Zcad::eOk) return es;
      setText(code, text);
      break;
    }
    case kValueTextAt: {
      CTpDataTraitText text;
      int alignment = 0;
      if ((es = dxfReadPoint2d(filer, ZcDb::kDxfXCoord, text.x, text.y)) != Zcad::eOk ||
          (es = dxfReadString(filer, ZcDb::kDxfText, text.text)) != Zcad::eOk ||
          (es = dxfReadInt16(filer, ZcDb::kDxfInt8, alignment)) != Zcad::eOk)
        return es;
      text.alignment = alignment & 0xFF;
      setTextAt(code, text);
      break;
    }
    case kValueTextStyle: {
      CTpDataTraitTextStyle style;
      if ((es = dxfReadDouble(filer, ZcDb::kDxfReal, style.height)) != Zcad::eOk ||
          (es = dxfReadDouble(filer, ZcDb::kDxfReal, style.widthFactor)) != Zcad::eOk ||
          (es = dxfReadDouble(filer, ZcDb::kDxfReal, style.obliquingAngle)) != Zcad::eOk ||
          (es = dxfReadString(filer, ZcDb::kDxfText, style.fontFileName)) != Zcad::eOk)
        return es;
      setTextStyle(code, style);
      break;
    }
    default: set(code, valueType); break;
  }
  return filer->filerStatus();
}

// --- sign ---

CTpDataTrait::CTpDataTrait(const CTpDataTrait& other) : CTpDataBase(other) { *this = other; }

CTpDataTrait& CTpDataTrait::operator=(const CTpDataTrait& other) {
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

void CTpDataTrait::GetBorder(ZcGePoint2d& first, ZcGePoint2d& second) const {
  first = m_first;
  second = m_second;
}

void CTpDataTrait::GetCircle(ZcGePoint2d& centre, double& radius) const {
  centre = m_circleCentre;
  radius = m_circleRadius;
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

int CTpDataTrait::AddCommand(const int& code, const ZcArray<double>& numbers) {
  // Texts, text styles and the upright switch take records: as numbers they
  // would make commands the sign drawing cannot use.
  if (code == 20 || code == 22 || code == 23) return 0;
  const int count = numbers.length();
  if (IsValidCommandParameter(code, count) == 0) return 0;
  auto command = std::make_unique<CTpDataTraitCmd>();
  switch (code) {
    case 2:
      m_first.set(numbers[0], numbers[1]);
      m_second.set(numbers[2], numbers[3]);
      m_borderType = kBorderRectangle;
      return 1;
    case 3:
      m_circleCentre.set(numbers[0], numbers[1]);
      m_circleRadius = numbers[2];
      m_borderType = kBorderCircle;
      return 1;
    case 4: m_borderType = kBorderNone; return 1;
    case 6: {
      int flag = 0;
      if (count == 1) {
        const double truncated = std::trunc(numbers[0]);  // NaN is neither 0 nor 1
        if (truncated != 0.0 && truncated != 1.0) return 0;
        flag = static_cast<int>(truncated);
      }
      command->setByte(code, CTpDataTraitCmd::kValueFlag, static_cast<std::uint8_t>(flag));
      break;
    }
    case 8: {
      int color = 256;
      if (count == 1) {
        if (!std::isfinite(numbers[0])) return 0;
        const double truncated = std::trunc(numbers[0]);
        if (truncated < 0.0 || truncated > 256.0) return 0;
        color = static_cast<int>(truncated);
      }
      command->setInteger(code, CTpDataTraitCmd::kValueUInt16, color);
      break;
    }
    case 7: {
      double width = 0.0;
      if (count == 1) {
        if (!(numbers[0] >= 0.0)) return 0;  // NaN included
        width = numbers[0];
      }
      command->setDouble(code, width);
      break;
    }
    default:
      if (code == 1) m_origin.set(numbers[0], numbers[1]);
      command->setDoubles(code, numbers);
      break;
  }
  m_commands.Add(command.release());
  return 1;
}

int CTpDataTrait::AddCommand(const int& code, void* record) {
  // A null record would be read through and stop the host.
  if (record == nullptr) return 0;
  auto command = std::make_unique<CTpDataTraitCmd>();
  switch (code) {
    case 20: command->setTextAt(code, *static_cast<const CTpDataTraitText*>(record)); break;
    case 22: command->setTextStyle(code, *static_cast<const CTpDataTraitTextStyle*>(record)); break;
    case 23: {
      const int flag = *static_cast<const int*>(record);
      if (flag != 0 && flag != 1) return 0;
      command->setByte(code, CTpDataTraitCmd::kValueFlag, static_cast<std::uint8_t>(flag));
      break;
    }
    default: return 0;
  }
  m_commands.Add(command.release());
  return 1;
}

void CTpDataTrait::Dump() const {
  if (m_borderType != kBorderRectangle && m_borderType != kBorderCircle) return;
  for (INT_PTR i = 0; i < m_commands.GetSize(); ++i) m_commands[i]->Dump();
}

bool CTpDataTrait::operator==(const CTpDataTrait& o) const {
  if (m_name != o.m_name || m_origin != o.m_origin || m_borderType != o.m_borderType ||
      m_circleCentre != o.m_circleCentre || m_circleRadius != o.m_circleRadius || m_first != o.m_first ||
      m_second != o.m_second || m_commands.GetSize() != o.m_commands.GetSize())
    return false;
  for (INT_PTR i = 0; i < m_commands.GetSize(); ++i)
    if (!(*m_commands[i] == *o.m_commands[i])) return false;
  return true;
}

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
    auto* command = new CTpDataTraitCmd();
    if ((es = command->dxfInFields(filer)) != Zcad::eOk) {
      delete command;
      return es;
    }
    m_commands.Add(command);
  }
  return filer->filerStatus();
}
