// Dynamic-dimension data: what an entity hands to the editor for one dynamic
// dimension shown while a grip is hovered or hot. It refers to a dimension
// entity (not owned: the grip machinery that receives the data deletes the
// dimension and the data when the grips go away), the id of the entity the
// dimension belongs to, flags, application data and the callback that
// applies a value the user types into the dimension.
#pragma once

#include <db/ObjectId.h>
#include <ge/Vector3d.h>
#include <rx/ZcArray.h>

class ZcDbDimData;
class ZcDbDimension;
class ZcDbEntity;

// Applies a typed value to the entity; returns the offset to use for the
// drag from now on (usually the offset passed in).
typedef ZcGeVector3d (*DimDataSetValueFuncPtr)(ZcDbDimData* pThis, ZcDbEntity* pEnt, double newValue,
                                               const ZcGeVector3d& offset);
// Applies a typed text (custom-string dimensions); returns the offset.
typedef ZcGeVector3d (*DimDataSetCustomStringFuncPtr)(ZcDbDimData* pThis, ZcDbEntity* pEnt,
                                                      const wchar_t* pCustomString, const ZcGeVector3d& offset);

class ZcDbDimData {
public:
  enum DimDataFlags {
    kDimEditable = 0x1,
    kDimInvisible = 0x2,
    kDimFocal = 0x4,
    kDimHideIfValueIsZero = 0x8,
    kDimEmptyData = 0x10,
    kDimResultantLength = 0x20,
    kDimDeltaLength = 0x40,
    kDimResultantAngle = 0x80,
    kDimDeltaAngle = 0x100,
    kDimRadius = 0x200,
    kDimCustomValue = 0x400,
    kDimConstrain = 0x800,
    kDimCustomString = 0x1000
  };

  ZcDbDimData() = default;
  explicit ZcDbDimData(ZcDbDimension* pDim, DimDataSetValueFuncPtr setDimFunc = nullptr, unsigned int bitFlags = 0,
                       void* appData = nullptr, DimDataSetCustomStringFuncPtr setCustomStringFunc = nullptr)
      : mpDim(pDim), mSetValue(setDimFunc), mFlags(bitFlags), mpAppData(appData), mSetString(setCustomStringFunc) {}
  // Copies share the dimension and the application data (pointers).
  ZcDbDimData(const ZcDbDimData&) = default;
  ZcDbDimData& operator=(const ZcDbDimData&) = default;
  ~ZcDbDimData() = default;

  ZcDbDimension* dimension() const { return mpDim; }
  void setDimension(ZcDbDimension* pDim) { mpDim = pDim; }
  ZcDbObjectId ownerId() const { return mOwnerId; }
  void setOwnerId(const ZcDbObjectId& id) { mOwnerId = id; }
  unsigned int bitFlags() const { return mFlags; }
  void setBitFlags(unsigned int flags) { mFlags = flags; }
  void* appData() const { return mpAppData; }
  void setAppData(void* appData) { mpAppData = appData; }
  DimDataSetValueFuncPtr dimSetFunc() const { return mSetValue; }
  void setDimSetFunc(DimDataSetValueFuncPtr funcPtr) { mSetValue = funcPtr; }
  DimDataSetCustomStringFuncPtr customStringFunc() const { return mSetString; }
  void setCustomStringFunc(DimDataSetCustomStringFuncPtr funcPtr) { mSetString = funcPtr; }

  bool isDimFocal() const { return has(kDimFocal); }
  void setDimFocal(bool b) { set(kDimFocal, b); }
  bool isDimEditable() const { return has(kDimEditable); }
  void setDimEditable(bool b) { set(kDimEditable, b); }
  bool isDimInvisible() const { return has(kDimInvisible); }
  void setDimInvisible(bool b) { set(kDimInvisible, b); }
  bool isDimHideIfValueIsZero() const { return has(kDimHideIfValueIsZero); }
  void setDimHideIfValueIsZero(bool b) { set(kDimHideIfValueIsZero, b); }
  bool isDimResultantLength() const { return has(kDimResultantLength); }
  void setDimResultantLength(bool b) { set(kDimResultantLength, b); }
  bool isDimDeltaLength() const { return has(kDimDeltaLength); }
  void setDimDeltaLength(bool b) { set(kDimDeltaLength, b); }
  bool isDimResultantAngle() const { return has(kDimResultantAngle); }
  void setDimResultantAngle(bool b) { set(kDimResultantAngle, b); }
  bool isDimDeltaAngle() const { return has(kDimDeltaAngle); }
  void setDimDeltaAngle(bool b) { set(kDimDeltaAngle, b); }
  bool isDimRadius() const { return has(kDimRadius); }
  void setDimRadius(bool b) { set(kDimRadius, b); }
  bool isCustomDimValue() const { return has(kDimCustomValue); }
  void setCustomDimValue(bool b) { set(kDimCustomValue, b); }
  bool isConstrain() const { return has(kDimConstrain); }
  void setConstrain(bool b) { set(kDimConstrain, b); }
  bool isCustomString() const { return has(kDimCustomString); }
  void setCustomString(bool b) { set(kDimCustomString, b); }

private:
  bool has(unsigned int bit) const { return (mFlags & bit) != 0; }
  void set(unsigned int bit, bool on) { mFlags = on ? (mFlags | bit) : (mFlags & ~bit); }

  ZcDbDimension* mpDim = nullptr;
  DimDataSetValueFuncPtr mSetValue = nullptr;
  unsigned int mFlags = 0;
  void* mpAppData = nullptr;
  DimDataSetCustomStringFuncPtr mSetString = nullptr;
  ZcDbObjectId mOwnerId;
};

typedef ZcArray<ZcDbDimData*> ZcDbDimDataPtrArray;
typedef ZcArray<ZcDbDimData> ZcDbDimDataArray;
