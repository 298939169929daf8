// KxStSettingsDrawing: the styles module's settings of one open drawing:
// one value format per value type, the empty-value text and the drawing
// switches. Loaded from the drawing's settings store ("ARDENTA\Common", name
// and value pairs) when made; the setters change only memory until
// saveSettings writes everything back.
//
// The settings of the open documents belong to the module's application
// object, which installs itself as their provider at start-up (setProvider);
// ofDatabase reaches them through it.
#pragma once

#include <appearance/KxStValue.h>
#include <mfc/CString.h>

class ZcApDocument;
class ZcDbDatabase;

class KxStSettingsDrawing {
public:
  // Gives the settings of a document, made on first request; null when it
  // has none.
  using Provider = KxStSettingsDrawing* (*)(ZcApDocument* doc);
  // Installs the provider (null removes it); answers the one it replaces.
  static Provider setProvider(Provider provider);
  // The settings of the document of `db` (kxstGetDocument) from the
  // provider; null without a provider.
  static KxStSettingsDrawing* ofDatabase(ZcDbDatabase* db);

  // A null database means the working database at this moment.
  explicit KxStSettingsDrawing(ZcDbDatabase* db = nullptr);
  ~KxStSettingsDrawing();
  KxStSettingsDrawing(const KxStSettingsDrawing&) = delete;
  KxStSettingsDrawing& operator=(const KxStSettingsDrawing&) = delete;

  ZcDbDatabase* database() const { return m_pDb; }
  void setDefaults();
  // Reads what the store holds; values it lacks keep what they have.
  void loadSettings();
  // Writes every value, creating the section when missing.
  void saveSettings();

  // The settings' own format object of a value type (0..12), named `name`
  // when one is given; null for any other type. The object stays the
  // settings'.
  KxStValue* settingsValue(KxSt::ValueType type, const wchar_t* name = nullptr);

  // Kept by the primitives module's settings of the same database.
  double outputScale() const;
  void setOutputScale(double scale);

  int visibleOsnapByLayer() const { return m_visibleOsnapByLayer; }
  void setVisibleOsnapByLayer(int value) { m_visibleOsnapByLayer = value; }
  int visibleIsolationObject() const { return m_visibleIsolationObject; }
  void setVisibleIsolationObject(int value) { m_visibleIsolationObject = value; }
  int useRoundProfileElevation() const { return m_useRoundProfileElevation; }
  void setUseRoundProfileElevation(int value) { m_useRoundProfileElevation = value; }
  int roundProfilePrecision() const { return m_roundProfileElevationPrecision; }
  void setRoundProfileElevationPrecision(int value) { m_roundProfileElevationPrecision = value; }
  int useRoundProfileGrade() const { return m_useRoundProfileGrade; }
  void setUseRoundProfileGrade(int value) { m_useRoundProfileGrade = value; }
  CString emptyValueString() const { return m_emptyValueString; }
  void setEmptyValueString(const CString& text) { m_emptyValueString = text; }
  int showBrokenPropertyName() const { return m_showBrokenPropertyName; }
  void setShowBrokenPropertyName(const int& value) { m_showBrokenPropertyName = value; }
  int updateDrawingOnRegenAll() const { return m_updateDrawingOnRegenAll; }
  void setUpdateDrawingOnRegenAll(int value) { m_updateDrawingOnRegenAll = value; }

private:
  KxStValueInteger m_valueInteger;
  KxStValueString m_valueString;
  KxStValueDouble m_valueDouble;
  KxStValueDistance m_valueDistance;
  KxStValueCoordinate m_valueCoordinate;
  KxStValueElevation m_valueElevation;
  KxStValueAngle m_valueAngle;
  KxStValueDirection m_valueDirection;
  KxStValueArea m_valueArea;
  KxStValueVolume m_valueVolume;
  KxStValueGrade m_valueGrade;
  KxStValueStation m_valueStation;
  KxStValuePaper m_valuePaper;
  ZcDbDatabase* m_pDb;
  int m_visibleOsnapByLayer;
  int m_visibleIsolationObject;
  int m_useRoundProfileElevation;
  int m_useRoundProfileGrade;
  int m_roundProfileElevationPrecision;
  CString m_emptyValueString;
  int m_showBrokenPropertyName;
  int m_updateDrawingOnRegenAll;

  KxStValue* formatAt(int type);
};

// Elevations and grades rounded by the drawing settings of the document of
// `db`; the value itself without settings or when the switch is off.
double kxstRoundProfileElevation(double value, ZcDbDatabase* db);
double kxstRoundSectionElevation(double value, ZcDbDatabase* db);
double kxstRoundProfileGradeElevation(double value, ZcDbDatabase* db);
double kxstRoundSectionGradeElevation(double value, ZcDbDatabase* db);
// The precision of grades, or -1 when grades are not rounded.
int kxstRoundProfileGradePrecision(ZcDbDatabase* db);
