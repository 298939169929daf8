// KxDbSettingsGeology: the geology settings of one drawing, kept in the
// "Geology" style node under "Geology_Settings": which object kinds show
// tooltips, the format of every value kind, the default style of every
// style kind and the layer of every object kind: 50 named values.
//
// Filed as the settings base files them (version 41, the count, then name,
// type code and value of each), followed by UInt32 version 2; versions 1 and
// 2 read alike, a later one is refused (eMakeMeProxy) once the values are
// read. Stored values of names this class does not register are not kept.
#pragma once

#include "KxGoTypes.h"

#include <appearance/KxDbSettings.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>


class KxDbSettingsGeology : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsGeology);
  static constexpr std::uint32_t kCurrentVersionNumber = 2;
  static constexpr int kValueCount = 50;

  // "ShowTooltipBorehole" 1, every other value 0, null or empty.
  explicit KxDbSettingsGeology(ZcDbDatabase* db = nullptr);
  KxDbSettingsGeology(const KxDbSettingsGeology& other);
  KxDbSettingsGeology& operator=(const KxDbSettingsGeology& other);
  ~KxDbSettingsGeology() override;

  // The tooltip flags on, the "Стандартный" style of each kind (null where
  // the drawing has none), the default formats and the layers.
  void createDefault(ZcDbDatabase* db) override;
  // Fills the values older drawings lack: the borehole label style of
  // sections and the layer of section view labels.
  void upgradeDefault(ZcDbDatabase* db);

  // Object kinds 3, 5, 6, 7; 0 (or no change) for any other.
  int showTooltip(int objectType) const;
  void setShowTooltip(int objectType, int value);
  // Object kinds 5, 6, 7.
  int newObjectTooltip(int objectType) const;
  // Value kinds 0 to 12.
  CString valueFormat(int valueType) const;
  void setValueFormat(int valueType, const CString& format);
  // The 23 style kinds with a default.
  ZcDbObjectId styleId(int styleType) const;
  void setStyleId(int styleType, const ZcDbObjectId& id);
  // Object kinds 1, 3, 4, 5, 6, 7, 8.
  CString layerName(int objectType) const;
  void setLayerName(int objectType, const CString& name);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void registerAll();
  void copyValues(const KxDbSettingsGeology& other);
  void* address(int row);

  int m_tooltips[7] = {0, 0, 0, 1, 0, 0, 0};
  ZcDbObjectId m_styles[23];
  CString m_formats[13];
  CString m_layers[7];
};
