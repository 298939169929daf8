// A small database class for the tests: an int, a text, a point, a hard
// pointer and a soft-owned child, filed with a version number. Include in
// exactly one source file of a test program (it defines the class members).
#pragma once

#include <db/AdsDefs.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/Object.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>

// Gives the tests a database object with one field of each of several kinds, including two ids
// that refer to other objects in different ways. The accessors assert read or write access, so the
// object has to be open in the right mode. DWG filing carries every private field behind a version
// number, while DXF carries just the value, text and point. subErase also records its calls in
// public members, which are not filed.
class KxTestObject : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(KxTestObject);

  static constexpr std::uint32_t kVersion = 2;

  int value() const { assertReadEnabled(); return mValue; }
  void setValue(int v) { assertWriteEnabled(); mValue = v; }
  CString text() const { assertReadEnabled(); return mText; }
  void setText(const wchar_t* t) { assertWriteEnabled(); mText = t; }
  ZcGePoint3d point() const { assertReadEnabled(); return mPoint; }
  void setPoint(const ZcGePoint3d& p) { assertWriteEnabled(); mPoint = p; }
  ZcDbObjectId ref() const { assertReadEnabled(); return mRef; }
  void setRef(ZcDbObjectId id) { assertWriteEnabled(); mRef = id; }
  ZcDbObjectId child() const { assertReadEnabled(); return mChild; }
  void setChild(ZcDbObjectId id) { assertWriteEnabled(); mChild = id; }

  // What subErase saw, for the tests.
  int subEraseCalls = 0;
  // Holds the state of the latest call only; the counter above adds up over the object's life.
  bool lastSubEraseUndoing = false;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override {
    Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer);
    if (es != Zcad::eOk) return es;
    // The fields have no tags, so dwgInFields must read them in exactly this order.
    filer->writeUInt32(kVersion);
    filer->writeInt32(mValue);
    filer->writeString(mText);
    filer->writePoint3d(mPoint);
    filer->writeHardPointerId(mRef);
    filer->writeSoftOwnershipId(mChild);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override {
    Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer);
    if (es != Zcad::eOk) return es;
    std::uint32_t version = 0;
    filer->readUInt32(&version);
    // With kVersion at 2, an object of version 3 is turned down here before its fields are read,
    // while versions up to 2 are read with the one layout below.
    if (version > kVersion) return Zcad::eMakeMeProxy;
    std::int32_t v = 0;
    filer->readInt32(&v);
    mValue = v;
    filer->readString(mText);
    filer->readPoint3d(&mPoint);
    // The filer reads each id through a type that names its kind of reference, here a hard pointer
    // and below a soft owner; the members keep plain ids.
    ZcDbHardPointerId ref;
    filer->readHardPointerId(&ref);
    mRef = ref;
    ZcDbSoftOwnershipId child;
    filer->readSoftOwnershipId(&child);
    mChild = child;
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override {
    Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer);
    if (es != Zcad::eOk) return es;
    filer->writeItem(ZcDb::kDxfSubclass, L"KxTestObject");
    // The two ids are not written, so an object read back from DXF keeps the mRef and mChild it
    // had before.
    filer->writeItem(90, static_cast<std::int32_t>(mValue));
    filer->writeItem(ZcDb::kDxfText, mText);
    filer->writeItem(ZcDb::kDxfXCoord, mPoint);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override {
    Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer);
    if (es != Zcad::eOk) return es;
    if (!filer->atSubclassData(L"KxTestObject")) return Zcad::eBadDxfSequence;
    resbuf rb;
    // Stops at extended data as well as at the end of the object, so codes that belong to the
    // extended data are not taken for fields. Unknown codes are skipped, and a field with no item
    // keeps its value.
    while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
      if (rb.restype == 90) mValue = rb.resval.rlong;
      else if (rb.restype == 1) mText = rb.resval.rstring;
      else if (rb.restype == 10) mPoint.set(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
    }
    // Clears the status left by running out of items, so that it does not look like a failed read.
    if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
    return filer->filerStatus();
  }

protected:
  Zcad::ErrorStatus subErase(bool erasing) override {
    // Counted before the base class runs, so a call that the base refuses counts too, and so does
    // an unerase, which comes with erasing false.
    ++subEraseCalls;
    lastSubEraseUndoing = isUndoing();
    return ZcDbObject::subErase(erasing);
  }

private:
  int mValue = 0;
  CString mText;
  ZcGePoint3d mPoint;
  ZcDbObjectId mRef;
  ZcDbObjectId mChild;
};

namespace kxtest {

// Registers the test class once.
inline void RegisterTestClasses() { KxTestObject::rxInit(); }

// A new KxTestObject added to db (closed); its id.
inline ZcDbObjectId AddTestObject(ZcDbDatabase& db, int value, const wchar_t* text = L"") {
  auto* obj = new KxTestObject();
  // Filled before it joins the database, so the object arrives with its values already set.
  obj->setValue(value);
  obj->setText(text);
  ZcDbObjectId id;
  db.addZcDbObject(id, obj);
  // Adding leaves the object open, so it is closed here; callers reopen it through the id and do
  // not keep the pointer.
  obj->close();
  return id;
}

}  // namespace kxtest
