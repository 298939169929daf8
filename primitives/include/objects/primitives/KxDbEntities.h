// KxDbEntities: an entity that owns an ordered list of plain host entities
// (not in any database), draws them as its own graphics and files them
// inline. It derives from the host entity directly.
//
// Only entities of the kinds below can be filed and restored (the record has
// no lengths, so an entry of another kind could not be skipped): append
// refuses any other class and leaves it with the caller.
//
// DWG fields after the entity's: UInt32 version (1), Int32 count n, then n
// times UInt8 kind code followed by that entity's own DWG fields. A stored
// version 0 carries nothing more. No DXF fields of its own.
#pragma once

#include <cstdint>

#include <db/Entity.h>
#include <rx/ZcArray.h>

class KxDbEntities : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbEntities);

  static const std::uint32_t kCurrentVersionNumber;

  // Kind codes, decided by the exact runtime class (a derived class is 0).
  enum EntityType : int {
    kUnknown = 0,
    kPoint = 1,       // ZcDbPoint
    kLine = 2,        // KxDbLine
    kArc = 3,         // KxDbArc
    kCircle = 4,      // ZcDbCircle
    kSpiral = 5,      // KxDbSpiral
    kBreak = 6,       // KxDbBreak
    kSwitch = 7,      // KxDbSwitch
    kSpline = 8,      // ZcDbSpline
    kText = 9,        // ZcDbText
    kMText = 10       // ZcDbMText
  };

  KxDbEntities();
  KxDbEntities(const KxDbEntities&) = delete;
  KxDbEntities& operator=(const KxDbEntities&) = delete;
  ~KxDbEntities() override;

  // Takes ownership of the entity and appends it. eNullEntityPointer for
  // null, eIllegalEntityType (21) for an entity of kind 0; the container then
  // does not take it.
  Zcad::ErrorStatus append(ZcDbEntity* entity);
  // Appends all entities in order, or none (status as above) when one of
  // them cannot be held.
  Zcad::ErrorStatus append(const ZcArray<ZcDbEntity*>& entities);
  int count() const;
  // The index must lie in 0 .. count() - 1.
  ZcDbEntity* at(int index) const;
  EntityType type(int index) const;
  // Deletes every held entity; the storage stays allocated.
  void clear();
  ZcArray<ZcDbEntity*>* asArray() { return &m_entities; }

  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;

private:
  // The kind code of an entity (0 for null or any other class).
  static EntityType kindOf(const ZcDbEntity* entity);

  ZcArray<ZcDbEntity*> m_entities;
};
