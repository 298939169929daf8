// The dimension-style table and its records.
#include <db/DimStyleTable.h>

#include <cmath>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/TextStyleTableRecord.h>
#include <rx/ZcRxClass.h>

#include "SymbolTableInternal.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbDimStyleTable, L"AcDbDimStyleTable", ZcDbSymbolTable, L"TABLE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbDimStyleTableRecord, L"AcDbDimStyleTableRecord", ZcDbSymbolTableRecord,
                              L"DIMSTYLE")

namespace {
constexpr std::uint32_t kDimStyleVersion = 1;

bool isDimWeight(int w) {
  return ZcDbDatabase::isValidLineWeight(w) || w == ZcDb::kLnWtByLayer || w == ZcDb::kLnWtByBlock ||
         w == ZcDb::kLnWtByLwDefault;
}

// Counts of each kind of variable, for the stream layout.
#define KXP_COUNT4(g, S, c, d) +1
#define KXP_COUNT3(g, S, c) +1
constexpr std::uint32_t kNumDoubles = 0 KXP_DIMSTYLE_DOUBLES(KXP_COUNT4);
constexpr std::uint32_t kNumBools = 0 KXP_DIMSTYLE_BOOLS(KXP_COUNT4);
constexpr std::uint32_t kNumInts = 0 KXP_DIMSTYLE_INTS(KXP_COUNT4);
#undef KXP_COUNT4
#undef KXP_COUNT3
}  // namespace

ZcDbDimStyleTable::ZcDbDimStyleTable() = default;
ZcDbDimStyleTable::~ZcDbDimStyleTable() = default;

ZcDbDimStyleTableRecord::ZcDbDimStyleTableRecord() = default;
ZcDbDimStyleTableRecord::~ZcDbDimStyleTableRecord() = default;

ZcDbObjectId ZcDbDimStyleTableRecord::tableIdIn(const ZcDbDatabase* db) const {
  return db ? db->dimStyleTableId() : ZcDbObjectId();
}

Zcad::ErrorStatus ZcDbDimStyleTableRecord::subErase(bool erasing) {
  if (foldName(getName()) == L"STANDARD") {
    Zcad::ErrorStatus es = refuseEraseUnlessUndoing(erasing);
    if (es != Zcad::eOk) return es;
  }
  return ZcDbSymbolTableRecord::subErase(erasing);
}

// --- accessors ---

#define KXP_DEF_DOUBLE(g, S, code, def)                                  \
  double ZcDbDimStyleTableRecord::g() const {                            \
    assertReadEnabled();                                                 \
    return m_##g;                                                        \
  }                                                                      \
  Zcad::ErrorStatus ZcDbDimStyleTableRecord::set##S(double v) {          \
    if (!std::isfinite(v)) return Zcad::eInvalidInput;                   \
    assertWriteEnabled();                                                \
    m_##g = v;                                                           \
    return Zcad::eOk;                                                    \
  }
#define KXP_DEF_BOOL(g, S, code, def)                                    \
  bool ZcDbDimStyleTableRecord::g() const {                              \
    assertReadEnabled();                                                 \
    return m_##g;                                                        \
  }                                                                      \
  Zcad::ErrorStatus ZcDbDimStyleTableRecord::set##S(bool v) {            \
    assertWriteEnabled();                                                \
    m_##g = v;                                                           \
    return Zcad::eOk;                                                    \
  }
#define KXP_DEF_INT(g, S, code, def)                                     \
  int ZcDbDimStyleTableRecord::g() const {                               \
    assertReadEnabled();                                                 \
    return m_##g;                                                        \
  }                                                                      \
  Zcad::ErrorStatus ZcDbDimStyleTableRecord::set##S(int v) {             \
    if (v < -32768 || v > 32767) return Zcad::eOutOfRange;               \
    assertWriteEnabled();                                                \
    m_##g = v;                                                           \
    return Zcad::eOk;                                                    \
  }
#define KXP_DEF_STRING(g, S, code)                                       \
  const wchar_t* ZcDbDimStyleTableRecord::g() const {                    \
    assertReadEnabled();                                                 \
    return m_##g.GetString();                                            \
  }                                                                      \
  Zcad::ErrorStatus ZcDbDimStyleTableRecord::set##S(const wchar_t* v) {  \
    assertWriteEnabled();                                                \
    m_##g = v ? v : L"";                                                 \
    return Zcad::eOk;                                                    \
  }
#define KXP_DEF_ID(g, S, code)                                           \
  ZcDbObjectId ZcDbDimStyleTableRecord::g() const {                      \
    assertReadEnabled();                                                 \
    return m_##g;                                                        \
  }                                                                      \
  Zcad::ErrorStatus ZcDbDimStyleTableRecord::set##S(ZcDbObjectId v) {    \
    assertWriteEnabled();                                                \
    m_##g = v;                                                           \
    return Zcad::eOk;                                                    \
  }
#define KXP_DEF_COLOR(g, S, code)                                            \
  ZcCmColor ZcDbDimStyleTableRecord::g() const {                             \
    assertReadEnabled();                                                     \
    return m_##g;                                                            \
  }                                                                          \
  Zcad::ErrorStatus ZcDbDimStyleTableRecord::set##S(const ZcCmColor& v) {    \
    assertWriteEnabled();                                                    \
    m_##g = v;                                                               \
    return Zcad::eOk;                                                        \
  }
#define KXP_DEF_WEIGHT(g, S, code)                                           \
  ZcDb::LineWeight ZcDbDimStyleTableRecord::g() const {                      \
    assertReadEnabled();                                                     \
    return static_cast<ZcDb::LineWeight>(m_##g);                             \
  }                                                                          \
  Zcad::ErrorStatus ZcDbDimStyleTableRecord::set##S(ZcDb::LineWeight v) {    \
    if (!isDimWeight(v)) return Zcad::eInvalidInput;                         \
    assertWriteEnabled();                                                    \
    m_##g = v;                                                               \
    return Zcad::eOk;                                                        \
  }
KXP_DIMSTYLE_DOUBLES(KXP_DEF_DOUBLE)
KXP_DIMSTYLE_BOOLS(KXP_DEF_BOOL)
KXP_DIMSTYLE_INTS(KXP_DEF_INT)
KXP_DIMSTYLE_STRINGS(KXP_DEF_STRING)
KXP_DIMSTYLE_IDS(KXP_DEF_ID)
KXP_DIMSTYLE_COLORS(KXP_DEF_COLOR)
KXP_DIMSTYLE_WEIGHTS(KXP_DEF_WEIGHT)
#undef KXP_DEF_DOUBLE
#undef KXP_DEF_BOOL
#undef KXP_DEF_INT
#undef KXP_DEF_STRING
#undef KXP_DEF_ID
#undef KXP_DEF_COLOR
#undef KXP_DEF_WEIGHT

// --- DWG ---

Zcad::ErrorStatus ZcDbDimStyleTableRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kDimStyleVersion);
  // Each kind is preceded by its count, so a later version may add variables.
  filer->writeUInt32(kNumDoubles);
#define KXP_OUT_DOUBLE(g, S, c, d) filer->writeDouble(m_##g);
  KXP_DIMSTYLE_DOUBLES(KXP_OUT_DOUBLE)
#undef KXP_OUT_DOUBLE
  filer->writeUInt32(kNumBools);
#define KXP_OUT_BOOL(g, S, c, d) filer->writeBool(m_##g);
  KXP_DIMSTYLE_BOOLS(KXP_OUT_BOOL)
#undef KXP_OUT_BOOL
  filer->writeUInt32(kNumInts);
#define KXP_OUT_INT(g, S, c, d) filer->writeInt16(static_cast<std::int16_t>(m_##g));
  KXP_DIMSTYLE_INTS(KXP_OUT_INT)
#undef KXP_OUT_INT
#define KXP_OUT_STRING(g, S, c) filer->writeString(m_##g);
  KXP_DIMSTYLE_STRINGS(KXP_OUT_STRING)
#undef KXP_OUT_STRING
#define KXP_OUT_ID(g, S, c) filer->writeHardPointerId(m_##g);
  KXP_DIMSTYLE_IDS(KXP_OUT_ID)
#undef KXP_OUT_ID
#define KXP_OUT_COLOR(g, S, c) m_##g.dwgOut(filer);
  KXP_DIMSTYLE_COLORS(KXP_OUT_COLOR)
#undef KXP_OUT_COLOR
#define KXP_OUT_WEIGHT(g, S, c) filer->writeInt32(m_##g);
  KXP_DIMSTYLE_WEIGHTS(KXP_OUT_WEIGHT)
#undef KXP_OUT_WEIGHT
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbDimStyleTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version > kDimStyleVersion) return Zcad::eMakeMeProxy;
  ZcDbDimStyleTableRecord tmp;  // read into a scratch record: all or nothing
  std::uint32_t n = 0;
  filer->readUInt32(&n);
  if (filer->filerStatus() == Zcad::eOk && n != kNumDoubles) filer->setFilerStatus(Zcad::eFilerError);
#define KXP_IN_DOUBLE(g, S, c, d)                                                        \
  filer->readDouble(&tmp.m_##g);                                                         \
  if (!std::isfinite(tmp.m_##g)) filer->setFilerStatus(Zcad::eFilerError);
  KXP_DIMSTYLE_DOUBLES(KXP_IN_DOUBLE)
#undef KXP_IN_DOUBLE
  filer->readUInt32(&n);
  if (filer->filerStatus() == Zcad::eOk && n != kNumBools) filer->setFilerStatus(Zcad::eFilerError);
#define KXP_IN_BOOL(g, S, c, d) filer->readBool(&tmp.m_##g);
  KXP_DIMSTYLE_BOOLS(KXP_IN_BOOL)
#undef KXP_IN_BOOL
  filer->readUInt32(&n);
  if (filer->filerStatus() == Zcad::eOk && n != kNumInts) filer->setFilerStatus(Zcad::eFilerError);
  std::int16_t i16 = 0;
#define KXP_IN_INT(g, S, c, d) \
  filer->readInt16(&i16);      \
  tmp.m_##g = i16;
  KXP_DIMSTYLE_INTS(KXP_IN_INT)
#undef KXP_IN_INT
#define KXP_IN_STRING(g, S, c) filer->readString(tmp.m_##g);
  KXP_DIMSTYLE_STRINGS(KXP_IN_STRING)
#undef KXP_IN_STRING
  ZcDbHardPointerId id;
#define KXP_IN_ID(g, S, c)         \
  filer->readHardPointerId(&id);   \
  tmp.m_##g = id;
  KXP_DIMSTYLE_IDS(KXP_IN_ID)
#undef KXP_IN_ID
#define KXP_IN_COLOR(g, S, c) tmp.m_##g.dwgIn(filer);
  KXP_DIMSTYLE_COLORS(KXP_IN_COLOR)
#undef KXP_IN_COLOR
#define KXP_IN_WEIGHT(g, S, c)                                                  \
  filer->readInt32(&tmp.m_##g);                                                 \
  if (!isDimWeight(tmp.m_##g)) filer->setFilerStatus(Zcad::eFilerError);
  KXP_DIMSTYLE_WEIGHTS(KXP_IN_WEIGHT)
#undef KXP_IN_WEIGHT
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
#define KXP_TAKE4(g, S, c, d) m_##g = tmp.m_##g;
#define KXP_TAKE3(g, S, c) m_##g = tmp.m_##g;
  KXP_DIMSTYLE_DOUBLES(KXP_TAKE4)
  KXP_DIMSTYLE_BOOLS(KXP_TAKE4)
  KXP_DIMSTYLE_INTS(KXP_TAKE4)
  KXP_DIMSTYLE_STRINGS(KXP_TAKE3)
  KXP_DIMSTYLE_IDS(KXP_TAKE3)
  KXP_DIMSTYLE_COLORS(KXP_TAKE3)
  KXP_DIMSTYLE_WEIGHTS(KXP_TAKE3)
#undef KXP_TAKE4
#undef KXP_TAKE3
  return Zcad::eOk;
}

// --- DXF: every variable under its own group code ---

Zcad::ErrorStatus ZcDbDimStyleTableRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbDimStyleTableRecord");
  dxfOutNameAndFlags(filer);
#define KXP_DXF_STRING(g, S, c) filer->writeString(static_cast<ZcDb::DxfCode>(c), m_##g);
  KXP_DIMSTYLE_STRINGS(KXP_DXF_STRING)
#undef KXP_DXF_STRING
#define KXP_DXF_DOUBLE(g, S, c, d) filer->writeDouble(static_cast<ZcDb::DxfCode>(c), m_##g);
  KXP_DIMSTYLE_DOUBLES(KXP_DXF_DOUBLE)
#undef KXP_DXF_DOUBLE
#define KXP_DXF_BOOL(g, S, c, d) filer->writeInt16(static_cast<ZcDb::DxfCode>(c), m_##g ? 1 : 0);
  KXP_DIMSTYLE_BOOLS(KXP_DXF_BOOL)
#undef KXP_DXF_BOOL
#define KXP_DXF_INT(g, S, c, d) filer->writeInt16(static_cast<ZcDb::DxfCode>(c), static_cast<std::int16_t>(m_##g));
  KXP_DIMSTYLE_INTS(KXP_DXF_INT)
#undef KXP_DXF_INT
#define KXP_DXF_COLOR(g, S, c) \
  filer->writeInt16(static_cast<ZcDb::DxfCode>(c), static_cast<std::int16_t>(m_##g.colorIndex()));
  KXP_DIMSTYLE_COLORS(KXP_DXF_COLOR)
#undef KXP_DXF_COLOR
#define KXP_DXF_ID(g, S, c) \
  if (!m_##g.isNull()) filer->writeObjectId(static_cast<ZcDb::DxfCode>(c), m_##g);
  KXP_DIMSTYLE_IDS(KXP_DXF_ID)
#undef KXP_DXF_ID
#define KXP_DXF_WEIGHT(g, S, c) filer->writeInt16(static_cast<ZcDb::DxfCode>(c), static_cast<std::int16_t>(m_##g));
  KXP_DIMSTYLE_WEIGHTS(KXP_DXF_WEIGHT)
#undef KXP_DXF_WEIGHT
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbDimStyleTableRecord::dxfInFields(ZcDbDxfFiler* filer) {
  ZcDbDimStyleTableRecord tmp;
  Zcad::ErrorStatus es = dxfInItems(filer, L"AcDbDimStyleTableRecord", [&](const resbuf& rb) {
    switch (rb.restype) {
#define KXP_CASE_DOUBLE(g, S, c, d) \
  case c: tmp.m_##g = kxp::Finite(rb.resval.rreal, d); break;
      KXP_DIMSTYLE_DOUBLES(KXP_CASE_DOUBLE)
#undef KXP_CASE_DOUBLE
#define KXP_CASE_BOOL(g, S, c, d) \
  case c: tmp.m_##g = rb.resval.rint != 0; break;
      KXP_DIMSTYLE_BOOLS(KXP_CASE_BOOL)
#undef KXP_CASE_BOOL
#define KXP_CASE_INT(g, S, c, d) \
  case c: tmp.m_##g = rb.resval.rint; break;
      KXP_DIMSTYLE_INTS(KXP_CASE_INT)
#undef KXP_CASE_INT
#define KXP_CASE_STRING(g, S, c) \
  case c: tmp.m_##g = kxp::RbString(rb); break;
      KXP_DIMSTYLE_STRINGS(KXP_CASE_STRING)
#undef KXP_CASE_STRING
#define KXP_CASE_ID(g, S, c) \
  case c: tmp.m_##g = kxp::RbId(rb); break;
      KXP_DIMSTYLE_IDS(KXP_CASE_ID)
#undef KXP_CASE_ID
#define KXP_CASE_COLOR(g, S, c)                                                   \
  case c: {                                                                       \
    const int aci = rb.resval.rint < 0 ? -rb.resval.rint : rb.resval.rint;        \
    if (aci <= 256) tmp.m_##g.setColorIndex(static_cast<std::uint16_t>(aci));     \
    break;                                                                        \
  }
      KXP_DIMSTYLE_COLORS(KXP_CASE_COLOR)
#undef KXP_CASE_COLOR
#define KXP_CASE_WEIGHT(g, S, c) \
  case c: if (isDimWeight(rb.resval.rint)) tmp.m_##g = rb.resval.rint; break;
      KXP_DIMSTYLE_WEIGHTS(KXP_CASE_WEIGHT)
#undef KXP_CASE_WEIGHT
      default: break;
    }
  });
  if (es != Zcad::eOk) return es;
#define KXP_TAKE4(g, S, c, d) m_##g = tmp.m_##g;
#define KXP_TAKE3(g, S, c) m_##g = tmp.m_##g;
  KXP_DIMSTYLE_DOUBLES(KXP_TAKE4)
  KXP_DIMSTYLE_BOOLS(KXP_TAKE4)
  KXP_DIMSTYLE_INTS(KXP_TAKE4)
  KXP_DIMSTYLE_STRINGS(KXP_TAKE3)
  KXP_DIMSTYLE_IDS(KXP_TAKE3)
  KXP_DIMSTYLE_COLORS(KXP_TAKE3)
  KXP_DIMSTYLE_WEIGHTS(KXP_TAKE3)
#undef KXP_TAKE4
#undef KXP_TAKE3
  return Zcad::eOk;
}
