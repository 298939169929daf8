// CKxUiRichEditCtrl: an editor for the contents of a multiline text entity.
//
// The control is a rich edit that shows the contents with their fonts,
// heights, colours, underlining and paragraph indents and gives them back in
// the host's MText format-code notation (SetContents / GetContents, or
// ReadMText for an entity). It also serves as a plain text editor
// (SetText / GetText) and treats text between the field markers "<[" and
// "]>" as indivisible fields: a selection touching one is widened to the
// whole field and the field's text is sent to the parent (message 1134).
//
// Heights: the control shows character heights in twips; the drawing's
// heights are in drawing units. The scale (drawing units per twip) links
// the two; a new control shows the drawing height 2.5 as 300 twips.
//
// Colours: by-layer and by-block colours are shown in reserved RGB values
// that look like the background's contrast colour (or the layer's colour)
// but differ in their lowest bits, so they can be told apart on the way
// back.
//
// The conversion of the contents understands font (\f, \F), colour (\C, \c),
// height factor (\H), underline (\L, \l), paragraph (\P) and indent (\p)
// codes and groups in braces; every other code is kept verbatim (its
// backslash is marked protected in the rich text) and written back as it
// came.
#pragma once

#include <db/CmColor.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <mfc/RichEdit.h>

#include <string>
#include <vector>

class CKxUiRichEditCtrl;

// Formats a number with `decimals` decimals and drops trailing zeros and a
// trailing point: 1.25 for 1.2500, 2 for 2.0000.
CString kxuiDblToStrPrecision(double value, int decimals);

// Turns the rich edit's notifications off for the guard's life.
class CKxUiLockRichEditEvents {
public:
  explicit CKxUiLockRichEditEvents(CKxUiRichEditCtrl* control);
  CKxUiLockRichEditEvents(const CKxUiLockRichEditEvents&) = default;
  CKxUiLockRichEditEvents& operator=(const CKxUiLockRichEditEvents&) = default;
  virtual ~CKxUiLockRichEditEvents();

private:
  DWORD m_dwEventMask = 0;
  CKxUiRichEditCtrl* m_pControl = nullptr;
};

class CKxUiRichEditCtrl : public CRichEditCtrl {
  DECLARE_DYNAMIC(CKxUiRichEditCtrl)
public:
  // Sent to the parent when the selection touches a field: WPARAM the
  // control id, LPARAM a CString* with the field's inner text (valid during
  // the call only).
  static constexpr UINT kFieldTouched = WM_USER + 110;

  // The per-character record of the contents conversion.
  struct MYDEF {
    ZcCmColor color;
    bool bDefColor = false;   // the colour follows the entity
    bool bDefFormat = false;  // outside every format group
    bool bParagraph = false;  // starts a line (carries the indents)
    double dOffsetIndent = 0.0;
    double dStartIndent = 0.0;
  };

  // The format exchanged with dialogs. bold/italic/underline: 0 off, 1 on,
  // 2 mixed (only reported by the getters).
  struct TextFormat {
    CString faceName;
    double height = 0.0;  // drawing units
    ZcCmColor color;
    int bold = 0;
    int italic = 0;
    int underline = 0;
  };

  enum TextJustification { kJustifyLeft = PFA_LEFT, kJustifyRight = PFA_RIGHT, kJustifyCenter = PFA_CENTER };

  CKxUiRichEditCtrl();
  ~CKxUiRichEditCtrl() override;

  // Creates the rich edit on the model-space background colour.
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Set-up for a new text in a text style and colour; defaultHeight in
  // twips shows the drawing height 2.5.
  void Init(ZcDbObjectId textStyleId, ZcCmColor color, long defaultHeight);
  // Shows an MText entity's contents; 0 when it cannot be opened.
  int ReadMText(ZcDbObjectId mtextId);
  void SetDefTextHeight(long height, bool = false) { m_nDefHeight = height; }

  CString GetContents();
  void SetContents(const CString& contents);
  // The contents in format codes made from the control (empty after an
  // internal mismatch, which is reported on the command line).
  CString MakeMContents();
  // The plain text ("\r\n" between paragraphs).
  CString GetText();
  // Replaces the contents by plain text in the plain format.
  void SetText(const CString& text);
  // Streams plain text into the control as rich text.
  void TextToRich(CString text);

  TextFormat GetDefaultFormat() const;
  TextFormat GetSelectionFormat() const;
  void SetDefaultFormat(const TextFormat& format);
  void SetSelectionFormat(const TextFormat& format);
  TextJustification GetTextJustification() const { return m_justification; }
  void SetTextJustification(TextJustification value, bool apply);

  DWORD AcadToRGB(ZcCmColor color) const;
  DWORD MakeRGB(ZcCmColor color);
  ZcCmColor ReadAcadClr(DWORD rgb) const;
  ZcCmColor RGBToAcad(DWORD rgb);

  // Format comparisons: pitch and family, colour, effects, (mask), face and
  // height. The protected mark of verbatim codes is not a format.
  static bool cfeql(const CHARFORMATW& a, const CHARFORMATW& b);
  static bool txteql(const CHARFORMATW& a, const CHARFORMATW& b);
  static bool cpeql(const MYDEF& a, const MYDEF& b);

  // State, for owners and tests.
  DWORD ByLayerColor() const { return m_byLayerColor; }
  DWORD ByBlockColor() const { return m_byBlockColor; }
  double Scale() const { return m_dScale; }
  double TextHeight() const { return m_dTextHeight; }
  long DefaultHeight() const { return m_nDefHeight; }
  ZcCmColor EntityColor() const { return m_entityColor; }
  const CHARFORMATW& DefaultCharFormat() const { return m_defFormat; }

protected:
  CString GetRichText(unsigned long format);
  // The number of character positions (a paragraph break counts once).
  long ControlLength();
  void GetLayerColors();
  void ReadTextStyle();
  void ResetCharFormat(const CHARFORMATW& format);
  void SetCharFormat(CHARFORMATW& format);
  // One record per character plus one, and the characters' formats.
  void MakeChars(std::vector<MYDEF>& records, std::vector<CHARFORMATW>& formats, MYDEF& before);
  CString GetDifference(const CHARFORMATW& prevFormat, const MYDEF& prev, const CHARFORMATW& format,
                        const MYDEF& record);
  // Reads the code at `pos` (the letter after a backslash); `pos` ends after
  // the code. False when the letter is no code this reader understands.
  bool FindAndRead(const CString& contents, int& pos);
  int AnalizeContext(CString contents);
  bool IsBetween(int position, int& start, int& end);

  static DWORD EditLoad(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb);
  static DWORD MyFunctOut(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb);

  afx_msg void OnEnSelchange(NMHDR* nm, LRESULT* result);
  DECLARE_MESSAGE_MAP()

  // What the contents reader builds before it fills the control.
  struct Reading;

  CString m_strText;
  bool m_bReceived = false;
  long m_nDefHeight = 300;
  CHARFORMATW m_readFormat{};
  ZcDbObjectId m_idTextStyle;
  ZcDbObjectId m_idMText;
  TextJustification m_justification = kJustifyLeft;
  double m_dScale = 2.5 / 300.0;
  ZcCmColor m_entityColor;
  CHARFORMATW m_defFormat{};
  double m_dTextHeight = 2.5;
  double m_dLeftIndent = 0.0;
  double m_dFirstIndent = 0.0;
  int m_nLeftIndent = 0;
  int m_nFirstIndent = 0;
  std::vector<long> m_firstIndents;
  std::vector<long> m_leftIndents;
  bool m_bBold = false;
  bool m_bItalic = false;
  bool m_bUnderline = false;
  MYDEF m_curDef;
  DWORD m_byLayerColor = 0xFEFEFE;
  DWORD m_byBlockColor = 0xFEFEFF;
  CString m_strFieldOpen = L"<[";
  CString m_strFieldClose = L"]>";

private:
  std::string m_streamBytes;  // the bytes of a stream-out
  Reading* m_pReading = nullptr;  // while AnalizeContext runs
};
