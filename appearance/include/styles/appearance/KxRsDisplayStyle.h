// KxRsDisplayStyle: the look of one component of a drawn object: whether it
// is drawn, its layer, colour, line type, line-type scale and line weight.
// A plain record inside a style object, filed inline by its owner.
//
// The record resolves its logical values against the entity being drawn:
// a component on layer "0" follows the entity's layer; a by-block colour,
// line type or line weight follows the entity's; a by-layer line type or
// line weight follows the resolved layer; a line-type scale of -1e20 takes
// the entity's. While KxGiWorldDraw::g_transferInProgress is 1 (an entity
// turned into a block with its display kept as stored) colour, line type and
// line weight answer as stored. The resolving accessors resolve only during
// visibleForDraw, setSubEntityTraits and setEntityProperties, which attach
// the entity for their span; otherwise they answer the stored values.
#pragma once

#include <db/CmColor.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

class ZcDbDwgFiler;
class ZcDbEntity;
class ZcDbLayerTableRecord;
class ZcGiSubEntityTraits;

class KxRsDisplayStyle : public KxRsObject {
public:
  // For reading: empty name, invisible, null layer and line type.
  explicit KxRsDisplayStyle(ZcDbObject* owner);
  // Layer "0" and the by-block line type of the working drawing, colour by
  // layer, the entity's line-type scale, line weight by layer.
  KxRsDisplayStyle(const CString& name, ZcDbObject* owner, int visible, int hidden);
  KxRsDisplayStyle(const KxRsDisplayStyle& other);
  KxRsDisplayStyle& operator=(const KxRsDisplayStyle& other);
  ~KxRsDisplayStyle() override;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  // Whether the component is drawn for `entity`: the visible flag, and the
  // real layer neither off nor frozen.
  int visibleForDraw(const ZcDbEntity* entity);
  // Applies the resolved values to the traits of a drawing of `entity`.
  void setSubEntityTraits(ZcGiSubEntityTraits& traits, const ZcDbEntity* entity);
  // Applies the values resolved against `source` to the host entity `target`.
  void setEntityProperties(ZcDbEntity* target, const ZcDbEntity* source);

  CString name() const;
  void setName(const CString& name);
  int visible() const;
  void setVisible(int visible);
  ZcDbObjectId layerId() const;
  void setLayerId(const ZcDbObjectId& id);
  ZcCmColor color() const;
  void setColor(const ZcCmColor& color);
  ZcDbObjectId linetypeId() const;
  void setLinetypeId(const ZcDbObjectId& id);
  double linetypeScale() const;
  void setLinetypeScale(double scale);
  // -2 by block, -1 by layer; any other value is used unchanged.
  ZcDb::LineWeight lineWeight() const;
  void setLineWeight(ZcDb::LineWeight weight);
  int isHidden() const;
  void setHidden(int hidden);

  // Text forms for style dialogs and listings.
  CString visibleString() const;
  CString layerString() const;
  CString colorString() const;
  CString linetypeString() const;
  CString linetypeScaleString() const;
  CString lineWeightString() const;

protected:
  // The layer the component lands on, open for read (the caller closes it):
  // the attached entity's layer for layer "0" or null, else the own layer.
  ZcDbLayerTableRecord* realLayer() const;

private:
  const ZcDbEntity* m_pEntity;
  CString m_strName;
  int m_bVisible;
  ZcDbObjectId m_idLayer;
  ZcCmColor m_color;
  ZcDbObjectId m_idLinetype;
  double m_dLinetypeScale;
  ZcDb::LineWeight m_nLineWeight;
  int m_bHidden;
};
