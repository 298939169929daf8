// Stand-ins for objects whose class is not loaded when a drawing is read.
//
// A drawing file names the class of every object. When the class is not in
// the class dictionary (its module is not loaded), or the class asks for it
// (dwgInFields answering eMakeMeProxy for a newer layout), the reader makes a
// ZcDbProxyObject, or a ZcDbProxyEntity when the class derives from
// AcDbEntity. The proxy keeps the class record the file gave (class name,
// DXF name, application text, parents, proxy flags, filing versions) and the
// object's filed data, so writing the drawing again writes the object back
// unchanged. Reading the drawing again once the class is registered gives
// the real object.
//
// Filing: a proxy reads its base part (ZcDbObject's fields: owner, persistent
// reactors, extension dictionary, extended data; for a proxy entity also
// ZcDbEntity's common properties), so ownership, extended data, layer and
// colour stay usable; everything after the base part up to the end of the
// filer's stream is kept as raw bytes and written back as it came. Ids inside
// the raw bytes are not known to the platform: clones copy them unchanged.
//
// The proxy flags of the original class decide what may be done to a proxy:
// erase needs kEraseAllowed, a clone kCloningAllowed; a proxy entity's colour,
// layer, line type, line-type scale, visibility, line weight and plot style
// need their flags. Refused operations answer eNotAllowedForThisProxy.
//
// Drawing: a proxy entity draws the proxy graphics a file gave it, as
// other hosts do, so a drawing read without the module of its objects still
// shows them (pictures, extents).
//
// DXF: a proxy is written as ACAD_PROXY_OBJECT / ACAD_PROXY_ENTITY with the
// base groups, subclass "AcDbProxyObject" / "AcDbProxyEntity", 90 (499 / 498),
// 91 the class's CLASSES id (500 + its index in the file's CLASSES section,
// 0 outside a DXF file), for entities 92 and 310 groups with the proxy
// graphics a DXF or native file gave the entity (92 0 without), 93
// the size of the data in bits, 310 groups with the data: the eight bytes
// of kOwnProxyDataTag, then the filed data (the whole object, base part
// included, as the native file stores it), 94 0, 95 the filing version
// (drawing version | maintenance version << 16) and 70 0 (data in
// drawing-file form). The tag tells this platform's data from another
// program's: data without it is never filed in (the DXF reader keeps such a
// record with its groups, kForeignProxyData).
//
// Records of DXF files whose types the platform does not model (multilines,
// images, multileaders, materials, visual styles, ... and records of other
// applications that carry no filed state) are kept by proxies of a second
// kind: their class record has kDxfGroupData among its proxy flags, and they
// keep the record's groups after the base part (for an entity, also the
// groups of its AcDbEntity part that the platform does not keep), each with
// its value: text, real, integer, binary data, or the object of a pointer or
// ownership group (330-369, 390-399, 480, 481) while the handle names one.
// Such a proxy is written back to DXF under its own record name with the
// same groups, so a round trip loses nothing; its filed data (native file,
// copies, undo) holds the groups, objects as ids.
//
// Another program's proxy record (ACAD_PROXY_OBJECT / ACAD_PROXY_ENTITY whose
// data is in that program's form) is kept the same way, its class record
// having kForeignProxyData too: the class is the one its CLASSES row names,
// the kept groups are those after the base part (the proxy's own, data
// included, as bytes), and it is written back as ACAD_PROXY_OBJECT /
// ACAD_PROXY_ENTITY with those groups, its class id (91) that of its class's
// row in the file written. A proxy entity of this kind draws the proxy
// graphics of its record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <db/Entity.h>
#include <db/Object.h>

namespace kxp {

// Operations a class allows on its proxies (the classes' registered flags).
enum ProxyFlag : int {
  kNoOperation = 0,
  kEraseAllowed = 0x1,
  kTransformAllowed = 0x2,
  kColorChangeAllowed = 0x4,
  kLayerChangeAllowed = 0x8,
  kLinetypeChangeAllowed = 0x10,
  kLinetypeScaleChangeAllowed = 0x20,
  kVisibilityChangeAllowed = 0x40,
  kCloningAllowed = 0x80,
  kLineWeightChangeAllowed = 0x100,
  kPlotStyleNameChangeAllowed = 0x200,
  kAllButCloningAllowed = 0x37F,
  kAllAllowedBits = 0x3FF,
  kDisableProxyWarning = 0x400,
  kMaterialChangeAllowed = 0x800,
  // Platform: the proxy keeps the DXF groups of a record (see above).
  kDxfGroupData = 0x10000,
  // Platform: with kDxfGroupData, the record kept is another program's
  // proxy record (see above).
  kForeignProxyData = 0x20000,
  // The flags that belong to this platform, never to a class or a file.
  kPlatformProxyFlags = kDxfGroupData | kForeignProxyData
};

// The bytes that open the DXF data of this platform's proxies.
inline constexpr std::uint8_t kOwnProxyDataTag[8] = {'K', 'x', 'P', 'r', 'o', 'x', 'y', '1'};
// Whether DXF proxy data opens with kOwnProxyDataTag; the tag is taken off.
bool TakeOwnProxyDataTag(std::vector<std::uint8_t>& data);

// One group of a DXF record kept by a proxy.
struct KeptDxfGroup {
  enum Kind : std::uint8_t { kText = 0, kReal = 1, kInteger = 2, kBinary = 3, kObject = 4 };
  std::int32_t code = 0;
  Kind kind = kText;
  double real = 0.0;
  std::int64_t integer = 0;
  std::wstring text;
  std::vector<std::uint8_t> bytes;
  ZcDbObjectId id;

  bool operator==(const KeptDxfGroup& o) const;
  // The kind of value a group code carries; kObject for pointer and
  // ownership codes (a handle that names no object is kept as kText).
  static Kind kindOf(int code);
};

// What a drawing file said about the class of an object it could not create.
struct ProxyClassRecord {
  std::wstring className;             // registered name ("KxDbPoint")
  std::wstring dxfName;               // DXF record name ("KXDBPOINT")
  std::wstring appName;               // application text
  std::vector<std::wstring> parents;  // registered names of the parents, nearest first
  std::int32_t proxyFlags = 0;
  std::int32_t dwgVersion = 0;
  std::int32_t maintVersion = 0;

  // True when the parents include "AcDbEntity".
  bool isEntity() const;
  bool operator==(const ProxyClassRecord& o) const = default;
};

// The proxy part shared by the object and the entity proxy.
class ProxyData {
public:
  const ProxyClassRecord& classRecord() const;
  void setClassRecord(std::shared_ptr<const ProxyClassRecord> record) { mpClass = std::move(record); }
  // The filed bytes after the base part.
  const std::vector<std::uint8_t>& rawData() const { return mRaw; }
  // The proxy graphics a DXF or native file carried for the entity (kept
  // for the next export; empty for objects and when there were none).
  const std::vector<std::uint8_t>& graphics() const { return mGraphics; }
  void setGraphics(std::vector<std::uint8_t> bytes) { mGraphics = std::move(bytes); }
  // Whether the proxy keeps DXF groups (kDxfGroupData), and the groups.
  bool keepsDxfGroups() const { return (classRecord().proxyFlags & kDxfGroupData) != 0; }
  // Whether the groups kept are another program's proxy record.
  bool keepsForeignProxy() const {
    return (classRecord().proxyFlags & kPlatformProxyFlags) == kPlatformProxyFlags;
  }
  const std::vector<KeptDxfGroup>& dxfGroups() const { return mDxfGroups; }
  void setDxfGroups(std::vector<KeptDxfGroup> groups) { mDxfGroups = std::move(groups); }

protected:
  explicit ProxyData(bool entity) : mEntity(entity) {}
  // Reads everything from the filer's position to the end of its stream.
  Zcad::ErrorStatus readRaw(ZcDbDwgFiler* filer);
  Zcad::ErrorStatus writeRaw(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dxfOutProxy(const ZcDbObject* self, ZcDbDxfFiler* filer, bool entity) const;
  Zcad::ErrorStatus dxfInProxy(ZcDbObject* self, ZcDbDxfFiler* filer, bool entity);
  Zcad::ErrorStatus writeDxfGroups(ZcDbDxfFiler* filer, bool entity) const;
  Zcad::ErrorStatus readDxfGroupData(ZcDbDwgFiler* filer);
  Zcad::ErrorStatus writeDxfGroupData(ZcDbDwgFiler* filer) const;

private:
  std::shared_ptr<const ProxyClassRecord> mpClass;
  std::vector<std::uint8_t> mRaw;
  std::vector<std::uint8_t> mGraphics;
  std::vector<KeptDxfGroup> mDxfGroups;
  bool mEntity;
};

// The complete filed state of an object as a drawing file stores it (its
// dwgOutFields through a file filer). With erasedAsNull, references to
// erased objects are filed as null (for DXF, which holds only the live
// objects).
Zcad::ErrorStatus FileOutForDrawing(const ZcDbObject* obj, std::vector<std::uint8_t>& bytes,
                                    bool erasedAsNull = false);

}  // namespace kxp

class ZcDbProxyObject : public ZcDbObject, public kxp::ProxyData {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbProxyObject);
  using enum kxp::ProxyFlag;

  ZcDbProxyObject();
  ~ZcDbProxyObject() override;

  int proxyFlags() const;
  const wchar_t* originalClassName() const;
  const wchar_t* originalDxfName() const;
  const wchar_t* applicationDescription() const;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                              bool isPrimary = true) const override;
  Zcad::ErrorStatus wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                bool isPrimary = true) const override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;
};

class ZcDbProxyEntity : public ZcDbEntity, public kxp::ProxyData {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbProxyEntity);
  using enum kxp::ProxyFlag;

  ZcDbProxyEntity();
  ~ZcDbProxyEntity() override;

  int proxyFlags() const;
  const wchar_t* originalClassName() const;
  const wchar_t* originalDxfName() const;
  const wchar_t* applicationDescription() const;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                              bool isPrimary = true) const override;
  Zcad::ErrorStatus wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                bool isPrimary = true) const override;

  Zcad::ErrorStatus setColor(const ZcCmColor& color, bool doSubents = true) override;
  Zcad::ErrorStatus setColorIndex(std::uint16_t color, bool doSubents = true) override;
  Zcad::ErrorStatus setLayer(const wchar_t* newVal, bool doSubents = true, bool allowHiddenLayer = false) override;
  Zcad::ErrorStatus setLayer(ZcDbObjectId newVal, bool doSubents = true, bool allowHiddenLayer = false) override;
  Zcad::ErrorStatus setLinetype(const wchar_t* newVal, bool doSubents = true) override;
  Zcad::ErrorStatus setLinetype(ZcDbObjectId newVal, bool doSubents = true) override;
  Zcad::ErrorStatus setLinetypeScale(double newVal, bool doSubents = true) override;
  Zcad::ErrorStatus setVisibility(ZcDb::Visibility newVal, bool doSubents = true) override;
  Zcad::ErrorStatus setLineWeight(ZcDb::LineWeight newVal, bool doSubents = true) override;
  Zcad::ErrorStatus setPlotStyleName(const wchar_t* newName, bool doSubents = true) override;
  // The raw data cannot be transformed: eNotAllowedForThisProxy.
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;

  // The entity draws its kept proxy graphics (through the drawing
  // library's playback; nothing without graphics), and its extents are
  // those of that drawing (eInvalidExtents when it draws nothing).
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;
};
