// The rich text editor control: set-up, colours, formats, text streaming
// and fields. The contents conversion is in CKxUiRichEditContents.cpp.
#include <foundation/CKxUiRichEditCtrl.h>

#include <db/Entity.h>
#include <db/LayerTableRecord.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/MText.h>
#include <db/CmEntityColor.h>
#include <db/Resbuf.h>
#include <ed/ColorSettings.h>
#include <mfc/Archive.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

IMPLEMENT_DYNAMIC(CKxUiRichEditCtrl, CRichEditCtrl)

BEGIN_MESSAGE_MAP(CKxUiRichEditCtrl, CRichEditCtrl)
  ON_NOTIFY_REFLECT(EN_SELCHANGE, &CKxUiRichEditCtrl::OnEnSelchange)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kCKxUiRichEditCtrlFullMask = 0xE8000007;  // size, colour, face, charset, bold, italic, underline
constexpr DWORD kDialogMask = 0xE0000007;  // the same without the charset
constexpr BYTE kCyrillicCharset = 204;

// What a stream-in hands over, in pieces.
struct LoadCookie {
  std::u16string data;  // UTF-16 code units
  std::size_t pos = 0;  // in code units
};

// Where wchar_t has 32 bits, a character above 0xFFFF has to be split into a surrogate pair:
// 0x1F600 gives v = 0xF600, so 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00. A value beyond
// 0x10FFFF is no character and becomes the replacement character 0xFFFD. Units that are already
// surrogates pass through unchanged.
std::u16string ToUtf16(const CString& text) {
  std::u16string out;
  out.reserve(static_cast<std::size_t>(text.GetLength()));
  for (int i = 0; i < text.GetLength(); ++i) {
    const auto c = static_cast<std::uint32_t>(text[i]);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      const std::uint32_t v = c - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c));
    }
  }
  return out;
}

// The field is cleared first, so a null or overlong face leaves an empty name and a short one
// keeps no tail of the previous name. LF_FACESIZE is 32, so 31 characters still fit with their
// terminating zero.
void CopyFace(CHARFORMATW& cf, const wchar_t* face) {
  std::wmemset(cf.szFaceName, L'\0', LF_FACESIZE);
  if (face == nullptr) return;
  const std::size_t n = std::wcslen(face);
  // A face too long for the record is not applied.
  if (n < LF_FACESIZE) std::wmemcpy(cf.szFaceName, face, n);
}

CHARFORMATW NewCharFormat() {
  CHARFORMATW cf{};
  cf.cbSize = sizeof(CHARFORMATW);
  return cf;
}

}  // namespace

// ---------------------------------------------------------------- helpers

CString kxuiDblToStrPrecision(double value, int decimals) {
  // A negative count would make an invalid format ("%.-2lf_&") that
  // formats no number at all: the text would be the format itself, not the
  // value. It counts as no decimals.
  decimals = std::max(decimals, 0);
  // The "_&" marks the end of the number, so that Replace can only strip zeros standing right
  // before it. With 4 decimals 2.5 goes from "2.5000_&" through "2.5_&" to "2.5", and 2 goes from
  // "2.0000_&" through "2._&" to "2".
  CString format;
  format.Format(L"%%.%ilf_&", decimals);
  CString text;
  text.Format(format, value);
  // Trailing zeros go only after a decimal point: stripping them from a
  // number written without decimals would turn 10 into 1.
  if (text.Find(L'.') >= 0) {
    while (text.Find(L"0_&") >= 0) text.Replace(L"0_&", L"_&");
  }
  if (text.Find(L"._&") >= 0) text.Replace(L"._&", L"");
  else text.Replace(L"_&", L"");
  return text;
}

// Switches the control's notifications off for the lifetime of the object. Locks may be nested: an
// inner one saves the mask 0 and puts 0 back, so notifications return only when the outermost lock
// ends. A null control or one without a window makes the lock do nothing.
CKxUiLockRichEditEvents::CKxUiLockRichEditEvents(CKxUiRichEditCtrl* control) : m_pControl(control) {
  if (m_pControl == nullptr || m_pControl->GetSafeHwnd() == nullptr) {
    m_pControl = nullptr;
    return;
  }
  m_dwEventMask = DWORD(m_pControl->SendMessage(EM_GETEVENTMASK));
  m_pControl->SendMessage(EM_SETEVENTMASK, 0, 0);
}

CKxUiLockRichEditEvents::~CKxUiLockRichEditEvents() {
  // The window may have been destroyed while the lock was held, so its handle is tested again.
  if (m_pControl != nullptr && m_pControl->GetSafeHwnd() != nullptr)
    m_pControl->SendMessage(EM_SETEVENTMASK, 0, LPARAM(m_dwEventMask));
}

// ---------------------------------------------------------------- set-up

CKxUiRichEditCtrl::CKxUiRichEditCtrl() {
  m_readFormat = NewCharFormat();
  m_defFormat = NewCharFormat();
  m_defFormat.yHeight = m_nDefHeight;
}

CKxUiRichEditCtrl::~CKxUiRichEditCtrl() = default;

BOOL CKxUiRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  const BOOL created = CRichEditCtrl::Create(style, rect, parent, id);
  if (created) {
    ZcColorSettings colors;
    // The editor takes the background of the drawing area, or black when the colour settings can't
    // be read. The message needs a window, so it is sent only after a successful creation.
    const DWORD background = zcedGetCurrentColors(&colors) ? colors.dwGfxModelBkColor : 0;
    SendMessage(EM_SETBKGNDCOLOR, 0, LPARAM(background));
  }
  return created;
}

// The order matters: GetLayerColors sets the reserved colours that MakeRGB returns, and
// ReadTextStyle overwrites m_dTextHeight, so the fixed 2.5 is stored after it. The default height
// is a divisor here and must not be 0.
void CKxUiRichEditCtrl::Init(ZcDbObjectId textStyleId, ZcCmColor color, long defaultHeight) {
  GetLayerColors();
  m_idTextStyle = textStyleId;
  m_entityColor = color;
  ReadTextStyle();
  m_defFormat.crTextColor = MakeRGB(m_entityColor);
  m_nDefHeight = defaultHeight;
  m_defFormat.yHeight = defaultHeight;
  m_dTextHeight = 2.5;
  // The scale is the text height in drawing units per twip. A default height of 300 gives 2.5 /
  // 300 = 0.00833, so a character of 600 twips is 5 units high.
  m_dScale = 2.5 / double(defaultHeight);
  if (GetSafeHwnd() != nullptr) SetDefaultCharFormat(m_defFormat);
}

// Loads the contents and base properties of an MText into the control. The id is stored before
// GetLayerColors, which opens the same entity to find its layer. All that is needed is copied out
// before the entity is closed, and the contents buffer is freed here. Returns 0 when the entity
// can't be opened.
int CKxUiRichEditCtrl::ReadMText(ZcDbObjectId mtextId) {
  CKxUiLockRichEditEvents lock(this);
  m_idMText = mtextId;
  GetLayerColors();
  ZcDbMText* text = nullptr;
  if (zcdbOpenObject(text, mtextId, ZcDb::kForRead) != Zcad::eOk || text == nullptr) return 0;
  wchar_t* raw = text->contents();
  const CString contents = raw != nullptr ? CString(raw) : CString();
  delete[] raw;
  m_entityColor = text->color();
  m_idTextStyle = text->textStyle();
  const double height = text->textHeight();
  text->close();
  // AnalizeContext starts from the current indents and doesn't reset them, so without this a text
  // with no indent codes would take over those of the text read before it.
  m_dLeftIndent = m_dFirstIndent = 0.0;
  m_nLeftIndent = m_nFirstIndent = 0;
  m_defFormat.yHeight = m_nDefHeight;
  m_dScale = height / double(m_nDefHeight);
  ReadTextStyle();
  // A style of variable height has no fixed height: the text's own height
  // (from which the scale was taken) serves the indent conversion.
  if (m_dTextHeight <= 0.0) m_dTextHeight = height;
  m_defFormat.crTextColor = MakeRGB(m_entityColor);
  AnalizeContext(contents);
  // Drops the undo steps made by the loading, so that an undo by the user doesn't take the loaded
  // text apart.
  SendMessage(EM_EMPTYUNDOBUFFER);
  SetSel(0, 0);
  return 1;
}

// Takes font, effects and text height from the style into m_defFormat. The character height and
// colour stay as they are, and the callers set them. If the style can't be opened, only the record
// size, mask and offset have been set, and the earlier face and m_dTextHeight remain.
void CKxUiRichEditCtrl::ReadTextStyle() {
  m_defFormat.cbSize = sizeof(CHARFORMATW);
  m_defFormat.dwMask = kCKxUiRichEditCtrlFullMask;
  m_defFormat.yOffset = 0;
  ZcDbTextStyleTableRecord* style = nullptr;
  if (zcdbOpenObject(style, m_idTextStyle, ZcDb::kForRead) != Zcad::eOk || style == nullptr) return;
  wchar_t* typeface = nullptr;
  bool bold = false, italic = false;
  int charset = 0, pitch = 0;
  style->font(typeface, bold, italic, charset, pitch);
  // The typeface string is released unread: the face name used below comes from the style's font
  // file. That name is copied before the record is closed.
  zcutDelString(typeface);
  const wchar_t* file = nullptr;
  style->fileName(file);
  const CString fileName = file != nullptr ? CString(file) : CString();
  m_dTextHeight = style->textSize();
  style->close();
  m_defFormat.bCharSet = kCyrillicCharset;
  m_defFormat.bPitchAndFamily = static_cast<BYTE>(pitch);
  // Only bold and italic are replaced, so the other effect bits of the default format survive a
  // change of style.
  m_defFormat.dwEffects = (m_defFormat.dwEffects & ~DWORD(CFE_BOLD | CFE_ITALIC)) | (bold ? CFE_BOLD : 0) |
                          (italic ? CFE_ITALIC : 0);
  CopyFace(m_defFormat, fileName.GetString());
}

// ---------------------------------------------------------------- colours

DWORD CKxUiRichEditCtrl::AcadToRGB(ZcCmColor color) const {
  // By-layer and by-block have no colour of their own here and come out white. Callers that need
  // to tell them apart go through MakeRGB.
  if (color.isByLayer() || color.isByBlock()) return 0xFFFFFF;
  // Colour 7 is asked from the host instead of the fixed index table, because it is shown as white
  // or black depending on the background.
  if (color.isByACI() && color.colorIndex() == 7) return zcedGetRGB(7) & 0xFFFFFF;
  ZcCmEntityColor entity = color.entityColor();
  std::uint32_t rrggbb = 0xFFFFFF;
  if (entity.isByColor()) {
    rrggbb = (std::uint32_t(entity.red()) << 16) | (std::uint32_t(entity.green()) << 8) | entity.blue();
  } else if (entity.isByACI()) {
    rrggbb = ZcCmEntityColor::lookUpRGB(static_cast<std::uint8_t>(entity.colorIndex()));
  }
  // Swaps red and blue, since a COLORREF holds red in its lowest byte: 0xFF8000 becomes 0x0080FF.
  return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

// The control stores nothing but RGB values, so by-layer and by-block are shown in two reserved
// colours. ReadAcadClr recognises these and turns them back, which lets the colour method survive
// the way through the control.
DWORD CKxUiRichEditCtrl::MakeRGB(ZcCmColor color) {
  if (color.isByLayer()) return m_byLayerColor;
  if (color.isByBlock()) return m_byBlockColor;
  return AcadToRGB(color);
}

ZcCmColor CKxUiRichEditCtrl::ReadAcadClr(DWORD rgb) const {
  const auto r = static_cast<std::uint8_t>(rgb & 0xFF), g = static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
             b = static_cast<std::uint8_t>((rgb >> 16) & 0xFF);
  ZcCmColor color;
  color.setRGB(r, g, b);
  ZcCmColor index;
  index.setColorIndex(ZcCmEntityColor::lookUpACI(r, g, b));
  // The index is taken only if it converts back to exactly the same RGB; otherwise the true colour
  // stays. Pure red finds index 1 and becomes that index, while a shade between two table entries
  // is kept as it is.
  if (AcadToRGB(index) == (rgb & 0xFFFFFF)) color = index;
  // The reserved colours are tested last, so they win over an index or true colour of the same
  // value.
  if ((rgb & 0xFFFFFF) == m_byLayerColor) color.setColorMethod(ZcCmEntityColor::kByLayer);
  else if ((rgb & 0xFFFFFF) == m_byBlockColor) color.setColorMethod(ZcCmEntityColor::kByBlock);
  return color;
}

// Unlike ReadAcadClr, this keeps a plain true colour: it looks neither for a matching index nor
// for the reserved colours.
ZcCmColor CKxUiRichEditCtrl::RGBToAcad(DWORD rgb) {
  ZcCmColor color;
  color.setRGB(static_cast<std::uint8_t>(rgb & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
               static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
  return color;
}

// Chooses the two reserved colours, which must always differ or ReadAcadClr couldn't separate
// by-layer from by-block. The layer is looked up through m_idMText. With a null id, or when the
// text or its layer can't be opened, the by-layer colour stays at the near-white or near-black
// base.
void CKxUiRichEditCtrl::GetLayerColors() {
  const DWORD base = (zcedGetRGB(7) & 0xFFFFFF) != 0 ? 0xFEFEFE : 0x010101;
  m_byLayerColor = base;
  ZcDbMText* text = nullptr;
  if (!m_idMText.isNull() && zcdbOpenObject(text, m_idMText, ZcDb::kForRead) == Zcad::eOk && text != nullptr) {
    const ZcDbObjectId layerId = text->layerId();
    text->close();
    ZcDbLayerTableRecord* layer = nullptr;
    if (zcdbOpenObject(layer, layerId, ZcDb::kForRead) == Zcad::eOk && layer != nullptr) {
      // The layer's colour with the lowest bit of each component inverted:
      // it looks the same but can be told apart.
      m_byLayerColor = AcadToRGB(layer->color()) ^ 0x010101;
      layer->close();
    }
  }
  // A white layer gives 0xFFFFFF ^ 0x010101 = 0xFEFEFE, which equals the light base, so by-block
  // then moves one bit away to 0xFEFEFF. For other layer colours by-block is the base itself.
  m_byBlockColor = m_byLayerColor != base ? base : base ^ 0x000001;
}

// ---------------------------------------------------------------- formats

namespace {

// The mask returned by the control tells which attributes are the same over the whole range asked
// for. An attribute missing from it is mixed and is reported as 2, beside 1 for on and 0 for off.
// The scale turns twips into drawing units: 300 twips at 2.5 / 300 give 2.5.
CKxUiRichEditCtrl::TextFormat FormatFrom(const CHARFORMATW& cf, DWORD mask, const CKxUiRichEditCtrl& ctrl,
                                         double scale) {
  CKxUiRichEditCtrl::TextFormat f;
  f.faceName = cf.szFaceName;
  f.color = ctrl.ReadAcadClr(cf.crTextColor);
  f.height = double(cf.yHeight) * scale;
  f.bold = (mask & CFM_BOLD) != 0 ? ((cf.dwEffects & CFE_BOLD) != 0 ? 1 : 0) : 2;
  f.italic = (mask & CFM_ITALIC) != 0 ? ((cf.dwEffects & CFE_ITALIC) != 0 ? 1 : 0) : 2;
  f.underline = (mask & CFM_UNDERLINE) != 0 ? ((cf.dwEffects & CFE_UNDERLINE) != 0 ? 1 : 0) : 2;
  return f;
}

}  // namespace

CKxUiRichEditCtrl::TextFormat CKxUiRichEditCtrl::GetDefaultFormat() const {
  CHARFORMATW cf = NewCharFormat();
  const DWORD mask = GetDefaultCharFormat(cf);
  return FormatFrom(cf, mask, *this, m_dScale);
}

CKxUiRichEditCtrl::TextFormat CKxUiRichEditCtrl::GetSelectionFormat() const {
  CHARFORMATW cf = NewCharFormat();
  const DWORD mask = GetSelectionCharFormat(cf);
  return FormatFrom(cf, mask, *this, m_dScale);
}

namespace {

// Goes the other way from FormatFrom, from drawing units back to twips. The charset is filled into
// the record, but kDialogMask leaves it out, so the control doesn't take it over when the format
// is applied.
CHARFORMATW BuildFormat(const CKxUiRichEditCtrl::TextFormat& format, DWORD rgb, double scale) {
  CHARFORMATW cf = NewCharFormat();
  cf.bCharSet = kCyrillicCharset;
  cf.crTextColor = rgb;
  cf.dwMask = kDialogMask;
  cf.dwEffects = (format.bold != 0 ? CFE_BOLD : 0) | (format.italic != 0 ? CFE_ITALIC : 0) |
                 (format.underline != 0 ? CFE_UNDERLINE : 0);
  CopyFace(cf, format.faceName.GetString());
  cf.yOffset = 0;
  // Rounded, not truncated: the quotient of a height and the scale it was
  // made with often lands just below the whole number of twips (1.8 over
  // 1.5 / 300 gives 359.99999...), and a truncated 359 would change the
  // height written back into the contents.
  // A quotient out of the integer range (a scale of 0) cannot be converted;
  // it gives no height.
  const double twips = format.height / scale;
  cf.yHeight = std::isfinite(twips) && std::fabs(twips) < 2.0e9 ? LONG(std::lround(twips)) : 0;
  return cf;
}

}  // namespace

void CKxUiRichEditCtrl::SetDefaultFormat(const TextFormat& format) {
  CKxUiLockRichEditEvents lock(this);
  CHARFORMATW cf = BuildFormat(format, MakeRGB(format.color), m_dScale);
  m_defFormat = cf;
  // Reading the colour back from its RGB restores by-layer and by-block, because MakeRGB has put
  // their reserved colours into the format.
  m_entityColor = ReadAcadClr(m_defFormat.crTextColor);
  m_dTextHeight = format.height;
  m_dScale = format.height / double(m_nDefHeight);
  // Without a window only the stored defaults change.
  if (GetSafeHwnd() == nullptr) return;
  SetSel(0, 1);
  CHARFORMATW first = NewCharFormat();
  GetSelectionCharFormat(first);
  SetSelectionCharFormat(first);
  SetSel(0, 0);
  SetDefaultCharFormat(m_defFormat);
}

void CKxUiRichEditCtrl::SetSelectionFormat(const TextFormat& format) {
  CKxUiLockRichEditEvents lock(this);
  CHARFORMATW cf = BuildFormat(format, MakeRGB(format.color), m_dScale);
  SetSelectionCharFormat(cf);
}

// With apply false the value is only stored, and AnalizeContext gives it to the paragraphs of the
// next contents it loads. The enum's number goes to the control unchanged, so it has to agree with
// the PFA_ constants.
void CKxUiRichEditCtrl::SetTextJustification(TextJustification value, bool apply) {
  CKxUiLockRichEditEvents lock(this);
  if (value == m_justification) return;
  m_justification = value;
  if (!apply || GetSafeHwnd() == nullptr) return;
  // The control counts displayed lines, so a wrapped paragraph is visited once for each of its
  // lines, with the same result every time.
  const int lines = GetLineCount();
  for (int line = 0; line < lines; ++line) {
    const int first = LineIndex(line);
    if (first < 0) continue;
    SetSel(first, first);
    PARAFORMAT pf{};
    pf.cbSize = sizeof(PARAFORMAT);
    GetParaFormat(pf);
    // Narrowing the mask after GetParaFormat makes the control take the alignment alone and leave
    // the indents as they are.
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = WORD(value);
    SetParaFormat(pf);
  }
}

// Puts the reading state back to the given format, as AnalizeContext needs at its start and after
// each closing brace. The effects go into the three flags and not into m_readFormat.dwEffects,
// because SetCharFormat rebuilds that field from the flags.
void CKxUiRichEditCtrl::ResetCharFormat(const CHARFORMATW& format) {
  m_readFormat.crTextColor = format.crTextColor;
  m_readFormat.yHeight = format.yHeight;
  m_bBold = (format.dwEffects & CFE_BOLD) != 0;
  m_bItalic = (format.dwEffects & CFE_ITALIC) != 0;
  m_bUnderline = (format.dwEffects & CFE_UNDERLINE) != 0;
  std::wmemcpy(m_readFormat.szFaceName, format.szFaceName, LF_FACESIZE);
  m_readFormat.bCharSet = format.bCharSet;
  m_readFormat.bPitchAndFamily = format.bPitchAndFamily;
}

// Completes the reading format after FindAndRead has handled a code. The effects are built anew
// from the three flags, so a bit set directly in dwEffects is lost here.
void CKxUiRichEditCtrl::SetCharFormat(CHARFORMATW& format) {
  format.cbSize = sizeof(CHARFORMATW);
  format.dwMask = kCKxUiRichEditCtrlFullMask;
  format.dwEffects = (m_bBold ? CFE_BOLD : 0) | (m_bItalic ? CFE_ITALIC : 0) | (m_bUnderline ? CFE_UNDERLINE : 0);
  format.yOffset = 0;
  // By-layer and by-block reading colours show in the reserved colours.
  if (m_curDef.color.isByLayer()) format.crTextColor = m_byLayerColor;
  else if (m_curDef.color.isByBlock()) format.crTextColor = m_byBlockColor;
}

namespace {
constexpr DWORD kCKxUiRichEditCtrlFormatEffects = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT;
// Neither the charset nor the protected bit is compared, so characters differing only in these
// count as equal. AnalizeContext tests both in addition when it forms its runs.
bool SameText(const CHARFORMATW& a, const CHARFORMATW& b) {
  return a.bPitchAndFamily == b.bPitchAndFamily && (a.crTextColor & 0xFFFFFF) == (b.crTextColor & 0xFFFFFF) &&
         (a.dwEffects & kCKxUiRichEditCtrlFormatEffects) == (b.dwEffects & kCKxUiRichEditCtrlFormatEffects) &&
         std::wcsncmp(a.szFaceName, b.szFaceName, LF_FACESIZE) == 0 && a.yHeight == b.yHeight;
}
}  // namespace

bool CKxUiRichEditCtrl::txteql(const CHARFORMATW& a, const CHARFORMATW& b) { return SameText(a, b); }

// Also compares which fields are valid, apart from the protected bit. That bit marks a backslash
// kept from an unknown code and must not cause a format code when MakeMContents writes the text.
bool CKxUiRichEditCtrl::cfeql(const CHARFORMATW& a, const CHARFORMATW& b) {
  return SameText(a, b) && (a.dwMask & ~DWORD(CFM_PROTECTED)) == (b.dwMask & ~DWORD(CFM_PROTECTED));
}

bool CKxUiRichEditCtrl::cpeql(const MYDEF& a, const MYDEF& b) {
  if (a.bDefFormat && b.bDefFormat) return true;
  if (a.color.entityColor() == b.color.entityColor() && a.bDefColor == b.bDefColor) return true;
  return a.bDefColor && b.bDefColor;
}

// ---------------------------------------------------------------- text

DWORD CKxUiRichEditCtrl::EditLoad(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
  // The control calls this repeatedly until *pcb comes back as 0, which means the end of the data.
  // The return value 0 stands for no error.
  auto* load = reinterpret_cast<LoadCookie*>(cookie);
  if (pcb != nullptr) *pcb = 0;
  if (load == nullptr || buffer == nullptr || cb < 2 || pcb == nullptr) return 0;
  // Only whole code units are handed over: a buffer of 4095 bytes takes 2047 units, 4094 bytes. As
  // pos never passes the size of the data, the unsigned difference can't wrap round.
  const std::size_t units = std::min<std::size_t>(load->data.size() - load->pos, std::size_t(cb) / 2);
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t u = load->data[load->pos + i];
    // Low byte first, which makes the stream little-endian on every machine.
    buffer[2 * i] = static_cast<BYTE>(u & 0xFF);
    buffer[2 * i + 1] = static_cast<BYTE>(u >> 8);
  }
  load->pos += units;
  *pcb = LONG(units * 2);
  return 0;
}

DWORD CKxUiRichEditCtrl::MyFunctOut(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
  auto* self = reinterpret_cast<CKxUiRichEditCtrl*>(cookie);
  // The whole piece is reported as taken; a smaller count could make the control stop the stream
  // early.
  if (pcb != nullptr) *pcb = cb;
  if (self == nullptr || buffer == nullptr || cb <= 0) return 0;
  // Pieces may cut a character; the bytes are decoded once they are all in.
  self->m_streamBytes.append(reinterpret_cast<const char*>(buffer), std::size_t(cb));
  self->m_bReceived = true;
  return 0;
}

// Streams the text out through MyFunctOut and decodes it once the stream has ended. The buffers
// are emptied first because the callback only appends. The result also stays in m_strText, where
// IsBetween looks for fields. Without a window it is empty.
CString CKxUiRichEditCtrl::GetRichText(unsigned long format) {
  m_bReceived = false;
  m_streamBytes.clear();
  m_strText.Empty();
  if (GetSafeHwnd() == nullptr) return m_strText;
  EDITSTREAM es{};
  es.dwCookie = reinterpret_cast<DWORD_PTR>(this);
  es.pfnCallback = &CKxUiRichEditCtrl::MyFunctOut;
  StreamOut(int(format), es);
  if (m_bReceived) m_strText = kxp::DecodeAnsiText(m_streamBytes.data(), m_streamBytes.size());
  m_streamBytes.clear();
  return m_strText;
}

CString CKxUiRichEditCtrl::GetText() { return GetRichText(SF_TEXT); }

// Loads plain text as RTF, and AnalizeContext and SetText then lay their own formats over it.
// Backslashes and braces are escaped, or the RTF reader would take them as markup. A carriage
// return becomes a paragraph break whose trailing space only ends the control word: "a", return,
// "b" is sent as "a\par b".
void CKxUiRichEditCtrl::TextToRich(CString text) {
  if (GetSafeHwnd() == nullptr) return;
  CString escaped;
  for (int i = 0; i < text.GetLength(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\\') escaped += L"\\\\";
    else if (c == L'}') escaped += L"\\}";
    else if (c == L'{') escaped += L"\\{";
    else if (c == L'\r') escaped += L"\\par ";
    else escaped += c;
  }
  const CString rich =
      CString(L"{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fTCHARset204 Arial;}}\\P"
              L"\\viewkind4\\uc1\\pard\\lang1049\\f0\\fs20 ") +
      escaped + L"\\lang1049\\P}\\P";
  // The cookie may live on the stack, since StreamIn returns only after the last call of EditLoad.
  LoadCookie load;
  load.data = ToUtf16(rich);
  EDITSTREAM es{};
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&load);
  es.pfnCallback = &CKxUiRichEditCtrl::EditLoad;
  StreamIn(SF_RTF, es);
}

void CKxUiRichEditCtrl::SetText(const CString& text) {
  CKxUiLockRichEditEvents lock(this);
  if (GetSafeHwnd() == nullptr) return;
  TextToRich(text);
  SetSel(0, -1);
  CHARFORMATW cf = NewCharFormat();
  // With the full mask and no effects set, bold, italic and underline are switched off and not
  // merely left alone.
  cf.dwMask = kCKxUiRichEditCtrlFullMask;
  cf.dwEffects = 0;
  cf.yHeight = 300;
  cf.yOffset = 0;
  // In this reserved colour the text is read back as by-layer by ReadAcadClr.
  cf.crTextColor = m_byLayerColor;
  cf.bCharSet = kCyrillicCharset;
  CopyFace(cf, L"txt");
  SetSelectionCharFormat(cf);
  SetSel(0, 0);
}

CString CKxUiRichEditCtrl::GetContents() {
  CKxUiLockRichEditEvents lock(this);
  return MakeMContents();
}

// Relies on the default format, entity colour and reserved colours already held by the control, so
// Init or ReadMText belongs before it.
void CKxUiRichEditCtrl::SetContents(const CString& contents) {
  CKxUiLockRichEditEvents lock(this);
  AnalizeContext(contents);
}

// ---------------------------------------------------------------- fields

bool CKxUiRichEditCtrl::IsBetween(int position, int& start, int& end) {
  // Tells whether a position lies in a field, and gives the places of its opening and closing
  // markers. With one-character markers in "a[b]c", positions 2 and 3 are inside, while 1 (before
  // the opening marker) and 4 (after the closing one) are not. The two results count only when
  // true is returned. Empty markers would match everywhere, so they mean that there are no fields.
  const CString& text = m_strText;
  if (position < 0 || position > text.GetLength()) return false;
  const int openLen = m_strFieldOpen.GetLength(), closeLen = m_strFieldClose.GetLength();
  if (openLen == 0 || closeLen == 0) return false;
  end = text.Find(m_strFieldClose, position);
  // Catches a position within the closing marker, which a search from the position on would miss.
  // For a marker of 2 characters starting at 10 and position 11, the search begins at 11 - 2 + 1 =
  // 10 and finds it.
  const int near = text.Find(m_strFieldClose, std::max(0, position - closeLen + 1));
  if (near >= 0 && near < position + closeLen) end = near;
  start = -1;
  // The last opening marker before the position is the one that counts.
  for (int at = text.Find(m_strFieldOpen); at >= 0 && at < position; at = text.Find(m_strFieldOpen, at + 1)) start = at;
  if (start < 0 || end < 0 || end < start) return false;
  // A field closed between its opening and the position does not hold it:
  // otherwise a caret in plain text between two fields would select both
  // fields and the text between them as one, and that text could no
  // longer be edited.
  const int closed = text.Find(m_strFieldClose, start + openLen);
  if (closed >= 0 && closed < end) return false;
  const int innerStart = start + openLen;
  // The parent receives a pointer to the field's inner text, which is deleted as soon as
  // SendMessage returns. A handler that needs the text later has to copy it.
  CString* inner = new CString(end > innerStart ? text.Mid(innerStart, end - innerStart) : CString());
  if (CWnd* parent = GetParent()) parent->SendMessage(kFieldTouched, WPARAM(GetDlgCtrlID()), reinterpret_cast<LPARAM>(inner));
  delete inner;
  return true;
}

// Makes a field behave as one unit: when either end of the selection touches one, the selection
// grows to take in the field with both markers. The text is fetched anew each time, because other
// calls of GetRichText overwrite m_strText.
void CKxUiRichEditCtrl::OnEnSelchange(NMHDR*, LRESULT* result) {
  { CKxUiLockRichEditEvents lock(this); }
  GetRichText(SF_TEXT);
  // Positions in the control count a paragraph break as one character.
  m_strText.Replace(L"\r\n", L"\r");
  long selStart = 0, selEnd = 0;
  GetSel(selStart, selEnd);
  int fieldStart = 0, fieldEnd = 0;
  const bool touched = IsBetween(int(selStart), fieldStart, fieldEnd) || IsBetween(int(selEnd), fieldStart, fieldEnd);
  if (touched) {
    const long from = std::min<long>(selStart, fieldStart);
    const long to = std::max<long>(selEnd, fieldEnd + m_strFieldClose.GetLength());
    // SetSel changes the selection and would raise this notification again, so events are off
    // while it runs.
    CKxUiLockRichEditEvents lock(this);
    SetSel(from, to);
  }
  if (result != nullptr) *result = 0;
}
