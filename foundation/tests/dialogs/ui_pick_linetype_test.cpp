// The line-type pick dialog driven through the window model: the drawing's
// types with and without the logical rows, preselection, a type from a file
// with its path, and the reading of line-type file texts.
#include <foundation/KxBsDlgGetLineType.h>

#include "FoundationTestSupport.h"

#include <ed/FindFile.h>
#include <db/Database.h>
#include <db/LinetypeFile.h>
#include <db/StandardContents.h>
#include <gdi/Recording.h>
#include <mfc/Archive.h>
#include <mfc/CommonDialog.h>
#include <mfc/ModalDriver.h>
#include <rx/DynamicLinker.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace fndtest;
using A = kxp::DialogAction;
using Ans = kxp::ModalDialogAnswer;
using UiPickLinetypeD = KxBsDlgGetLineType;

namespace {

// Reads column 0 of the live list from top to bottom, so an index into the result is also the row
// number in the control. The window exists only while the dialog is open, so this must be called
// from inside a modal driver.
std::vector<std::wstring> Rows(HWND dialog) {
  auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(dialog)->GetDlgItem(UiPickLinetypeD::kIdList));
  std::vector<std::wstring> rows;
  for (int i = 0; i < list->GetItemCount(); ++i) rows.emplace_back(list->GetItemText(i, 0).GetString());
  return rows;
}

// The search starts before the first row, so row 0 can be found too; -1 means that no row is
// selected.
int Selected(HWND dialog) {
  auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(dialog)->GetDlgItem(UiPickLinetypeD::kIdList));
  return list->GetNextItem(-1, LVNI_SELECTED);
}

// The match is exact and case-sensitive, and the first equal row wins. The tests use the -1 result
// to assert that a name is not listed.
int IndexOf(const std::vector<std::wstring>& rows, const std::wstring& name) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == name) return int(i);
  return -1;
}

// Selects the row of that name as the user does, then presses OK.
Ans SelectAndOk(HWND dialog, const std::wstring& name) {
  auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(dialog)->GetDlgItem(UiPickLinetypeD::kIdList));
  const int at = IndexOf(Rows(dialog), name);
  // Every other row is cleared as well, so a preselected row cannot stay selected beside the
  // wanted one. If the name is not listed, at is -1 and no row ends up selected; OK then ends as
  // IDCANCEL, and the caller's check for IDOK fails instead of a wrong type being picked.
  for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemState(i, i == at ? LVIS_SELECTED : 0, LVIS_SELECTED);
  return Ans::Do({A::Click(IDOK)});
}

// Gives each test an open drawing and a support path that leads to the test data. The path has to
// be set before a dialog is constructed, because the constructor already looks up the host's
// line-type file and stores it in m_strFile.
class LineTypePick : public ::testing::Test {
protected:
  void SetUp() override {
    mDoc = OpenDrawing();
    kxp::SetSupportSearchPath({kxp::Utf8ToWide(DataDir().string())});
  }
  void TearDown() override {
    // The drivers capture locals of the test body by reference, and those are gone by now.
    // Clearing the driver keeps a later dialog from calling into them.
    kxp::SetModalDialogDriver({});
    CloseDrawings();
  }
  ZcApDocument* mDoc = nullptr;
};

}  // namespace

// Fixes the line rule of the parser: only CR LF ends a line, and text after the last CR LF gives
// no entry. The header rule is checked with it: a name needs a comma behind it.
TEST(LineTypeFileText, HeadersAreReadFromLinesEndedByCrLf) {
  struct Case {
    const char* label;
    std::wstring text;
    std::vector<std::wstring> names;
  };
  // In the row with the commas, "*A" has no comma and gives nothing, ",*B" gives an empty name
  // because its comma comes before the star, and "*C," gives C with an empty description. The
  // expected list is therefore an empty name followed by C.
  const Case cases[] = {
      {"CR LF", L";; c\r\n*A,first\r\nA,.5,-.25\r\n*B,second\r\n", {L"A", L"B"}},
      {"last line without a line end is lost", L"*A,first\r\n*B,second", {L"A"}},
      {"empty lines join the next", L"*A,first\r\n\r\n\r\n*B,second\r\n", {L"A", L"B"}},
      {"LF only: no line ends", L"*A,first\n\n*B,second\n", {}},
      {"CR only: no line ends", L"*A,first\r*B,second\r", {}},
      {"no comma, or comma first (empty name)", L"*A\r\n,*B\r\n*C,\r\n", {L"", L"C"}},
      {"empty text", L"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::wstring> names;
    for (const auto& e : UiPickLinetypeD::ParseFileEntries(c.text)) names.push_back(e.name);
    EXPECT_EQ(c.names, names);
  }
  // The empty line is joined to the next: its description ends at that line's CR LF.
  const auto joined = UiPickLinetypeD::ParseFileEntries(L"*A,a\r\n\r\n*B,b\r\n");
  // ASSERT rather than EXPECT, because the next check indexes joined[1] and must not run on a
  // shorter result.
  ASSERT_EQ(2u, joined.size());
  EXPECT_EQ(L"b", joined[1].description);
  // The star need not open the line: the x before it is dropped, and the name runs from the star
  // to the first comma.
  const auto one = UiPickLinetypeD::ParseFileEntries(L"x*ОСЬ,Осевая, длинная\r\n");
  ASSERT_EQ(1u, one.size());
  EXPECT_EQ(L"ОСЬ", one[0].name);
  EXPECT_EQ(L"Осевая, длинная", one[0].description) << "the description is everything after the first comma";
}

TEST(LineTypeFileText, AtMostTwentyThousandLinesAreLookedAt) {
  std::wstring text;
  // Every line here is a valid header, so the number of entries equals the number of lines looked
  // at. Numbering starts at 0, so the last entry within the limit is T19999, and T20000 to T20004
  // are left out.
  for (int i = 0; i < 20005; ++i) text += L"*T" + std::to_wstring(i) + L",d\r\n";
  const auto entries = UiPickLinetypeD::ParseFileEntries(text);
  ASSERT_EQ(20000u, entries.size());
  EXPECT_EQ(L"T19999", entries.back().name);
}

TEST_F(LineTypePick, LogicalRowsAndPreselection) {
  ZcDbDatabase* db = mDoc->database();
  struct Case {
    const char* label;
    int logical;
    ZcDbObjectId id;
    const wchar_t* name;
    const wchar_t* expectSelected;
  };
  // The first two rows pass an id and no name, the other two a name and a null id, so each way of
  // preselecting is tested alone. The last row also switches the logical rows off, which gives the
  // presence checks below both outcomes.
  const Case cases[] = {
      {"by layer id", 1, kxp::ByLayerLinetypeId(db), L"", L"ПоСлою"},
      {"by block id", 1, kxp::ByBlockLinetypeId(db), L"", L"ПоБлоку"},
      {"by the name ПоСлою", 1, ZcDbObjectId::kNull, L"ПоСлою", L"ПоСлою"},
      {"by the name Continuous", 0, ZcDbObjectId::kNull, L"Continuous", L"Continuous"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::wstring> rows;
    std::wstring selected;
    // The driver runs inside DoModal, while the window exists. It copies what it sees into locals
    // captured by reference, and these are checked after the dialog has closed.
    kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
      rows = Rows(r.dialog);
      const int sel = Selected(r.dialog);
      // With no selection the string stays empty, which equals none of the expected names, so a
      // missing preselection fails the test.
      selected = sel >= 0 ? rows[std::size_t(sel)] : L"";
      return Ans::Cancel();
    });
    UiPickLinetypeD dlg(nullptr);
    dlg.m_bByBlockByLayer = c.logical;
    dlg.m_idLineType = c.id;
    dlg.m_strLineType = c.name;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(c.expectSelected, selected);
    // Both logical rows must be listed exactly when the flag is set; comparing two booleans covers
    // presence and absence in one line.
    EXPECT_EQ(c.logical != 0, IndexOf(rows, L"ПоСлою") >= 0);
    EXPECT_EQ(c.logical != 0, IndexOf(rows, L"ПоБлоку") >= 0);
    EXPECT_EQ(-1, IndexOf(rows, L"ByLayer"));
    EXPECT_NE(-1, IndexOf(rows, L"Continuous"));
  }
}

TEST_F(LineTypePick, TypeFromTheFileComesWithItsPathAndFromTheDrawingWithout) {
  std::vector<std::wstring> fileRows;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    // The answer of round 0 does not close the dialog, so the driver is asked again. The rows are
    // read in round 1, after the switch to the file has refilled the list.
    if (r.round == 0) return Ans::Do({A::Check(UiPickLinetypeD::kIdFromFile, BST_CHECKED)});
    fileRows = Rows(r.dialog);
    return SelectAndOk(r.dialog, L"DASHED");
  });
  UiPickLinetypeD dlg(nullptr);
  ASSERT_FALSE(dlg.m_strFile.IsEmpty()) << "the host's file is found on the search path";
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(CString(L"DASHED"), dlg.m_strLineType);
  // Compares the files themselves and not the spelling of the paths, so a different separator or a
  // relative part does not matter.
  EXPECT_TRUE(fs::equivalent(fs::path(dlg.m_strFile.GetString()), DataDir() / "ziviso.lin"));

  // A second reader of the same file names the same types, in order.
  kxp::LinetypeFile file;
  // This reader does not go through ParseFileEntries, so the rows of the dialog are compared with
  // an independent result. Comparing whole vectors also catches a wrong order, a duplicate or a
  // missing type.
  ASSERT_EQ(Zcad::eOk, kxp::LinetypeFile::read(dlg.m_strFile, file));
  std::vector<std::wstring> names;
  for (const auto& def : file.definitions()) names.emplace_back(def.name.GetString());
  EXPECT_EQ(names, fileRows);

  // To the file and back to the drawing: the path is emptied.
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    // Both switches are made in one answer, in this order, so the list holds the drawing's types
    // again by round 1. The constructor has filled m_strFile, so an empty path at the end is the
    // dialog's doing.
    if (r.round == 0) return Ans::Do({A::Check(UiPickLinetypeD::kIdFromFile, BST_CHECKED), A::Check(UiPickLinetypeD::kIdFromDrawing, BST_CHECKED)});
    return SelectAndOk(r.dialog, L"Continuous");
  });
  UiPickLinetypeD back(nullptr);
  ASSERT_EQ(IDOK, back.DoModal());
  EXPECT_EQ(CString(L"Continuous"), back.m_strLineType);
  EXPECT_TRUE(back.m_strFile.IsEmpty());
}

TEST_F(LineTypePick, OkWithoutASelectionCancels) {
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(r.dialog)->GetDlgItem(UiPickLinetypeD::kIdList));
    // The name set below preselects a row, so each row is cleared by hand before OK is pressed.
    for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemState(i, 0, LVIS_SELECTED);
    return Ans::Do({A::Click(IDOK)});
  });
  UiPickLinetypeD dlg(nullptr);
  dlg.m_strLineType = L"Continuous";
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(CString(L"Continuous"), dlg.m_strLineType);
}

TEST_F(LineTypePick, BrowsedFileIsReadOnlyWithTheExactExtension) {
  TempDir dir;
  const fs::path path = dir.path() / "mine.lin";
  const fs::path upper = dir.path() / "OTHER.LIN";
  {
    // Binary mode keeps the CR LF pairs as written. The inner block closes both streams, so the
    // contents are on disk before the dialog reads them.
    std::ofstream out(path, std::ios::binary);
    out << "*FIRST,one\r\nA,1,-1\r\n\r\n*SECOND,two\r\n*THIRD,three";  // no line end after the last line
    std::ofstream other(upper, std::ios::binary);
    other << "*UPPER,u\r\n";
  }
  std::vector<std::wstring> rows, rowsAfterUpper;
  int browsed = 0;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    // One driver serves two dialogs, told apart by the caption: the pick dialog and the open-file
    // dialog it starts. Rounds count per dialog, so the pick dialog is at round 1 when the first
    // open-file dialog has closed.
    if (r.caption == L"Типы линий") {
      if (r.round == 0) return Ans::Do({A::Check(UiPickLinetypeD::kIdFromFile, BST_CHECKED), A::Click(UiPickLinetypeD::kIdBrowse)});
      if (r.round == 1) {
        rows = Rows(r.dialog);
        fndtest::RenderToScratchPng(r.dialog);
        return Ans::Do({A::Click(UiPickLinetypeD::kIdBrowse)});
      }
      rowsAfterUpper = Rows(r.dialog);
      return SelectAndOk(r.dialog, L"SECOND");
    }
    // The open-file dialog.
    const fs::path& chosen = browsed++ == 0 ? path : upper;
    return Ans::Do({A::Type(edt1, kxp::Utf8ToWide(chosen.string())), A::Click(IDOK)});
  });
  UiPickLinetypeD dlg(nullptr);
  ASSERT_EQ(IDOK, dlg.DoModal());
  // THIRD is missing because its line has no CR LF, and SECOND is found although an empty line
  // stands before it.
  EXPECT_EQ((std::vector<std::wstring>{L"FIRST", L"SECOND"}), rows);
  EXPECT_EQ(rows, rowsAfterUpper) << "an upper-case .LIN keeps the old rows";
  EXPECT_EQ(CString(L"SECOND"), dlg.m_strLineType);
  EXPECT_EQ(CString(kxp::Utf8ToWide(upper.string()).c_str()), dlg.m_strFile) << "the chosen path is kept";
}

// The whole file is read, however large: a comment line of 17 MiB is one
// line, and the header after it is listed too.
TEST_F(LineTypePick, AFileIsReadWholeWhateverItsSize) {
  TempDir dir;
  const fs::path path = dir.path() / "big.lin";
  {
    std::ofstream out(path, std::ios::binary);
    out << "*BIG,big\r\nA,1,-1\r\n;;";
    const std::string chunk(1 << 20, 'x');
    // Seventeen chunks of 1 MiB continue the comment begun by ";;" without a line end. A reader
    // that stopped at a fixed size within it would list BIG but not SMALL.
    for (int i = 0; i < 17; ++i) out << chunk;
    out << "\r\n*SMALL,small\r\n";
  }
  std::vector<std::wstring> rows;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    if (r.round == 0) return Ans::Do({A::Check(UiPickLinetypeD::kIdFromFile, BST_CHECKED)});
    rows = Rows(r.dialog);
    return Ans::Cancel();
  });
  UiPickLinetypeD dlg(nullptr);
  // Replaces the path found by the constructor; it must be set before DoModal for the dialog to
  // list this file.
  dlg.m_strFile = kxp::Utf8ToWide(path.string()).c_str();
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ((std::vector<std::wstring>{L"BIG", L"SMALL"}), rows);
}

// The host's line-type file is where the host's own search finds it, and
// nowhere else: not in a module folder.
TEST_F(LineTypePick, TheHostFileIsFoundOnTheSupportSearchPathOnly) {
  wchar_t found[4096] = {};
  // The expected path comes from the host's own search, so the test does not depend on where the
  // data folder lies.
  ASSERT_EQ(RTNORM, zcedFindFile(L"ziviso.lin", found, std::size(found)));
  EXPECT_EQ(CString(found), UiPickLinetypeD(nullptr).m_strFile);
  // Both search paths are global state, so they are saved here and put back at the end. The check
  // between uses EXPECT, which lets the test go on to restore them even when it fails.
  const std::vector<std::wstring> support = kxp::SupportSearchPath();
  const std::vector<std::wstring> modules = kxp::ModuleSearchPath();
  kxp::SetSupportSearchPath({});
  // The folder that holds the file is now on the module path alone, so an empty m_strFile proves
  // that this path is not searched.
  kxp::SetModuleSearchPath({kxp::Utf8ToWide(DataDir().string())});
  EXPECT_TRUE(UiPickLinetypeD(nullptr).m_strFile.IsEmpty());
  kxp::SetModuleSearchPath(modules);
  kxp::SetSupportSearchPath(support);
}

TEST_F(LineTypePick, LongDescriptionIsShortenedAndShownWholeInATooltip) {
  TempDir dir;
  const fs::path path = dir.path() / "long.lin";
  const std::wstring description(120, L'ж');
  {
    std::ofstream out(path, std::ios::binary);
    out << "*LONG,";
    for (int i = 0; i < 120; ++i) out << char(0xE6);  // 'ж' in the ANSI code page 1251
    out << "\r\nA,1,-1\r\n*SHORT,s\r\n";
  }
  // shortCut starts as true and tip as empty, both the opposite of what is expected, so those
  // checks fail if the driver never reaches its measurements.
  bool cut = true, shortCut = true;
  std::wstring tip;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    if (r.round == 0) return Ans::Do({A::Check(UiPickLinetypeD::kIdFromFile, BST_CHECKED)});
    // FromHandle returns the very object that DoModal was called on, which makes the downcast
    // valid and gives access to the list object.
    auto* dlg = static_cast<UiPickLinetypeD*>(CWnd::FromHandle(r.dialog));
    KxBsLayersListCtrl& list = dlg->List();
    kxp::RenderWindow(r.dialog);
    cut = list.IsCellCutOff(0, 1);
    shortCut = list.IsCellCutOff(1, 1);
    CRect cell;
    list.GetSubItemRect(0, 1, LVIR_BOUNDS, cell);
    // A point inside the description cell of the first row, 20 pixels from its left edge. It is
    // converted because the simulated mouse takes screen coordinates.
    CPoint at(cell.left + 20, cell.CenterPoint().y);
    list.ClientToScreen(&at);
    kxp::SimulateMouse(WM_MOUSEMOVE, at, 0);
    TOOLINFO info{};
    // The text is copied while the dialog is open. Without a current tool tip stays empty, and the
    // comparison with the 120 letters fails.
    if (list.GetToolTip().GetCurrentTool(&info)) tip = info.lpszText;
    return Ans::Cancel();
  });
  UiPickLinetypeD dlg(nullptr);
  dlg.m_strFile = kxp::Utf8ToWide(path.string()).c_str();
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_TRUE(cut);
  EXPECT_FALSE(shortCut);
  EXPECT_EQ(description, tip);
}

// Damages a real file at random and checks rules that hold for any input, since the exact entries
// cannot be predicted.
TEST(LineTypeFileText, DamagedFilesGiveEntriesWithoutCrashOrHang) {
  std::ifstream in(DataDir() / "ziviso.lin", std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(original.empty());
  // The fixed seed makes a build repeat the same damage on each run, so the round number printed
  // on failure leads back to the same bytes.
  std::mt19937 rng(1234);
  const char specials[] = {'\r', '\n', '*', ',', '\0', char(0xFF), char(0xFE), char(0xD0)};
  for (int round = 0; round < 300; ++round) {
    std::string bytes = original;
    const int edits = 1 + int(rng() % 12);
    // Truncation at position 0 can empty the buffer; the second condition then stops the edits
    // before the modulo by a size of zero.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const std::size_t at = rng() % bytes.size();
      // The four kinds of damage are a random byte, a byte that matters to the format or the
      // decoding, a cut at the position, and one to three copies of such a byte inserted.
      switch (rng() % 4) {
        case 0: bytes[at] = char(rng()); break;
        case 1: bytes[at] = specials[rng() % sizeof specials]; break;
        case 2: bytes.resize(at); break;
        default: bytes.insert(at, std::string(1 + rng() % 3, specials[rng() % sizeof specials])); break;
      }
    }
    // The length is passed along because the damaged bytes may contain zeros, which would
    // otherwise end the text early.
    const CString decoded = kxp::DecodeAnsiText(bytes.data(), bytes.size());
    const std::wstring text(decoded.View());
    const auto entries = UiPickLinetypeD::ParseFileEntries(text);
    // An entry needs a line of its own ended by CR LF, so the number of those pairs is an upper
    // limit for the number of entries.
    std::size_t lineEnds = 0;
    for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at + 1)) ++lineEnds;
    ASSERT_LE(entries.size(), lineEnds) << round;
    for (const auto& e : entries) {
      // A name ends at the first comma and so cannot contain one. A description may, so it is only
      // checked for line ends.
      ASSERT_EQ(std::wstring::npos, e.name.find_first_of(L",")) << round;
      ASSERT_EQ(std::wstring::npos, e.name.find(L"\r\n")) << round;
      ASSERT_EQ(std::wstring::npos, e.description.find(L"\r\n")) << round;
    }
  }
}
