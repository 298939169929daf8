// The rich edit class procedure, its RTF reader and writer, and CRichEditCtrl.
#include <mfc/Archive.h>
#include <mfc/RichEdit.h>
#include <mfc/Utf16.h>
#include <mfc/WindowClassHooks.h>

#include "WindowModel.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Serves the rich edit window class from a message procedure that works on a per-window document,
// and wraps it in a control class that talks to it by messages. Text edits go through
// ReplaceRange, which keeps the text, its character formats and its paragraph formats in step;
// undo and redo instead swap in whole copies of the content. Incoming streams run from ReadStream
// through RtfReader or a plain text decoder into ReplaceRange, and outgoing ones from WriteRtf or
// a text encoder to WriteStream. An undoable edit has to call PushUndo before it touches the
// content, because the undo step is a copy of what is there at that moment. Positions count a
// paragraph break as one character inside the document, while WM_GETTEXT and plain text output
// expand it to two.
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

namespace kxp {
namespace {

// ---- Formats -----------------------------------------------------------------

struct CharFmt {
  DWORD effects = CFE_AUTOCOLOR;  // CFE_ bits
  // A twip is a twentieth of a point, so 200 is 10 points.
  LONG height = 200;              // twips
  LONG offset = 0;
  COLORREF color = 0;
  BYTE charset = 1;  // DEFAULT_CHARSET
  BYTE pitch = 0;
  std::wstring face = L"Arial";
  bool operator==(const CharFmt&) const = default;
};

struct ParaFmt {
  WORD align = PFA_LEFT;
  LONG start = 0;   // first line
  LONG right = 0;
  // A hanging indent has a positive value: with start 0 and offset 360 the first line begins at 0
  // and the others at 360.
  LONG offset = 0;  // following lines relative to the first
  bool operator==(const ParaFmt&) const = default;
};

// The effects that FillCharFormat reports, with CFE_AUTOCOLOR added there; other bits in
// CharFmt::effects don't reach the caller.
constexpr DWORD kEffectBits = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED;

// The three sequences must change together: fmt is indexed by text position and paras by the
// result of ParaOf, without further checks in most places. The selection is part of the content,
// so undo brings it back as well.
struct Content {
  std::wstring text;          // '\r' ends a paragraph
  std::vector<CharFmt> fmt;   // one per character
  std::vector<ParaFmt> paras; // one per paragraph: count('\r') + 1
  int selStart = 0, selEnd = 0;
};

struct RichState {
  Content c;
  CharFmt deflt;
  // Set by EM_SETCHARFORMAT when there is nothing to format. The next insertion uses it, and
  // moving the caret or selection by key or message drops it.
  std::optional<CharFmt> insertFmt;  // format set on an empty selection
  DWORD eventMask = 0;
  COLORREF bk = 0xFFFFFF;
  bool bkSys = true;
  bool modified = false;
  LONG limit = 32767;
  std::vector<Content> undo, redo;
  UINT undoLimit = 100;
  bool typing = false;  // the last undo step is a run of typing
  // Even empty text has one paragraph, so paras must hold one entry before any message indexes it.
  RichState() { c.paras.resize(1); }
};

// References into a std::map stay valid while other windows add or remove entries, so RichProc can
// hold one across a message. It ends when WM_NCDESTROY erases this window's own entry.
std::map<HWND, RichState>& States() {
  static std::map<HWND, RichState> s;
  return s;
}

// Counts the breaks before pos, so a position just after a break already belongs to the next
// paragraph. In "a\rb" positions 0 and 1 give 0, and 2 gives 1. The clamp lets callers pass
// positions outside the text.
int ParaOf(const Content& c, int pos) {
  return int(std::count(c.text.begin(), c.text.begin() + std::clamp(pos, 0, int(c.text.size())), L'\r'));
}

void ApplyCharFmt(CharFmt& f, const CHARFORMATW& cf) {
  DWORD m = cf.dwMask;
  // For these effects the CFM_ mask bit and the CFE_ effect bit have the same value, so one loop
  // constant both tests the mask and copies the setting.
  for (DWORD bit : {DWORD(CFM_BOLD), DWORD(CFM_ITALIC), DWORD(CFM_UNDERLINE), DWORD(CFM_STRIKEOUT), DWORD(CFM_PROTECTED)})
    if (m & bit) f.effects = (f.effects & ~bit) | (cf.dwEffects & bit);
  if (m & CFM_COLOR) {
    // CFM_COLOR covers the automatic flag as well: giving a colour without CFE_AUTOCOLOR in
    // dwEffects turns automatic colour off.
    f.effects = (f.effects & ~DWORD(CFE_AUTOCOLOR)) | (cf.dwEffects & CFE_AUTOCOLOR);
    f.color = cf.crTextColor & 0xFFFFFF;
  }
  // A height of zero or less is ignored, since WriteRtf turns the height into a font size.
  if ((m & CFM_SIZE) && cf.yHeight > 0) f.height = cf.yHeight;
  if (m & CFM_OFFSET) f.offset = cf.yOffset;
  if (m & CFM_CHARSET) f.charset = cf.bCharSet;
  if (m & CFM_FACE) {
    // The scan stops at the array's end, so a name that fills szFaceName without a terminator is
    // still read within bounds.
    size_t n = 0;
    while (n < LF_FACESIZE && cf.szFaceName[n]) ++n;
    f.face.assign(cf.szFaceName, n);
    // The pitch has no mask bit of its own and travels with the face name.
    f.pitch = cf.bPitchAndFamily;
  }
}

// Writes every field whatever the mask says; the caller learns from dwMask which of them hold for
// the whole range.
void FillCharFormat(const CharFmt& f, DWORD mask, CHARFORMATW& cf) {
  cf.dwMask = mask;
  cf.dwEffects = f.effects & (kEffectBits | CFE_AUTOCOLOR);
  cf.yHeight = f.height;
  cf.yOffset = f.offset;
  cf.crTextColor = f.color;
  cf.bCharSet = f.charset;
  cf.bPitchAndFamily = f.pitch;
  // Leaves room for the terminator, so a face longer than LF_FACESIZE - 1 characters is cut.
  size_t n = std::min<size_t>(f.face.size(), LF_FACESIZE - 1);
  std::wmemcpy(cf.szFaceName, f.face.data(), n);
  cf.szFaceName[n] = L'\0';
}

// The attributes that are the same over a run of formats.
DWORD UniformMask(const std::vector<const CharFmt*>& fs) {
  // Starts with everything and drops an attribute at the first format that differs from the front
  // one. For a bold and a plain character of equal size, CFM_BOLD goes and CFM_SIZE stays.
  DWORD mask = CFM_ALL;
  if (fs.empty()) return mask;
  const CharFmt& a = *fs.front();
  for (const CharFmt* b : fs) {
    for (DWORD bit : {DWORD(CFM_BOLD), DWORD(CFM_ITALIC), DWORD(CFM_UNDERLINE), DWORD(CFM_STRIKEOUT), DWORD(CFM_PROTECTED)})
      if ((a.effects & bit) != (b->effects & bit)) mask &= ~bit;
    // Two colours count as equal only if the automatic flag matches too, because the stored colour
    // value alone doesn't tell which one is shown.
    if ((a.effects & CFE_AUTOCOLOR) != (b->effects & CFE_AUTOCOLOR) || a.color != b->color) mask &= ~DWORD(CFM_COLOR);
    if (a.height != b->height) mask &= ~DWORD(CFM_SIZE);
    if (a.offset != b->offset) mask &= ~DWORD(CFM_OFFSET);
    if (a.charset != b->charset) mask &= ~DWORD(CFM_CHARSET);
    if (a.face != b->face) mask &= ~DWORD(CFM_FACE);
  }
  return mask;
}

// ---- Code page 1251 ------------------------------------------------------------

wchar_t Cp1251ToWide(unsigned char b) {
  if (b < 0x80) return wchar_t(b);
  char one = char(b);
  CString s = DecodeAnsiText(&one, 1);
  return s.GetLength() == 1 ? s[0] : L'?';
}

// Returns the byte for ch or -1 when there is none. The reverse table is built once, on first use,
// by decoding the upper 128 byte values.
int WideToCp1251(wchar_t ch) {
  static std::map<wchar_t, int> table = [] {
    std::map<wchar_t, int> t;
    for (int b = 0x80; b < 0x100; ++b) t[Cp1251ToWide(static_cast<unsigned char>(b))] = b;
    return t;
  }();
  // Must come before the lookup: bytes that decode to '?' leave a '?' key in the table, and this
  // return keeps a real question mark from finding it.
  if (ch < 0x80) return int(ch);
  auto it = table.find(ch);
  return it == table.end() ? -1 : it->second;
}

wchar_t Cp1252ToWide(unsigned char b) { return wchar_t(b); }  // Latin-1 for the rest

// ---- RTF writer ----------------------------------------------------------------

void AppendEscaped(std::string& out, std::wstring_view text) {
  for (wchar_t ch : text) {
    if (ch == L'\\' || ch == L'{' || ch == L'}') {
      out += '\\';
      out += char(ch);
    } else if (ch == L'\t') {
      out += "\\tab ";
    } else if (ch >= 0x20 && ch < 0x7F) {
      out += char(ch);
    } else if (int b = WideToCp1251(ch); b >= 0x80) {
      static const char* hex = "0123456789abcdef";
      out += "\\'";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      for (char16_t u : WideToUtf16(std::wstring_view(&ch, 1))) {
        out += "\\u" + std::to_string(int(int16_t(u))) + "?";
      }
    }
  }
}

// Writes characters [from, to) as a full RTF document. Fonts and colours are gathered first
// because their tables stand ahead of the text that refers to them by number.
std::string WriteRtf(const Content& c, int from, int to) {
  std::vector<std::pair<std::wstring, BYTE>> fonts;
  std::vector<COLORREF> colors;
  // Finds the font or adds it. The charset is part of the key, so one face with two charsets takes
  // two table entries.
  auto fontIndex = [&](const CharFmt& f) {
    for (size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i].first == f.face && fonts[i].second == f.charset) return int(i);
    fonts.emplace_back(f.face, f.charset);
    return int(fonts.size()) - 1;
  };
  // Index 0 stands for automatic colour, so real colours count from 1. The colour table opens with
  // an empty entry to match: the first colour stored is written as \cf1.
  auto colorIndex = [&](const CharFmt& f) {
    if (f.effects & CFE_AUTOCOLOR) return 0;
    for (size_t i = 0; i < colors.size(); ++i)
      if (colors[i] == f.color) return int(i) + 1;
    colors.push_back(f.color);
    return int(colors.size());
  };
  // After this pass both tables are complete, and the calls in the text loop below only look up
  // existing entries.
  for (int i = from; i < to; ++i) {
    fontIndex(c.fmt[size_t(i)]);
    colorIndex(c.fmt[size_t(i)]);
  }
  // A range without characters has no fonts, yet the header names \deff0, so one entry is
  // supplied.
  if (fonts.empty()) fonts.emplace_back(L"Arial", 1);

  std::string out = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fcharset" + std::to_string(int(fonts[i].second)) + " ";
    AppendEscaped(out, fonts[i].first);
    out += ";}";
  }
  out += "}";
  if (!colors.empty()) {
    out += "{\\colortbl ;";
    // A COLORREF holds red in its lowest byte, then green, then blue.
    for (COLORREF cr : colors)
      out += "\\red" + std::to_string(cr & 0xFF) + "\\green" + std::to_string((cr >> 8) & 0xFF) + "\\blue" +
             std::to_string((cr >> 16) & 0xFF) + ";";
    out += "}";
  }
  out += "\r\n";
  int para = ParaOf(c, from);
  auto paraHeader = [&](int p) {
    const ParaFmt& pf = c.paras[size_t(std::clamp(p, 0, int(c.paras.size()) - 1))];
    out += "\\pard";
    out += pf.align == PFA_CENTER ? "\\qc" : pf.align == PFA_RIGHT ? "\\qr" : pf.align == PFA_JUSTIFY ? "\\qj" : "\\ql";
    // RTF measures \li to the following lines and \fi from there to the first line, while ParaFmt
    // stores the first line and an offset. Start 0 with offset 360 becomes \li360\fi-360, and the
    // reader's SyncIndent turns that back into 0 and 360.
    if (pf.start + pf.offset) out += "\\li" + std::to_string(pf.start + pf.offset);
    if (pf.offset) out += "\\fi" + std::to_string(-pf.offset);
    if (pf.right) out += "\\ri" + std::to_string(pf.right);
    out += " ";
  };
  paraHeader(para);
  int i = from;
  while (i < to) {
    if (c.text[size_t(i)] == L'\r') {
      out += "\\par\r\n";
      ++i;
      // A break at the end of the document leaves an empty last paragraph, whose format still has
      // to be written. When a selection merely ends at a break, the next paragraph isn't part of
      // it and gets no header.
      if (i < to || i == int(c.text.size())) paraHeader(++para);
      continue;
    }
    const CharFmt& f = c.fmt[size_t(i)];
    // Finds the end of the run: the range's end, a paragraph break or a change of format.
    int j = i;
    while (j < to && c.text[size_t(j)] != L'\r' && c.fmt[size_t(j)] == f) ++j;
    // \plain clears what the previous run switched on, so below only the attributes in force are
    // written. \fs counts half points, which are 10 twips each: height 200 becomes \fs20.
    out += "\\plain\\f" + std::to_string(fontIndex(f)) + "\\fs" + std::to_string(f.height / 10);
    if (int ci = colorIndex(f)) out += "\\cf" + std::to_string(ci);
    if (f.effects & CFE_BOLD) out += "\\b";
    if (f.effects & CFE_ITALIC) out += "\\i";
    if (f.effects & CFE_UNDERLINE) out += "\\ul";
    if (f.effects & CFE_STRIKEOUT) out += "\\strike";
    if (f.offset > 0) out += "\\up" + std::to_string(f.offset / 10);
    if (f.offset < 0) out += "\\dn" + std::to_string(-f.offset / 10);
    out += " ";
    AppendEscaped(out, std::wstring_view(c.text).substr(size_t(i), size_t(j - i)));
    i = j;
  }
  out += "}\r\n";
  return out;
}

// ---- RTF reader ----------------------------------------------------------------

enum RtfError : DWORD { kRtfOk = 0, kRtfUnbalanced = 1, kRtfTooDeep = 2, kRtfTooLong = 3 };

// Holds the reader's result in the shape ReplaceRange takes: one format for each character and one
// paragraph more than there are breaks. A nonzero error does not void the text; what was read up
// to then stays usable.
struct Parsed {
  std::wstring text;
  std::vector<CharFmt> fmt;
  std::vector<ParaFmt> paras{ParaFmt()};
  DWORD error = kRtfOk;
};

// Reads RTF in one pass with an explicit group stack. The source string is held by reference and
// must outlive the reader, and Read moves its result out, so each reader serves one call.
// SetEightBit has to be called before Read.
class RtfReader {
public:
  RtfReader(const std::wstring& src, const CharFmt& base, size_t maxChars)
      : s_(src), base_(base), maxChars_(maxChars) {}

  Parsed Read() {
    enum class Dest { kText, kFontTable, kColorTable, kSkip };
    // What a closing brace restores. Paragraph settings aren't in here, so they live on past the
    // group that set them.
    struct Group {
      CharFmt fmt;
      Dest dest;
      int uc;
    };
    std::vector<Group> stack;
    CharFmt fmt = Plain();
    Dest dest = Dest::kText;
    int uc = 1;
    int pendingSkip = 0;  // characters still to skip after \uN
    bool ignorableNext = false;
    int fontNo = 0;
    std::wstring fontName;
    BYTE fontCharset = 1;
    int red = 0, green = 0, blue = 0;
    bool colorSet = false;
    int depth = 0;
    // Text and formatting count only after the first opening brace.
    bool started = false;

    size_t i = 0;
    while (i < s_.size()) {
      wchar_t ch = s_[i];
      if (ch == L'{') {
        ++i;
        if (depth >= kMaxDepth) {
          // Stops at the nesting limit, and the text gathered so far is still returned.
          out_.error = kRtfTooDeep;
          break;
        }
        stack.push_back({fmt, dest, uc});
        ++depth;
        started = true;
        pendingSkip = 0;
        continue;
      }
      if (ch == L'}') {
        ++i;
        if (stack.empty()) break;  // the end of the document
        // Catches a font entry whose name lacks the closing semicolon. With the semicolon the name
        // was already stored and cleared, so it isn't stored twice.
        if (dest == Dest::kFontTable && !fontName.empty()) StoreFont(fontNo, fontName, fontCharset);
        fmt = stack.back().fmt;
        dest = stack.back().dest;
        uc = stack.back().uc;
        stack.pop_back();
        --depth;
        // The outermost group is closed, and whatever follows it in the stream is not read.
        if (depth == 0) break;
        continue;
      }
      if (ch == L'\\') {
        ++i;
        if (i >= s_.size()) break;
        wchar_t c = s_[i];
        if (IsLetter(c)) {
          std::wstring word;
          while (i < s_.size() && IsLetter(s_[i]) && word.size() < 32) word += s_[i++];
          bool hasParam = false;
          long param = 0;
          bool neg = false;
          // A hyphen is a sign only if a digit follows; otherwise it stays in the source and is
          // read as text.
          if (i < s_.size() && s_[i] == L'-' && i + 1 < s_.size() && IsDigit(s_[i + 1])) {
            neg = true;
            ++i;
          }
          int digits = 0;
          while (i < s_.size() && IsDigit(s_[i])) {
            // Nine digits at most go into the value, which keeps it below the limit of a 32-bit
            // long. Further digits are consumed, so they don't turn up as text.
            if (digits < 9) param = param * 10 + (s_[i] - L'0');
            ++digits;
            ++i;
            hasParam = true;
          }
          if (neg) param = -param;
          if (i < s_.size() && s_[i] == L' ') ++i;  // the delimiter belongs to the word
          // After \* an unknown word makes the rest of the group skippable. The closing brace
          // brings the old destination back from the stack.
          if (ignorableNext) {
            ignorableNext = false;
            if (!IsKnownDestination(word)) {
              dest = Dest::kSkip;
              continue;
            }
          }
          // Comes after the word and its parameter have been consumed, so that no part of them is
          // taken for something else.
          if (dest == Dest::kSkip) continue;
          if (pendingSkip > 0) {
            --pendingSkip;  // a control word counts as one skipped character
            continue;
          }
          // Destinations.
          if (word == L"fonttbl") { dest = Dest::kFontTable; fontName.clear(); continue; }
          if (word == L"colortbl") { dest = Dest::kColorTable; continue; }
          if (word == L"stylesheet" || word == L"info" || word == L"pict" || word == L"header" ||
              word == L"footer" || word == L"object") {
            dest = Dest::kSkip;
            continue;
          }
          if (dest == Dest::kFontTable) {
            if (word == L"f") {
              // A new \f inside the table starts the next entry, so an unfinished one is stored
              // first.
              if (!fontName.empty()) StoreFont(fontNo, fontName, fontCharset);
              fontName.clear();
              fontNo = int(param);
              fontCharset = 1;
            } else if (word == L"fcharset") {
              fontCharset = BYTE(std::clamp<long>(param, 0, 255));
            }
            continue;
          }
          if (dest == Dest::kColorTable) {
            if (word == L"red") red = int(std::clamp<long>(param, 0, 255)), colorSet = true;
            if (word == L"green") green = int(std::clamp<long>(param, 0, 255)), colorSet = true;
            if (word == L"blue") blue = int(std::clamp<long>(param, 0, 255)), colorSet = true;
            continue;
          }
          if (!started) continue;
          // Formatting and special characters of the text.
          bool on = !hasParam || param != 0;
          if (word == L"ansicpg") codePage_ = int(param);
          else if (word == L"deff") defFont_ = int(param);
          else if (word == L"uc") uc = int(std::clamp<long>(param, 0, 8));
          else if (word == L"plain") fmt = Plain();
          else if (word == L"pard") para_ = ParaFmt();
          else if (word == L"par" || word == L"line") Put(L'\r', fmt);
          else if (word == L"tab") Put(L'\t', fmt);
          else if (word == L"b") SetEffect(fmt, CFE_BOLD, on);
          else if (word == L"i") SetEffect(fmt, CFE_ITALIC, on);
          else if (word == L"ul") SetEffect(fmt, CFE_UNDERLINE, on);
          else if (word == L"ulnone") SetEffect(fmt, CFE_UNDERLINE, false);
          else if (word == L"strike") SetEffect(fmt, CFE_STRIKEOUT, on);
          else if (word == L"fs" && hasParam && param > 0 && param <= 32767) fmt.height = LONG(param) * 10;
          else if (word == L"up") fmt.offset = LONG(std::clamp<long>(hasParam ? param : 6, 0, 3000)) * 10;
          else if (word == L"dn") fmt.offset = -LONG(std::clamp<long>(hasParam ? param : 6, 0, 3000)) * 10;
          else if (word == L"cf") SetColor(fmt, int(param));
          else if (word == L"f") SetFont(fmt, int(param));
          else if (word == L"ql") para_.align = PFA_LEFT;
          else if (word == L"qc") para_.align = PFA_CENTER;
          else if (word == L"qr") para_.align = PFA_RIGHT;
          else if (word == L"qj") para_.align = PFA_JUSTIFY;
          else if (word == L"li") li_ = LONG(std::clamp<long>(param, -100000, 100000)), SyncIndent();
          else if (word == L"fi") fi_ = LONG(std::clamp<long>(param, -100000, 100000)), SyncIndent();
          else if (word == L"ri") para_.right = LONG(std::clamp<long>(param, -100000, 100000));
          else if (word == L"u" && hasParam) {
            // Undoes the signed form: -3 becomes 65533, which is U+FFFD.
            long v = param < 0 ? param + 65536 : param;
            PutUnit(char16_t(v & 0xFFFF), fmt);
            // The next uc characters are the fallback for readers without Unicode and must be
            // dropped, or the character would appear twice.
            pendingSkip = uc;
          }
          // Everything else is ignored.
          continue;
        }
        // Control symbols.
        ++i;
        if (c == L'*') {
          // Only remembers the mark; the decision falls when the next control word is known.
          ignorableNext = true;
          continue;
        }
        if (dest == Dest::kSkip) continue;
        if (c == L'\'') {
          int v = 0, n = 0;
          while (n < 2 && i < s_.size() && IsHex(s_[i])) v = v * 16 + HexValue(s_[i++]), ++n;
          if (n < 2) {
            // Records the error and reads on, so the text after a bad escape is kept.
            out_.error = kRtfUnbalanced;  // a cut-off escape
            continue;
          }
          if (pendingSkip > 0) {
            --pendingSkip;
            continue;
          }
          wchar_t w = codePage_ == 1251 ? Cp1251ToWide(static_cast<unsigned char>(v)) : Cp1252ToWide(static_cast<unsigned char>(v));
          if (dest == Dest::kFontTable) fontName += w;
          else if (dest == Dest::kText && started) Put(w, fmt);
          continue;
        }
        if (pendingSkip > 0) {
          --pendingSkip;
          continue;
        }
        if (dest == Dest::kFontTable) {
          if (c == L'\\' || c == L'{' || c == L'}') fontName += c;
          continue;
        }
        // Escaped symbols have no meaning in the colour table.
        if (dest != Dest::kText || !started) continue;
        if (c == L'\\' || c == L'{' || c == L'}') Put(c, fmt);
        else if (c == L'~') Put(L'\u00A0', fmt);
        else if (c == L'_') Put(L'\u2011', fmt);
        else if (c == L'\r' || c == L'\n') Put(L'\r', fmt);
        // \- and other symbols: nothing.
        continue;
      }
      ++i;
      if (ch == L'\r' || ch == L'\n') continue;  // line breaks of the file carry no text
      if (dest == Dest::kSkip) continue;
      if (pendingSkip > 0) {
        --pendingSkip;
        continue;
      }
      if (dest == Dest::kFontTable) {
        // The semicolon ends a name. Clearing it keeps the closing brace from storing the entry
        // again.
        if (ch == L';') {
          StoreFont(fontNo, fontName, fontCharset);
          fontName.clear();
        } else {
          fontName += ch;
        }
        continue;
      }
      if (dest == Dest::kColorTable) {
        if (ch == L';') {
          // An entry without components is stored as empty and means automatic colour. The usual
          // leading semicolon produces it as entry 0, so the first real colour gets index 1.
          colors_.push_back(colorSet ? std::optional<COLORREF>(RGB(red, green, blue)) : std::nullopt);
          red = green = blue = 0;
          colorSet = false;
        }
        continue;
      }
      if (!started) continue;
      wchar_t w = ch;
      // In an 8-bit source each element is a raw byte that still needs the code page. In a UTF-16
      // source the same values are finished characters and must not be decoded again.
      if (eightBit_ && ch >= 0x80 && ch < 0x100)
        w = codePage_ == 1251 ? Cp1251ToWide(static_cast<unsigned char>(ch)) : Cp1252ToWide(static_cast<unsigned char>(ch));
      Put(w, fmt);
      // Ends early at the size limit. Put would refuse every later character anyway, as the text
      // doesn't shrink.
      if (out_.error == kRtfTooLong) break;
    }
    // Groups still open mean a cut-off document. An earlier error is kept, since it names the
    // first cause.
    if (!stack.empty() && out_.error == kRtfOk && depth > 0) out_.error = kRtfUnbalanced;
    FlushSurrogate();
    // Put fills in a paragraph's format when its break arrives, so the last paragraph, which has
    // none, gets the settings in force at the end.
    out_.paras.back() = para_;
    return std::move(out_);
  }

  void SetEightBit(bool b) { eightBit_ = b; }

private:
  static constexpr int kMaxDepth = 256;
  static bool IsLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
  static bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
  static bool IsHex(wchar_t c) { return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }
  static int HexValue(wchar_t c) { return IsDigit(c) ? c - L'0' : (c | 0x20) - L'a' + 10; }
  static bool IsKnownDestination(const std::wstring& w) { return w == L"fonttbl" || w == L"colortbl"; }

  // The state after \plain: automatic colour, no effects, 12 points. The face and charset come
  // from the default font, or stay those of base_ if the table doesn't have that number.
  CharFmt Plain() const {
    CharFmt f = base_;
    f.effects = CFE_AUTOCOLOR;
    f.height = 240;  // 12 points
    f.offset = 0;
    SetFont(f, defFont_);
    return f;
  }
  void SetEffect(CharFmt& f, DWORD bit, bool on) const { f.effects = on ? (f.effects | bit) : (f.effects & ~bit); }
  void SetColor(CharFmt& f, int index) const {
    // Index 0, numbers outside the table and empty entries all fall back to automatic colour.
    if (index <= 0 || index >= int(colors_.size()) || !colors_[size_t(index)]) {
      f.effects |= CFE_AUTOCOLOR;
      f.color = 0;
      return;
    }
    f.effects &= ~DWORD(CFE_AUTOCOLOR);
    f.color = *colors_[size_t(index)];
  }
  void SetFont(CharFmt& f, int number) const {
    auto it = fonts_.find(number);
    // An unknown font number leaves the current face as it is.
    if (it == fonts_.end()) return;
    f.face = it->second.first;
    f.charset = it->second.second;
  }
  // Trims spaces and cuts the name so that it fits a face field with its terminator. A repeated
  // number replaces the earlier entry.
  void StoreFont(int number, std::wstring name, BYTE charset) {
    while (!name.empty() && name.back() == L' ') name.pop_back();
    while (!name.empty() && name.front() == L' ') name.erase(0, 1);
    if (name.size() >= LF_FACESIZE) name.resize(LF_FACESIZE - 1);
    fonts_[number] = {name, charset};
  }
  // Run on each \li and \fi, in either order, since both results depend on \fi. With \li360\fi-360
  // it first gives start 360 and offset 0, then start 0 and offset 360.
  void SyncIndent() {
    para_.offset = -fi_;
    para_.start = li_ + fi_;
  }
  void PutUnit(char16_t u, const CharFmt& f) {
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A second high surrogate in a row means the first had no partner, so that one is put out
      // alone.
      FlushSurrogate();
      highSurrogate_ = u;
      highFmt_ = f;
      return;
    }
    if (u >= 0xDC00 && u <= 0xDFFF && highSurrogate_) {
      char16_t pair[2] = {highSurrogate_, u};
      highSurrogate_ = 0;
      std::wstring w = Utf16ToWide(std::u16string_view(pair, 2));
      for (wchar_t c : w) Put(c, f);
      return;
    }
    FlushSurrogate();
    Put(wchar_t(u), f);
  }
  void FlushSurrogate() {
    if (!highSurrogate_) return;
    char16_t h = highSurrogate_;
    highSurrogate_ = 0;
    Put(wchar_t(h), highFmt_);
  }
  void Put(wchar_t c, const CharFmt& f) {
    // Keeps the text within the limit. The character and its format are refused together, so their
    // counts stay equal.
    if (out_.text.size() >= maxChars_) {
      out_.error = kRtfTooLong;
      return;
    }
    out_.text += c;
    out_.fmt.push_back(f);
    if (c == L'\r') {
      out_.paras.back() = para_;
      // The next paragraph starts with the same settings, because RTF keeps them until they are
      // changed. It also keeps paras one longer than the number of breaks.
      out_.paras.push_back(para_);
    }
  }

  const std::wstring& s_;
  CharFmt base_;
  size_t maxChars_;
  Parsed out_;
  ParaFmt para_;
  LONG li_ = 0, fi_ = 0;
  int codePage_ = 1252;
  int defFont_ = 0;
  bool eightBit_ = true;
  std::map<int, std::pair<std::wstring, BYTE>> fonts_;
  std::vector<std::optional<COLORREF>> colors_;
  char16_t highSurrogate_ = 0;
  CharFmt highFmt_;
};

// ---- Editing -----------------------------------------------------------------

void Notify(HWND h, RichState& st, UINT code) {
  if (code == EN_CHANGE && !(st.eventMask & ENM_CHANGE)) return;
  if (code == EN_UPDATE && !(st.eventMask & ENM_UPDATE)) return;
  NotifyParent(h, code);
}

// Takes the old selection and tells the parent only if it differs from the present one. The state
// is looked up afresh, because the caller may already have run parent handlers and the entry goes
// away with the window.
void NotifySel(HWND h, int oldStart, int oldEnd) {
  auto it = States().find(h);
  if (it == States().end()) return;
  RichState& st = it->second;
  if (!(st.eventMask & ENM_SELCHANGE)) return;
  if (st.c.selStart == oldStart && st.c.selEnd == oldEnd) return;
  HWND parent = ::GetParent(h);
  if (!parent) return;
  SELCHANGE sc{};
  sc.nmhdr = {h, UINT_PTR(::GetDlgCtrlID(h)), EN_SELCHANGE};
  sc.chrg = {st.c.selStart, st.c.selEnd};
  // The structure lives on this stack frame, which works because SendMessage returns only after
  // the parent has handled it.
  sc.seltyp = st.c.selStart == st.c.selEnd ? SEL_EMPTY : SEL_TEXT;
  ::SendMessage(parent, WM_NOTIFY, sc.nmhdr.idFrom, reinterpret_cast<LPARAM>(&sc));
}

// Has to run before the change. A run of typing shares the copy made at its first character, so
// typing "abc" and undoing once removes all three. Any call also clears redo, as those copies no
// longer follow from the new text.
void PushUndo(RichState& st, bool typing) {
  st.redo.clear();
  if (typing && st.typing && !st.undo.empty()) return;  // one step for a run of typing
  // Set even with undo switched off, so the flag describes the latest edit either way.
  st.typing = typing;
  if (st.undoLimit == 0) return;
  st.undo.push_back(st.c);
  // Drops the oldest step.
  if (st.undo.size() > st.undoLimit) st.undo.erase(st.undo.begin());
}

void NormalizeSel(Content& c) {
  int n = int(c.text.size());
  c.selStart = std::clamp(c.selStart, 0, n);
  c.selEnd = std::clamp(c.selEnd, 0, n);
  if (c.selStart > c.selEnd) std::swap(c.selStart, c.selEnd);
}

// Picks the format for new text: the one set for insertion, else that of the character before the
// selection, else that of the first character after it, else the default. In a nonempty text with
// the caret at 0, that means the first character's format.
CharFmt InsertFormat(const RichState& st) {
  if (st.insertFmt) return *st.insertFmt;
  const Content& c = st.c;
  if (c.selStart > 0 && c.selStart <= int(c.fmt.size())) return c.fmt[size_t(c.selStart - 1)];
  if (c.selStart < int(c.fmt.size())) return c.fmt[size_t(c.selStart)];
  return st.deflt;
}

// Replaces [selStart, selEnd) with the text and formats (and paragraph
// formats for the paragraphs the text starts); the caret goes after it.
void ReplaceRange(Content& c, const std::wstring& text, const std::vector<CharFmt>& fmts,
                  const std::vector<ParaFmt>* paras) {
  // The iterator arithmetic below needs a selection that is ordered and inside the text.
  NormalizeSel(c);
  int s = c.selStart, e = c.selEnd;
  // The paragraph holding the start survives. For "a\rb\rc" with [1, 4) replaced by "x", two
  // breaks go, entries 1 and 2 are erased, and "axc" keeps the format of paragraph 0.
  int p = ParaOf(c, s);
  int removed = int(std::count(c.text.begin() + s, c.text.begin() + e, L'\r'));
  c.paras.erase(c.paras.begin() + p + 1, c.paras.begin() + p + 1 + removed);
  int added = int(std::count(text.begin(), text.end(), L'\r'));
  // New paragraphs copy the one they split from, unless the caller's list overrides them next.
  c.paras.insert(c.paras.begin() + p + 1, size_t(added), c.paras[size_t(p)]);
  if (paras)
    for (int k = 0; k <= added && k < int(paras->size()); ++k) c.paras[size_t(p + k)] = (*paras)[size_t(k)];
  c.text.replace(size_t(s), size_t(e - s), text);
  c.fmt.erase(c.fmt.begin() + s, c.fmt.begin() + e);
  // The caller must pass exactly one format per character of text, otherwise all later positions
  // would have the wrong format.
  c.fmt.insert(c.fmt.begin() + s, fmts.begin(), fmts.end());
  c.selStart = c.selEnd = s + int(text.size());
}

// Turns CRLF, a lone CR and a lone LF into the single '\r' of the document: "a\r\nb\n" becomes
// "a\rb\r". It must run before lengths are compared with the limit.
std::wstring NormalizeBreaks(std::wstring_view in) {
  std::wstring out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == L'\r') {
      out += L'\r';
      if (i + 1 < in.size() && in[i + 1] == L'\n') ++i;
    } else if (in[i] == L'\n') {
      out += L'\r';
    } else {
      out += in[i];
    }
  }
  return out;
}

// The user's or program's replacement of the selection by plain text.
bool ReplaceSelText(HWND h, RichState& st, std::wstring text, bool undoable, bool typing) {
  NormalizeSel(st.c);
  text = NormalizeBreaks(text);
  size_t keep = st.c.text.size() - size_t(st.c.selEnd - st.c.selStart);
  size_t room = size_t(st.limit) > keep ? size_t(st.limit) - keep : 0;
  bool cut = text.size() > room;
  if (cut) text.resize(room);
  if (text.empty() && st.c.selStart == st.c.selEnd) {
    if (cut) NotifyParent(h, EN_MAXTEXT);
    return false;
  }
  int os = st.c.selStart, oe = st.c.selEnd;
  // Read before the replacement, which moves the caret and may remove the characters the format
  // comes from.
  CharFmt f = InsertFormat(st);
  if (undoable) PushUndo(st, typing);
  ReplaceRange(st.c, text, std::vector<CharFmt>(text.size(), f), nullptr);
  st.insertFmt.reset();
  st.modified = true;
  if (CWnd* w = CWnd::FromHandle(h)) w->Invalidate();
  Notify(h, st, EN_UPDATE);
  Notify(h, st, EN_CHANGE);
  // A parent's handler may destroy the window during a notification, hence the tests before the
  // further ones.
  if (cut && IsWindow(h)) NotifyParent(h, EN_MAXTEXT);
  if (IsWindow(h)) NotifySel(h, os, oe);
  return true;
}

std::wstring WithCrLf(std::wstring_view s) {
  std::wstring out;
  for (wchar_t c : s) {
    if (c == L'\r') out += L"\r\n";
    else out += c;
  }
  return out;
}

// ---- Streams ----------------------------------------------------------------------

// Reads everything the callback gives, in pieces; false when it reported
// an error (dwError set).
bool ReadStream(EDITSTREAM& es, std::string& bytes) {
  constexpr LONG kPiece = 4096;
  constexpr size_t kMaxBytes = size_t(64) << 20;  // a stream larger than this is cut
  BYTE buf[kPiece];
  // The bound on calls ends the loop even if a callback never reports the end of its data.
  for (int calls = 0; calls < 1 << 20; ++calls) {
    LONG got = 0;
    DWORD rc = es.pfnCallback(es.dwCookie, buf, kPiece, &got);
    if (rc != 0) {
      es.dwError = rc;
      return false;
    }
    if (got <= 0) return true;
    got = std::min(got, kPiece);  // never believe more than the buffer holds
    if (bytes.size() + size_t(got) > kMaxBytes) {
      es.dwError = DWORD(-1);
      return false;
    }
    bytes.append(reinterpret_cast<const char*>(buf), size_t(got));
  }
  return true;
}

bool WriteStream(EDITSTREAM& es, const std::string& bytes) {
  constexpr LONG kPiece = 4096;
  size_t at = 0;
  while (at < bytes.size()) {
    LONG n = LONG(std::min<size_t>(kPiece, bytes.size() - at));
    // The callback takes a pointer to writable bytes, so it gets a copy of the piece and not the
    // source string.
    std::string piece = bytes.substr(at, size_t(n));
    LONG took = 0;
    DWORD rc = es.pfnCallback(es.dwCookie, reinterpret_cast<LPBYTE>(piece.data()), n, &took);
    if (rc != 0) {
      es.dwError = rc;
      return false;
    }
    if (took <= 0) {
      es.dwError = DWORD(-1);  // the reader takes nothing more
      return false;
    }
    // A callback may take only part of a piece: after 1000 of 4096 bytes the next call starts at
    // 1000. The minimum keeps the position from passing the piece that was offered.
    at += size_t(std::min(took, n));
  }
  return true;
}

// Loads a stream over the whole document or the selection. Parsing is finished before the document
// is touched, and the result is the number of characters inserted, with a break counted as one.
LRESULT StreamIn(HWND h, RichState& st, WPARAM fmt, EDITSTREAM* es) {
  if (!es || !es->pfnCallback) return 0;
  es->dwError = 0;
  std::string bytes;
  ReadStream(*es, bytes);
  bool selection = (fmt & SFF_SELECTION) != 0;
  bool unicode = (fmt & SF_UNICODE) != 0;
  Parsed parsed;
  // A zero second byte after a nonzero first one is how ASCII, such as the opening "{", looks in
  // UTF-16LE.
  bool utf16 = bytes.size() >= 2 && bytes[1] == '\0' && bytes[0] != '\0';
  std::wstring wide;
  bool rtf = false;
  if ((fmt & SF_RTF) != 0) {
    if (utf16) Utf16LEToWide(bytes.data(), bytes.size() & ~size_t(1), wide);
    else
      for (char b : bytes) wide += wchar_t(static_cast<unsigned char>(b));
    // SF_RTF is a request and the data decides: without this prefix the content is inserted as
    // plain text.
    rtf = wide.compare(0, 5, L"{\\rtf") == 0;
  }
  NormalizeSel(st.c);
  size_t room = size_t(st.limit);
  // A whole-document load may use the full limit, while a selection has what the text outside it
  // leaves free.
  if (selection) room = room > st.c.text.size() - size_t(st.c.selEnd - st.c.selStart) ? room - (st.c.text.size() - size_t(st.c.selEnd - st.c.selStart)) : 0;
  if (rtf) {
    RtfReader reader(wide, st.deflt, room);
    reader.SetEightBit(!utf16);
    parsed = reader.Read();
    // An error from the callback takes precedence over one the parser found.
    if (parsed.error && !es->dwError) es->dwError = parsed.error;
  } else {
    std::wstring text;
    if ((fmt & SF_RTF) != 0) {
      text = wide;
    } else if (unicode) {
      Utf16LEToWide(bytes.data(), bytes.size() & ~size_t(1), text);
    } else {
      text = DecodeAnsiText(bytes.data(), bytes.size()).GetString();
    }
    text = NormalizeBreaks(text);
    if (text.size() > room) text.resize(room);
    parsed.text = text;
    // Text for a selection adapts to its surroundings; a new document starts with the default
    // formats.
    CharFmt f = selection ? InsertFormat(st) : st.deflt;
    parsed.fmt.assign(text.size(), f);
    parsed.paras.assign(size_t(std::count(text.begin(), text.end(), L'\r')) + 1,
                        selection ? st.c.paras[size_t(ParaOf(st.c, st.c.selStart))] : ParaFmt());
  }
  int os = st.c.selStart, oe = st.c.selEnd;
  PushUndo(st, false);
  // A whole load is a replacement of everything, so widening the selection lets ReplaceRange do
  // both cases.
  if (!selection) {
    st.c.selStart = 0;
    st.c.selEnd = int(st.c.text.size());
  }
  ReplaceRange(st.c, parsed.text, parsed.fmt, &parsed.paras);
  if (!selection) st.c.selStart = st.c.selEnd = 0;
  // A freshly loaded document counts as unmodified, an insertion as a change.
  st.modified = !selection ? false : true;
  if (CWnd* w = CWnd::FromHandle(h)) w->Invalidate();
  Notify(h, st, EN_UPDATE);
  Notify(h, st, EN_CHANGE);
  if (IsWindow(h)) NotifySel(h, os, oe);
  return LRESULT(parsed.text.size());
}

// Returns the number of document characters in the range, not of bytes written. A failed write
// shows only in dwError.
LRESULT StreamOut(RichState& st, WPARAM fmt, EDITSTREAM* es) {
  if (!es || !es->pfnCallback) return 0;
  es->dwError = 0;
  NormalizeSel(st.c);
  int from = 0, to = int(st.c.text.size());
  if (fmt & SFF_SELECTION) from = st.c.selStart, to = st.c.selEnd;
  std::string bytes;
  if (fmt & SF_RTF) {
    bytes = WriteRtf(st.c, from, to);
  } else {
    std::wstring text = WithCrLf(std::wstring_view(st.c.text).substr(size_t(from), size_t(to - from)));
    if (fmt & SF_UNICODE) {
      auto b = WideToUtf16LE(text);
      bytes.assign(b.begin(), b.end());
    } else {
      bytes = WideToUtf8(text);
    }
  }
  WriteStream(*es, bytes);
  return LRESULT(to - from);
}

// ---- The class procedure -------------------------------------------------------------

LRESULT RichProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  *handled = true;
  // Handled ahead of everything else, since the States()[h] below would create the entry again.
  // Leaving handled false lets the default processing of the message go on.
  if (msg == WM_NCDESTROY) {
    States().erase(h);
    *handled = false;
    return 0;
  }
  WindowRecord* w = FindWindowRecord(h);
  // Without a window record no state is created for the handle.
  if (!w) return 0;
  RichState& st = States()[h];
  Content& c = st.c;
  NormalizeSel(c);
  int n = int(c.text.size());
  switch (msg) {
    case WM_SETTEXT: {
      std::wstring text = NormalizeBreaks(lp ? reinterpret_cast<LPCWSTR>(lp) : L"");
      if (text.size() > size_t(st.limit)) text.resize(size_t(st.limit));
      int os = c.selStart, oe = c.selEnd;
      c.selStart = 0;
      c.selEnd = n;
      ReplaceRange(c, text, std::vector<CharFmt>(text.size(), st.deflt), nullptr);
      c.paras.assign(c.paras.size(), ParaFmt());
      c.selStart = c.selEnd = 0;
      st.undo.clear();
      st.redo.clear();
      st.modified = false;
      Notify(h, st, EN_UPDATE);
      Notify(h, st, EN_CHANGE);
      if (IsWindow(h)) NotifySel(h, os, oe);
      return TRUE;
    }
    case WM_GETTEXTLENGTH:
      // Each break counts as two characters here, so "a\rb" gives 4, while the same text has
      // positions 0 to 3 for the selection messages.
      return LRESULT(WithCrLf(c.text).size());
    case WM_GETTEXT: {
      if (wp == 0 || !lp) return 0;
      std::wstring t = WithCrLf(c.text);
      // wp includes the terminator: with wp 4 at most three characters are copied.
      size_t k = std::min(t.size(), size_t(wp) - 1);
      t.copy(reinterpret_cast<wchar_t*>(lp), k);
      reinterpret_cast<wchar_t*>(lp)[k] = L'\0';
      return LRESULT(k);
    }
    case WM_CHAR: {
      if (w->style & ES_READONLY) return 0;
      wchar_t ch = wchar_t(wp);
      // Ctrl+Z arrives as character 0x1A and Ctrl+Y as 0x19.
      if (ch == 0x1A) return SendMessage(h, EM_UNDO, 0, 0);
      if (ch == 0x19) return SendMessage(h, EM_REDO, 0, 0);
      if (ch == L'\b') {
        if (c.selStart == c.selEnd) {
          if (c.selStart == 0) return 0;
          // Without a selection, backspace selects the character before the caret and then deletes
          // it like any selection.
          --c.selStart;
        }
        ReplaceSelText(h, st, L"", true, false);
        st.typing = false;
        return 0;
      }
      if (ch == L'\r') {
        if (w->style & ES_MULTILINE) ReplaceSelText(h, st, L"\r", true, true);
        return 0;
      }
      // Other control characters are swallowed, so a Ctrl combination doesn't leave a character in
      // the text.
      if (ch < 0x20 && ch != L'\t') return 0;
      if (ch == L'\t' && !(w->style & ES_MULTILINE)) return 0;
      ReplaceSelText(h, st, std::wstring(1, ch), true, true);
      return 0;
    }
    case WM_KEYDOWN: {
      int os = c.selStart, oe = c.selEnd;
      switch (wp) {
        // With a selection the arrow keys only collapse it: from [2, 5) left goes to 2 and right
        // to 5.
        case VK_LEFT: c.selStart = c.selEnd = std::max(0, c.selStart == c.selEnd ? c.selStart - 1 : c.selStart); break;
        case VK_RIGHT: c.selStart = c.selEnd = std::min(n, c.selStart == c.selEnd ? c.selEnd + 1 : c.selEnd); break;
        case VK_HOME: c.selStart = c.selEnd = 0; break;
        case VK_END: c.selStart = c.selEnd = n; break;
        case VK_DELETE:
          if (w->style & ES_READONLY) return 0;
          if (c.selStart == c.selEnd) {
            if (c.selEnd >= n) return 0;
            ++c.selEnd;
          }
          ReplaceSelText(h, st, L"", true, false);
          st.typing = false;
          return 0;
        // Returns ahead of the lines below. Typing a letter also sends a key-down message, and
        // resetting the typing flag for it would make each character its own undo step.
        default: return 0;
      }
      // The caret has moved, so the next character starts a new undo step and takes its format
      // from the new place.
      st.typing = false;
      st.insertFmt.reset();
      NotifySel(h, os, oe);
      return 0;
    }
    case WM_SETFOCUS: NotifyParent(h, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: NotifyParent(h, EN_KILLFOCUS); return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // A multiline control with ES_WANTRETURN claims all keys, so that a dialog leaves Enter to
      // it.
      if ((w->style & ES_MULTILINE) && (w->style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case EM_GETSEL:
      if (wp) *reinterpret_cast<DWORD*>(wp) = DWORD(c.selStart);
      if (lp) *reinterpret_cast<DWORD*>(lp) = DWORD(c.selEnd);
      // The packed result holds just 16 bits of each position; larger ones need the pointers or
      // EM_EXGETSEL.
      return MAKELONG(c.selStart, c.selEnd);
    case EM_EXGETSEL:
      if (lp) *reinterpret_cast<CHARRANGE*>(lp) = {c.selStart, c.selEnd};
      return 0;
    case EM_SETSEL:
    case EM_EXSETSEL: {
      LONG s = 0, e = 0;
      if (msg == EM_SETSEL) {
        s = LONG(LONG_PTR(wp));
        e = LONG(LONG_PTR(lp));
      } else {
        if (!lp) return 0;
        s = reinterpret_cast<CHARRANGE*>(lp)->cpMin;
        e = reinterpret_cast<CHARRANGE*>(lp)->cpMax;
      }
      int os = c.selStart, oe = c.selEnd;
      // The pair 0 and -1 selects everything, a start of -1 collapses the selection to its end,
      // and an end of -1 with another start reaches to the end of the text. Reversed ends are
      // swapped: 5 and 2 select [2, 5).
      if (s == 0 && e == -1) {
        c.selStart = 0;
        c.selEnd = n;
      } else if (s == -1) {
        c.selStart = c.selEnd;
      } else {
        if (e == -1 || e > n) e = n;
        c.selStart = std::clamp(int(s), 0, n);
        c.selEnd = std::clamp(int(e), 0, n);
        NormalizeSel(c);
      }
      st.typing = false;
      st.insertFmt.reset();
      NotifySel(h, os, oe);
      return c.selEnd;
    }
    case EM_REPLACESEL:
      // wp decides whether the edit can be undone. ES_READONLY isn't tested here, unlike for
      // typing and WM_CLEAR.
      ReplaceSelText(h, st, lp ? reinterpret_cast<LPCWSTR>(lp) : L"", wp != 0, false);
      // Looks the state up again, since the window may be gone after the notifications.
      if (auto it = States().find(h); it != States().end()) it->second.typing = false;
      return 0;
    case WM_CLEAR:
      if (!(w->style & ES_READONLY)) ReplaceSelText(h, st, L"", true, false);
      return 0;
    // The message carries no buffer size: the caller must provide room for the selection and a
    // terminator, as GetSelText does. Breaks are copied as a single '\r'.
    case EM_GETSELTEXT: {
      if (!lp) return 0;
      std::wstring t = c.text.substr(size_t(c.selStart), size_t(c.selEnd - c.selStart));
      t.copy(reinterpret_cast<wchar_t*>(lp), t.size());
      reinterpret_cast<wchar_t*>(lp)[t.size()] = L'\0';
      return LRESULT(t.size());
    }
    case EM_GETTEXTRANGE: {
      auto* tr = reinterpret_cast<TEXTRANGEW*>(lp);
      if (!tr || !tr->lpstrText) return 0;
      int a = std::clamp(int(tr->chrg.cpMin), 0, n);
      // A negative end means the end of the text. The buffer needs b - a + 1 characters.
      int b = tr->chrg.cpMax < 0 ? n : std::clamp(int(tr->chrg.cpMax), 0, n);
      if (b < a) b = a;
      c.text.copy(tr->lpstrText, size_t(b - a), size_t(a));
      tr->lpstrText[b - a] = L'\0';
      return b - a;
    }
    case EM_SELECTIONTYPE:
      return c.selStart == c.selEnd ? SEL_EMPTY : SEL_TEXT;
    case EM_GETCHARFORMAT: {
      auto* cf = reinterpret_cast<CHARFORMATW*>(lp);
      if (!cf) return 0;
      if (wp == SCF_DEFAULT) {
        FillCharFormat(st.deflt, CFM_ALL, *cf);
        return CFM_ALL;
      }
      std::vector<const CharFmt*> fs;
      // Declared outside the block because fs keeps a pointer to it until the format is filled in.
      CharFmt ins;
      if (c.selStart == c.selEnd) {
        ins = InsertFormat(st);
        fs.push_back(&ins);
      } else {
        for (int i = c.selStart; i < c.selEnd; ++i) fs.push_back(&c.fmt[size_t(i)]);
      }
      DWORD mask = UniformMask(fs);
      // The values are those of the first character; the mask tells which of them apply to the
      // whole selection.
      FillCharFormat(*fs.front(), mask, *cf);
      return mask;
    }
    case EM_SETCHARFORMAT: {
      auto* cf = reinterpret_cast<const CHARFORMATW*>(lp);
      if (!cf) return FALSE;
      if (wp == SCF_DEFAULT) {
        ApplyCharFmt(st.deflt, *cf);
        return TRUE;
      }
      int a = c.selStart, b = c.selEnd;
      if (wp & SCF_ALL) {
        a = 0;
        b = n;
        // Formatting everything also changes the default, so text inserted into an empty document
        // gets it too.
        ApplyCharFmt(st.deflt, *cf);
      } else if ((wp & SCF_WORD) && a == b) {
        while (a > 0 && c.text[size_t(a - 1)] != L' ' && c.text[size_t(a - 1)] != L'\r') --a;
        while (b < n && c.text[size_t(b)] != L' ' && c.text[size_t(b)] != L'\r') ++b;
      }
      // No characters to format, for instance a caret between two spaces, so the format is kept
      // for the next insertion. It builds on the current insertion format, and several calls add
      // up.
      if (a == b && !(wp & SCF_ALL)) {
        CharFmt f = InsertFormat(st);
        ApplyCharFmt(f, *cf);
        st.insertFmt = f;
        return TRUE;
      }
      PushUndo(st, false);
      for (int i = a; i < b; ++i) ApplyCharFmt(c.fmt[size_t(i)], *cf);
      st.modified = true;
      if (CWnd* cw = CWnd::FromHandle(h)) cw->Invalidate();
      return TRUE;
    }
    case EM_GETPARAFORMAT: {
      auto* pf = reinterpret_cast<PARAFORMAT*>(lp);
      if (!pf) return 0;
      // An empty selection means the caret's paragraph. A selection that ends right after a break
      // also takes in the paragraph behind it.
      int p0 = ParaOf(c, c.selStart), p1 = ParaOf(c, c.selEnd);
      const ParaFmt& f = c.paras[size_t(p0)];
      DWORD mask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT;
      for (int p = p0; p <= p1; ++p) {
        const ParaFmt& g = c.paras[size_t(p)];
        if (g.align != f.align) mask &= ~DWORD(PFM_ALIGNMENT);
        if (g.start != f.start) mask &= ~DWORD(PFM_STARTINDENT);
        if (g.right != f.right) mask &= ~DWORD(PFM_RIGHTINDENT);
        if (g.offset != f.offset) mask &= ~DWORD(PFM_OFFSET);
      }
      pf->dwMask = mask;
      pf->wAlignment = f.align;
      pf->dxStartIndent = f.start;
      pf->dxRightIndent = f.right;
      pf->dxOffset = f.offset;
      return mask;
    }
    case EM_SETPARAFORMAT: {
      auto* pf = reinterpret_cast<const PARAFORMAT*>(lp);
      if (!pf) return FALSE;
      PushUndo(st, false);
      for (int p = ParaOf(c, c.selStart), p1 = ParaOf(c, c.selEnd); p <= p1; ++p) {
        ParaFmt& f = c.paras[size_t(p)];
        if ((pf->dwMask & PFM_ALIGNMENT) && pf->wAlignment >= PFA_LEFT && pf->wAlignment <= PFA_JUSTIFY)
          f.align = pf->wAlignment;
        // The relative form wins if both mask bits are given: start 200 with dxStartIndent 100
        // becomes 300.
        if (pf->dwMask & PFM_OFFSETINDENT) f.start += pf->dxStartIndent;
        else if (pf->dwMask & PFM_STARTINDENT) f.start = pf->dxStartIndent;
        if (pf->dwMask & PFM_RIGHTINDENT) f.right = pf->dxRightIndent;
        if (pf->dwMask & PFM_OFFSET) f.offset = pf->dxOffset;
      }
      st.modified = true;
      return TRUE;
    }
    case EM_GETEVENTMASK:
      return LRESULT(st.eventMask);
    case EM_SETEVENTMASK: {
      DWORD old = st.eventMask;
      st.eventMask = DWORD(lp);
      return LRESULT(old);
    }
    case EM_SETBKGNDCOLOR: {
      // While the system colour is in use white is reported, though bk may still hold an earlier
      // choice.
      COLORREF old = st.bkSys ? COLORREF(0xFFFFFF) : st.bk;
      st.bkSys = wp != 0;
      if (!st.bkSys) st.bk = COLORREF(lp) & 0xFFFFFF;
      if (CWnd* cw = CWnd::FromHandle(h)) cw->Invalidate();
      return LRESULT(old);
    }
    case EM_STREAMIN:
      if (w->style & ES_READONLY) return 0;
      return StreamIn(h, st, wp, reinterpret_cast<EDITSTREAM*>(lp));
    case EM_STREAMOUT:
      return StreamOut(st, wp, reinterpret_cast<EDITSTREAM*>(lp));
    case EM_GETLINECOUNT:
      // A line is a paragraph for these messages; wrapping plays no part.
      return LRESULT(c.paras.size());
    case EM_LINEINDEX: {
      int line = int(LONG_PTR(wp)) < 0 ? ParaOf(c, c.selStart) : int(wp);
      if (line >= int(c.paras.size())) return -1;
      int pos = 0;
      for (int k = 0; k < line; ++k) pos = int(c.text.find(L'\r', size_t(pos))) + 1;
      return pos;
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
      LONG pos = msg == EM_LINEFROMCHAR ? LONG(LONG_PTR(wp)) : LONG(lp);
      return ParaOf(c, pos < 0 ? c.selStart : int(pos));
    }
    case EM_LINELENGTH: {
      // wp is a character position, not a line number; a negative one stands for the start of the
      // selection.
      int pos = int(LONG_PTR(wp)) < 0 ? c.selStart : std::clamp(int(wp), 0, n);
      int a = pos, b = pos;
      while (a > 0 && c.text[size_t(a - 1)] != L'\r') --a;
      while (b < n && c.text[size_t(b)] != L'\r') ++b;
      return b - a;
    }
    case EM_CANUNDO: return !st.undo.empty();
    case EM_CANREDO: return !st.redo.empty();
    case EM_UNDO:
    case WM_UNDO:
    case EM_REDO: {
      // Undo and redo are one operation with the two lists exchanged: the present content goes
      // onto one list and the last entry of the other takes its place. The copy must be stored
      // before c is overwritten.
      auto& from = msg == EM_REDO ? st.redo : st.undo;
      auto& to = msg == EM_REDO ? st.undo : st.redo;
      if (from.empty()) return FALSE;
      int os = c.selStart, oe = c.selEnd;
      to.push_back(c);
      c = from.back();
      from.pop_back();
      // Typing after an undo or redo must start its own step and not join an older run.
      st.typing = false;
      st.modified = true;
      Notify(h, st, EN_UPDATE);
      Notify(h, st, EN_CHANGE);
      if (IsWindow(h)) NotifySel(h, os, oe);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
      st.undo.clear();
      st.redo.clear();
      st.typing = false;
      return 0;
    case EM_SETUNDOLIMIT:
      st.undoLimit = UINT(wp);
      while (st.undo.size() > st.undoLimit) st.undo.erase(st.undo.begin());
      return LRESULT(st.undoLimit);
    case EM_GETMODIFY: return st.modified;
    case EM_SETMODIFY: st.modified = wp != 0; return 0;
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: {
      LONG v = msg == EM_LIMITTEXT ? LONG(wp) : LONG(lp);
      // Zero or less selects 65535. Text already longer isn't cut; the limit acts on later
      // insertions.
      st.limit = v <= 0 ? 65535 : v;
      return 0;
    }
    case EM_GETLIMITTEXT: return st.limit;
    case EM_SETREADONLY:
      // Changes the style in the window record, which is where the editing messages test it.
      if (wp) w->style |= ES_READONLY;
      else w->style &= ~DWORD(ES_READONLY);
      return TRUE;
    case WM_LBUTTONDOWN: ::SetCapture(h); return 0;
    case WM_LBUTTONUP: if (::GetCapture() == h) ::ReleaseCapture(); return 0;
    default:
      *handled = false;
      return 0;
  }
}

// The global object's constructor registers the procedure during static initialization, so both
// class names are bound before main runs.
struct RichEditRegistrar {
  RichEditRegistrar() {
    RegisterClassProcedure(RICHEDIT_CLASS, &RichProc);
    RegisterClassProcedure(L"RICHEDIT50W", &RichProc);
  }
} gRichEditRegistrar;

}  // namespace

// Gives painting code the colour without creating state: an unknown window and one on the system
// colour both yield white.
COLORREF RichEditBackgroundColor(HWND richEdit) {
  auto it = States().find(richEdit);
  if (it == States().end() || it->second.bkSys) return 0xFFFFFF;
  return it->second.bk;
}

}  // namespace kxp

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(RICHEDIT_CLASS, L"", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Follows the EM_EXSETSEL rules, so 0 and -1 select everything.
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
  CHARRANGE cr{LONG(nStartChar), LONG(nEndChar)};
  SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
  CHARRANGE cr{0, 0};
  GetSel(cr);
  nStartChar = cr.cpMin;
  nEndChar = cr.cpMax;
}

CString CRichEditCtrl::GetSelText() const {
  CHARRANGE cr{0, 0};
  GetSel(cr);
  // Sized from the selection plus a terminator, because EM_GETSELTEXT itself takes no length. The
  // zero fill leaves an empty string if nothing is copied.
  std::vector<wchar_t> buf(size_t(std::max(0L, long(cr.cpMax - cr.cpMin))) + 1, L'\0');
  Self()->SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buf.data()));
  return CString(buf.data());
}

int CRichEditCtrl::GetTextRange(int nFirst, int nLast, CString& refString) const {
  int n = int(Self()->SendMessage(WM_GETTEXTLENGTH));
  // nLast may be negative for "to the end", so the size is taken from the larger of nLast and the
  // text length. WM_GETTEXTLENGTH counts breaks twice and so is never below the number of
  // positions. For 2 to 5 in a text of length 10 this allots 9 and uses 4.
  std::vector<wchar_t> buf(size_t(std::max(0, std::max(nLast, n) - std::max(0, nFirst))) + 1, L'\0');
  TEXTRANGEW tr{{nFirst, nLast}, buf.data()};
  int got = int(Self()->SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)));
  refString = buf.data();
  return got;
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const {
  return DWORD(Self()->SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}

// The returned mask names the attributes that are uniform over the selection; the other fields
// show just its first character.
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const {
  return DWORD(Self()->SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}

// As with character formats, a missing mask bit means the selected paragraphs differ in that
// setting.
DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& pf) const {
  return DWORD(Self()->SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}
