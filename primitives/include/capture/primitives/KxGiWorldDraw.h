// KxGiWorldDraw: a world draw that captures. An object drawn into it leaves
// a list of new host entities, outside any database, in drawing order; the
// caller takes them with entityArray and owns them from then on. Destroying
// the draw never deletes the listed entities.
//
//   KxGiWorldDraw wd(pEntity);   // traits seeded from the entity
//   pEntity->worldDraw(&wd);
//   ZcDbVoidPtrArray ents;
//   wd.entityArray(ents);
//
// Drawing code can recognise a capture with isA()->isDerivedFrom(desc()) and
// put ready-made entities into it with appendEntities.
#pragma once

#include <db/Entity.h>
#include <gi/WorldDraw.h>
#include <rx/ZcArray.h>

class KxGiContext;
class KxGiSubEntityTraits;
class KxGiWorldGeometry;

class KxGiWorldDraw : public ZcGiWorldDraw {
public:
  ZCRX_DECLARE_MEMBERS(KxGiWorldDraw);

  KxGiWorldDraw();
  explicit KxGiWorldDraw(ZcDbEntity* pEntity);
  ~KxGiWorldDraw() override;
  KxGiWorldDraw(const KxGiWorldDraw&) = delete;
  KxGiWorldDraw& operator=(const KxGiWorldDraw&) = delete;

  // Copies layer, colour, linetype, linetype scale and lineweight of an entity
  // open for read or write into the traits; nothing otherwise.
  void setInitialProps(ZcDbEntity* pEntity);
  // Appends the listed pointers to the end of `entities`; the caller owns them.
  void entityArray(ZcDbVoidPtrArray& entities) const;
  int entityCount() const { return m_entities.length(); }
  // Appends the pointer as given (null too).
  void appendEntity(void* pEntity);
  // Appends the non-null pointers in order.
  void appendEntities(const ZcDbVoidPtrArray& entities);
  // Removes (without deleting) the entry at index; out of range does nothing.
  void removeEntityAt(int index);
  void setRegenType(ZcGiRegenType type) { m_regenType = type; }

  ZcGiRegenType regenType() const override { return m_regenType; }
  bool regenAbort() const override { return false; }
  ZcGiSubEntityTraits& subEntityTraits() const override;
  ZcGiGeometry* rawGeometry() const override;
  bool isDragging() const override { return false; }
  double deviation(const ZcGiDeviationType, const ZcGePoint3d&) const override { return m_deviation; }
  Adesk::UInt32 numberOfIsolines() const override { return m_isolines; }
  ZcGiContext* context() override;
  ZcGiWorldGeometry& geometry() const override;

  // 1 while an entity is drawn for a block conversion that transfers its
  // display properties as stored (by-block and by-layer kept).
  static int g_transferInProgress;

private:
  // The geometry reads the traits it gives every entity it makes.
  friend class KxGiWorldGeometry;
  KxGiSubEntityTraits& captureTraits() const { return *m_pTraits; }

  KxGiSubEntityTraits* m_pTraits;
  ZcDbVoidPtrArray m_entities;
  KxGiWorldGeometry* m_pGeometry;
  KxGiContext* m_pContext;
  ZcGiRegenType m_regenType;
  double m_deviation;
  Adesk::UInt32 m_isolines;
  int m_dragging;
};
