// KxRsProfileViewLabel: a label record of a profile view as older drawings
// kept it inside the view (kind 81 a point label, 82 a two-point label),
// read so that the load-time conversion can turn it into a label entity.
// KxRsProfileViewLabelSet: the view's standalone labels (their ids) and the
// old records waiting for conversion. Both are filed inline in the view.
//
// Label record: the label's fields, UInt32 version (1), UInt8 kind, Point2d
// position, HardPointerId profile 1 and 2, Point2d start and end.
// Label set: UInt32 version (2), Int32 count, SoftPointerId per label.
// Version 1 held a count of label records instead.
#pragma once

#include <appearance/KxRsLabel.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbLabelStyle;
class KxDbProfileView;
class KxRsLabelEntity;
class KxStValue;
class ZcDbDwgFiler;
class ZcGeVector2d;
class ZcGiWorldDraw;

class KxRsProfileViewLabel : public KxRsLabel {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsProfileViewLabel(ZcDbObject* owner = nullptr);
  KxRsProfileViewLabel(const KxRsProfileViewLabel& other);
  KxRsProfileViewLabel& operator=(const KxRsProfileViewLabel& other);
  ~KxRsProfileViewLabel() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  int type() const;
  // Accepts 81 and 82 only.
  void setType(int type);
  ZcGePoint2d positionSE() const;
  void setPositionSE(const ZcGePoint2d& p);
  ZcGePoint2d startSE() const;
  void setStartSE(const ZcGePoint2d& p);
  ZcGePoint2d endSE() const;
  void setEndSE(const ZcGePoint2d& p);
  ZcGePoint2d middleSE() const;
  ZcDbObjectId profile1() const;
  ZcDbObjectId profile2() const;
  void setProfile1(const ZcDbObjectId& id);
  void setProfile2(const ZcDbObjectId& id);
  void swap();

private:
  std::uint8_t m_type = 81;
  ZcGePoint2d m_position;
  ZcDbObjectId m_profile1;
  ZcDbObjectId m_profile2;
  ZcGePoint2d m_start;
  ZcGePoint2d m_end;
};

class KxRsProfileViewLabelSet : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  explicit KxRsProfileViewLabelSet(ZcDbObject* owner = nullptr);
  KxRsProfileViewLabelSet(const KxRsProfileViewLabelSet& other);
  KxRsProfileViewLabelSet& operator=(const KxRsProfileViewLabelSet& other);
  ~KxRsProfileViewLabelSet() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Reading starts from an empty set; a failed read keeps what was read.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  int count() const;
  // Null for an index outside the list.
  ZcDbObjectId at(int index) const;
  void append(const ZcDbObjectId& id);
  void remove(const ZcDbObjectId& id);
  // Erases the label entity and drops its id; an index outside is ignored.
  void removeAt(int index);
  ZcDbObjectIdArray getLabelsArray() const;
  void append(KxRsProfileViewLabel* record);
  KxRsProfileViewLabel* atOld(int index) const;
  void removeAtOld(int index);
  void removeAll();
  KxDbProfileView* ownerView() const;

  // What the feature callbacks of old records read: the view drawn into and
  // the record being drawn (nothing here sets the record).
  struct LayoutData {
    KxDbProfileView* view = nullptr;
    KxRsProfileViewLabel* record = nullptr;
  };
  static LayoutData layout_data;
  // Makes the owner the view of the drawing state; draws nothing.
  void generateLabels(ZcGiWorldDraw* draw, ZcArray<int>* markers);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  // The values of the view label entity of the same kind; the locations
  // without "Точка привязки", none of them an insertion point.
  static void connectToLabelStyleStationElevation(KxDbLabelStyle* style);
  static void connectToLabelStyleDepth(KxDbLabelStyle* style);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

private:
  ZcArray<KxRsProfileViewLabel*> m_old = ZcArray<KxRsProfileViewLabel*>(0, 8);
  ZcDbObjectIdArray m_labels = ZcDbObjectIdArray(0, 8);
};
