// CRichEditCtrl: the rich edit control ("RichEdit20W") of the window model.
//
// The control holds text with a character format per character (face, height
// in twips, bold/italic/underline/strike-out, colour, charset, offset) and a
// paragraph format per paragraph (alignment, indents). Paragraphs end with
// '\r' inside the control; WM_GETTEXT and plain-text stream-out give "\r\n".
//
// Notifications go to the parent only as the event mask allows: EN_CHANGE
// and EN_UPDATE (WM_COMMAND) with ENM_CHANGE / ENM_UPDATE after every change
// of the text, EN_SELCHANGE (WM_NOTIFY with SELCHANGE) with ENM_SELCHANGE
// when the selection moved. EN_SETFOCUS / EN_KILLFOCUS are always sent.
//
// Streaming (EM_STREAMIN / EM_STREAMOUT through an EDITSTREAM callback):
// - SF_TEXT: UTF-8 bytes (the platform's 8-bit text; in: UTF-8 when valid,
//   else code page 1251); with SF_UNICODE, UTF-16LE.
// - SF_RTF out: RTF with a font table, a colour table, \b \i \ul \strike
//   \fs \cf \f, paragraph alignment and indents; characters beyond ASCII as
//   \'xx (code page 1251) or \uN.
// - SF_RTF in: a subset reader: \rtf1, \ansicpgN, \deffN, \fonttbl (with
//   \fcharset), \colortbl, \plain \pard \par \line \tab, \b \i \ul \ulnone
//   \strike \fs \cf \f, \ql \qc \qr \qj \li \ri \fi, \'xx, \uN with \ucN,
//   \{ \} \\ \~ \_ \-; unknown words and \* destinations are skipped. Input
//   in UTF-16LE (starting "{\0") is read as well. Input that does not start
//   with "{\rtf" is taken as plain text, as the control does. Damaged input
//   (unbalanced groups, nesting beyond 256, cut-off escapes) never crashes
//   or hangs: what was read up to the fault is kept and dwError is set to
//   an error code.
// With SFF_SELECTION the stream replaces (in) or gives (out) the selection
// only; otherwise the whole contents.
//
// Every change of the text or its formats is kept in the undo buffer
// (EM_UNDO / EM_REDO; consecutive typing is one step; EM_SETUNDOLIMIT,
// EM_EMPTYUNDOBUFFER).
#pragma once

#include <mfc/GdiTypes.h>
#include <mfc/Wnd.h>

#define RICHEDIT_CLASS L"RichEdit20W"

#ifndef EM_LINEINDEX
#define EM_LINEINDEX 0x00BB
#endif
#ifndef EM_LINELENGTH
#define EM_LINELENGTH 0x00C1
#endif
#ifndef EM_LINEFROMCHAR
#define EM_LINEFROMCHAR 0x00C9
#endif

#define EM_EXGETSEL (WM_USER + 52)
#define EM_EXLIMITTEXT (WM_USER + 53)
#define EM_EXLINEFROMCHAR (WM_USER + 54)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_GETCHARFORMAT (WM_USER + 58)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETPARAFORMAT (WM_USER + 61)
#define EM_GETSELTEXT (WM_USER + 62)
#define EM_SELECTIONTYPE (WM_USER + 66)
#define EM_SETBKGNDCOLOR (WM_USER + 67)
#define EM_SETCHARFORMAT (WM_USER + 68)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_SETPARAFORMAT (WM_USER + 71)
#define EM_STREAMIN (WM_USER + 73)
#define EM_STREAMOUT (WM_USER + 74)
#define EM_GETTEXTRANGE (WM_USER + 75)
#define EM_SETUNDOLIMIT (WM_USER + 82)
#define EM_REDO (WM_USER + 84)
#define EM_CANREDO (WM_USER + 85)

#define EN_MSGFILTER 0x0700
#define EN_SELCHANGE 0x0702

#define ENM_NONE 0x00000000
#define ENM_CHANGE 0x00000001
#define ENM_UPDATE 0x00000002
#define ENM_SCROLL 0x00000004
#define ENM_KEYEVENTS 0x00010000
#define ENM_MOUSEEVENTS 0x00020000
#define ENM_SELCHANGE 0x00080000

#define SCF_DEFAULT 0x0000
#define SCF_SELECTION 0x0001
#define SCF_WORD 0x0002
#define SCF_ALL 0x0004

#define CFM_BOLD 0x00000001
#define CFM_ITALIC 0x00000002
#define CFM_UNDERLINE 0x00000004
#define CFM_STRIKEOUT 0x00000008
#define CFM_PROTECTED 0x00000010
#define CFM_CHARSET 0x08000000
#define CFM_OFFSET 0x10000000
#define CFM_FACE 0x20000000
#define CFM_COLOR 0x40000000
#define CFM_SIZE 0x80000000
#define CFM_EFFECTS (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFE_PROTECTED)
#define CFM_ALL (CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET)

#define CFE_BOLD 0x0001
#define CFE_ITALIC 0x0002
#define CFE_UNDERLINE 0x0004
#define CFE_STRIKEOUT 0x0008
#define CFE_PROTECTED 0x0010
#define CFE_AUTOCOLOR 0x40000000

#define PFM_STARTINDENT 0x00000001
#define PFM_RIGHTINDENT 0x00000002
#define PFM_OFFSET 0x00000004
#define PFM_ALIGNMENT 0x00000008
#define PFM_TABSTOPS 0x00000010
#define PFM_NUMBERING 0x00000020
#define PFM_SPACEBEFORE 0x00000040
#define PFM_SPACEAFTER 0x00000080
#define PFM_LINESPACING 0x00000100
// dxStartIndent is added to the paragraph's indent instead of replacing it.
#define PFM_OFFSETINDENT 0x80000000

#define PFA_LEFT 1
#define PFA_RIGHT 2
#define PFA_CENTER 3
#define PFA_JUSTIFY 4

#define SF_TEXT 0x0001
#define SF_RTF 0x0002
#define SF_UNICODE 0x0010
#define SFF_SELECTION 0x8000

#define SEL_EMPTY 0x0000
#define SEL_TEXT 0x0001

typedef struct _charformatw {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;  // twips
  LONG yOffset;  // twips
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  WCHAR szFaceName[LF_FACESIZE];
} CHARFORMATW, CHARFORMAT;

typedef struct _paraformat {
  UINT cbSize;
  DWORD dwMask;
  WORD wNumbering;
  WORD wEffects;
  LONG dxStartIndent;  // first line, twips
  LONG dxRightIndent;
  LONG dxOffset;       // following lines, relative to the first
  WORD wAlignment;
  SHORT cTabCount;
  LONG rgxTabs[32];
} PARAFORMAT;

// The extended paragraph format; the control keeps the members of PARAFORMAT
// (alignment and indents) and leaves the others as given.
struct PARAFORMAT2 : PARAFORMAT {
  LONG dySpaceBefore;
  LONG dySpaceAfter;
  LONG dyLineSpacing;
  SHORT sStyle;
  BYTE bLineSpacingRule;
  BYTE bOutlineLevel;
  WORD wShadingWeight;
  WORD wShadingStyle;
  WORD wNumberingStart;
  WORD wNumberingStyle;
  WORD wNumberingTab;
  WORD wBorderSpace;
  WORD wBorderWidth;
  WORD wBorders;
};

typedef struct _charrange {
  LONG cpMin;
  LONG cpMax;
} CHARRANGE;

typedef struct _textrangew {
  CHARRANGE chrg;
  LPWSTR lpstrText;  // room for the range and a terminating zero
} TEXTRANGEW, TEXTRANGE;

typedef struct _selchange {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp;
} SELCHANGE;

// Answers 0 to go on; *pcb the bytes it gave (stream-in, 0 ends the stream)
// or took (stream-out).
typedef DWORD (*EDITSTREAMCALLBACK)(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);

typedef struct _editstream {
  DWORD_PTR dwCookie;
  DWORD dwError;
  EDITSTREAMCALLBACK pfnCallback;
} EDITSTREAM;

class CRichEditCtrl : public CWnd {
  DECLARE_DYNAMIC(CRichEditCtrl)
public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  long GetTextLength() const { return long(Self()->SendMessage(WM_GETTEXTLENGTH)); }
  void SetSel(long nStartChar, long nEndChar);
  void SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
  void GetSel(long& nStartChar, long& nEndChar) const;
  void GetSel(CHARRANGE& cr) const { Self()->SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
  CString GetSelText() const;
  int GetTextRange(int nFirst, int nLast, CString& refString) const;
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) {
    SendMessage(EM_REPLACESEL, WPARAM(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : L""));
  }
  WORD GetSelectionType() const { return WORD(Self()->SendMessage(EM_SELECTIONTYPE)); }

  DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
  DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
  BOOL SetDefaultCharFormat(CHARFORMAT& cf) { return BOOL(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf))); }
  BOOL SetSelectionCharFormat(CHARFORMAT& cf) {
    return BOOL(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
  }
  BOOL SetWordCharFormat(CHARFORMAT& cf) {
    return BOOL(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&cf)));
  }
  DWORD GetParaFormat(PARAFORMAT& pf) const;
  BOOL SetParaFormat(PARAFORMAT& pf) { return BOOL(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf))); }

  DWORD GetEventMask() const { return DWORD(Self()->SendMessage(EM_GETEVENTMASK)); }
  DWORD SetEventMask(DWORD dwEventMask) { return DWORD(SendMessage(EM_SETEVENTMASK, 0, LPARAM(dwEventMask))); }
  // Answers the previous colour.
  COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
    return COLORREF(SendMessage(EM_SETBKGNDCOLOR, WPARAM(bSysColor), LPARAM(cr)));
  }

  long StreamIn(int nFormat, EDITSTREAM& es) {
    return long(SendMessage(EM_STREAMIN, WPARAM(nFormat), reinterpret_cast<LPARAM>(&es)));
  }
  long StreamOut(int nFormat, EDITSTREAM& es) {
    return long(SendMessage(EM_STREAMOUT, WPARAM(nFormat), reinterpret_cast<LPARAM>(&es)));
  }

  int GetLineCount() const { return int(Self()->SendMessage(EM_GETLINECOUNT)); }
  int LineIndex(int nLine = -1) const { return int(Self()->SendMessage(EM_LINEINDEX, WPARAM(nLine))); }
  long LineFromChar(long nIndex) const { return long(Self()->SendMessage(EM_EXLINEFROMCHAR, 0, LPARAM(nIndex))); }
  int LineLength(int nLine = -1) const { return int(Self()->SendMessage(EM_LINELENGTH, WPARAM(nLine))); }

  BOOL CanUndo() const { return BOOL(Self()->SendMessage(EM_CANUNDO)); }
  BOOL Undo() { return BOOL(SendMessage(EM_UNDO)); }
  BOOL CanRedo() const { return BOOL(Self()->SendMessage(EM_CANREDO)); }
  BOOL Redo() { return BOOL(SendMessage(EM_REDO)); }
  void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
  UINT SetUndoLimit(UINT nLimit) { return UINT(SendMessage(EM_SETUNDOLIMIT, nLimit)); }
  BOOL GetModify() const { return BOOL(Self()->SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }
  void LimitText(long nChars = 0) { SendMessage(EM_EXLIMITTEXT, 0, LPARAM(nChars)); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, bReadOnly)); }

private:
  CRichEditCtrl* Self() const { return const_cast<CRichEditCtrl*>(this); }
};

namespace kxp {
// The background colour a rich edit is painted with.
COLORREF RichEditBackgroundColor(HWND richEdit);
}  // namespace kxp
