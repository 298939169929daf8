// A layer: on/off, frozen, locked, colour, line type, line weight, plot
// settings and a description. Layer "0" always exists and can be neither
// renamed nor erased; the current layer cannot be erased either.
#pragma once

#include <db/CmColor.h>
#include <db/SymbolTable.h>

class ZcDbLayerTableRecord : public ZcDbSymbolTableRecord {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbLayerTableRecord);

  ZcDbLayerTableRecord();
  ~ZcDbLayerTableRecord() override;

  bool isFrozen() const;
  Zcad::ErrorStatus setIsFrozen(bool frozen);
  bool isOff() const;
  void setIsOff(bool off);
  bool isLocked() const;
  void setIsLocked(bool locked);
  // Frozen in new viewports.
  bool VPDFLT() const;
  void setVPDFLT(bool frozen);
  bool isHidden() const;
  Zcad::ErrorStatus setIsHidden(bool hidden);

  // A layer's colour is an ACI or true colour (7 for a new layer); by-layer
  // and by-block colours are refused (ignored).
  ZcCmColor color() const;
  void setColor(const ZcCmColor& color);
  ZcCmEntityColor entityColor() const;
  ZcDbObjectId linetypeObjectId() const;
  // eWrongObjectType for an id that is not a line type record.
  Zcad::ErrorStatus setLinetypeObjectId(ZcDbObjectId id);
  ZcDb::LineWeight lineWeight() const;
  // eInvalidInput for by-layer, by-block or a value that is not a weight.
  Zcad::ErrorStatus setLineWeight(ZcDb::LineWeight weight);
  bool isPlottable() const;
  Zcad::ErrorStatus setIsPlottable(bool plot);
  // New copies (zcutDelString).
  // The plot style is named; DXF links the layer (390) to the style's place
  // holder in the plot-style-name dictionary, and a layer read so takes the
  // name the dictionary gives its place holder.
  wchar_t* plotStyleName() const;
  Zcad::ErrorStatus setPlotStyleName(const wchar_t* newName);
  // The place holder of the layer's plot style: null when the drawing has
  // none of that name.
  ZcDbObjectId plotStyleNameId() const;
  // The layer's material (DXF 347); null for none. A link whose object is
  // missing or erased is filed null.
  ZcDbObjectId materialId() const;
  void setMaterialId(ZcDbObjectId id);
  wchar_t* description() const;
  Zcad::ErrorStatus setDescription(const wchar_t* description);

  // The layer is current, or a (not erased) entity of its database is on it.
  bool isInUse() const;

  bool isRenamable() const override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  ZcDbObjectId tableIdIn(const ZcDbDatabase* db) const override;

protected:
  // A layer without a line type takes "Continuous", as the file says.
  void addedToDatabase(ZcDbDatabase* db) override;
  std::int16_t dxfFlags() const override;
  void setDxfFlags(std::int16_t flags) override;
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  CString currentPlotStyleName() const;

private:
  ZcCmColor mColor;
  ZcDbObjectId mLinetypeId;
  CString mPlotStyleName;
  // The place holder a DXF file linked (390): its name in the dictionary,
  // when it has one, stands for mPlotStyleName until the name is set.
  ZcDbObjectId mPlotStyleLink;
  ZcDbObjectId mMaterialId;
  CString mDescription;
  std::int32_t mLineWeight = ZcDb::kLnWtByLwDefault;
  bool mFrozen = false;
  bool mOff = false;
  bool mLocked = false;
  bool mVpdflt = false;
  bool mHidden = false;
  bool mPlottable = true;
};
