// GUIDs and simple variants inside the DWG filing of other objects.
#include <appearance/KxGeDwgIO.h>

#include <db/DwgFiler.h>
#include <mfc/CString.h>
#include <mfc/Guid.h>
#include <mfc/Variant.h>

#include <cstdint>

Zcad::ErrorStatus KxGeDwgIO::outFields(ZcDbDwgFiler* filer, const GUID& guid) {
  filer->writeUInt32(guid.Data1);
  filer->writeUInt16(guid.Data2);
  filer->writeUInt16(guid.Data3);
  filer->writeBytes(guid.Data4, sizeof(guid.Data4));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxGeDwgIO::inFields(ZcDbDwgFiler* filer, GUID& guid) {
  std::uint32_t d1 = 0;
  std::uint16_t d2 = 0, d3 = 0;
  filer->readUInt32(&d1);
  guid.Data1 = d1;
  filer->readUInt16(&d2);
  guid.Data2 = d2;
  filer->readUInt16(&d3);
  guid.Data3 = d3;
  filer->readBytes(guid.Data4, sizeof(guid.Data4));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxGeDwgIO::outFields(ZcDbDwgFiler* filer, const COleVariant& value) {
  const std::uint8_t type = static_cast<std::uint8_t>(value.vt & 0xFF);
  filer->writeUInt8(type);
  // A by-reference or array variant shares the low byte of its element type
  // but holds a pointer, not such a value: reading it as one would file
  // pointer bits, or crash on a text. Its payload is written as empty.
  const bool plain = value.vt == type;
  switch (type) {
    case VT_I2:
      filer->writeBoolean(plain ? (value.iVal & 0xFF) : 0);
      break;
    case VT_I4:
      filer->writeInt32(plain ? value.lVal : 0);
      break;
    case VT_R8:
      filer->writeDouble(plain ? value.dblVal : 0.0);
      break;
    case VT_BSTR:
      filer->writeString(plain && value.bstrVal ? CString(value.bstrVal, int(SysStringLen(value.bstrVal)))
                                                : CString());
      break;
    default:
      break;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxGeDwgIO::inFields(ZcDbDwgFiler* filer, COleVariant& value) {
  std::uint8_t type = 0;
  filer->readUInt8(&type);
  switch (type) {
    case VT_I2: {
      int b = 0;
      filer->readBoolean(&b);
      value = COleVariant(static_cast<short>(b), VT_I2);
      break;
    }
    case VT_I4: {
      std::int32_t v = 0;
      filer->readInt32(&v);
      value = COleVariant(static_cast<int>(v), VT_I4);
      break;
    }
    case VT_R8: {
      double v = 0;
      filer->readDouble(&v);
      value = COleVariant(v);
      break;
    }
    case VT_BSTR: {
      CString text;
      filer->readString(text);
      value = COleVariant(text);
      break;
    }
    default:
      break;
  }
  return Zcad::eOk;
}
