// The view labels of a geology section view: the ids of its label
// entities, which the view files inline in its own record. The set does not
// own the entities; the labels take their ids out and put them back when
// they are erased and unerased on their own. Drawings of the older format
// kept the labels as records inside the set: those are still read (and
// kept until the set is emptied) but never written.
#pragma once

#include "KxGoTypes.h"
#include <appearance/KxRsLabel.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <primitives/KxRsObject.h>
#include <rx/ZcArray.h>

#include <cstdint>

class ZcDbDwgFiler;
class ZcGiWorldDraw;

// A view label of the older format: station and elevation of its point.
class KxRsGeologySectionViewLabel : public KxRsLabel {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr std::uint8_t kPointLabelType = 73;

  explicit KxRsGeologySectionViewLabel(ZcDbObject* owner = nullptr);
  ~KxRsGeologySectionViewLabel() override;

  KxGo::StyleType type() const;
  // Only the point label kind (73) is taken.
  void setType(KxGo::StyleType type);
  ZcGePoint2d positionSE() const;
  void setPositionSE(const ZcGePoint2d& stationElevation);

  void drawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* labelledEntity) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  std::uint8_t m_type = kPointLabelType;
  ZcGePoint2d m_positionSE{0.0, 0.0};
};

class KxRsGeologySectionViewLabelSet : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  explicit KxRsGeologySectionViewLabelSet(ZcDbObject* owner = nullptr);
  // Copies the ids only: no legacy records, no owner.
  KxRsGeologySectionViewLabelSet(const KxRsGeologySectionViewLabelSet& other);
  // Copies the ids only; the owner stays.
  KxRsGeologySectionViewLabelSet& operator=(const KxRsGeologySectionViewLabelSet& other);
  ~KxRsGeologySectionViewLabelSet() override;

  // Also hands the owner on to every legacy record.
  void setOwnerDbObject(ZcDbObject* owner) override;
  // The owning view.
  ZcDbObject* ownerView() const { return ownerDbObject(); }

  int count() const;
  // The null id for an index out of range.
  ZcDbObjectId at(int index) const;
  void append(const ZcDbObjectId& id);
  // Removes the first equal id; nothing when absent.
  void remove(const ZcDbObjectId& id);
  // Erases the label entity at the index and removes its id; nothing for an
  // index out of range.
  void removeAt(int index);
  ZcDbObjectIdArray getLabelsArray() const;

  // Legacy records: the set takes ownership.
  void append(KxRsGeologySectionViewLabel* label);
  // Null for an index out of range.
  KxRsGeologySectionViewLabel* atOld(int index) const;
  // Deletes the record; nothing for an index out of range.
  void removeAtOld(int index);
  // Deletes the legacy records and empties both lists; no entity is erased.
  void removeAll();

  // Records the owner as the view being drawn; the labels draw themselves.
  void generateLabels(ZcGiWorldDraw* draw, ZcArray<int>* markers);

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  ZcDbObjectIdArray m_ids;
  ZcArray<KxRsGeologySectionViewLabel*> m_old;
};
