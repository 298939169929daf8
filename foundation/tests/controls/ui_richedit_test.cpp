// The rich text editor control: MText contents into rich text and back
// (worked values, tables of codes, unknown codes kept verbatim, damaged
// contents), plain text, formats, reserved colours, fields, and an MText
// read from a drawing.
#include <foundation/CKxUiRichEditCtrl.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <ed/ColorSettings.h>
#include <ed/CommandLine.h>
#include <ed/FindFile.h>

#include "FoundationTestSupport.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// The parent: records the field texts the control reports.
class Parent : public CWnd {
public:
  std::vector<std::wstring> fields;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == CKxUiRichEditCtrl::kFieldTouched) {
      fields.emplace_back(reinterpret_cast<CString*>(lParam)->GetString());
      return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
  }
};

ZcCmColor UiRicheditIndex(int i) {
  ZcCmColor c;
  c.setColorIndex(static_cast<std::uint16_t>(i));
  return c;
}

class RichEditCtrlTest : public ::testing::Test {
protected:
  void SetUp() override {
    ZcColorSettings colors;
    zcedGetCurrentColors(&colors);
    saved = colors;
    colors.dwGfxModelBkColor = 0;  // a dark model space: index 7 shows white
    zcedSetCurrentColors(&colors);
    ASSERT_TRUE(parent.CreateEx(0, L"Host", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0));
    ASSERT_TRUE(edit.Create(ES_MULTILINE | WS_VISIBLE, CRect(0, 0, 400, 200), &parent, 21));
    edit.Init(ZcDbObjectId::kNull, UiRicheditIndex(256), 300);
  }
  void TearDown() override {
    parent.DestroyWindow();
    zcedSetCurrentColors(&saved);
  }

  CHARFORMATW At(long i) {
    edit.SetSel(i, i + 1);
    CHARFORMATW cf{};
    cf.cbSize = sizeof cf;
    edit.GetSelectionCharFormat(cf);
    return cf;
  }
  DWORD ColorAt(long i) { return At(i).crTextColor & 0xFFFFFF; }
  std::wstring Text() { return edit.GetText().GetString(); }
  std::wstring RoundTrip(const wchar_t* contents) {
    edit.SetContents(contents);
    return edit.GetContents().GetString();
  }

  ZcColorSettings saved;
  Parent parent;
  CKxUiRichEditCtrl edit;
};

TEST(RichEditHelpers, NumbersDropTrailingZeros) {
  const struct {
    double value;
    int decimals;
    const wchar_t* text;
  } cases[] = {{1.25, 4, L"1.25"}, {2.0, 4, L"2"}, {0.0, 4, L"0"}, {-1.5, 4, L"-1.5"},
               {10.0, 0, L"10"},   {0.12345, 4, L"0.1235"}, {100.0, 2, L"100"}, {-0.00001, 4, L"-0"},
               // Every decimal asked for is formatted, noise included.
               {0.1, 20, L"0.10000000000000000555"},
               // A negative count formats the number without decimals.
               {7.75, -2, L"8"}};
  for (const auto& c : cases) EXPECT_EQ(kxuiDblToStrPrecision(c.value, c.decimals), CString(c.text)) << c.value;
}

// The worked example: a group colouring "Red" with index 1, the rest in the
// entity's colour; written back with the first paragraph's indents.
TEST_F(RichEditCtrlTest, ColourGroupReadsAndWritesBack) {
  edit.SetContents(L"{\\C1;Red} text");
  EXPECT_EQ(Text(), L"Red text");
  for (long i = 0; i < 3; ++i) EXPECT_EQ(ColorAt(i), 0x0000FFu) << i;
  for (long i = 3; i < 8; ++i) EXPECT_EQ(ColorAt(i), edit.ByLayerColor()) << i;
  EXPECT_EQ(edit.ByLayerColor(), 0xFEFEFEu);
  EXPECT_EQ(edit.ByBlockColor(), 0xFEFEFFu);
  EXPECT_EQ(edit.GetContents(), CString(L"\\pi0,l0;{\\C1;Red} text"));
}

// Contents -> shown text -> contents written back.
TEST_F(RichEditCtrlTest, CodesReadAndWrittenBack) {
  const struct {
    const wchar_t* contents;
    const wchar_t* shown;
    const wchar_t* written;
  } cases[] = {
      {L"a\\\\b\\{c\\}", L"a\\b{c}", L"\\pi0,l0;a\\\\b\\{c\\}"},
      {L"{\\H2x;big} small", L"big small", L"\\pi0,l0;{\\H2x;big} small"},
      {L"{\\H2;big}", L"big", L"\\pi0,l0;{\\H2x;big}"},
      {L"{\\Lu}v", L"uv", L"\\pi0,l0;{\\Lu}v"},
      {L"one\\Ptwo", L"one\r\ntwo", L"\\pi0,l0;one\\P\\pi0,l0;two"},
      {L"{\\fArial|b1|i0|c204|p34;B}", L"B", L"\\pi0,l0;{\\fArial|b1|i0|c204|p34;B}"},
      {L"{\\c65280;g}", L"g", L"\\pi0,l0;{\\C3;g}"},
      {L"{\\c1193046;t}", L"t", L"\\pi0,l0;{\\c1193046;t}"},
      // A raw line feed is no character of the rich text; a raw carriage
      // return breaks the line.
      {L"a\nb", L"ab", L"\\pi0,l0;ab"},
      {L"a\r\nb", L"a\r\nb", L"\\pi0,l0;a\\P\\pi0,l0;b"},
      // The formats stay on their characters after a line feed: "b" is red.
      {L"a\n{\\C1;b}c", L"abc", L"\\pi0,l0;a{\\C1;b}c"},
      {L"\\pi1,l2;x", L"x", L"\\pi1,l2;x"},
      {L"\\pi1.5,l0.25;x\\Pi\\pl0.5;y", L"x\r\niy", L"\\pi1.5,l0.25;x\\P\\pi0,l0.5;iy"},
      {L"\\pi1.5,l0.25;x\\P\\pl0.5;y", L"x\r\ny", L"\\pi1.5,l0.25;x\\P\\pi0,l0.5;y"},
      // The indents read last carry into the next contents.
      {L"z", L"z", L"\\pi0,l0.5;z"},
  };
  for (const auto& c : cases) {
    edit.SetContents(c.contents);
    EXPECT_EQ(Text(), c.shown) << c.contents;
    EXPECT_EQ(edit.GetContents(), CString(c.written)) << c.contents;
  }
}

TEST_F(RichEditCtrlTest, HeightsColoursAndNestedGroups) {
  edit.SetContents(L"{\\H2x;a}b");
  EXPECT_EQ(At(0).yHeight, 600);
  EXPECT_EQ(At(1).yHeight, 300);
  edit.SetContents(L"{\\H0.5x;\\H3x;a}");
  EXPECT_EQ(At(0).yHeight, 450) << "factors multiply";
  edit.SetContents(L"{\\H1.0049x;a}");
  EXPECT_EQ(At(0).yHeight, 301) << "300 x 1.0049 truncated";

  edit.Init(ZcDbObjectId::kNull, UiRicheditIndex(3), 300);  // a green entity
  const DWORD green = 0x00FF00;
  edit.SetContents(L"{\\C300;x}");
  EXPECT_EQ(ColorAt(0), green) << "index above 256 ignored";
  edit.SetContents(L"{\\C0;x}{\\C256;y}");
  EXPECT_EQ(ColorAt(0), edit.ByBlockColor());
  EXPECT_EQ(ColorAt(1), edit.ByLayerColor());
  EXPECT_EQ(edit.GetContents(), CString(L"\\pi0,l0;{\\C0;x\\C256;y}")) << "one group, two colours";
  // A group inside a group returns to the default at its first closing
  // brace: "c" shows in the default format.
  edit.SetContents(L"{\\C1;a{\\C2;\\H2x;b}c}d");
  EXPECT_EQ(Text(), L"abcd");
  EXPECT_EQ(ColorAt(1), 0x00FFFFu) << "yellow b";
  EXPECT_EQ(At(1).yHeight, 600);
  EXPECT_EQ(ColorAt(2), green);
  EXPECT_EQ(At(2).yHeight, 300);
}

// Contents read and written back with no edit in between come back byte
// for byte: codes the reader does not understand (a stacked fraction, an
// alignment, ...) and a last backslash keep their backslash (marked in the
// rich text) instead of turning into plain text such as "S1^2;".
TEST_F(RichEditCtrlTest, ContentsReadAndWrittenBackUneditedAreByteIdentical) {
  edit.SetContents(L"\\S1^2;");
  EXPECT_EQ(Text(), L"\\S1^2;");
  const wchar_t* fixpoints[] = {
      L"\\pi0,l0;\\S1^2;",
      L"\\pi0,l0;a\\",
      L"\\pi0,l0;a\\S1^2;b",
      L"\\pi0,l0;\\A1;x\\~y",
      L"\\pi0,l0;{\\C1;r\\Q15;s} t",
      L"\\pi0,l0;\\pxqc;left",
      L"\\pi0,l0;\\W0.8;narrow\\P\\pi0,l0;\\T1.1;wide",
      L"\\pi0,l0;\\U+0041\\N\\\\S",
  };
  for (const wchar_t* x : fixpoints) {
    const std::wstring once = RoundTrip(x);
    EXPECT_EQ(once, x);
    const std::wstring shown = Text();
    EXPECT_EQ(RoundTrip(once.c_str()), once);
    EXPECT_EQ(Text(), shown);
  }
  // A literal backslash stays a literal one.
  EXPECT_EQ(RoundTrip(L"\\\\S1^2;"), L"\\pi0,l0;\\\\S1^2;");
}

// Damaged contents (deterministic mutations of valid ones) never crash or
// hang; whatever is read writes back into contents that read again to the
// same text.
TEST_F(RichEditCtrlTest, DamagedContentsAreReadSafely) {
  const std::wstring seeds[] = {L"{\\C1;Red} text", L"\\pi1,l2;one\\Ptwo{\\H2x;\\fArial|b1;x}",
                                L"\\S1^2;{\\c255;\\L u\\l}\\\\"};
  const wchar_t alphabet[] = L"\\{}|;,.-0123456789fFlLcCHpPSxi \r\n";
  unsigned seed = 2024;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
  for (int round = 0; round < 150; ++round) {
    std::wstring s = seeds[round % 3];
    for (int k = 0; k < 4; ++k) {
      const std::size_t at = s.empty() ? 0 : next() % (s.size() + 1);
      switch (next() % 3) {
        case 0: s.insert(at, 1, alphabet[next() % (sizeof alphabet / sizeof alphabet[0] - 1)]); break;
        case 1: if (at < s.size()) s.erase(at, 1); break;
        default: s = s.substr(0, at); break;
      }
    }
    edit.SetContents(s.c_str());
    const std::wstring shown = Text();
    const CString written = edit.GetContents();
    edit.SetContents(written);
    ASSERT_EQ(Text(), shown) << "round " << round << " contents " << testing::PrintToString(s)
                             << " written " << testing::PrintToString(std::wstring(written.GetString()));
  }
  // Contents longer than the control holds: the plain text that fits
  // stays and the mismatch is reported on the command line.
  std::wstring printed;
  auto previous = kxp::SetCommandLineSink([&](const std::wstring& t) { printed += t; });
  edit.SetContents(CString(L'a', 40000));
  kxp::SetCommandLineSink(previous);
  EXPECT_NE(printed.find(L"Внутренняя ошибка при анализе контекста"), std::wstring::npos);
  EXPECT_GT(Text().size(), 0u);
  // Huge numbers saturate instead of overflowing.
  edit.SetContents(L"{\\H99999999999999999999x;\\C99999999999999999999;\\c99999999999999999999;a}");
  EXPECT_EQ(Text(), L"a");
  edit.SetContents(L"{\\H-99999999999999999999x;b}");
  EXPECT_EQ(Text(), L"b");
}

TEST_F(RichEditCtrlTest, PlainTextPassesUnchanged) {
  edit.SetText(L"a\nb");
  EXPECT_EQ(Text(), L"ab") << "the rich text ignores a bare line feed";
  edit.SetText(L"a\\b {c} d\r\nline 2");
  EXPECT_EQ(Text(), L"a\\b {c} d\r\nline 2");
  const CHARFORMATW cf = At(0);
  EXPECT_EQ(cf.yHeight, 300);
  EXPECT_EQ(std::wstring(cf.szFaceName), L"txt");
  EXPECT_EQ(cf.crTextColor & 0xFFFFFF, edit.ByLayerColor());
  EXPECT_EQ(cf.bCharSet, 204);
  EXPECT_EQ(kxp::RichEditBackgroundColor(edit.GetSafeHwnd()), 0u) << "the model-space background";
  // The justification goes to every line when asked.
  edit.SetTextJustification(CKxUiRichEditCtrl::kJustifyCenter, true);
  EXPECT_EQ(edit.GetTextJustification(), CKxUiRichEditCtrl::kJustifyCenter);
  for (int line = 0; line < 2; ++line) {
    edit.SetSel(edit.LineIndex(line), edit.LineIndex(line));
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    edit.GetParaFormat(pf);
    EXPECT_EQ(pf.wAlignment, PFA_CENTER) << line;
  }
  // New contents take it as well.
  edit.SetContents(L"a\\Pb");
  edit.SetSel(edit.LineIndex(1), edit.LineIndex(1));
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  edit.GetParaFormat(pf);
  EXPECT_EQ(pf.wAlignment, PFA_CENTER);
}

TEST_F(RichEditCtrlTest, FormatsForDialogs) {
  edit.SetText(L"bold plain");
  edit.SetSel(0, 4);
  CKxUiRichEditCtrl::TextFormat f = edit.GetSelectionFormat();
  f.bold = 1;
  f.height = 5.0;
  f.color = UiRicheditIndex(1);
  f.faceName = L"Arial";
  edit.SetSelectionFormat(f);
  EXPECT_EQ(At(0).yHeight, 600) << "5 drawing units at 2.5 per 300 twips";
  EXPECT_EQ(At(0).crTextColor & 0xFFFFFF, 0x0000FFu);
  edit.SetSel(0, 4);
  CKxUiRichEditCtrl::TextFormat back = edit.GetSelectionFormat();
  EXPECT_EQ(back.bold, 1);
  EXPECT_DOUBLE_EQ(back.height, 5.0);
  EXPECT_EQ(back.color.colorIndex(), 1);
  edit.SetSel(0, 10);
  EXPECT_EQ(edit.GetSelectionFormat().bold, 2) << "mixed";

  // A face of 32 characters or more is not applied.
  CKxUiRichEditCtrl::TextFormat d;
  d.faceName = CString(L'F', 32);
  d.height = 5.0;
  d.color = UiRicheditIndex(2);
  edit.SetDefaultFormat(d);
  EXPECT_EQ(std::wstring(edit.DefaultCharFormat().szFaceName), L"");
  EXPECT_DOUBLE_EQ(edit.Scale(), 5.0 / 300.0);
  EXPECT_EQ(edit.EntityColor().colorIndex(), 2);
  EXPECT_EQ(edit.GetDefaultFormat().bold, 0);

  // 1.8 at 1.5 per 300 twips is 360 twips, though the quotient falls just
  // short of it; the height reads back unchanged.
  d.faceName = L"Arial";
  d.height = 1.5;
  edit.SetDefaultFormat(d);
  CKxUiRichEditCtrl::TextFormat tall = d;
  tall.height = 1.8;
  edit.SetSel(0, 2);
  edit.SetSelectionFormat(tall);
  EXPECT_EQ(At(0).yHeight, 360);
  edit.SetSel(0, 2);
  EXPECT_DOUBLE_EQ(edit.GetSelectionFormat().height, 1.8);
}

TEST_F(RichEditCtrlTest, ReservedColoursFollowTheBackground) {
  ZcColorSettings light;
  zcedGetCurrentColors(&light);
  light.dwGfxModelBkColor = 0xFFFFFF;
  zcedSetCurrentColors(&light);
  edit.Init(ZcDbObjectId::kNull, UiRicheditIndex(256), 300);
  EXPECT_EQ(edit.ByLayerColor(), 0x010101u);
  EXPECT_EQ(edit.ByBlockColor(), 0x010100u);
  EXPECT_EQ(edit.AcadToRGB(UiRicheditIndex(7)), 0x000000u);
  // Colours back from rich values.
  EXPECT_TRUE(edit.ReadAcadClr(0x010101).isByLayer());
  EXPECT_TRUE(edit.ReadAcadClr(0x010100).isByBlock());
  EXPECT_EQ(edit.ReadAcadClr(0x0000FF).colorIndex(), 1);
  EXPECT_TRUE(edit.ReadAcadClr(0x123456).isByColor());
  EXPECT_EQ(edit.AcadToRGB(edit.RGBToAcad(0x123456)), 0x123456u);
}

// The caret inside a field selects the whole field and reports its text.
TEST_F(RichEditCtrlTest, FieldsAreSelectedWhole) {
  edit.SetText(L"ab <[Area]> cd <[X]>");
  edit.SetEventMask(ENM_SELCHANGE);
  for (long caret : {4L, 6L, 9L, 10L}) {
    parent.fields.clear();
    edit.SetSel(caret, caret);
    long s = 0, e = 0;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 3) << caret;
    EXPECT_EQ(e, 11) << caret;
    ASSERT_FALSE(parent.fields.empty()) << caret;
    EXPECT_EQ(parent.fields.front(), L"Area");
  }
  parent.fields.clear();
  edit.SetSel(12, 12);  // between the fields
  long s = 0, e = 0;
  edit.GetSel(s, e);
  EXPECT_EQ(s, 12);
  EXPECT_EQ(e, 12);
  EXPECT_TRUE(parent.fields.empty());
  EXPECT_EQ(edit.GetEventMask(), DWORD(ENM_SELCHANGE)) << "events restored";
}

// An MText in a drawing: its contents, colour, height and the colour of its
// (red) layer; the text style's face.
TEST_F(RichEditCtrlTest, ReadsAnMTextFromTheDrawing) {
  fndtest::OpenDrawing();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, ZcDb::kForWrite), Zcad::eOk);
  auto* red = new ZcDbLayerTableRecord();
  red->setName(L"Red");
  red->setColor(UiRicheditIndex(1));
  ZcDbObjectId redId;
  ASSERT_EQ(layers->add(redId, red), Zcad::eOk);
  red->close();
  layers->close();
  ZcDbTextStyleTable* styles = nullptr;
  ASSERT_EQ(db->getTextStyleTable(styles, ZcDb::kForWrite), Zcad::eOk);
  auto* style = new ZcDbTextStyleTableRecord();
  style->setName(L"Plan");
  style->setFileName(L"isocp");
  style->setTextSize(0.0);
  ZcDbObjectId styleId;
  ASSERT_EQ(styles->add(styleId, style), Zcad::eOk);
  style->close();
  styles->close();

  auto* text = new ZcDbMText();
  text->setContents(L"\\pi0,l0;{\\C3;Green} text");
  text->setTextHeight(5.0);
  text->setTextStyle(styleId);
  text->setLayer(redId);
  text->setColorIndex(256);
  const ZcDbObjectId textId = kxp::testing::AppendToModelSpace(db, text);

  ASSERT_EQ(edit.ReadMText(textId), 1);
  EXPECT_EQ(edit.ByLayerColor(), 0x0101FEu) << "the red layer, lowest bits inverted";
  EXPECT_EQ(edit.ByBlockColor(), 0xFEFEFEu);
  EXPECT_DOUBLE_EQ(edit.Scale(), 5.0 / 300.0);
  EXPECT_DOUBLE_EQ(edit.TextHeight(), 5.0) << "variable-height style: the text's own height";
  EXPECT_EQ(std::wstring(edit.DefaultCharFormat().szFaceName), L"isocp");
  EXPECT_EQ(Text(), L"Green text");
  EXPECT_EQ(ColorAt(0), 0x00FF00u);
  EXPECT_EQ(ColorAt(6), 0x0101FEu) << "by layer shows in the layer's reserved colour";
  EXPECT_FALSE(edit.CanUndo());
  EXPECT_EQ(edit.GetContents(), CString(L"\\pi0,l0;{\\C3;Green} text"));

  // A shape font found on the support path is written as such.
  fndtest::TempDir dir;
  std::ofstream(dir.path() / "isocp.shx") << "shape";
  kxp::SetSupportSearchPath({dir.wide()});
  edit.SetContents(L"{\\fArial|b0|i0|c204|p0;a}");
  EXPECT_EQ(edit.GetContents(), CString(L"\\pi0,l0;{\\fArial|b0|i0|c204|p0;a}"));
  CKxUiRichEditCtrl::TextFormat f = edit.GetDefaultFormat();
  edit.SetSel(0, 1);
  edit.SetSelectionFormat(f);  // back to the style's face, through the dialog format
  edit.SetContents(L"{\\fArial;a}b");
  edit.SetSel(0, 1);
  CHARFORMATW cf = At(1);
  cf.dwMask = CFM_FACE;
  edit.SetSel(0, 1);
  edit.SetSelectionCharFormat(cf);
  cf = At(0);
  cf.dwMask = CFM_BOLD;
  cf.dwEffects = CFE_BOLD;
  edit.SetSel(0, 1);
  edit.SetSelectionCharFormat(cf);
  EXPECT_EQ(edit.GetContents(), CString(L"\\pi0,l0;{\\Fisocp.shx|c204;a}b"));
  kxp::SetSupportSearchPath({});
  EXPECT_EQ(edit.ReadMText(ZcDbObjectId::kNull), 0);

  // Another entity on the red layer is no MText: the reserved colours stay
  // the plain ones.
  auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));
  line->setLayer(redId);
  const ZcDbObjectId lineId = kxp::testing::AppendToModelSpace(db, line);
  EXPECT_EQ(edit.ReadMText(lineId), 0);
  EXPECT_EQ(edit.ByLayerColor(), 0xFEFEFEu);
  EXPECT_EQ(edit.ByBlockColor(), 0xFEFEFFu);
  fndtest::CloseDrawings();
}

}  // namespace
