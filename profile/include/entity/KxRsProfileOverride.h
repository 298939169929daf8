// KxRsProfileOverride: what a profile does in one of its views: whether it
// is drawn there, and an own style and label set that take the place of the
// profile's when their switches are on. One record per view, owned by the
// profile and filed inline after the view's id.
//
// Record (version 1): UInt32 version, Boolean drawProfile, Boolean
// overrideStyle, Boolean overrideLabelSet, HardPointerId styleId, the label
// set's own record. A newer version is refused with eMakeMeProxy (301).
#pragma once

#include "KxDbProfileLabelSet.h"

#include <db/ObjectId.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class KxDbProfileStyle;
class ZcDbDwgFiler;
class ZcDbObject;

class KxRsProfileOverride : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsProfileOverride(ZcDbObject* owner = nullptr);
  KxRsProfileOverride(const KxRsProfileOverride& other);
  KxRsProfileOverride& operator=(const KxRsProfileOverride& other);
  ~KxRsProfileOverride() override;

  // Sets the owner of the record and of its label set.
  void setOwnerDbObject(ZcDbObject* owner) override;

  int drawProfile() const;
  void setDrawProfile(int draw);
  int overrideStyle() const;
  void setOverrideStyle(int value);
  int overrideLabelSet() const;
  void setOverrideLabelSet(int value);
  // The stored id; with none, the drawing's standard profile style (kind
  // 20) of the owner's drawing.
  ZcDbObjectId styleId() const;
  void setStyleId(const ZcDbObjectId& id);
  // The style opened for read (the caller closes it); the host is stopped
  // when it cannot be opened.
  KxDbProfileStyle* style() const;
  KxDbProfileLabelSet& labelSet();
  const KxDbProfileLabelSet& labelSet() const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  int m_bDrawProfile = 1;
  int m_bOverrideStyle = 0;
  int m_bOverrideLabelSet = 0;
  ZcDbObjectId m_idStyle;
  KxDbProfileLabelSet m_labelSet;
};
