// The rich edit control: RTF and plain-text streams (a hand-written sample,
// round trips, damaged input), formats, notifications and undo.
#include <mfc/RichEdit.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A parent that records the notifications of its children.
class CRecorder : public CWnd {
public:
  // Holds WM_COMMAND and WM_NOTIFY codes in one list, so a test can check their order across both
  // kinds of message.
  std::vector<UINT> codes;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // WM_COMMAND carries the notification code in the high word; the low word is the control's ID.
    codes.push_back(HIWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    codes.push_back(hdr->code);
    // SELCHANGE begins with the NMHDR, so the same pointer can be read as the larger struct, but
    // only once the code has said which one it is.
    if (hdr->code == EN_SELCHANGE) last = reinterpret_cast<SELCHANGE*>(lParam)->chrg;
    return CWnd::OnNotify(wParam, lParam, pResult);
  }
  CHARRANGE last{-1, -1};
};

// Feeds bytes in pieces of `piece` (or takes them), as a file would.
struct Source {
  // Input for In and output for Out.
  std::string bytes;
  size_t at = 0;
  // Small odd pieces split control words, hex escapes and two-byte units across callbacks, so the
  // reader has to carry its state from one call to the next.
  LONG piece = 7;
  static DWORD In(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
    auto* s = reinterpret_cast<Source*>(cookie);
    // The smallest of the space offered, the piece size and what is left. With room for 7 or more,
    // 16 bytes arrive as 7, 7 and 2; the next call gives 0, which marks the end of the stream.
    LONG n = LONG(std::min<size_t>(size_t(std::min(cb, s->piece)), s->bytes.size() - s->at));
    std::copy_n(s->bytes.data() + s->at, n, buf);
    s->at += size_t(n);
    *pcb = n;
    // Zero means no error; another value would stop the stream and show up in dwError.
    return 0;
  }
  static DWORD Out(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
    reinterpret_cast<Source*>(cookie)->bytes.append(reinterpret_cast<char*>(buf), size_t(cb));
    *pcb = cb;
    return 0;
  }
};

class RichEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The parent comes first because the edit control is created as its child and sends its
    // notifications there. A failed assertion here keeps the test body from running.
    ASSERT_TRUE(parent_.CreateEx(0, L"Host", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(edit_.Create(ES_MULTILINE | WS_VISIBLE, CRect(0, 0, 300, 200), &parent_, 10));
  }
  void TearDown() override { parent_.DestroyWindow(); }

  long StreamIn(CRichEditCtrl& e, const std::string& bytes, int format, DWORD* error = nullptr) {
    Source src{bytes};
    // The cookie is the address of a local, which is enough because streaming is finished when
    // StreamIn returns.
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&src), 0, &Source::In};
    long n = e.StreamIn(format, es);
    if (error) *error = es.dwError;
    return n;
  }
  std::string StreamOut(CRichEditCtrl& e, int format) {
    Source sink;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&sink), 0, &Source::Out};
    e.StreamOut(format, es);
    return sink.bytes;
  }
  CHARFORMAT FormatAt(CRichEditCtrl& e, long pos, DWORD* mask = nullptr) {
    // The format is read through the selection, so this helper moves it. A test that needs its own
    // selection afterwards must set it again.
    e.SetSel(pos, pos + 1);
    CHARFORMAT cf{};
    // The size tells the control which version of the struct it was given, so it is set before the
    // call.
    cf.cbSize = sizeof(cf);
    DWORD m = e.GetSelectionCharFormat(cf);
    if (mask) *mask = m;
    return cf;
  }
  PARAFORMAT ParaAt(CRichEditCtrl& e, long pos) {
    // An empty selection is enough: the answer is for the paragraph that holds the position.
    e.SetSel(pos, pos);
    PARAFORMAT pf{};
    pf.cbSize = sizeof(pf);
    e.GetParaFormat(pf);
    return pf;
  }
  CString Text(CRichEditCtrl& e) {
    CString s;
    e.GetWindowText(s);
    return s;
  }

  CRecorder parent_;
  CRichEditCtrl edit_;
};

TEST_F(RichEditTest, HandWrittenRtfGivesTextFormatsAndParagraphs) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}{\\f1\\fmodern\\fcharset0 "
      "Courier New;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Hand 1.0;}\r\n"
      "\\pard\\qc\\li720\\fi-360\\f0\\fs20 Hi {\\b bold}\\cf1  red\\cf0  \\'c0\\u1071?\\f1\\fs30 x\\{y\\}\\par\r\n"
      "\\pard\\ri100 two\\tab end\\par\r\n}";
  // Starts at a value other than 0, so the check shows that the call really wrote it.
  DWORD error = 99;
  long n = StreamIn(edit_, rtf, SF_RTF, &error);
  EXPECT_EQ(0u, error);
  // The blank after a control word ends the word: "\\fs30 x" gives "x".
  const std::wstring want = L"Hi bold red \u0410\u042Fx{y}\rtwo\tend\r";
  // A paragraph end counts as one character, so n is 27, while the window text with its two CRLF
  // pairs has 29.
  EXPECT_EQ(long(want.size()), n);
  CString all;
  edit_.GetTextRange(0, -1, all);
  EXPECT_EQ(CString(want.c_str()), all);
  EXPECT_EQ(CString(L"Hi bold red \u0410\u042Fx{y}\r\ntwo\tend\r\n"), Text(edit_)) << "WM_GETTEXT gives CRLF";

  CHARFORMAT h = FormatAt(edit_, 0);
  EXPECT_EQ(CString(L"Arial"), CString(h.szFaceName));
  EXPECT_EQ(204, h.bCharSet);
  EXPECT_EQ(200, h.yHeight);  // \fs20 = 10 points = 200 twips
  EXPECT_FALSE(h.dwEffects & CFE_BOLD);
  EXPECT_TRUE(FormatAt(edit_, 3).dwEffects & CFE_BOLD);   // "bold"
  EXPECT_FALSE(FormatAt(edit_, 7).dwEffects & CFE_BOLD);  // the group ended
  CHARFORMAT r = FormatAt(edit_, 9);                      // "red"
  EXPECT_FALSE(r.dwEffects & CFE_AUTOCOLOR);
  EXPECT_EQ(RGB(255, 0, 0), r.crTextColor);
  // Entry 0 of the colour table is the empty one before the first semicolon, which stands for the
  // automatic colour.
  EXPECT_TRUE(FormatAt(edit_, 12).dwEffects & CFE_AUTOCOLOR);  // \cf0
  CHARFORMAT x = FormatAt(edit_, 14);
  EXPECT_EQ(CString(L"Courier New"), CString(x.szFaceName));
  // \fs counts half points: 30 is 15 points, and 15 times 20 is 300 twips.
  EXPECT_EQ(300, x.yHeight);

  PARAFORMAT p0 = ParaAt(edit_, 0);
  EXPECT_EQ(PFA_CENTER, p0.wAlignment);
  EXPECT_EQ(360, p0.dxStartIndent);  // first line: \li + \fi
  // dxOffset is measured from the first line: 360 + 360 gives the 720 of \li.
  EXPECT_EQ(360, p0.dxOffset);       // the rest: \li
  PARAFORMAT p1 = ParaAt(edit_, 21);
  EXPECT_EQ(PFA_LEFT, p1.wAlignment) << "\\pard resets the paragraph";
  EXPECT_EQ(100, p1.dxRightIndent);
  // The text ends with a paragraph mark, so an empty third line follows the two paragraphs.
  EXPECT_EQ(3, edit_.GetLineCount());
}

TEST_F(RichEditTest, RtfRoundTripKeepsTextAndEveryFormat) {
  // Positions used below: "bold" is 6 to 9, the mark is 10, the Cyrillic word is 11 to 19, the
  // emoji is the single position 21 and "end" is 28 to 30.
  edit_.SetWindowText(L"Plain bold\r\nКириллица 😀 {x}\\\r\nend");
  auto apply = [&](long a, long b, DWORD mask, DWORD effects, LONG height = 0, COLORREF color = 0,
                   const wchar_t* face = nullptr) {
    edit_.SetSel(a, b);
    CHARFORMAT cf{};
    cf.cbSize = sizeof(cf);
    // Only the fields named in the mask take effect, which is why the character set can be filled
    // in for each call.
    cf.dwMask = mask;
    cf.dwEffects = effects;
    cf.yHeight = height;
    cf.crTextColor = color;
    if (face) wcscpy(cf.szFaceName, face);
    cf.bCharSet = 204;
    EXPECT_TRUE(edit_.SetSelectionCharFormat(cf));
  };
  apply(6, 10, CFM_BOLD | CFM_UNDERLINE, CFE_BOLD | CFE_UNDERLINE);
  // CFM_COLOR with no effects also turns the automatic colour off, so the given RGB value is used.
  apply(11, 20, CFM_COLOR | CFM_SIZE | CFM_FACE | CFM_CHARSET, 0, 360, RGB(10, 200, 30), L"Times New Roman");
  apply(21, 22, CFM_ITALIC | CFM_STRIKEOUT, CFE_ITALIC | CFE_STRIKEOUT);
  // A caret inside the second paragraph is enough to format that paragraph and leave the others
  // alone.
  edit_.SetSel(12, 12);
  PARAFORMAT pf{};
  pf.cbSize = sizeof(pf);
  pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_OFFSET;
  pf.wAlignment = PFA_RIGHT;
  pf.dxStartIndent = 240;
  // A negative offset puts the later lines left of the first one: 240 - 120 = 120.
  pf.dxOffset = -120;
  EXPECT_TRUE(edit_.SetParaFormat(pf));

  std::string rtf = StreamOut(edit_, SF_RTF);
  ASSERT_EQ(0u, rtf.rfind("{\\rtf1", 0));
  // So the Cyrillic letters and the emoji must be written as escapes, and the copy can only match
  // if those are decoded again.
  for (unsigned char b : rtf) ASSERT_LT(b, 0x80) << "RTF is written in ASCII";

  CRichEditCtrl copy;
  ASSERT_TRUE(copy.Create(ES_MULTILINE, CRect(0, 0, 100, 100), &parent_, 11));
  DWORD error = 1;
  StreamIn(copy, rtf, SF_RTF, &error);
  EXPECT_EQ(0u, error);
  CString a, b;
  edit_.GetTextRange(0, -1, a);
  copy.GetTextRange(0, -1, b);
  // Stops here on a difference, because the loop below uses one index for both texts.
  ASSERT_EQ(a, b);
  for (long i = 0; i < a.GetLength(); ++i) {
    if (a[i] == L'\r') continue;
    CHARFORMAT fa = FormatAt(edit_, i), fb = FormatAt(copy, i);
    EXPECT_EQ(fa.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR),
              fb.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR))
        << "at " << i;
    EXPECT_EQ(fa.yHeight, fb.yHeight) << "at " << i;
    EXPECT_EQ(CString(fa.szFaceName), CString(fb.szFaceName)) << "at " << i;
    // The colour value means something only when the automatic colour is off.
    if (!(fa.dwEffects & CFE_AUTOCOLOR)) {
      EXPECT_EQ(fa.crTextColor, fb.crTextColor) << "at " << i;
    }
  }
  // One position in each of the three paragraphs; 30 is the last character.
  for (long pos : {0L, 12L, 30L}) {
    PARAFORMAT pa = ParaAt(edit_, pos), pb = ParaAt(copy, pos);
    EXPECT_EQ(pa.wAlignment, pb.wAlignment) << pos;
    EXPECT_EQ(pa.dxStartIndent, pb.dxStartIndent) << pos;
    EXPECT_EQ(pa.dxOffset, pb.dxOffset) << pos;
  }
}

TEST_F(RichEditTest, PlainTextStreamsInUtf8AndUtf16) {
  std::string utf8 = kxp::WideToUtf8(L"Съезд\r\nline \\{2}");
  // 5 letters, 1 for the line break and 9 for the second line. The braces and the backslash are
  // plain characters in a text stream.
  EXPECT_EQ(15, StreamIn(edit_, utf8, SF_TEXT));
  EXPECT_EQ(2, edit_.GetLineCount());
  std::string out16 = StreamOut(edit_, SF_TEXT | SF_UNICODE);
  std::wstring back;
  ASSERT_TRUE(kxp::Utf16LEToWide(out16.data(), out16.size(), back));
  EXPECT_EQ(L"Съезд\r\nline \\{2}", back);
  EXPECT_EQ(utf8, StreamOut(edit_, SF_TEXT));
  // Data that is not RTF given as RTF is read as text.
  StreamIn(edit_, "just {text}", SF_RTF);
  EXPECT_EQ(CString(L"just {text}"), Text(edit_));
  // A selection streams in place of the selection only.
  edit_.SetSel(5, 11);
  // Positions 5 to 10 hold "{text}"; only they are replaced and "just " stays.
  StreamIn(edit_, "{\\rtf1 {\\b words}}", SF_RTF | SFF_SELECTION);
  EXPECT_EQ(CString(L"just words"), Text(edit_));
  EXPECT_TRUE(FormatAt(edit_, 6).dwEffects & CFE_BOLD);
  // FormatAt has moved the selection, so it is set again before streaming out.
  edit_.SetSel(5, 10);
  EXPECT_EQ("words", StreamOut(edit_, SF_TEXT | SFF_SELECTION));
}

TEST_F(RichEditTest, UnicodeRtfWithTheSystemsHeaderKeepsEscapedBracesAndBackslashes) {
  // The header the text editor of the system hands over, as UTF-16.
  std::wstring rtf =
      L"{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fTCHARset204 Arial;}}\\P"
      L"\\viewkind4\\uc1\\pard\\lang1049\\f0\\fs20 a\\\\b \\{c\\} \u0416\\par d\\lang1049\\P}\\P";
  auto bytes = kxp::WideToUtf16LE(rtf);
  DWORD error = 1;
  // The format does not include SF_UNICODE, so the reader has to notice the two-byte text by
  // itself.
  StreamIn(edit_, std::string(bytes.begin(), bytes.end()), SF_RTF, &error);
  EXPECT_EQ(0u, error);
  // The control words \P and \fTCHARset204 leave no trace in the text, while the escaped braces
  // and backslash come through as characters.
  EXPECT_EQ(CString(L"a\\b {c} \u0416\r\nd"), Text(edit_));
}

TEST_F(RichEditTest, DamagedRtfNeverCrashesOrOverflows) {
  const std::string good =
      "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}{\\colortbl ;\\red1\\green2\\blue3;}"
      "\\pard\\qc\\li100 A{\\b B\\cf1 C\\'e0\\u1071?}\\par D}";
  // A low limit lets damaged input run into it, and each result is checked against the same 64.
  edit_.LimitText(64);
  auto check = [&](const std::string& input) {
    DWORD error = 0;
    StreamIn(edit_, input, SF_RTF, &error);
    CString t;
    edit_.GetTextRange(0, -1, t);
    // An assertion in this lambda leaves only the lambda; the loops that call it go on with the
    // next input.
    ASSERT_LE(t.GetLength(), 64);
    // Every paragraph has its format record: asking each line never fails.
    for (int line = 0; line < edit_.GetLineCount(); ++line) ASSERT_GE(edit_.LineIndex(line), 0);
  };
  // Cuts the sample at each length, from empty to complete, so the input ends inside each control
  // word, escape and group.
  for (size_t len = 0; len <= good.size(); ++len) check(good.substr(0, len));
  // A fixed seed gives the same damaged inputs on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  const char alphabet[] = "{}\\'*;0123456789-abfulpqcrdx \r\n\x80\xff";
  for (int round = 0; round < 2000; ++round) {
    std::string s = good;
    // Overwrites three positions, possibly the same one twice, mostly with characters that matter
    // to RTF. The - 1 leaves out the terminator of the alphabet string.
    for (int k = 0; k < 3; ++k) s[next() % s.size()] = alphabet[next() % (sizeof(alphabet) - 1)];
    check(s);
  }
  // Deep nesting and an unclosed document are reported.
  DWORD error = 0;
  StreamIn(edit_, "{\\rtf1 " + std::string(1000, '{') + "x", SF_RTF, &error);
  EXPECT_NE(0u, error);
  StreamIn(edit_, "{\\rtf1 {\\b open", SF_RTF, &error);
  EXPECT_NE(0u, error);
  EXPECT_EQ(CString(L"open"), Text(edit_)) << "what was read is kept";
  // Text beyond the limit is cut and reported.
  StreamIn(edit_, "{\\rtf1 " + std::string(200, 'z') + "}", SF_RTF, &error);
  EXPECT_NE(0u, error);
  // 200 letters were sent and the first 64 fit.
  EXPECT_EQ(64, edit_.GetTextLength());
}

TEST_F(RichEditTest, ParagraphFormatsApplyLineByLine) {
  edit_.SetWindowText(L"first\r\nsecond\r\nthird");
  ASSERT_EQ(3, edit_.GetLineCount());
  // "first" and its mark take positions 0 to 5, so the second line starts at 6; "second" and its
  // mark end at 12, so the third starts at 13.
  EXPECT_EQ(6, edit_.LineIndex(1));
  EXPECT_EQ(13, edit_.LineIndex(2));
  EXPECT_EQ(-1, edit_.LineIndex(3));
  EXPECT_EQ(1, edit_.LineFromChar(8));
  // The argument is a character position, not a line number: 8 lies in "second", which has 6
  // letters.
  EXPECT_EQ(6, edit_.LineLength(8));
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof(pf);
  pf.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_ALIGNMENT;
  pf.dxStartIndent = 100;
  pf.dxOffset = 50;
  pf.wAlignment = PFA_CENTER;
  edit_.SetSel(edit_.LineIndex(1), edit_.LineIndex(1));
  ASSERT_TRUE(edit_.SetParaFormat(pf));
  pf.dwMask = PFM_OFFSETINDENT;  // relative to what the paragraph has
  pf.dxStartIndent = 20;
  ASSERT_TRUE(edit_.SetParaFormat(pf));
  PARAFORMAT p1 = ParaAt(edit_, 8);
  // 100 from the first call plus 20 from the relative one; the offset of 50 was not in the second
  // mask and stays.
  EXPECT_EQ(120, p1.dxStartIndent);
  EXPECT_EQ(50, p1.dxOffset);
  EXPECT_EQ(PFA_CENTER, p1.wAlignment);
  EXPECT_EQ(0, ParaAt(edit_, 0).dxStartIndent);
  EXPECT_EQ(PFA_LEFT, ParaAt(edit_, 14).wAlignment);
  // A selection over two paragraphs with different formats reports them as mixed.
  edit_.SetSel(2, 9);
  PARAFORMAT both{};
  both.cbSize = sizeof(both);
  DWORD mask = edit_.GetParaFormat(both);
  // A cleared bit means that the paragraphs differ in this property. The right indent was never
  // changed, so its bit stays set.
  EXPECT_FALSE(mask & PFM_ALIGNMENT);
  EXPECT_TRUE(mask & PFM_RIGHTINDENT);
  // Joining the paragraphs keeps the first one's format.
  edit_.SetSel(5, 6);
  edit_.ReplaceSel(L"");
  EXPECT_EQ(2, edit_.GetLineCount());
  // Position 7 lay in the centred line before the mark at 5 was removed; now it belongs to the
  // first, left-aligned paragraph.
  EXPECT_EQ(PFA_LEFT, ParaAt(edit_, 7).wAlignment);
}

TEST_F(RichEditTest, EventMaskGatesNotifications) {
  // Focus is set before the list is cleared, so any notification it causes is not counted.
  edit_.SetFocus();
  parent_.codes.clear();
  edit_.SendMessage(WM_CHAR, L'a');
  EXPECT_TRUE(parent_.codes.empty()) << "mask 0: no change or selection notifications";
  // Returns the previous mask, which is 0 for a new control.
  EXPECT_EQ(0u, edit_.SetEventMask(ENM_CHANGE | ENM_SELCHANGE));
  EXPECT_EQ(DWORD(ENM_CHANGE | ENM_SELCHANGE), edit_.GetEventMask());
  edit_.SendMessage(WM_CHAR, L'b');
  const std::vector<UINT> want = {EN_CHANGE, EN_SELCHANGE};
  EXPECT_EQ(want, parent_.codes);
  // Two characters have been typed, so the caret stands at 2.
  EXPECT_EQ(2, parent_.last.cpMin);
  parent_.codes.clear();
  edit_.SetSel(0, 1);
  edit_.SetSel(0, 1);  // no move: no notification
  EXPECT_EQ(std::vector<UINT>{EN_SELCHANGE}, parent_.codes);
  EXPECT_EQ(0, parent_.last.cpMin);
  EXPECT_EQ(1, parent_.last.cpMax);
}

TEST_F(RichEditTest, UndoRedoAndMixedSelectionFormat) {
  for (wchar_t ch : std::wstring(L"abc")) edit_.SendMessage(WM_CHAR, ch);
  edit_.SetSel(1, 2);
  // TRUE makes the replacement undoable, so it becomes a step of its own on top of the typed run.
  edit_.ReplaceSel(L"X", TRUE);
  EXPECT_EQ(CString(L"aXc"), Text(edit_));
  EXPECT_TRUE(edit_.Undo());
  EXPECT_EQ(CString(L"abc"), Text(edit_));
  EXPECT_TRUE(edit_.Undo()) << "the typed run is one step";
  EXPECT_EQ(CString(L""), Text(edit_));
  EXPECT_FALSE(edit_.CanUndo());
  EXPECT_TRUE(edit_.Redo());
  EXPECT_EQ(CString(L"abc"), Text(edit_));

  CHARFORMAT bold{};
  bold.cbSize = sizeof(bold);
  bold.dwMask = CFM_BOLD;
  bold.dwEffects = CFE_BOLD;
  edit_.SetSel(0, 1);
  edit_.SetSelectionCharFormat(bold);
  edit_.SetSel(0, 3);
  CHARFORMAT cf{};
  cf.cbSize = sizeof(cf);
  DWORD mask = edit_.GetSelectionCharFormat(cf);
  EXPECT_FALSE(mask & CFM_BOLD) << "bold over part of the selection is not uniform";
  // The typeface is the same over all three letters, so its bit is reported although bold is
  // mixed.
  EXPECT_TRUE(mask & CFM_FACE);
  edit_.EmptyUndoBuffer();
  EXPECT_FALSE(edit_.CanUndo());

  // The call returns the colour used before. FALSE takes the RGB argument; TRUE goes back to the
  // system colour and ignores it.
  EXPECT_EQ(COLORREF(0xFFFFFF), edit_.SetBackgroundColor(FALSE, RGB(0, 0, 0)));
  EXPECT_EQ(RGB(0, 0, 0), kxp::RichEditBackgroundColor(edit_.m_hWnd));
  EXPECT_EQ(RGB(0, 0, 0), edit_.SetBackgroundColor(TRUE, 0));
  EXPECT_EQ(COLORREF(0xFFFFFF), kxp::RichEditBackgroundColor(edit_.m_hWnd));
}

}  // namespace
