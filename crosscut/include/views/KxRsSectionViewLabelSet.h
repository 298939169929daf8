// KxRsSectionViewLabel: a label record of a section view as older drawings
// kept it inside the view: kind 81 an offset-elevation label at a point
// with two cross-section names, kind 82 a grade label between two points.
// KxRsSectionViewLabelSet: the ids of the view's label entities and the
// legacy records waiting for the load-time conversion. Both are filed
// inline in the view; the set's callbacks give label styles the values and
// points of the record in its layout data.
//
// Label record: the label's fields, UInt32 version (1), UInt8 kind,
// Point2d position, String section codes 1 and 2, Point2d start and end.
// Label set: UInt32 version (2), Int32 count, SoftPointerId per label.
// Version 1 held a count of label records instead; they are read as legacy
// records and never written back.
#pragma once

#include "KxScTypes.h"

#include <appearance/KxRsLabel.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbLabelStyle;
class KxDbSectionView;
class KxRsLabelEntity;
class KxStFeatureData;
class KxStValue;

class KxRsSectionViewLabel : public KxRsLabel {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsSectionViewLabel(ZcDbObject* owner = nullptr);
  KxRsSectionViewLabel(const KxRsSectionViewLabel& other);
  KxRsSectionViewLabel& operator=(const KxRsSectionViewLabel& other);
  ~KxRsSectionViewLabel() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // The label's fields, then the own ones; a failed read keeps what was read.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  void drawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* labelledEntity) override;

  int type() const;
  // Stores 81 and 82 only.
  void setType(int type);
  ZcGePoint2d positionOE() const;
  void setPositionOE(const ZcGePoint2d& p);
  CString sectionCode1() const;
  void setSectionCode1(const CString& name);
  CString sectionCode2() const;
  void setSectionCode2(const CString& name);
  ZcGePoint2d startOE() const;
  void setStartOE(const ZcGePoint2d& p);
  ZcGePoint2d endOE() const;
  void setEndOE(const ZcGePoint2d& p);
  ZcGePoint2d middleOE() const;
  void swap();

private:
  KxSc::StyleType m_type = KxSc::kViewLabelStyleOffsetElevation;
  ZcGePoint2d m_position;
  CString m_code1, m_code2;
  ZcGePoint2d m_start, m_end;
};

class KxRsSectionViewLabelSet : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  // The view being drawn and the record whose values the callbacks give.
  struct LayoutData {
    KxDbSectionView* view = nullptr;
    const KxRsSectionViewLabel* label = nullptr;
  };
  static LayoutData layout_data;

  explicit KxRsSectionViewLabelSet(ZcDbObject* owner = nullptr);
  // Copies the label ids only.
  KxRsSectionViewLabelSet(const KxRsSectionViewLabelSet& other);
  KxRsSectionViewLabelSet& operator=(const KxRsSectionViewLabelSet& other);
  ~KxRsSectionViewLabelSet() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Empties both lists, then reads the ids (version 2) or the legacy records
  // (version 1); a failed read keeps what was read.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  int count() const;
  // Null for an index outside the list.
  ZcDbObjectId at(int index) const;
  void append(const ZcDbObjectId& id);
  // Takes the record over.
  void append(KxRsSectionViewLabel* record);
  KxRsSectionViewLabel* atOld(int index) const;
  // Erases the label entity and drops its id; an index outside is ignored.
  void removeAt(int index);
  void removeAtOld(int index);
  void remove(const ZcDbObjectId& id);
  void removeAll();
  ZcDbObjectIdArray getLabelsArray() const;
  KxDbSectionView* ownerView() const;
  void generateLabels(ZcGiWorldDraw* draw, const ZcArray<int>& unused);

  static void connectToLabelStyleOffsetElevation(KxDbLabelStyle* style);
  static void connectToLabelStyleGrade(KxDbLabelStyle* style);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

private:
  ZcArray<KxRsSectionViewLabel*> m_old = ZcArray<KxRsSectionViewLabel*>(0, 8);
  ZcDbObjectIdArray m_labels = ZcDbObjectIdArray(0, 8);
};
