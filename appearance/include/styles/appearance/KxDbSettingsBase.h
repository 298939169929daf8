// KxDbSettingsBase: the concrete settings object with the output scale and
// one value format string per value type (codes 0..12), filed by name.
#pragma once

#include <appearance/KxDbSettings.h>

class KxDbSettingsBase : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsBase);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kFormatCount = 13;

  KxDbSettingsBase();
  // The copy registers its values too, so it files like the original.
  KxDbSettingsBase(const KxDbSettingsBase& other);
  KxDbSettingsBase& operator=(const KxDbSettingsBase& other);
  ~KxDbSettingsBase() override;

  double outputScale() const;
  void setOutputScale(double scale);
  // Empty for a type outside 0..12.
  CString valueFormat(int type) const;
  void setValueFormat(int type, const CString& format);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void registerAll();

  double m_outputScale;
  CString m_formats[kFormatCount];
};
