// KxDbSettingsCorridor: the corridor settings of one drawing, kept in the
// corridor style root under "Corridor_Settings": tooltips, automatic update,
// the value formats of the module's converters, the layers of assemblies and
// design sections, the name template of new subassemblies, surface naming,
// target search distances, grip and scale behaviour and the transient
// display of the corridor border and sample line.
//
// Filed by the settings base as 42 named values in registration order, then
// UInt32 version 7; a later version fails with eMakeMeProxy (301). Every
// version up to 7 reads alike.
#pragma once

#include "KxCrTypes.h"

#include <appearance/KxDbSettings.h>
#include <appearance/KxStValueTypes.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

class COleVariant;
class KxDbRedSection;
class KxDbSubassembly;
class KxStFeatureData;
class KxStValue;

class KxDbSettingsCorridor : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsCorridor);

  static constexpr std::uint32_t kCurrentVersionNumber = 7;
  static constexpr int kValueCount = 42;

  // What the name template and the tooltips are filled from; the
  // formatting operations write it, the value callback reads it.
  struct LayoutData {
    CString libraryElementName;
    CString typeName;
    CString direction;
    int counter = 0;
    CString elementName;
    CString description;
    CString elementObjectType;
    CString elementCodes;
    CString layer;
    CString codeStyleSet;
  };
  static LayoutData layout_data;

  explicit KxDbSettingsCorridor(ZcDbDatabase* db = nullptr);
  // A copy registers its 42 values too, so that it files them.
  KxDbSettingsCorridor(const KxDbSettingsCorridor& other);
  KxDbSettingsCorridor& operator=(const KxDbSettingsCorridor& other);
  ~KxDbSettingsCorridor() override;

  void createDefault(ZcDbDatabase* db) override;
  // Every default of the table; the two style ids are the "Стандартный"
  // styles of kinds 51 and 15 of the drawing (null where there is none).
  void setDefaultVersion1(ZcDbDatabase* db);
  void upgradeDefault(ZcDbDatabase* db);

  int showSubassemblyTooltip() const;
  void setShowSubassemblyTooltip(int value);
  int showRedSectionTooltip() const;
  void setShowRedSectionTooltip(int value);
  CString subassemblyTooltipContent() const;
  void setSubassemblyTooltipContent(const CString& value);
  CString redSectionTooltipContent() const;
  void setRedSectionTooltipContent(const CString& value);
  int updateAutomatically() const;
  void setUpdateAutomatically(int value);
  // Style kinds 51 (assembly style) and 15 (code style set); null for any
  // other kind, which the setter ignores.
  ZcDbObjectId styleId(KxCr::StyleType type) const;
  void setStyleId(KxCr::StyleType type, const ZcDbObjectId& id);
  // Value kinds 0 to 8, 10, 11 and 13 (the slope); empty for any other,
  // which the setter ignores.
  CString valueFormat(KxSt::ValueType type) const;
  void setValueFormat(KxSt::ValueType type, const CString& format);
  // Object kinds 0 and 1 share the assembly layer, 2 the design-section
  // layer; another kind has an empty name and is ignored by the setter.
  CString layerName(KxCr::ObjectType type) const;
  void setLayerName(KxCr::ObjectType type, const CString& name);
  int deleteRealSurfaceWithSufrfaceDescription() const;
  void setDeleteRealSurfaceWithSufrfaceDescription(int value);
  int deleteRealSurfaceWithSufrfaceDescriptionEdit() const;
  void setDeleteRealSurfaceWithSufrfaceDescriptionEdit(int value);
  // The setters store the absolute value.
  int numMaxSubassemblyStrings() const;
  void setNumMaxSubassemblyStrings(int value);
  int numMaxRedSectionStrings() const;
  void setNumMaxRedSectionStrings(int value);
  int showSubassemblyGripPoints() const;
  void setShowSubassemblyGripPoints(int value);
  int showRedSectionGripPoints() const;
  void setShowRedSectionGripPoints(int value);
  KxCr::ScaleType scaleTypeHatch() const;
  void setScaleTypeHatch(KxCr::ScaleType value);
  KxCr::ScaleType scaleTypeLine() const;
  void setScaleTypeLine(KxCr::ScaleType value);
  KxCr::ScaleType scaleTypeLabel() const;
  void setScaleTypeLabel(KxCr::ScaleType value);
  CString surfaceNamePrefix() const;
  void setSurfaceNamePrefix(const CString& value);
  CString surfaceNameSeparator() const;
  void setSurfaceNameSeparator(const CString& value);
  double targetOffsetMaxDistanceLeft() const;
  void setTargetOffsetMaxDistanceLeft(double value);
  double targetOffsetMaxDistanceRight() const;
  void setTargetOffsetMaxDistanceRight(double value);
  CString subassemblyNameContent() const;
  void setSubassemblyNameContent(const CString& value);
  int surfaceCalculationExtrapolateType() const;
  // Accepts 0 and 2 (answers 1); any other value answers 0 and changes nothing.
  int setSurfaceCalculationExtrapolateType(int value);
  KxCr::CorridorBorderShowType transientCorridorBorderShowType() const;
  void setTransientCorridorBorerShowType(KxCr::CorridorBorderShowType value);
  int transientCorridorBorderColor() const;
  void setTransientCorridorBorderColor(int value);
  int transientCorridorBorderWeight() const;
  void setTransientCorridorBorderWeight(int value);
  int transientSampleLineShow() const;
  void setTransientSampleLineShow(int value);
  int transientSampleLineColor() const;
  void setTransientSampleLineColor(int value);
  int transientSampleLineWeight() const;
  void setTransientSampleLineWeight(int value);

  // The default name of a new subassembly of an assembly: the name template
  // filled with the library element name, the type name and the direction
  // ("Серединный" when empty), with the counter raised from 1 while the
  // assembly holds the name (up to 100, or until the template ignores the
  // counter). A name still taken then gets the first free " (n)".
  CString formatSubassemblyName(const CString& libraryElementName, const CString& typeName,
                                const CString& direction, const ZcDbObjectId& assemblyId) const;

  // The tooltip of the element under a selection marker of a subassembly or
  // a design section, by the tooltip templates: point or link, its codes
  // ("<Без кода>" without), the subassembly's names, the assembly's layer
  // and code style set. Empty for a marker without an entry, another
  // element kind, or (design sections) a subassembly that does not open.
  // Built with the entities (objects area).
  CString formatSubassemblyTooltip(const KxDbSubassembly* subassembly, int marker) const;
  CString formatRedSectionTooltip(const KxDbRedSection* section, int marker) const;

  static void connectToViewNameData(KxStFeatureData& featureData);
  static void connectToSubassemblyTooltipData(KxStFeatureData& featureData);
  static void connectToRedSectionTooltipData(KxStFeatureData& featureData);
  // Answers the layout data's member of a feature name; always 1.
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);

  // The default templates.
  static CString defaultNameContent();
  static CString defaultTooltipContent();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void registerAll();
  void copyValues(const KxDbSettingsCorridor& other);

  int m_showSubassemblyTooltip = 1;
  int m_showRedSectionTooltip = 1;
  CString m_subassemblyTooltipContent;
  CString m_redSectionTooltipContent;
  int m_updateAutomatically = 1;
  ZcDbObjectId m_assemblyStyle;
  ZcDbObjectId m_assemblyStyleSet;
  // Formats of value kinds 0..8, 10 (grade), 13 (slope), 11 (station).
  CString m_formats[12];
  CString m_layerAssembly;
  CString m_layerRedSection;
  int m_deleteSurface = 1;
  int m_deleteSurfaceEdit = 1;
  int m_numMaxSubassemblyStrings = 2;
  int m_numMaxRedSectionStrings = 2;
  int m_showSubassemblyGripPoints = 1;
  int m_showRedSectionGripPoints = 1;
  int m_hatchScaleType = 0;
  int m_lineScaleType = 0;
  int m_labelScaleType = 0;
  CString m_surfacePrefix;
  CString m_surfaceSeparator;
  double m_targetLeft = 100.0;
  double m_targetRight = 100.0;
  CString m_subassemblyNameContent;
  int m_surfaceExtrapolateType = 2;
  int m_borderShowType = 1;
  int m_borderColor = 1;
  int m_borderWeight = 60;
  int m_sampleLineShow = 1;
  int m_sampleLineColor = 5;
  int m_sampleLineWeight = 60;
};
