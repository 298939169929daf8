// KxRsSectionViewIntertrack: the track spacings between view alignments of
// a section view, drawn as a chain of dimensions on one horizontal line.
// It names the alignments by number and says at which elevation its line
// runs: type 0 at the dimension value, 1 and 2 that far above the highest
// or the lowest of its alignments, 3 and 4 relative to the view's top and
// bottom. KxRsSectionViewIntertrackSet: the view's intertracks, numbered
// like the alignments.
//
// Record: UInt32 version (1), Int32 number, String name and description,
// Boolean visibility, HardPointerId label style, Int32 dimension type,
// Double dimension value, the numbers (UInt32 count, Int32 each). Set:
// UInt32 version (1), Int32 next number, Int32 count, the records.
#pragma once

#include "KxScTypes.h"

#include <db/ObjectId.h>
#include <ge/GeArrays.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbLabelStyle;
class KxDbSectionView;
class KxRsLabelEntity;
class KxRsSectionViewAlignment;
class KxStFeatureData;
class KxStValue;
class ZcDbDwgFiler;
class ZcGiWorldDraw;

class KxRsSectionViewIntertrack : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsSectionViewIntertrack(ZcDbObject* owner = nullptr);
  KxRsSectionViewIntertrack(const KxRsSectionViewIntertrack& other) = default;
  KxRsSectionViewIntertrack& operator=(const KxRsSectionViewIntertrack& other) = default;
  ~KxRsSectionViewIntertrack() override;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Version 0 reads nothing further; a failed read keeps what was read.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  int number() const;
  CString name() const;
  // Refuses an empty name, the present one (ignoring case) and a name
  // another intertrack of the view bears.
  bool setName(const CString& name);
  CString description() const;
  void setDescription(const CString& text);
  int visibility() const;
  void setVisibility(int visible);
  ZcDbObjectId labelStyleId() const;
  void setLabelStyleId(const ZcDbObjectId& id);
  KxSc::DimensionType dimensionType() const;
  void setDimensionType(KxSc::DimensionType type);
  double dimensionValue() const;
  void setDimensionValue(double value);
  bool isValid() const;

  int count() const;
  // -1 for an index outside the list.
  int numberAt(int index) const;
  // The view alignment of the number at the index; null when none.
  KxRsSectionViewAlignment* at(int index) const;
  bool contains(int number) const;
  void append(int number, bool order);
  void removeAt(int index);
  bool removeAtNumbet(int number);
  void removeAll();
  // Orders the numbers by the offsets of their alignments.
  void sortAlignment();

  // The largest and the smallest elevation of the alignments found; the
  // most negative and the largest double without any.
  double dimensionValueAbove() const;
  double dimensionValueBelow() const;
  // The reference of the dimension type plus the dimension value; type 0
  // the dimension value alone.
  double dimensionElevation() const;
  void setDimensionElevation(double elevation);
  ZcGePoint2dArray dimensionPointEndArray() const;
  ZcGePoint2dArray dimensionPointMidArray() const;
  KxDbSectionView* ownerSectionView() const;

private:
  friend class KxRsSectionViewIntertrackSet;
  // The reference of the dimension type (0 for types 0 and unknown ones).
  double reference() const;

  int m_number = -1;
  CString m_name, m_description;
  int m_visibility = 1;
  ZcDbObjectId m_labelStyle;
  KxSc::DimensionType m_type = KxSc::kDimensionAboveHighest;
  double m_value = 2.0;
  ZcArray<int> m_numbers = ZcArray<int>(0, 4);
};

class KxRsSectionViewIntertrackSet : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  struct LayoutData {
    KxDbSectionView* view = nullptr;
    const KxRsSectionViewIntertrack* intertrack = nullptr;
    const KxRsSectionViewAlignment* start = nullptr;
    const KxRsSectionViewAlignment* end = nullptr;
    double elevation = 0.0;
  };
  static LayoutData layout_data;

  explicit KxRsSectionViewIntertrackSet(ZcDbObject* owner = nullptr);
  KxRsSectionViewIntertrackSet(const KxRsSectionViewIntertrackSet& other);
  KxRsSectionViewIntertrackSet& operator=(const KxRsSectionViewIntertrackSet& other);
  ~KxRsSectionViewIntertrackSet() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Replaces the records by those read; a failed read keeps what was read.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  int count() const;
  // Null for an index outside the set.
  KxRsSectionViewIntertrack* at(int index) const;
  KxRsSectionViewIntertrack* atNumber(int number) const;
  bool contains(const CString& name) const;
  CString nextName(const CString& base) const;
  int nextNumber() const;
  void append(KxRsSectionViewIntertrack* record);
  // Both let go of the view alignments that take their height from the
  // removed intertrack.
  void removeAt(int index);
  void removeAtNumber(int number);
  void removeAll();
  // Draws the segment labels of all intertracks, or of those at `indices`.
  void generateIntertracks(ZcGiWorldDraw* draw, const ZcArray<int>* indices = nullptr);
  KxDbSectionView* ownerSectionView() const;

  static void connectToLabelStyleDataIntertrack(KxStFeatureData& data);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

private:
  void detach(KxRsSectionViewIntertrack* record);

  int m_nextNumber = 1;
  ZcArray<KxRsSectionViewIntertrack*> m_records = ZcArray<KxRsSectionViewIntertrack*>(0, 8);
};
