// The dimension-style table and its records.
#include <db/DimStyleTable.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/TextStyleTableRecord.h>
#include <rx/ZcRxClass.h>

#include "SymbolTableInternal.h"

// Holds the dimension variables of a style and moves them between memory, DWG and DXF. The
// variables are named in KXP_DIMSTYLE_ lists, and macros expanded over those lists generate the
// accessors, the stream code, the DXF cases and the copy, so a list entry and its place in the
// list shape several functions at once. DWG stores values by position, which ties dwgOutFields and
// dwgInFields to the same order; DXF stores each value under its group code. Both readers fill a
// scratch record and hand it to takeVariables once the whole read has succeeded.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbDimStyleTable, L"AcDbDimStyleTable", ZcDbSymbolTable, L"TABLE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbDimStyleTableRecord, L"AcDbDimStyleTableRecord", ZcDbSymbolTableRecord,
                              L"DIMSTYLE")

namespace {
// 1: the variables of KXP_DIMSTYLE_DOUBLES ... WEIGHTS; 2: then those of
// later releases (KXP_DIMSTYLE_DOUBLES2 ... IDS2). A record whose later
// variables all hold their defaults is written as version 1, so drawings
// that do not use them keep their bytes and stay readable by earlier builds.
constexpr std::uint32_t kDimStyleVersion = 2;

// The one rule for line weights, shared by the setters and both readers: a weight the database
// accepts, or one of the three special values for by layer, by block and default.
bool isDimWeight(int w) {
  return ZcDbDatabase::isValidLineWeight(w) || w == ZcDb::kLnWtByLayer || w == ZcDb::kLnWtByBlock ||
         w == ZcDb::kLnWtByLwDefault;
}

// Counts of each kind of variable, for the stream layout.
#define KXP_COUNT4(g, S, c, d) +1
// Each list entry expands to +1, so a list of three entries gives 0 +1 +1 +1, which is 3. The
// constants therefore follow the lists without being edited.
#define KXP_COUNT3(g, S, c) +1
// These three count the version 1 lists alone. dwgInFields demands the same numbers, so adding an
// entry to one of these lists makes it reject streams written before; new variables belong in the
// lists whose names end in 2.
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

// Without a database there is no table to name, so the result is a null id.
ZcDbObjectId ZcDbDimStyleTableRecord::tableIdIn(const ZcDbDatabase* db) const {
  return db ? db->dimStyleTableId() : ZcDbObjectId();
}

// The name is compared in folded form, and the STANDARD record must first pass
// refuseEraseUnlessUndoing. An error from it returns before the base class is called, so the
// erased state does not change.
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
// A bool has no invalid value, so this setter has no test and reports success. The number, weight
// and double setters test the value before assertWriteEnabled, so that a refused value leaves the
// record untouched.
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
// The range is that of a signed 16-bit integer because dwgOutFields narrows the value to one.
// Without the test, 40000 would be written as -25536 and come back as a different setting.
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
// A null pointer is stored as an empty string. The getter returns a pointer into the record's own
// string, so a caller that needs the text after a change to the variable must copy it first.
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
// Null is an accepted value and means that no object is named; dxfOutFields then leaves the group
// out.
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
// The whole colour is kept here and goes through its own dwgOut and dwgIn in DWG, whereas DXF
// carries just its colour index.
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
// The member is a plain integer so that it can be read straight from the stream. Testing with
// isDimWeight on the way in is what lets the getter cast it back to the enumeration.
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
// One getter and one setter are generated for each list entry. The accessor name also forms the
// member name: an entry named dimtfill works on m_dimtfill.
KXP_DIMSTYLE_ALL_DOUBLES(KXP_DEF_DOUBLE)
KXP_DIMSTYLE_ALL_BOOLS(KXP_DEF_BOOL)
KXP_DIMSTYLE_ALL_INTS(KXP_DEF_INT)
KXP_DIMSTYLE_STRINGS(KXP_DEF_STRING)
KXP_DIMSTYLE_ALL_IDS(KXP_DEF_ID)
KXP_DIMSTYLE_ALL_COLORS(KXP_DEF_COLOR)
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
  // The base class data comes first in the stream, and dwgInFields reads it first as well.
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  bool later = false;
  {
    // A newly constructed record supplies the defaults to compare with, so they are not repeated
    // here. It lives just for this block.
    const ZcDbDimStyleTableRecord defaults;
// One differing variable is enough to set later, and the || then skips the remaining comparisons.
#define KXP_LATER4(g, S, c, d) later = later || m_##g != defaults.m_##g;
#define KXP_LATER3(g, S, c) later = later || m_##g != defaults.m_##g;
    // A variable of a later release that is missing from this group of lists would not raise the
    // version, and its changed value would be lost on saving.
    KXP_DIMSTYLE_DOUBLES2(KXP_LATER4)
    KXP_DIMSTYLE_BOOLS2(KXP_LATER4)
    KXP_DIMSTYLE_INTS2(KXP_LATER4)
    KXP_DIMSTYLE_IDS2(KXP_LATER3)
#undef KXP_LATER4
#undef KXP_LATER3
#define KXP_LATER_COLOR(g, S, c) later = later || !(m_##g == defaults.m_##g);
    KXP_DIMSTYLE_COLORS2(KXP_LATER_COLOR)
#undef KXP_LATER_COLOR
  }
  // The choice must be made before any variable is written, because the reader needs the version
  // to know whether the second part follows.
  filer->writeUInt32(later ? kDimStyleVersion : 1);
  // Each kind is preceded by its count, so a later version may add variables.
  filer->writeUInt32(kNumDoubles);
// The macro parameters stand for the accessor name, the setter suffix, the group code and the
// default; DWG output needs the first alone, since position identifies the value.
#define KXP_OUT_DOUBLE(g, S, c, d) filer->writeDouble(m_##g);
  KXP_DIMSTYLE_DOUBLES(KXP_OUT_DOUBLE)
#undef KXP_OUT_DOUBLE
  filer->writeUInt32(kNumBools);
#define KXP_OUT_BOOL(g, S, c, d) filer->writeBool(m_##g);
  KXP_DIMSTYLE_BOOLS(KXP_OUT_BOOL)
#undef KXP_OUT_BOOL
  filer->writeUInt32(kNumInts);
// The narrowing loses nothing for values that came through the setter, which holds them to -32768
// to 32767.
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
  if (!later) return filer->filerStatus();
  // Version 2: the variables of later releases, in a fixed order.
#define KXP_OUT_DOUBLE(g, S, c, d) filer->writeDouble(m_##g);
  // This part has no counts, so its layout is fixed by version number 2 alone, and a change to
  // these lists needs a new version. Colours come before ids here, the reverse of the first part;
  // the reader follows the same order.
  KXP_DIMSTYLE_DOUBLES2(KXP_OUT_DOUBLE)
#undef KXP_OUT_DOUBLE
#define KXP_OUT_BOOL(g, S, c, d) filer->writeBool(m_##g);
  KXP_DIMSTYLE_BOOLS2(KXP_OUT_BOOL)
#undef KXP_OUT_BOOL
#define KXP_OUT_INT(g, S, c, d) filer->writeInt16(static_cast<std::int16_t>(m_##g));
  KXP_DIMSTYLE_INTS2(KXP_OUT_INT)
#undef KXP_OUT_INT
#define KXP_OUT_COLOR(g, S, c) m_##g.dwgOut(filer);
  KXP_DIMSTYLE_COLORS2(KXP_OUT_COLOR)
#undef KXP_OUT_COLOR
#define KXP_OUT_ID(g, S, c) filer->writeHardPointerId(m_##g);
  KXP_DIMSTYLE_IDS2(KXP_OUT_ID)
#undef KXP_OUT_ID
  return filer->filerStatus();
}

// Reads back what dwgOutFields wrote, in the same order. Problems with counts, doubles and weights
// are put into the filer's status instead of returning at once, and one test after the last read
// decides whether the record changes.
Zcad::ErrorStatus ZcDbDimStyleTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The position of values in a newer layout is unknown, so nothing more is read; a stream marked
  // 3 ends here.
  if (version > kDimStyleVersion) return Zcad::eMakeMeProxy;
  ZcDbDimStyleTableRecord tmp;  // read into a scratch record: all or nothing
  std::uint32_t n = 0;
  filer->readUInt32(&n);
  // The count must match exactly, since reading one value too few or too many would shift all that
  // follows. An error already in the filer is kept and not overwritten.
  if (filer->filerStatus() == Zcad::eOk && n != kNumDoubles) filer->setFilerStatus(Zcad::eFilerError);
// Infinity and NaN are refused, as in the setters, but here one such value fails the whole record.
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
// The stream holds 16 bits while the member is an int, so the value is read into i16 and widened
// with its sign.
#define KXP_IN_INT(g, S, c, d) \
  filer->readInt16(&i16);      \
  tmp.m_##g = i16;
  KXP_DIMSTYLE_INTS(KXP_IN_INT)
#undef KXP_IN_INT
#define KXP_IN_STRING(g, S, c) filer->readString(tmp.m_##g);
  KXP_DIMSTYLE_STRINGS(KXP_IN_STRING)
#undef KXP_IN_STRING
  ZcDbHardPointerId id;
// The filer reads into a hard pointer id, which is then assigned to the plain id member.
#define KXP_IN_ID(g, S, c)         \
  filer->readHardPointerId(&id);   \
  tmp.m_##g = id;
  // KXP_IN_ID and KXP_IN_COLOR stay defined after their first use because the version 2 part below
  // expands them again.
  KXP_DIMSTYLE_IDS(KXP_IN_ID)
#define KXP_IN_COLOR(g, S, c) tmp.m_##g.dwgIn(filer);
  KXP_DIMSTYLE_COLORS(KXP_IN_COLOR)
#define KXP_IN_WEIGHT(g, S, c)                                                  \
  filer->readInt32(&tmp.m_##g);                                                 \
  if (!isDimWeight(tmp.m_##g)) filer->setFilerStatus(Zcad::eFilerError);
  KXP_DIMSTYLE_WEIGHTS(KXP_IN_WEIGHT)
#undef KXP_IN_WEIGHT
  // A record of version 1 keeps the defaults of the later variables.
  if (version >= 2) {
// The same test for finite values applies to the later doubles. The order of the five lists in
// this block must stay that of dwgOutFields, as no count would reveal a shift.
#define KXP_IN_DOUBLE(g, S, c, d) \
  filer->readDouble(&tmp.m_##g);  \
  if (!std::isfinite(tmp.m_##g)) filer->setFilerStatus(Zcad::eFilerError);
    KXP_DIMSTYLE_DOUBLES2(KXP_IN_DOUBLE)
#undef KXP_IN_DOUBLE
#define KXP_IN_BOOL(g, S, c, d) filer->readBool(&tmp.m_##g);
    KXP_DIMSTYLE_BOOLS2(KXP_IN_BOOL)
#undef KXP_IN_BOOL
#define KXP_IN_INT(g, S, c, d) \
  filer->readInt16(&i16);      \
  tmp.m_##g = i16;
    KXP_DIMSTYLE_INTS2(KXP_IN_INT)
#undef KXP_IN_INT
    KXP_DIMSTYLE_COLORS2(KXP_IN_COLOR)
    KXP_DIMSTYLE_IDS2(KXP_IN_ID)
  }
#undef KXP_IN_COLOR
#undef KXP_IN_ID
  // The single gate for all the reads above: on an error the scratch record is dropped and this
  // record keeps its former variables.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  takeVariables(tmp);
  return Zcad::eOk;
}

// Copies the dimension variables and nothing else. The name and flags of this record stay, which
// matters because the readers' scratch records never receive them. A list left out here would be
// read from a file and then lost.
void ZcDbDimStyleTableRecord::takeVariables(const ZcDbDimStyleTableRecord& from) {
#define KXP_TAKE4(g, S, c, d) m_##g = from.m_##g;
#define KXP_TAKE3(g, S, c) m_##g = from.m_##g;
  KXP_DIMSTYLE_ALL_DOUBLES(KXP_TAKE4)
  KXP_DIMSTYLE_ALL_BOOLS(KXP_TAKE4)
  KXP_DIMSTYLE_ALL_INTS(KXP_TAKE4)
  KXP_DIMSTYLE_STRINGS(KXP_TAKE3)
  KXP_DIMSTYLE_ALL_IDS(KXP_TAKE3)
  KXP_DIMSTYLE_ALL_COLORS(KXP_TAKE3)
  KXP_DIMSTYLE_WEIGHTS(KXP_TAKE3)
#undef KXP_TAKE4
#undef KXP_TAKE3
}

// --- DXF: every variable under its own group code ---

namespace {
// The group codes of the variables in the order they are written: ascending,
// as other programs write them (70 here is DIMTFILLCLR; the flags' 70 comes
// before, with the name).
const std::vector<int>& dxfOrder() {
  // Built on the first call and shared from then on; C++ guarantees that a local static is
  // initialised once even if several threads arrive together.
  static const std::vector<int> order = [] {
    std::vector<int> codes;
// Takes the group code, the third macro argument, from each entry. The order of the lists does not
// matter, because the codes are sorted afterwards.
#define KXP_CODE4(g, S, c, d) codes.push_back(c);
#define KXP_CODE3(g, S, c) codes.push_back(c);
    KXP_DIMSTYLE_ALL_DOUBLES(KXP_CODE4)
    KXP_DIMSTYLE_ALL_BOOLS(KXP_CODE4)
    KXP_DIMSTYLE_ALL_INTS(KXP_CODE4)
    KXP_DIMSTYLE_STRINGS(KXP_CODE3)
    KXP_DIMSTYLE_ALL_IDS(KXP_CODE3)
    KXP_DIMSTYLE_ALL_COLORS(KXP_CODE3)
    KXP_DIMSTYLE_WEIGHTS(KXP_CODE3)
#undef KXP_CODE4
#undef KXP_CODE3
    std::sort(codes.begin(), codes.end());
    return codes;
  }();
  return order;
}

// DIMJOGANG's group holds degrees; the record keeps radians.
constexpr int kJogAngleCode = 50;
}  // namespace

Zcad::ErrorStatus ZcDbDimStyleTableRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbDimStyleTableRecord");
  dxfOutNameAndFlags(filer);
  // Going through the sorted codes and not through the lists mixes the kinds of variables, so a
  // string, a double and a flag come out in ascending code order.
  for (const int code : dxfOrder()) {
    const auto c = static_cast<ZcDb::DxfCode>(code);
    // All kinds share one switch, so two variables with the same group code would be a duplicate
    // case label and fail to compile.
    switch (code) {
#define KXP_DXF_STRING(g, S, n) \
  case n: filer->writeString(c, m_##g); break;
      KXP_DIMSTYLE_STRINGS(KXP_DXF_STRING)
#undef KXP_DXF_STRING
#define KXP_DXF_DOUBLE(g, S, n, d) \
  case n: filer->writeDouble(c, n == kJogAngleCode ? kxp::DxfDegrees(m_##g) : m_##g); break;
      KXP_DIMSTYLE_ALL_DOUBLES(KXP_DXF_DOUBLE)
#undef KXP_DXF_DOUBLE
#define KXP_DXF_BOOL(g, S, n, d) \
  case n: filer->writeInt16(c, m_##g ? 1 : 0); break;
      KXP_DIMSTYLE_ALL_BOOLS(KXP_DXF_BOOL)
#undef KXP_DXF_BOOL
      case 69: filer->writeInt16(c, static_cast<std::int16_t>(m_dimtfill)); break;
      // Written by hand because this group is 32 bits wide, while the integer macro below writes
      // 16-bit items.
      case 90: filer->writeInt32(c, m_dimarcsym); break;
// Expanded over KXP_DIMSTYLE_INTS and not over the ALL list, since 69 and 90 have their own cases
// above.
#define KXP_DXF_INT(g, S, n, d) \
  case n: filer->writeInt16(c, static_cast<std::int16_t>(m_##g)); break;
      KXP_DIMSTYLE_INTS(KXP_DXF_INT)
#undef KXP_DXF_INT
#define KXP_DXF_COLOR(g, S, n) \
  case n: filer->writeInt16(c, static_cast<std::int16_t>(m_##g.colorIndex())); break;
      KXP_DIMSTYLE_ALL_COLORS(KXP_DXF_COLOR)
#undef KXP_DXF_COLOR
#define KXP_DXF_ID(g, S, n) \
  case n: if (!m_##g.isNull()) filer->writeObjectId(c, m_##g); break;
      KXP_DIMSTYLE_ALL_IDS(KXP_DXF_ID)
#undef KXP_DXF_ID
#define KXP_DXF_WEIGHT(g, S, n) \
  case n: filer->writeInt16(c, static_cast<std::int16_t>(m_##g)); break;
      KXP_DIMSTYLE_WEIGHTS(KXP_DXF_WEIGHT)
#undef KXP_DXF_WEIGHT
      default: break;
    }
  }
  return filer->filerStatus();
}

// Variables absent from the file end up at their defaults, not at the values this record held
// before, because tmp starts out fresh and is copied whole. The name and flags do not pass through
// tmp: dxfInCommon puts them into this record directly.
Zcad::ErrorStatus ZcDbDimStyleTableRecord::dxfInFields(ZcDbDxfFiler* filer) {
  ZcDbDimStyleTableRecord tmp;
  Zcad::ErrorStatus es = dxfInBegin(filer, L"AcDbDimStyleTableRecord");
  if (es != Zcad::eOk) return es;
  // The record's first 70 is its flags; a later one is DIMTFILLCLR, which
  // must not be taken for flags (it would mark the style as dependent on an
  // external reference, or resolved).
  bool flagsRead = false;
  resbuf rb;
  while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
    // Another subclass marker ends this record's own data. It is pushed back so that the next
    // reader still finds it.
    if (rb.restype == ZcDb::kDxfSubclass) {
      filer->pushBackItem();
      break;
    }
    if (rb.restype == ZcDb::kDxfInt16 && !flagsRead) {
      flagsRead = true;
      dxfInCommon(rb);
      continue;
    }
    // Later 70 groups skip dxfInCommon and go on to the switch. With items 70, 2, 70, the first
    // goes to the flags, the 2 is offered to dxfInCommon, and the last reaches the colour case.
    if (rb.restype != ZcDb::kDxfInt16 && dxfInCommon(rb)) continue;
    // Unsuitable values are mostly passed over here, not treated as errors. A colour index counts
    // by its size, so -7 is read as 7, while 300 is above 256 and leaves the default; a weight
    // that isDimWeight refuses does the same.
    switch (rb.restype) {
// Group 50 is converted on the way in, so 45 becomes about 0.7854. The default d from the list is
// passed to kxp::Finite along with the value.
#define KXP_CASE_DOUBLE(g, S, c, d) \
  case c: tmp.m_##g = kxp::Finite(c == kJogAngleCode ? kxp::DegToRad(rb.resval.rreal) : rb.resval.rreal, d); break;
      KXP_DIMSTYLE_ALL_DOUBLES(KXP_CASE_DOUBLE)
#undef KXP_CASE_DOUBLE
#define KXP_CASE_BOOL(g, S, c, d) \
  case c: tmp.m_##g = rb.resval.rint != 0; break;
      KXP_DIMSTYLE_ALL_BOOLS(KXP_CASE_BOOL)
#undef KXP_CASE_BOOL
#define KXP_CASE_INT(g, S, c, d) \
  case c: tmp.m_##g = rb.resval.rint; break;
      KXP_DIMSTYLE_INTS(KXP_CASE_INT)
#undef KXP_CASE_INT
      // Group 69 is a 16-bit group, 90 a 32-bit one; values outside the
      // record's 16-bit range are ignored.
      case 69: tmp.m_dimtfill = rb.resval.rint; break;
      case 90:
        // The test is made on the 32-bit value before the cast, so 40000 leaves the default in
        // place and the later 16-bit DWG write cannot change the number.
        if (rb.resval.rlong >= -32768 && rb.resval.rlong <= 32767) tmp.m_dimarcsym = static_cast<int>(rb.resval.rlong);
        break;
#define KXP_CASE_STRING(g, S, c) \
  case c: tmp.m_##g = kxp::RbString(rb); break;
      KXP_DIMSTYLE_STRINGS(KXP_CASE_STRING)
#undef KXP_CASE_STRING
#define KXP_CASE_ID(g, S, c) \
  case c: tmp.m_##g = kxp::RbId(rb); break;
      KXP_DIMSTYLE_ALL_IDS(KXP_CASE_ID)
#undef KXP_CASE_ID
#define KXP_CASE_COLOR(g, S, c)                                                   \
  case c: {                                                                       \
    const int aci = rb.resval.rint < 0 ? -rb.resval.rint : rb.resval.rint;        \
    if (aci <= 256) tmp.m_##g.setColorIndex(static_cast<std::uint16_t>(aci));     \
    break;                                                                        \
  }
      KXP_DIMSTYLE_ALL_COLORS(KXP_CASE_COLOR)
#undef KXP_CASE_COLOR
#define KXP_CASE_WEIGHT(g, S, c) \
  case c: if (isDimWeight(rb.resval.rint)) tmp.m_##g = rb.resval.rint; break;
      KXP_DIMSTYLE_WEIGHTS(KXP_CASE_WEIGHT)
#undef KXP_CASE_WEIGHT
      default: break;
    }
  }
  // Ending the read can still report an error, so the variables are taken over after this and not
  // before.
  es = dxfInEnd(filer);
  if (es != Zcad::eOk) return es;
  takeVariables(tmp);
  return Zcad::eOk;
}
