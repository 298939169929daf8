// The layer table and its records.
#include <db/LayerTable.h>

#include <cmath>
#include <string>

#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFiler.h>
#include <db/DxfReaderFiler.h>
#include <db/Entity.h>
#include <db/LineWeights.h>
#include <db/LinetypeTableRecord.h>
#include <db/Resbuf.h>
#include <rx/ZcRxClass.h>

#include "FiledLinks.h"
#include "SymbolTableInternal.h"

// Holds a layer's flags, colour, line type, line weight, plot style and material, and files them
// to DWG and DXF. Getters and setters assert that the record is open in the right mode before
// touching a field. Both readers gather values in locals and assign this class's members only once
// the read has succeeded. A plot style read from DXF arrives as a link, which currentPlotStyleName
// turns into a name when asked; DWG files keep the name itself.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbLayerTable, L"AcDbLayerTable", ZcDbSymbolTable, L"TABLE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbLayerTableRecord, L"AcDbLayerTableRecord", ZcDbSymbolTableRecord, L"LAYER")

namespace {
// 3: the material follows the index beside a true colour (a layer without
// one files as version 2).
constexpr std::uint32_t kLayerVersion = 3;

// Shared by setLineWeight and both readers, so they agree on what a layer may hold. The default
// weight is tested separately from the database's own check.
bool isLayerWeight(int w) { return ZcDbDatabase::isValidLineWeight(w) || w == ZcDb::kLnWtByLwDefault; }

// Colour index 7, which a new record starts with and which the DXF reader also falls back to.
ZcCmColor white() {
  ZcCmColor c;
  c.setColorIndex(7);
  return c;
}
}  // namespace

ZcDbLayerTable::ZcDbLayerTable() = default;
ZcDbLayerTable::~ZcDbLayerTable() = default;

ZcDbLayerTableRecord::ZcDbLayerTableRecord() : mColor(white()), mPlotStyleName(L"Normal") {}
ZcDbLayerTableRecord::~ZcDbLayerTableRecord() = default;

ZcDbObjectId ZcDbLayerTableRecord::tableIdIn(const ZcDbDatabase* db) const {
  return db ? db->layerTableId() : ZcDbObjectId();
}

// Layer "0" can never be renamed; for other names the base class decides. The name is folded
// before the comparison.
bool ZcDbLayerTableRecord::isRenamable() const {
  if (foldName(getName()) == L"0") return false;
  return ZcDbSymbolTableRecord::isRenamable();
}

// Layer "0" and the current layer are protected. For them refuseEraseUnlessUndoing decides, and
// only its eOk lets the erase go on to the base class. Unerasing skips the test.
Zcad::ErrorStatus ZcDbLayerTableRecord::subErase(bool erasing) {
  if (erasing) {
    bool protectedLayer = foldName(getName()) == L"0";
    if (ZcDbDatabase* db = database()) protectedLayer = protectedLayer || db->clayer() == objectId();
    if (protectedLayer) {
      Zcad::ErrorStatus es = refuseEraseUnlessUndoing(erasing);
      if (es != Zcad::eOk) return es;
    }
  }
  return ZcDbSymbolTableRecord::subErase(erasing);
}

bool ZcDbLayerTableRecord::isFrozen() const {
  assertReadEnabled();
  return mFrozen;
}

Zcad::ErrorStatus ZcDbLayerTableRecord::setIsFrozen(bool frozen) {
  assertWriteEnabled();
  mFrozen = frozen;
  return Zcad::eOk;
}

bool ZcDbLayerTableRecord::isOff() const {
  assertReadEnabled();
  return mOff;
}

void ZcDbLayerTableRecord::setIsOff(bool off) {
  assertWriteEnabled();
  mOff = off;
}

bool ZcDbLayerTableRecord::isLocked() const {
  assertReadEnabled();
  return mLocked;
}

void ZcDbLayerTableRecord::setIsLocked(bool locked) {
  assertWriteEnabled();
  mLocked = locked;
}

bool ZcDbLayerTableRecord::VPDFLT() const {
  assertReadEnabled();
  return mVpdflt;
}

void ZcDbLayerTableRecord::setVPDFLT(bool frozen) {
  assertWriteEnabled();
  mVpdflt = frozen;
}

bool ZcDbLayerTableRecord::isHidden() const {
  assertReadEnabled();
  return mHidden;
}

Zcad::ErrorStatus ZcDbLayerTableRecord::setIsHidden(bool hidden) {
  assertWriteEnabled();
  mHidden = hidden;
  return Zcad::eOk;
}

ZcCmColor ZcDbLayerTableRecord::color() const {
  assertReadEnabled();
  return mColor;
}

void ZcDbLayerTableRecord::setColor(const ZcCmColor& color) {
  // Colours that refer elsewhere, or to nothing, are dropped without a report, and before the
  // write assertion, because a layer is what a by-layer colour resolves to and needs a colour of
  // its own.
  if (color.isByLayer() || color.isByBlock() || color.isNone()) return;
  assertWriteEnabled();
  mColor = color;
}

ZcCmEntityColor ZcDbLayerTableRecord::entityColor() const {
  assertReadEnabled();
  return mColor.entityColor();
}

void ZcDbLayerTableRecord::addedToDatabase(ZcDbDatabase* db) {
  // A line type chosen before the record was added is kept; only a null one becomes Continuous,
  // since the lookup needs the database's line type table.
  if (!mLinetypeId.isNull() || db == nullptr) return;
  mLinetypeId = kxp::FindSymbolRecord(db->linetypeTableId(), L"Continuous");
}

ZcDbObjectId ZcDbLayerTableRecord::linetypeObjectId() const {
  assertReadEnabled();
  return mLinetypeId;
}

Zcad::ErrorStatus ZcDbLayerTableRecord::setLinetypeObjectId(ZcDbObjectId id) {
  if (id.isNull()) return Zcad::eNullObjectId;
  ZcRxClass* cls = id.objectClass();
  // The class is also null when the id's object is not there, so such an id is reported as the
  // wrong type and not as null.
  if (cls == nullptr || !cls->isDerivedFrom(ZcDbLinetypeTableRecord::desc())) return Zcad::eWrongObjectType;
  assertWriteEnabled();
  mLinetypeId = id;
  return Zcad::eOk;
}

ZcDb::LineWeight ZcDbLayerTableRecord::lineWeight() const {
  assertReadEnabled();
  return static_cast<ZcDb::LineWeight>(mLineWeight);
}

Zcad::ErrorStatus ZcDbLayerTableRecord::setLineWeight(ZcDb::LineWeight weight) {
  if (!isLayerWeight(weight)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mLineWeight = weight;
  return Zcad::eOk;
}

bool ZcDbLayerTableRecord::isPlottable() const {
  assertReadEnabled();
  return mPlottable;
}

Zcad::ErrorStatus ZcDbLayerTableRecord::setIsPlottable(bool plot) {
  assertWriteEnabled();
  mPlottable = plot;
  return Zcad::eOk;
}

// The link, when it is live and the plot style dictionary has a name for it, wins over the stored
// name. Every step that fails falls back to mPlotStyleName, so the method gives a name even for a
// record outside a database.
CString ZcDbLayerTableRecord::currentPlotStyleName() const {
  if (!kxp::LiveLink(mPlotStyleLink)) return mPlotStyleName;
  ZcDbDatabase* db = database();
  if (db == nullptr) return mPlotStyleName;
  ZcDbObjectId dictId;
  {
    ZcDbDictionary* nod = nullptr;
    if (zcdbOpenObject(nod, db->namedObjectsDictionaryId(), ZcDb::kForRead) != Zcad::eOk) return mPlotStyleName;
    nod->getAt(L"ACAD_PLOTSTYLENAME", dictId);
    // The outer dictionary is closed before the inner one is opened; only dictId is carried on,
    // and a null value is caught below.
    nod->close();
  }
  ZcDbDictionary* styles = nullptr;
  if (dictId.isNull() || zcdbOpenObject(styles, dictId, ZcDb::kForRead) != Zcad::eOk) return mPlotStyleName;
  // A link to anything but a place holder of the dictionary names no style.
  CString name;
  const bool found = styles->nameAt(mPlotStyleLink, name) == Zcad::eOk && !name.IsEmpty();
  // Closed before the result is returned, so that neither outcome leaves the dictionary open.
  styles->close();
  return found ? name : mPlotStyleName;
}

wchar_t* ZcDbLayerTableRecord::plotStyleName() const {
  assertReadEnabled();
  return zcutNewString(currentPlotStyleName().GetString());
}

Zcad::ErrorStatus ZcDbLayerTableRecord::setPlotStyleName(const wchar_t* newName) {
  if (newName == nullptr || *newName == 0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mPlotStyleName = newName;
  // Without this a live link from DXF would still win in currentPlotStyleName and hide the new
  // name.
  mPlotStyleLink.setNull();
  return Zcad::eOk;
}

ZcDbObjectId ZcDbLayerTableRecord::plotStyleNameId() const {
  assertReadEnabled();
  return kxp::PlotStyleNameId(database(), currentPlotStyleName());
}

ZcDbObjectId ZcDbLayerTableRecord::materialId() const {
  assertReadEnabled();
  return mMaterialId;
}

void ZcDbLayerTableRecord::setMaterialId(ZcDbObjectId id) {
  assertWriteEnabled();
  mMaterialId = id;
}

wchar_t* ZcDbLayerTableRecord::description() const {
  assertReadEnabled();
  return zcutNewString(mDescription.GetString());
}

Zcad::ErrorStatus ZcDbLayerTableRecord::setDescription(const wchar_t* description) {
  assertWriteEnabled();
  // A null description is stored as an empty string.
  mDescription = description ? description : L"";
  return Zcad::eOk;
}

// The current layer counts as used even with nothing on it. Otherwise every object of the database
// is visited until an entity on this layer turns up, so the cost grows with the drawing.
bool ZcDbLayerTableRecord::isInUse() const {
  assertReadEnabled();
  ZcDbDatabase* db = database();
  if (db == nullptr) return false;
  const ZcDbObjectId self = objectId();
  if (db->clayer() == self) return true;
  for (const ZcDbObjectId& id : db->allObjectIds(false)) {
    const ZcDbEntity* ent = kxp::Peek<ZcDbEntity>(id);
    if (ent == nullptr) continue;
    // The layer id is read without an open.
    const bool readable = ent->isReadEnabled();
    if (!readable) {
      ZcDbEntity* open = nullptr;
      // An entity that cannot be opened is passed over, so it does not make the layer count as
      // used.
      if (zcdbOpenObject(open, id, ZcDb::kForRead) != Zcad::eOk) continue;
      const bool on = open->layerId() == self;
      open->close();
      if (on) return true;
    } else if (ent->layerId() == self) {
      return true;
    }
  }
  return false;
}

// These are the DXF bits, so frozen and locked give 1 + 4 = 5. They differ from the bits filed to
// DWG, where 2 means off and 8 holds mVpdflt. The off state is missing here because DXF carries it
// in the sign of the colour.
std::int16_t ZcDbLayerTableRecord::dxfFlags() const {
  std::int16_t f = 0;
  if (mFrozen) f |= 1;
  if (mVpdflt) f |= 2;
  if (mLocked) f |= 4;
  return f;
}

void ZcDbLayerTableRecord::setDxfFlags(std::int16_t flags) {
  mFrozen = (flags & 1) != 0;
  mVpdflt = (flags & 2) != 0;
  mLocked = (flags & 4) != 0;
}

Zcad::ErrorStatus ZcDbLayerTableRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  const ZcDbObjectId material = kxp::FiledLink(filer, mMaterialId);
  // The version tells the reader whether a material id ends the record, so it must be decided from
  // the same filtered link that is tested before the last write.
  filer->writeUInt32(material.isNull() ? 2 : kLayerVersion);
  mColor.dwgOut(filer);
  filer->writeHardPointerId(mLinetypeId);
  filer->writeInt32(mLineWeight);
  // The resolved name is filed, because the link itself is not written to DWG.
  filer->writeString(currentPlotStyleName());
  filer->writeString(mDescription);
  // A frozen, locked and plottable layer gives 1 + 4 + 32 = 37. The reader uses the same values,
  // so existing bits cannot be renumbered.
  std::uint8_t bits = 0;
  if (mFrozen) bits |= 1;
  if (mOff) bits |= 2;
  if (mLocked) bits |= 4;
  if (mVpdflt) bits |= 8;
  if (mHidden) bits |= 16;
  if (mPlottable) bits |= 32;
  filer->writeUInt8(bits);
  filer->writeUInt8(mColor.indexBesideRGB());
  if (!material.isNull()) filer->writeHardPointerId(material);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbLayerTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A newer version may hold fields this code cannot place, so reading stops before any of them
  // and asks for a proxy.
  if (version > kLayerVersion) return Zcad::eMakeMeProxy;
  ZcCmColor color;
  ZcDbHardPointerId linetype;
  std::int32_t weight = 0;
  CString plotStyle, description;
  std::uint8_t bits = 0;
  color.dwgIn(filer);
  filer->readHardPointerId(&linetype);
  filer->readInt32(&weight);
  filer->readString(plotStyle);
  filer->readString(description);
  filer->readUInt8(&bits);
  std::uint8_t index = 0;
  // Version 1 ends before the index and version 2 before the material; the locals then keep 0 and
  // null, which mean none.
  if (version >= 2) filer->readUInt8(&index);
  ZcDbHardPointerId material;
  if (version >= 3) filer->readHardPointerId(&material);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // An index of 0 is skipped, as it stands for none. Otherwise setIndexBesideRGB both stores the
  // index in the local colour and reports whether it was acceptable.
  if (!isLayerWeight(weight) || (index != 0 && color.setIndexBesideRGB(index) != Zcad::eOk)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  mColor = color;
  mLinetypeId = linetype;
  mLineWeight = weight;
  mPlotStyleName = plotStyle;
  // The name just read was already resolved when written, so a link left from an earlier state
  // must not override it.
  mPlotStyleLink.setNull();
  mMaterialId = material;
  mDescription = description;
  mFrozen = (bits & 1) != 0;
  mOff = (bits & 2) != 0;
  mLocked = (bits & 4) != 0;
  mVpdflt = (bits & 8) != 0;
  mHidden = (bits & 16) != 0;
  mPlottable = (bits & 32) != 0;
  return Zcad::eOk;
}

// DXF: 62 colour (negative: off), 420/430 true colour and name, 6 line type,
// 290 plottable, 370 line weight, 390 the plot style's place holder, 347
// material.
Zcad::ErrorStatus ZcDbLayerTableRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbLayerTableRecord");
  dxfOutNameAndFlags(filer);
  const std::int16_t aci = static_cast<std::int16_t>(mColor.colorIndex());
  // An off layer is written with a negative index: colour 5 goes out as -5, and dxfInFields takes
  // the sign off again.
  filer->writeInt16(ZcDb::kDxfColor, mOff ? static_cast<std::int16_t>(-aci) : aci);
  // The true colour follows the index as one number, red highest: 255, 128, 0 becomes 0xFF8000, or
  // 16744448.
  if (mColor.isByColor())
    filer->writeInt32(ZcDb::kDxfColorRGB, static_cast<std::int32_t>((std::uint32_t(mColor.red()) << 16) |
                                                                    (std::uint32_t(mColor.green()) << 8) |
                                                                    mColor.blue()));
  if (mColor.hasColorName()) {
    // Book and colour name are joined by a dollar sign, as in "BOOK$RED", which the reader splits
    // at the first dollar.
    CString n = mColor.hasBookName() ? CString(mColor.bookName()) + L"$" + mColor.colorName()
                                     : CString(mColor.colorName());
    filer->writeString(ZcDb::kDxfColorName, n);
  }
  filer->writeString(ZcDb::kDxfLinetypeName,
                     mLinetypeId.isNull() ? CString(L"Continuous") : kxp::SymbolRecordName(mLinetypeId));
  // Only the exception is written; the reader starts with plottable set to true, so a missing
  // group means the layer plots.
  if (!mPlottable) filer->writeBool(ZcDb::kDxfBool, false);
  filer->writeInt16(ZcDb::kDxfLineWeight, static_cast<std::int16_t>(mLineWeight));
  // Readers take a layer without its place holder for "Normal".
  const ZcDbObjectId style = kxp::PlotStyleNameId(database(), currentPlotStyleName());
  if (kxp::LiveLink(style)) filer->writeObjectId(ZcDb::kDxfPlotStyleNameId, style);
  if (kxp::LiveLink(mMaterialId)) filer->writeObjectId(static_cast<ZcDb::DxfCode>(347), mMaterialId);
  return filer->filerStatus();
}

// The locals start with the value a missing group stands for, such as colour 7, plottable and the
// default line weight. The base class passes this subclass's items to the lambda one by one, so
// their order does not matter; the colour and line type are put together afterwards.
Zcad::ErrorStatus ZcDbLayerTableRecord::dxfInFields(ZcDbDxfFiler* filer) {
  int aci = 7;
  bool haveIndex = false;
  bool haveRgb = false;
  std::uint32_t rgb = 0;
  CString colorName, linetypeName;
  bool plottable = true;
  int weight = ZcDb::kLnWtByLwDefault;
  ZcDbObjectId styleLink, material;
  Zcad::ErrorStatus es = dxfInItems(filer, L"AcDbLayerTableRecord", [&](const resbuf& rb) {
    switch (rb.restype) {
      case ZcDb::kDxfColor: aci = rb.resval.rint; haveIndex = true; break;
      case ZcDb::kDxfColorRGB:
        haveRgb = true;
        rgb = static_cast<std::uint32_t>(rb.resval.rlong);
        break;
      case ZcDb::kDxfColorName: colorName = kxp::RbString(rb); break;
      case ZcDb::kDxfLinetypeName: linetypeName = kxp::RbString(rb); break;
      case ZcDb::kDxfBool: plottable = rb.resval.rint != 0; break;
      case ZcDb::kDxfLineWeight: weight = rb.resval.rint; break;
      case ZcDb::kDxfPlotStyleNameId: styleLink = kxp::RbId(rb); break;
      case 347: material = kxp::RbId(rb); break;
      default: break;
    }
  });
  if (es != Zcad::eOk) return es;
  // The off state is taken from the sign before the range test, so a layer with colour -300 is
  // still off although its index is replaced by 7.
  const bool off = aci < 0;
  if (off) aci = -aci;
  if (aci < 1 || aci > 255) {
    aci = 7;
    // A replaced index did not come from the file, so it must not be stored beside the true
    // colour.
    haveIndex = false;
  }
  ZcCmColor color;
  color.setColorIndex(static_cast<std::uint16_t>(aci));
  if (haveRgb) {
    // The casts keep the low byte of each shift, so 0xFF8000 splits into 255, 128 and 0.
    color.setRGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                 static_cast<std::uint8_t>(rgb));
    // The index read with a true colour stays with it.
    if (haveIndex) color.setIndexBesideRGB(static_cast<std::uint16_t>(aci));
  }
  if (!colorName.IsEmpty()) {
    const int dollar = colorName.Find(L'$');
    if (dollar >= 0) color.setNames(colorName.Mid(dollar + 1), colorName.Left(dollar));
    else color.setNames(colorName);
  }
  if (!isLayerWeight(weight)) {
    // A width between the standard ones takes the nearest, as an entity's
    // does; anything else the default.
    const int read = weight;
    // The nearest standard width is taken only for values above 0 and below kLnWt211; zero, other
    // negative values and anything larger become the default.
    weight = weight > 0 && weight < ZcDb::kLnWt211 ? kxp::NearestLineWeight(weight) : ZcDb::kLnWtByLwDefault;
    // Only the DXF file reader collects notes; with any other filer the cast gives null and the
    // weight is changed without one.
    if (auto* reader = dynamic_cast<kxp::DxfReaderFiler*>(filer))
      reader->addNote(L"line weight " + std::to_wstring(read) + L" is no standard width; read as " +
                      std::to_wstring(weight));
  }
  mColor = color;
  mOff = off;
  mPlottable = plottable;
  mLineWeight = weight;
  // The place holder's name is looked up once the dictionaries are read.
  mPlotStyleLink = styleLink;
  mMaterialId = material;
  // Cleared first, so a record read with no database at hand does not keep a line type from its
  // earlier state.
  mLinetypeId.setNull();
  ZcDbDatabase* db = filer->database() ? filer->database() : database();
  if (db != nullptr) {
    const wchar_t* lt = linetypeName.IsEmpty() ? L"Continuous" : linetypeName.GetString();
    mLinetypeId = kxp::FindSymbolRecord(db->linetypeTableId(), lt);
    // An unknown name falls back to Continuous without an error. Line types must therefore be in
    // the table before layers are read, or a layer would lose its own.
    if (mLinetypeId.isNull()) mLinetypeId = kxp::FindSymbolRecord(db->linetypeTableId(), L"Continuous");
  }
  return Zcad::eOk;
}
