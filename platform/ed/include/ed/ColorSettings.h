// The session's display colours: the background of model space (and the
// other display colours a host keeps with it) and the colour that index 7
// shows, which follows the background (white on a dark one, black on a
// light one).
#pragma once

#include <mfc/WinTypes.h>

// The display colours, Windows RGB values (red in the low byte). Only the
// first members are kept by the session; the others are handed back as set.
struct ZcColorSettings {
  DWORD dwGfxModelBkColor = 0;         // model space background
  DWORD dwGfxLayoutBkColor = 0xFFFFFF; // layout background
  DWORD dwParallelBkColor = 0;
  DWORD dwBEditBkColor = 0;
  DWORD dwCmdLineBkColor = 0xFFFFFF;
  DWORD dwCmdLineTextColor = 0;
  DWORD dwModelCrossHairColor = 0xFFFFFF;
  DWORD dwLayoutCrossHairColor = 0;
};

// Fills the settings with the session's colours; false for a null pointer.
bool zcedGetCurrentColors(ZcColorSettings* settings);
// Makes the settings the session's colours; false for a null pointer.
bool zcedSetCurrentColors(ZcColorSettings* settings);
// The Windows RGB value an index colour shows: 1 to 255 from the host's
// palette, where 7 is white on a dark model background and black on a light
// one; 0 for other indices.
DWORD zcedGetRGB(int color);
