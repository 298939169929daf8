// KxDbEntityDecorator: a uniform view of any drawing entity for schedule
// tables, labels and selection dialogs. It classifies the entity into a
// KxSt::EntityType code (host classes by their exact class, the system's
// entities by their own entityType) and each code into a localisation kind,
// gives the captions of both, builds host selection filters from lists of
// codes and layers, and answers kind, layer, colour, position, lengths,
// area, perimeter, closedness, block name, hatch pattern and survey-point
// queries.
//
// An adapter made from an id opens the entity for read and closes it when it
// goes; one made from a pointer never closes it. A failed open leaves code
// -1 and neutral answers (empty texts, "<НЕТ ЗНАЧЕНИЯ>", -1e20, ...).
// The adapter is never appended to a drawing and never filed.
#pragma once

#include <primitives/KxStEntityType.h>

#include <db/CmColor.h>
#include <db/Entity.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

struct resbuf;
class ZcDbCurve;

namespace KxSt {

// How an entity kind occupies the plan.
enum EntityLocalizatonType : int {
  kLocalizationPoint = 0,
  kLocalizationLinear = 1,
  kLocalizationAreal = 2,
  kLocalizationAny = 4
};

}  // namespace KxSt

class KxDbEntityDecorator : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbEntityDecorator);

  // --- classification ---
  static KxSt::EntityType entityType(const ZcDbEntity* entity);
  static KxSt::EntityType entityType(const ZcDbObjectId& id);
  // DXF name of a code for selection filters; empty for other codes.
  static CString entityTypeDxfName(KxSt::EntityType type);
  static CString entityTypeString(KxSt::EntityType type);
  static CString entityTypeString(const ZcDbObjectId& id);
  // -1 for codes without a localisation.
  static int entityLocalizationType(KxSt::EntityType type);
  static CString entityLocalizationTypeString(KxSt::EntityLocalizatonType type);
  // Empties the array and fills it with the codes of the localisation.
  static void entityLocalizationGetTypeArray(KxSt::EntityLocalizatonType type, ZcArray<KxSt::EntityType>& types);
  // A selection filter (the caller releases it with zcutRelRb): entities of
  // any of the kinds, on one of the layers when layers are given. Null for
  // no kinds. The third argument takes no part.
  static resbuf* entityTypeResbuf(const ZcArray<KxSt::EntityType>& types, const ZcArray<CString>* layers = nullptr,
                                  const ZcArray<int>* reserved = nullptr);

  // --- construction ---
  explicit KxDbEntityDecorator(ZcDbEntity* entity = nullptr);
  explicit KxDbEntityDecorator(const ZcDbObjectId& id);
  // The copy never closes the entity.
  KxDbEntityDecorator(const KxDbEntityDecorator& other);
  ~KxDbEntityDecorator() override;
  KxDbEntityDecorator& operator=(ZcDbEntity* entity);
  KxDbEntityDecorator& operator=(const ZcDbObjectId& id);
  KxDbEntityDecorator& operator=(const KxDbEntityDecorator&) = delete;

  // --- queries of the wrapped entity ---
  KxSt::EntityType entityType() const;
  CString entityTypeString() const;
  int entityLocalizationType() const;
  CString entityLocalizationTypeString() const;
  ZcCmColor color() const;
  // The layer name as a new text (free it with zcutDelString); null without entity.
  wchar_t* layer() const;
  ZcDbObjectId layerId() const;
  CString layerName() const;
  ZcGePoint3d position() const;
  CString blockName() const;
  int getGeopointData(CString& name, CString& description, CString& code1, CString& code2, CString& code3) const;
  double length() const;
  double length3d() const;
  int segmentCount() const;
  int vertexCount() const;
  CString isClosedString() const;
  ZcGePoint3d startPosition() const;
  ZcGePoint3d endPosition() const;
  double startDirection() const;
  double endDirection() const;
  double area() const;
  double perimeter() const;
  CString hatchName() const;

private:
  void release();
  void wrap(ZcDbEntity* entity, bool openedHere);

  KxSt::EntityType m_type = KxSt::kEntityNone;
  ZcDbEntity* m_entity = nullptr;
  ZcDbCurve* m_curve = nullptr;
  bool m_openedHere = false;
};
