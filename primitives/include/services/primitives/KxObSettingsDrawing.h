// KxObSettingsDrawing: the primitives module's settings of one drawing.
//
// Kept in the drawing's settings store under "ARDENTA\Common" (OutputScale,
// ShowDimension) and "ARDENTA\Relief" (the relief break-line and boundary
// values), each under the key of the field's name. The object loads them when
// it is made; the in-memory values are authoritative until saveSettings.
#pragma once

#include <mfc/CString.h>

class ZcDbDatabase;

class KxObSettingsDrawing {
public:
  // A null database means the working database at this moment.
  explicit KxObSettingsDrawing(ZcDbDatabase* pDb = nullptr);
  KxObSettingsDrawing(const KxObSettingsDrawing& other) = default;
  KxObSettingsDrawing& operator=(const KxObSettingsDrawing& other) = default;
  // Saves nothing.
  ~KxObSettingsDrawing();

  ZcDbDatabase* database() const { return m_pDb; }
  double outputScale() const { return OutputScale; }
  void setOutputScale(double scale) { OutputScale = scale; }

  void setDefaults();
  // Defaults, then whatever the drawing holds; nothing read without a database.
  void loadSettings();
  // Writes every value, creating both sections when missing.
  void saveSettings();

  // The drawing the values belong to.
  ZcDbDatabase* m_pDb;
  // Common
  double OutputScale;
  int ShowDimension;
  // Relief: break lines
  int bBrkUsePlanOsnap;
  int bBrkShowText;
  CString strBrkTextStyle;
  double dBrkTextHeight;
  CString strBrkTextColor;
  double dBrkTextSpaceX;
  double dBrkTextSpaceY;
  double dBrkFaultOffset;
  int bBrkFaultShowSide;
  double dBrkFaultSideOffset;
  CString strBrkFaultSideColor;
  // Relief: boundaries
  int bBndUsePlanOsnap;
  int bBndShowText;
  CString strBndTextStyle;
  double dBndTextHeight;
  CString strBndTextColor;
  double dBndTextSpaceX;
  double dBndTextSpaceY;
  int nGradePrecision;
  int nGradeUntType;
};
