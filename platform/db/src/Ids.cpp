// Handles and object ids.
#include <db/Handle.h>
#include <db/ObjectId.h>

#include <db/Database.h>
#include <db/Object.h>

#include <cstring>

#include "DbInternal.h"

namespace {

// Converts handles between a 64-bit value, hexadecimal text and eight bytes, and answers questions
// about an object id from its stub. Both text constructors go through parse, which accepts 1 to 16
// digits and leaves its output alone on bad text. Queries on an id without a stub return false,
// null or a default handle. Order and hash use the database's serial number and the handle, not
// the stub's address.
int hexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

}  // namespace

bool ZcDbHandle::parse(const wchar_t* text, ZcDbHandle& out) {
  if (text == nullptr || *text == 0) return false;
  std::uint64_t v = 0;
  int n = 0;
  for (const wchar_t* p = text; *p; ++p, ++n) {
    const int d = hexDigit(*p);
    if (d < 0 || n >= 16) return false;
    // Each digit moves the earlier ones up by four bits: "1F" gives 1, then 16 + 15 = 31.
    v = (v << 4) | static_cast<std::uint64_t>(d);
  }
  out = ZcDbHandle(v);
  return true;
}

ZcDbHandle::ZcDbHandle(const wchar_t* hexText) {
  ZcDbHandle h;
  if (parse(hexText, h)) mValue = h.mValue;
}

ZcDbHandle::ZcDbHandle(const char* hexText) {
  if (hexText == nullptr) return;
  wchar_t buf[18] = {0};
  std::size_t n = std::strlen(hexText);
  if (n > 16) return;
  // The cast to unsigned char keeps bytes above 127 from turning negative, so they reach parse as
  // ordinary characters and are refused there.
  for (std::size_t i = 0; i < n; ++i) buf[i] = static_cast<unsigned char>(hexText[i]);
  ZcDbHandle h;
  if (parse(buf, h)) mValue = h.mValue;
}

bool ZcDbHandle::getIntoAsciiBuffer(wchar_t* pBuf, std::size_t nBufLen) const {
  if (pBuf == nullptr) return false;
  wchar_t tmp[17];
  int n = 0;
  std::uint64_t v = mValue;
  // Digits come out lowest first and are reversed below: 0x1F is gathered as F, 1 and needs a
  // buffer of 3. The do loop makes a zero handle print as "0".
  do {
    const int d = static_cast<int>(v & 0xF);
    tmp[n++] = static_cast<wchar_t>(d < 10 ? L'0' + d : L'A' + d - 10);
    v >>= 4;
  } while (v != 0);
  if (nBufLen < static_cast<std::size_t>(n) + 1) return false;
  for (int i = 0; i < n; ++i) pBuf[i] = tmp[n - 1 - i];
  pBuf[n] = 0;
  return true;
}

void ZcDbHandle::copyToOldType(std::uint8_t hand[8]) const {
  // The highest byte goes first, so 0x1F ends up in hand[7]; copyFromOldType relies on the same
  // order.
  for (int i = 0; i < 8; ++i) hand[i] = static_cast<std::uint8_t>(mValue >> (56 - 8 * i));
}

void ZcDbHandle::copyFromOldType(const std::uint8_t hand[8]) {
  mValue = 0;
  for (int i = 0; i < 8; ++i) mValue = (mValue << 8) | hand[i];
}

const ZcDbObjectId ZcDbObjectId::kNull;

bool ZcDbObjectId::isValid() const { return mpStub != nullptr && mpStub->object != nullptr; }

// An object whose appending was undone or not kept counts as erased too, while a null id does not.
bool ZcDbObjectId::isErased() const { return mpStub != nullptr && (mpStub->erased || mpStub->unappended); }

bool ZcDbObjectId::isResident() const { return mpStub != nullptr && mpStub->object != nullptr; }

ZcDbDatabase* ZcDbObjectId::database() const { return mpStub ? mpStub->db : nullptr; }

ZcDbHandle ZcDbObjectId::handle() const { return mpStub ? mpStub->handle : ZcDbHandle(); }

ZcRxClass* ZcDbObjectId::objectClass() const {
  return (mpStub && mpStub->object) ? mpStub->object->isA() : nullptr;
}

bool ZcDbObjectId::operator<(const ZcDbObjectId& id) const {
  if (mpStub == id.mpStub) return false;
  // Null ids sort before all others, and an id without a database uses serial 0.
  if (mpStub == nullptr) return true;
  if (id.mpStub == nullptr) return false;
  const std::uint32_t a = mpStub->db ? mpStub->db->serialNumber() : 0;
  const std::uint32_t b = id.mpStub->db ? id.mpStub->db->serialNumber() : 0;
  if (a != b) return a < b;
  return mpStub->handle < id.mpStub->handle;
}

std::size_t std::hash<ZcDbObjectId>::operator()(const ZcDbObjectId& id) const noexcept {
  kxp::DbStub* s = id.stub();
  if (s == nullptr) return 0;
  const std::uint64_t serial = s->db ? s->db->serialNumber() : 0;
  return std::hash<std::uint64_t>()(s->handle.value() * 1000003ULL ^ serial);
}
