// System colours and metrics: fixed values (the classic Windows scheme at 96
// dots per inch), so pictures and layouts are the same on every machine.
#pragma once

#include <mfc/GdiTypes.h>

DWORD GetSysColor(int nIndex);
// A stock brush of the system colour (never deleted); null for an unknown
// index.
HBRUSH GetSysColorBrush(int nIndex);
int GetSystemMetrics(int nIndex);

// System parameters. SPI_GETNONCLIENTMETRICS fills a NONCLIENTMETRICSW whose
// cbSize, equal to uiParam, is one of the host's two sizes of it: 500 bytes
// (without the padded border width) or 504. The fonts are the interface font
// (DEFAULT_GUI_FONT's), the caption font in bold; the metrics those of
// GetSystemMetrics. FALSE for another size or another action.
#define SPI_GETNONCLIENTMETRICS 0x0029

typedef struct tagNONCLIENTMETRICSW {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTW lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTW lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTW lfMenuFont;
  LOGFONTW lfStatusFont;
  LOGFONTW lfMessageFont;
  int iPaddedBorderWidth;
} NONCLIENTMETRICSW, *LPNONCLIENTMETRICSW;
typedef NONCLIENTMETRICSW NONCLIENTMETRICS;

BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
inline BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni) {
  return SystemParametersInfoW(uiAction, uiParam, pvParam, fWinIni);
}
