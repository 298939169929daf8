// KxTcEventLineType: the base of the listeners to line-type events of the
// topographic-plan module: an entity's or a layer's line type is being
// changed, or a line type was added to a drawing. Each event does nothing
// here; a listener overrides the ones it needs and is registered through
// KxTcEventLineTypeManager. Listeners belong to whoever registers them.
#pragma once

#include <db/ObjectId.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class ZcDbDatabase;

class KxTcEventLineType : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(KxTcEventLineType);

  KxTcEventLineType();
  ~KxTcEventLineType() override;
  KxTcEventLineType(const KxTcEventLineType&) = default;
  KxTcEventLineType& operator=(const KxTcEventLineType&) = default;

  virtual void eventEntityLineTypeChanged(ZcDbObjectId entity, ZcDbObjectId lineType, ZcDbDatabase* db);
  virtual void eventLinetypeAppend(const wchar_t* name, ZcDbObjectId lineType, ZcDbDatabase* db);
  virtual void eventLayerLinetypeChanged(ZcDbObjectId layer, ZcDbObjectId lineType, ZcDbDatabase* db);

protected:
  void veto() {}
};
