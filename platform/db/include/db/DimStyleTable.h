// Dimension styles: named sets of dimension variables. "Standard" always
// exists (metric values: 2.5 text and arrows) and cannot be erased.
//
// Each variable has a getter and a setter named as the host's (dimscale(),
// setDimscale(...)), and its DXF group code of the DIMSTYLE record.
//
// DXF: subclass AcDbDimStyleTableRecord, name (2) and flags (the first 70),
// then the variables in ascending group code as other programs write them
// (3, 4, 40-50, 69, DIMTFILLCLR as a second 70, 71-79, 90, 140-148, 170-179,
// 271-290, 340-347, 371, 372); pointer groups only when set. Reading takes
// the groups in any order; the first 70 is the flags, a later one
// DIMTFILLCLR. Line types (345-347) are handles to LTYPE records.
#pragma once

#include <db/CmColor.h>
#include <db/SymbolTable.h>

// X(getter, Setter, DXF code, default)
#define KXP_DIMSTYLE_DOUBLES(X)     \
  X(dimscale, Dimscale, 40, 1.0)    \
  X(dimasz, Dimasz, 41, 2.5)        \
  X(dimexo, Dimexo, 42, 0.625)      \
  X(dimdli, Dimdli, 43, 3.75)       \
  X(dimexe, Dimexe, 44, 1.25)       \
  X(dimrnd, Dimrnd, 45, 0.0)        \
  X(dimdle, Dimdle, 46, 0.0)        \
  X(dimtp, Dimtp, 47, 0.0)          \
  X(dimtm, Dimtm, 48, 0.0)          \
  X(dimtxt, Dimtxt, 140, 2.5)       \
  X(dimcen, Dimcen, 141, 2.5)       \
  X(dimtsz, Dimtsz, 142, 0.0)       \
  X(dimaltf, Dimaltf, 143, 0.03937007874015748) \
  X(dimlfac, Dimlfac, 144, 1.0)     \
  X(dimtvp, Dimtvp, 145, 0.0)       \
  X(dimtfac, Dimtfac, 146, 1.0)     \
  X(dimgap, Dimgap, 147, 0.625)     \
  X(dimaltrnd, Dimaltrnd, 148, 0.0)

#define KXP_DIMSTYLE_BOOLS(X)     \
  X(dimtol, Dimtol, 71, false)    \
  X(dimlim, Dimlim, 72, false)    \
  X(dimtih, Dimtih, 73, false)    \
  X(dimtoh, Dimtoh, 74, false)    \
  X(dimse1, Dimse1, 75, false)    \
  X(dimse2, Dimse2, 76, false)    \
  X(dimalt, Dimalt, 170, false)   \
  X(dimtofl, Dimtofl, 172, true)  \
  X(dimsah, Dimsah, 173, false)   \
  X(dimtix, Dimtix, 174, false)   \
  X(dimsoxd, Dimsoxd, 175, false) \
  X(dimsd1, Dimsd1, 281, false)   \
  X(dimsd2, Dimsd2, 282, false)   \
  X(dimupt, Dimupt, 288, false)

#define KXP_DIMSTYLE_INTS(X)       \
  X(dimtad, Dimtad, 77, 1)         \
  X(dimzin, Dimzin, 78, 8)         \
  X(dimazin, Dimazin, 79, 0)       \
  X(dimaltd, Dimaltd, 171, 3)      \
  X(dimadec, Dimadec, 179, 0)      \
  X(dimdec, Dimdec, 271, 2)        \
  X(dimtdec, Dimtdec, 272, 2)      \
  X(dimaltu, Dimaltu, 273, 2)      \
  X(dimalttd, Dimalttd, 274, 3)    \
  X(dimaunit, Dimaunit, 275, 0)    \
  X(dimfrac, Dimfrac, 276, 0)      \
  X(dimlunit, Dimlunit, 277, 2)    \
  X(dimdsep, Dimdsep, 278, 44)     \
  X(dimtmove, Dimtmove, 279, 0)    \
  X(dimjust, Dimjust, 280, 0)      \
  X(dimtolj, Dimtolj, 283, 0)      \
  X(dimtzin, Dimtzin, 284, 8)      \
  X(dimaltz, Dimaltz, 285, 0)      \
  X(dimalttz, Dimalttz, 286, 0)    \
  X(dimatfit, Dimatfit, 289, 3)

#define KXP_DIMSTYLE_STRINGS(X) \
  X(dimpost, Dimpost, 3)        \
  X(dimapost, Dimapost, 4)

#define KXP_DIMSTYLE_IDS(X)          \
  X(dimtxsty, Dimtxsty, 340)         \
  X(dimldrblk, Dimldrblk, 341)       \
  X(dimblk, Dimblk, 342)             \
  X(dimblk1, Dimblk1, 343)           \
  X(dimblk2, Dimblk2, 344)

// Colours default to by block.
#define KXP_DIMSTYLE_COLORS(X) \
  X(dimclrd, Dimclrd, 176)     \
  X(dimclre, Dimclre, 177)     \
  X(dimclrt, Dimclrt, 178)

#define KXP_DIMSTYLE_WEIGHTS(X) \
  X(dimlwd, Dimlwd, 371)        \
  X(dimlwe, Dimlwe, 372)

// The variables of later releases, filed in the native record from its
// version 2 (a record of version 1 gives their defaults): the fixed length of
// extension lines and whether it applies, the jog angle of jogged radius
// dimensions (radians; DXF group 50 holds degrees), the arc-length symbol,
// the text background fill and its colour, and the line types of the
// dimension line and of each extension line (null: by block).
#define KXP_DIMSTYLE_DOUBLES2(X) \
  X(dimfxl, Dimfxl, 49, 1.0)     \
  X(dimjogang, Dimjogang, 50, 0.78539816339744831)

#define KXP_DIMSTYLE_BOOLS2(X) X(dimfxlon, Dimfxlon, 290, false)

#define KXP_DIMSTYLE_INTS2(X)  \
  X(dimtfill, Dimtfill, 69, 0) \
  X(dimarcsym, Dimarcsym, 90, 0)

// DIMTFILLCLR is the record's second group 70: the first one holds its flags.
#define KXP_DIMSTYLE_COLORS2(X) X(dimtfillclr, Dimtfillclr, 70)

#define KXP_DIMSTYLE_IDS2(X)     \
  X(dimltype, Dimltype, 345)     \
  X(dimltex1, Dimltex1, 346)     \
  X(dimltex2, Dimltex2, 347)

// Every variable of each kind.
#define KXP_DIMSTYLE_ALL_DOUBLES(X) KXP_DIMSTYLE_DOUBLES(X) KXP_DIMSTYLE_DOUBLES2(X)
#define KXP_DIMSTYLE_ALL_BOOLS(X) KXP_DIMSTYLE_BOOLS(X) KXP_DIMSTYLE_BOOLS2(X)
#define KXP_DIMSTYLE_ALL_INTS(X) KXP_DIMSTYLE_INTS(X) KXP_DIMSTYLE_INTS2(X)
#define KXP_DIMSTYLE_ALL_IDS(X) KXP_DIMSTYLE_IDS(X) KXP_DIMSTYLE_IDS2(X)
#define KXP_DIMSTYLE_ALL_COLORS(X) KXP_DIMSTYLE_COLORS(X) KXP_DIMSTYLE_COLORS2(X)

class ZcDbDimStyleTableRecord : public ZcDbSymbolTableRecord {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbDimStyleTableRecord);

  ZcDbDimStyleTableRecord();
  ~ZcDbDimStyleTableRecord() override;

#define KXP_DECL_DOUBLE(g, S, code, def) \
  double g() const;                      \
  Zcad::ErrorStatus set##S(double v);
#define KXP_DECL_BOOL(g, S, code, def) \
  bool g() const;                      \
  Zcad::ErrorStatus set##S(bool v);
#define KXP_DECL_INT(g, S, code, def) \
  int g() const;                      \
  Zcad::ErrorStatus set##S(int v);
#define KXP_DECL_STRING(g, S, code) \
  const wchar_t* g() const;         \
  Zcad::ErrorStatus set##S(const wchar_t* v);
#define KXP_DECL_ID(g, S, code) \
  ZcDbObjectId g() const;       \
  Zcad::ErrorStatus set##S(ZcDbObjectId v);
#define KXP_DECL_COLOR(g, S, code) \
  ZcCmColor g() const;             \
  Zcad::ErrorStatus set##S(const ZcCmColor& v);
#define KXP_DECL_WEIGHT(g, S, code) \
  ZcDb::LineWeight g() const;       \
  Zcad::ErrorStatus set##S(ZcDb::LineWeight v);
  KXP_DIMSTYLE_ALL_DOUBLES(KXP_DECL_DOUBLE)
  KXP_DIMSTYLE_ALL_BOOLS(KXP_DECL_BOOL)
  KXP_DIMSTYLE_ALL_INTS(KXP_DECL_INT)
  KXP_DIMSTYLE_STRINGS(KXP_DECL_STRING)
  KXP_DIMSTYLE_ALL_IDS(KXP_DECL_ID)
  KXP_DIMSTYLE_ALL_COLORS(KXP_DECL_COLOR)
  KXP_DIMSTYLE_WEIGHTS(KXP_DECL_WEIGHT)
#undef KXP_DECL_DOUBLE
#undef KXP_DECL_BOOL
#undef KXP_DECL_INT
#undef KXP_DECL_STRING
#undef KXP_DECL_ID
#undef KXP_DECL_COLOR
#undef KXP_DECL_WEIGHT

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  ZcDbObjectId tableIdIn(const ZcDbDatabase* db) const override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  // Copies every variable (not the name, flags or ownership).
  void takeVariables(const ZcDbDimStyleTableRecord& from);

#define KXP_FIELD_DOUBLE(g, S, code, def) double m_##g = def;
#define KXP_FIELD_BOOL(g, S, code, def) bool m_##g = def;
#define KXP_FIELD_INT(g, S, code, def) int m_##g = def;
#define KXP_FIELD_STRING(g, S, code) CString m_##g;
#define KXP_FIELD_ID(g, S, code) ZcDbObjectId m_##g;
#define KXP_FIELD_COLOR(g, S, code) ZcCmColor m_##g = byBlockColor();
#define KXP_FIELD_WEIGHT(g, S, code) std::int32_t m_##g = ZcDb::kLnWtByBlock;
  static ZcCmColor byBlockColor() {
    ZcCmColor c;
    c.setColorIndex(0);
    return c;
  }
  KXP_DIMSTYLE_ALL_DOUBLES(KXP_FIELD_DOUBLE)
  KXP_DIMSTYLE_ALL_BOOLS(KXP_FIELD_BOOL)
  KXP_DIMSTYLE_ALL_INTS(KXP_FIELD_INT)
  KXP_DIMSTYLE_STRINGS(KXP_FIELD_STRING)
  KXP_DIMSTYLE_ALL_IDS(KXP_FIELD_ID)
  KXP_DIMSTYLE_ALL_COLORS(KXP_FIELD_COLOR)
  KXP_DIMSTYLE_WEIGHTS(KXP_FIELD_WEIGHT)
#undef KXP_FIELD_DOUBLE
#undef KXP_FIELD_BOOL
#undef KXP_FIELD_INT
#undef KXP_FIELD_STRING
#undef KXP_FIELD_ID
#undef KXP_FIELD_COLOR
#undef KXP_FIELD_WEIGHT
};

class ZcDbDimStyleTableIterator : public kxp::SymbolTableIteratorOf<ZcDbDimStyleTableRecord> {};

class ZcDbDimStyleTable : public kxp::SymbolTableOf<ZcDbDimStyleTableRecord, ZcDbDimStyleTableIterator> {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbDimStyleTable);
  ZcDbDimStyleTable();
  ~ZcDbDimStyleTable() override;
};
