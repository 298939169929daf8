// KxRsSectionViewAlignment: where another alignment crosses a section view:
// its offset on the sample line, the elevation of its profile there, the
// elevation of a second profile and the names labels show. Records are
// numbered by their set (numbers only grow); intertracks name them by
// number. KxRsSectionViewAlignmentSet: the view's records, their labels and
// their refresh from the alignments and profiles they name.
//
// Record: UInt32 version (1), Int32 number, String name, description,
// profile and other profile names, Double offset, elevation and other
// elevation, Boolean visibility, HardPointerId label style, Int32 type,
// SoftPointerId alignment, profile, other profile, Boolean use intertrack,
// Int32 intertrack number. Set: UInt32 version (1), Int32 next number,
// Int32 count, the records.
#pragma once

#include "KxScTypes.h"

#include <appearance/KxStNoValue.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbLabelStyle;
class KxDbSampleLine;
class KxDbSectionView;
class KxRsLabelEntity;
class KxRsSectionViewIntertrack;
class KxStFeatureData;
class KxStValue;
class ZcDbDwgFiler;
class ZcGiWorldDraw;

class KxRsSectionViewAlignment : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsSectionViewAlignment(double offset = KxSt::kNoValue, double elevation = 0.0,
                                    ZcDbObject* owner = nullptr);
  KxRsSectionViewAlignment(const KxRsSectionViewAlignment& other) = default;
  KxRsSectionViewAlignment& operator=(const KxRsSectionViewAlignment& other) = default;
  ~KxRsSectionViewAlignment() override;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Version 0 reads nothing further; a failed read keeps what was read.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  int number() const;
  CString name() const;
  // The three name setters refuse an empty name or one equal (ignoring
  // case) to the present one.
  bool setName(const CString& name);
  CString description() const;
  void setDescription(const CString& text);
  CString profileName() const;
  bool setProfileName(const CString& name);
  CString profileOtherName() const;
  bool setProfileOtherName(const CString& name);
  double offset() const;
  void setOffset(double offset);
  double elevation() const;
  void setElevation(double elevation);
  double profileOtherElevation() const;
  void setProfileOtherElevation(double elevation);
  ZcGePoint2d position() const;
  void setPosition(const ZcGePoint2d& point);
  bool isValid() const;
  // The elevation minus the other profile's; -1e20 when either has no value.
  double elevationDifference() const;
  int visibility() const;
  void setVisibility(int visible);
  ZcDbObjectId labelStyleId() const;
  void setLabelStyleId(const ZcDbObjectId& id);
  KxSc::AlignmentType alignmentType() const;
  void setAlignmentType(KxSc::AlignmentType type);
  ZcDbObjectId alignmentEntityId() const;
  void setAlignmentEntityId(const ZcDbObjectId& id);
  ZcDbObjectId profileEntityId() const;
  void setProfileEntityId(const ZcDbObjectId& id);
  ZcDbObjectId profileOtherEntityId() const;
  void setProfileOtherEntityId(const ZcDbObjectId& id);
  int useIntertrack() const;
  // Also resets the intertrack number to -1.
  void setUseIntertrack(int use);
  int intertrackNumber() const;
  void setIntertrackNumber(int number);
  KxRsSectionViewIntertrack* intertrack() const;
  // Offset, names and elevations from the alignment and profiles it names;
  // true when the elevation was set.
  bool updateAlignment(KxDbSampleLine* line);
  KxDbSectionView* ownerSectionView() const;

private:
  friend class KxRsSectionViewAlignmentSet;
  int m_number = -1;
  CString m_name, m_description, m_profileName, m_otherName;
  double m_offset;
  double m_elevation;
  double m_otherElevation = 0.0;
  int m_visibility = 1;
  ZcDbObjectId m_labelStyle;
  KxSc::AlignmentType m_type = KxSc::kAlignmentExisting;
  ZcDbObjectId m_alignment, m_profile, m_otherProfile;
  int m_useIntertrack = 0;
  int m_intertrackNumber = -1;
};

class KxRsSectionViewAlignmentSet : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  struct LayoutData {
    KxDbSectionView* view = nullptr;
    const KxRsSectionViewAlignment* alignment = nullptr;
    double intertrackHeight = 0.0;
  };
  static LayoutData layout_data;

  explicit KxRsSectionViewAlignmentSet(ZcDbObject* owner = nullptr);
  KxRsSectionViewAlignmentSet(const KxRsSectionViewAlignmentSet& other);
  // Copies the next number and every record (numbers kept).
  KxRsSectionViewAlignmentSet& operator=(const KxRsSectionViewAlignmentSet& other);
  ~KxRsSectionViewAlignmentSet() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Replaces the records by those read; a failed read keeps what was read.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  int count() const;
  // Null for an index outside the set.
  KxRsSectionViewAlignment* at(int index) const;
  KxRsSectionViewAlignment* atNumber(int number) const;
  KxRsSectionViewAlignment* atOffset(double offset) const;
  bool contains(const CString& name) const;
  CString nextName(const CString& base) const;
  int nextNumber() const;
  // Numbers the record and takes it over.
  void append(KxRsSectionViewAlignment* record);
  void removeAt(int index);
  void removeAtNumber(int number);
  void removeAll();
  void updateAlignments(KxDbSampleLine* line);
  void generateAlignments(ZcGiWorldDraw* draw);
  KxDbSectionView* ownerSectionView() const;

  static void connectToLabelStyleDataAlignment(KxStFeatureData& data);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

private:
  int m_nextNumber = 1;
  ZcArray<KxRsSectionViewAlignment*> m_records = ZcArray<KxRsSectionViewAlignment*>(0, 8);
};
