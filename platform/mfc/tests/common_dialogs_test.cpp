// The file, font and folder dialogs answered by the modal-dialog driver.
#include <mfc/DataExchange.h>
#include <mfc/FileDialog.h>
#include <mfc/FolderBrowser.h>
#include <mfc/FontDialog.h>
#include <mfc/Guid.h>
#include <mfc/ModalDriver.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using A = kxp::DialogAction;
using Ans = kxp::ModalDialogAnswer;

// Gives each test a fresh folder holding a.dwg, b.dwg and an empty folder named sub. The process
// id in the folder name keeps test programs running at the same time apart; tests within one
// process reuse the name, so TearDown has to remove the folder.
class CommonDialogsTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kx_common_dlg_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "sub");
    std::ofstream(dir_ / "a.dwg") << "a";
    std::ofstream(dir_ / "b.dwg") << "b";
  }
  void TearDown() override {
    // The drivers installed by the tests are mostly lambdas that capture locals by reference, and
    // those locals are gone by now. The driver is dropped so that no later dialog can call it.
    kxp::SetModalDialogDriver({});
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing out of
    // TearDown.
    fs::remove_all(dir_, ec);
  }
  std::wstring W(const fs::path& p) { return kxp::Utf8ToWide(p.string()); }
  fs::path dir_;
};

// The driver is asked once per round and answers with the next actions. Typing zz and pressing OK
// is refused, because the default extension makes it zz.dwg, which does not exist. The second
// name, sub/../a, is folded to a.dwg in the start folder and accepted.
TEST_F(CommonDialogsTest, OpenDialogTakesTheTypedNameWithTheFiltersExtension) {
  CFileDialog dlg(TRUE, L"dwg", nullptr, OFN_FILEMUSTEXIST, L"Drawings (*.dwg)|*.dwg|All files (*.*)|*.*||");
  // m_ofn keeps a bare pointer, so the string needs a named variable that lives past DoModal.
  std::wstring folder = W(dir_);
  dlg.m_ofn.lpstrInitialDir = folder.c_str();
  kxp::ModalDialogRequest first;
  CString message;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    switch (req.round) {
      case 0: first = req; return Ans::Do({A::Type(edt1, L"zz")});
      case 1: return Ans::Ok(-1);  // refused: no such file
      // The refusal message can be read only in the round after the OK that caused it.
      case 2: message = kxp::LastDataExchangeMessage(); return Ans::Do({A::Type(edt1, L"sub/../a")});
      default: return Ans::Ok(-1);
    }
  });
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(kxp::kFileDialogId, first.resourceId);
  EXPECT_EQ(L"Open", first.caption);
  EXPECT_NE(-1, message.Find(L"zz.dwg")) << "the refusal names the missing file";
  EXPECT_EQ(CString(W(dir_ / "a.dwg").c_str()), dlg.GetPathName());
  EXPECT_EQ(CString(L"a.dwg"), dlg.GetFileName());
  EXPECT_EQ(CString(L"dwg"), dlg.GetFileExt());
  EXPECT_EQ(CString(L"a"), dlg.GetFileTitle());
  EXPECT_EQ(CString(W(dir_).c_str()), dlg.GetFolderPath());
  EXPECT_EQ(1u, dlg.m_ofn.nFilterIndex);
  // Both offsets count characters from the start of the full path. With a folder of n characters,
  // the name starts at n + 1 and, for a.dwg, the extension at n + 3.
  std::wstring buf = dlg.m_ofn.lpstrFile;
  EXPECT_EQ(L"a.dwg", buf.substr(dlg.m_ofn.nFileOffset));
  EXPECT_EQ(L"dwg", buf.substr(dlg.m_ofn.nFileExtension));
}

TEST_F(CommonDialogsTest, MultipleChoiceFillsTheBufferAsFolderThenNames) {
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, L"All|*.*||");
  std::wstring folder = W(dir_);
  dlg.m_ofn.lpstrInitialDir = folder.c_str();
  kxp::SetModalDialogDriver(kxp::ScriptedModalDialogDriver(
      {Ans::Do({A::Type(edt1, L"\"a.dwg\" \"b.dwg\"")}), Ans::Ok(-1)}));
  ASSERT_EQ(IDOK, dlg.DoModal());
  // The buffer holds folder, zero, a.dwg, zero, b.dwg, zero, zero. Each step skips one string and
  // its terminator, so the last step lands on the extra zero.
  const wchar_t* p = dlg.m_ofn.lpstrFile;
  EXPECT_EQ(folder, std::wstring(p));
  p += std::wcslen(p) + 1;
  EXPECT_EQ(L"a.dwg", std::wstring(p));
  p += std::wcslen(p) + 1;
  EXPECT_EQ(L"b.dwg", std::wstring(p));
  p += std::wcslen(p) + 1;
  EXPECT_EQ(L'\0', *p) << "the list ends with a second zero";
  std::vector<CString> all;
  // GetNextPathName moves pos forward and leaves it null after the last name, which ends the loop.
  // It also puts the folder back in front of each bare name.
  for (POSITION pos = dlg.GetStartPosition(); pos;) all.push_back(dlg.GetNextPathName(pos));
  ASSERT_EQ(2u, all.size());
  EXPECT_EQ(CString(W(dir_ / "b.dwg").c_str()), all[1]);
}

// The relative name is resolved against the folder of the starting path: ../out from sub gives out
// in the parent. The extension comes from the type picked in the list, dxf, and not from the
// default dwg.
TEST_F(CommonDialogsTest, SaveAsResolvesRelativeNamesAndUsesThePickedType) {
  std::wstring start = W(dir_ / "sub" / "old.dwg");
  CFileDialog dlg(FALSE, L"dwg", start.c_str(), OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                  L"Drawing|*.dwg|Exchange|*.dxf||");
  CString shownName;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    if (req.round == 0) {
      CWnd::FromHandle(req.dialog)->GetDlgItemText(edt1, shownName);
      return Ans::Do({A::Type(edt1, L"../out"), A::PickText(cmb1, L"Exchange")});
    }
    return Ans::Ok(-1);
  });
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(CString(L"old.dwg"), shownName);
  EXPECT_EQ(CString(W(dir_ / "out.dxf").c_str()), dlg.GetPathName());
  EXPECT_EQ(2u, dlg.m_ofn.nFilterIndex);
  EXPECT_FALSE(fs::exists(dir_ / "out.dxf")) << "choosing a name writes nothing";

  CFileDialog cancelled(FALSE);
  // With no driver installed there is nobody to answer, and the dialog returns as cancelled.
  kxp::SetModalDialogDriver({});
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
}

// Round 0 fills in everything, including a size of 100 that the limits of 6 to 72 refuse. Round 2
// retypes the size alone, so the face, style and underline found at the end also show that a
// refusal keeps the other choices.
TEST_F(CommonDialogsTest, FontDialogWritesTheChosenFont) {
  LOGFONT lf{};
  lf.lfHeight = -16;  // 12 points on a 96 dpi screen
  lf.lfWeight = 400;
  wcscpy(lf.lfFaceName, L"Arial");
  // CF_LIMITSIZE is what makes the dialog look at nSizeMin and nSizeMax.
  CFontDialog dlg(&lf, CF_EFFECTS | CF_SCREENFONTS | CF_LIMITSIZE);
  dlg.m_cf.nSizeMin = 6;
  dlg.m_cf.nSizeMax = 72;
  CString shownSize, shownFace;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    switch (req.round) {
      case 0:
        CWnd::FromHandle(req.dialog)->GetDlgItemText(cmb3, shownSize);
        CWnd::FromHandle(req.dialog)->GetDlgItemText(cmb1, shownFace);
        return Ans::Do({A::Type(cmb1, L"Courier New"), A::PickText(cmb2, L"Bold Italic"), A::Type(cmb3, L"100"),
                        A::Check(chx2, BST_CHECKED)});
      case 1: return Ans::Ok(-1);  // 100 points is beyond the limit
      case 2: return Ans::Do({A::Type(cmb3, L"14")});
      default: return Ans::Ok(-1);
    }
  });
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(CString(L"12"), shownSize);
  EXPECT_EQ(CString(L"Arial"), shownFace);
  LOGFONT out{};
  dlg.GetCurrentFont(&out);
  EXPECT_EQ(CString(L"Courier New"), CString(out.lfFaceName));
  EXPECT_EQ(-19, out.lfHeight);  // 14 * 96 / 72 = 18.67
  EXPECT_EQ(700, out.lfWeight);
  EXPECT_TRUE(out.lfItalic);
  EXPECT_TRUE(out.lfUnderline);
  EXPECT_FALSE(out.lfStrikeOut);
  // GetSize answers in tenths of a point, so 14 points read as 140.
  EXPECT_EQ(140, dlg.GetSize());
  EXPECT_EQ(CString(L"Arial"), CString(lf.lfFaceName)) << "the caller's font is the starting point only";
}

// Two refused names are followed by a good one. Enter is sent in the same round as the typing, so
// each refusal is read at the start of the next round. If sub were refused as well, the default
// case would cancel and the null result would fail the test instead of looping.
TEST_F(CommonDialogsTest, FolderBrowserStaysInsideItsRootAndAnswersAPath) {
  std::wstring root = W(dir_);
  PIDLIST_ABSOLUTE rootItem = ILCreateFromPathW(root.c_str());
  wchar_t display[MAX_PATH] = L"x";
  BROWSEINFOW bi{};
  bi.pidlRoot = rootItem;
  bi.pszDisplayName = display;
  bi.lpszTitle = L"Pick the project folder";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  std::vector<CString> messages;
  CString title;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    if (req.round == 0) CWnd::FromHandle(req.dialog)->GetDlgItemText(stc1, title);
    switch (req.round) {
      case 0: return Ans::Do({A::Type(edt1, L"../elsewhere"), A::Enter()});
      case 1: messages.push_back(kxp::LastDataExchangeMessage()); return Ans::Do({A::Type(edt1, L"a.dwg"), A::Enter()});
      case 2: messages.push_back(kxp::LastDataExchangeMessage()); return Ans::Do({A::Type(edt1, L"sub"), A::Enter()});
      default: return Ans::Cancel();
    }
  });
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&bi);
  ASSERT_NE(nullptr, chosen);
  EXPECT_EQ(CString(L"Pick the project folder"), title);
  ASSERT_EQ(2u, messages.size());
  EXPECT_NE(-1, messages[0].Find(L"inside")) << "a path outside the root is refused";
  EXPECT_NE(-1, messages[1].Find(L"Not a folder")) << "a file is not a folder";
  wchar_t path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListW(chosen, path));
  EXPECT_EQ(W(dir_ / "sub"), std::wstring(path));
  EXPECT_EQ(std::wstring(L"sub"), std::wstring(display));
  // The returned item list belongs to the caller, as does the root list made by ILCreateFromPathW.
  CoTaskMemFree(chosen);
  ILFree(rootItem);
  bi.pidlRoot = nullptr;  // freed above

  kxp::SetModalDialogDriver({});
  EXPECT_EQ(nullptr, SHBrowseForFolderW(&bi)) << "cancelled";
  EXPECT_EQ(nullptr, SHBrowseForFolderW(nullptr));
  // Something that is not an item list of ours gives no path.
  std::uint32_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // A non-empty start value shows that the failing call itself cleared the buffer.
  path[0] = L'q';
  EXPECT_FALSE(SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(junk), path));
  EXPECT_EQ(L'\0', path[0]);
}

}  // namespace

namespace {

struct BrowseLog {
  std::vector<UINT> messages;
  std::vector<std::wstring> selections;
  std::wstring select;  // what to select at start-up
};

// The callback is a plain function, so its log arrives through the lParam of BROWSEINFOW. The
// message is recorded before anything is sent back: BFFM_SETSELECTIONW can lead to a nested
// BFFM_SELCHANGED, and BFFM_INITIALIZED must still come first in the log. TRUE in that message
// says that the selection is a path string and not an item list.
int LoggingCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data) {
  auto* log = reinterpret_cast<BrowseLog*>(data);
  log->messages.push_back(message);
  if (message == BFFM_INITIALIZED && !log->select.empty()) {
    SendMessage(hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(log->select.c_str()));
  } else if (message == BFFM_SELCHANGED) {
    wchar_t path[MAX_PATH];
    if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path)) {
      log->selections.push_back(path);
      SendMessage(hwnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    }
  }
  return 0;
}

TEST_F(CommonDialogsTest, FolderBrowserCallbackHearsStartAndEachExistingFolder) {
  BrowseLog log;
  log.select = W(dir_ / "sub");
  BROWSEINFOW bi{};
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  bi.lpfn = &LoggingCallback;
  bi.lParam = reinterpret_cast<LPARAM>(&log);
  CString status, field;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    CWnd* dlg = CWnd::FromHandle(req.dialog);
    if (req.round == 0) {
      dlg->GetDlgItemText(edt1, field);
      // A name that is no folder says nothing; the parent folder does.
      return Ans::Do({A::Type(edt1, W(dir_ / "nothing-here")), A::Type(edt1, W(dir_))});
    }
    // By round 1 the text typed in round 0 has been handled, so the status line shows the last
    // folder reported.
    dlg->GetDlgItemText(stc2, status);
    return Ans::Cancel();
  });
  EXPECT_EQ(nullptr, SHBrowseForFolderW(&bi));
  kxp::SetModalDialogDriver({});
  EXPECT_EQ(CString(log.select.c_str()), field) << "the callback's selection is in the field";
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(UINT(BFFM_INITIALIZED), log.messages.front());
  // Typing is heard key by key: every prefix that names a folder is a selection.
  ASSERT_GE(log.selections.size(), 2u);
  // Only the first and last selections are fixed. The number between them depends on how many
  // prefixes of the temporary path are folders, as "/" and "/tmp" would be for a path under /tmp.
  EXPECT_EQ(log.select, log.selections.front());
  EXPECT_EQ(W(dir_), log.selections.back());
  for (const std::wstring& s : log.selections) EXPECT_EQ(std::wstring::npos, s.find(L"nothing-here"));
  EXPECT_EQ(CString(W(dir_).c_str()), status);
}

}  // namespace
