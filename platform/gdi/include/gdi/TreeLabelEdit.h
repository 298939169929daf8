// Label editing notifications of the tree view: TVN_BEGINLABELEDIT (a TRUE
// answer refuses the edit) and TVN_ENDLABELEDIT (pszText null when the edit
// was cancelled; a TRUE answer lets the tree take the text).
#pragma once

#include <gdi/CommCtrl.h>

#ifndef TVN_BEGINLABELEDITW
#define TVN_BEGINLABELEDITW (TVN_FIRST - 59)
#define TVN_ENDLABELEDITW (TVN_FIRST - 60)
#define TVN_BEGINLABELEDIT TVN_BEGINLABELEDITW
#define TVN_ENDLABELEDIT TVN_ENDLABELEDITW

typedef struct tagTVDISPINFOW {
  NMHDR hdr;
  TVITEMW item;
} NMTVDISPINFO, NMTVDISPINFOW, *LPNMTVDISPINFO;
#endif
