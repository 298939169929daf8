// The host's colour dialog with its three tabs: index colours (with the
// logical colours ByBlock and ByLayer), true colours and colour books.
//
// There is no user on this platform: the dialog asks the modal-dialog
// driver (mfc/ModalDriver.h) what the user picks. Its request carries the
// state name "TrueColorDialog", the caption "Select Color" and, when the
// index tab is shown, the entries "BYBLOCK" and "BYLAYER" (only when the
// logical colours are allowed) followed by "1" to "255", with the entry of
// the colour passed in selected. The driver answers with OK and one entry,
// or presses a "button" whose caption is the colour typed in: an index name
// or number ("red", "5", "BYLAYER"), "R,G,B" on the true-colour tab, or
// "book|colour" on the colour-book tab. Anything else cancels the dialog.
#pragma once

#include <db/CmColor.h>

// The tabs the dialog shows (a combination of these bits; 0 shows all).
inline constexpr int kZcColorDialogIndexTab = 1;
inline constexpr int kZcColorDialogTrueColorTab = 2;
inline constexpr int kZcColorDialogColorBookTab = 4;

// Opens the colour dialog on `color`; true when the user confirmed a colour,
// which is then in `color` (untouched otherwise). `allowMetaColor` offers
// ByBlock and ByLayer; `curLayerColor` is the colour ByLayer stands for.
bool zcedSetColorDialogTrueColor(ZcCmColor& color, bool allowMetaColor, const ZcCmColor& curLayerColor,
                                 int tabs = kZcColorDialogIndexTab | kZcColorDialogTrueColorTab |
                                            kZcColorDialogColorBookTab);

// The index-colour dialog alone: `color` is 0 (ByBlock) to 256 (ByLayer);
// `curLayerColor` is the index ByLayer stands for. True when confirmed.
bool zcedSetColorDialog(int& color, bool allowMetaColor, int curLayerColor);

namespace kxp {

// What the colour dialog was last opened with, for tests: the colour passed
// in, the two flags and the colour ByLayer stands for (which no user sees
// here). `calls` counts the openings since the start of the process.
struct ColorDialogCall {
  ZcCmColor color;
  bool allowMetaColor = false;
  ZcCmColor curLayerColor;
  int tabs = 0;
  int calls = 0;
};
const ColorDialogCall& LastColorDialogCall();

}  // namespace kxp
