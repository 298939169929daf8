// Property sheets: pages made on activation, the notifications in order,
// validation that keeps the user on a page, Apply, and the modal sheet
// answered by the driver.
#include <mfc/DataExchange.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>
#include <mfc/PropertySheet.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives property sheets through tab switches, OK, Cancel and Apply, and compares the exact order
// of page notifications. Two page classes are wrapped in Logged, which writes each call into one
// shared log before or after passing it to the real page. For modal sheets a driver callback plays
// the user: it is asked once per round, looks at the sheet and returns the next actions. The
// dialog templates must be registered before the pages are constructed, and the driver must be
// cleared after each test.
enum : UINT { IDD_P1 = 7100, IDC_P1_COUNT = 7101, IDD_P2 = 7200, IDC_P2_NAME = 7201 };

void RegisterPages() {
  kxp::DialogTemplate a(IDD_P1, L"Count", CRect(0, 0, 180, 90), WS_CHILD | DS_CONTROL);
  a.AddEdit(IDC_P1_COUNT, CRect(5, 5, 80, 17));
  kxp::RegisterDialogTemplate(a);
  kxp::DialogTemplate b(IDD_P2, L"Name", CRect(0, 0, 200, 100));  // a popup template: made a child
  b.AddEdit(IDC_P2_NAME, CRect(5, 5, 120, 17));
  kxp::RegisterDialogTemplate(b);
}

using CallLog = std::vector<std::string>;

// A page that logs every notification it answers, under its name.
template <typename Base>
class Logged : public Base {
public:
  // The log is borrowed, not owned, so it has to outlive the page.
  Logged(UINT id, const char* name, CallLog* log) : Base(id), m_tag(name), m_log(log) {}
  BOOL OnSetActive() override {
    m_log->push_back(m_tag + " set");
    return Base::OnSetActive();
  }
  BOOL OnKillActive() override {
    // The base runs first here, unlike in the other overrides, because the entry depends on its
    // answer: a failed validation is logged as "kill refused".
    BOOL ok = Base::OnKillActive();
    m_log->push_back(m_tag + (ok ? " kill" : " kill refused"));
    return ok;
  }
  BOOL OnApply() override {
    m_log->push_back(m_tag + " apply");
    return Base::OnApply();
  }
  void OnReset() override {
    m_log->push_back(m_tag + " reset");
    Base::OnReset();
  }
  BOOL OnQueryCancel() override {
    m_log->push_back(m_tag + " query");
    return Base::OnQueryCancel();
  }
  std::string m_tag;
  CallLog* m_log;
};

class CCountPage : public CPropertyPage {
public:
  explicit CCountPage(UINT id) : CPropertyPage(id) {}
  int m_count = 5;

protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // The exchange comes before the range check, which judges the value just read: 99 is outside 1
    // to 10, so the page refuses to be left.
    DDX_Text(pDX, IDC_P1_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 10);
  }
};

class CNamePage : public CPropertyPage {
public:
  explicit CNamePage(UINT id) : CPropertyPage(id) {}
  CString m_name = L"first";

protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_P2_NAME, m_name); }
};

class PropertySheetTest : public ::testing::Test {
protected:
  // The driver is kept outside the fixture and may capture a test's locals by reference, so it
  // must not survive the test.
  void TearDown() override { kxp::SetModalDialogDriver({}); }
  // The templates exist before the pages are made (a page takes its tab
  // caption from its template).
  bool registered_ = (RegisterPages(), true);
  // Declared before the pages, which keep its address, so it is also destroyed after them.
  CallLog log_;
  Logged<CCountPage> count_{IDD_P1, "count", &log_};
  Logged<CNamePage> name_{IDD_P2, "name", &log_};
};

using A = kxp::DialogAction;
using Ans = kxp::ModalDialogAnswer;

TEST_F(PropertySheetTest, TabSwitchSendsKillThenSetAndOkAppliesMadePages) {
  CPropertySheet sheet(L"Settings");
  sheet.AddPage(&count_);
  sheet.AddPage(&name_);
  // These are sampled inside the driver, since the states they describe exist only while DoModal
  // runs.
  bool nameMadeLate = false, refusedStays = false, tabsNamed = false;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    switch (req.round) {
      case 0:
        nameMadeLate = name_.m_hWnd == nullptr;
        tabsNamed = sheet.GetTabControl()->GetItemText(1) == L"Name";
        // The 99 makes the page refuse the switch that follows, so this round must end on the
        // first tab.
        return Ans::Do({A::Type(IDC_P1_COUNT, L"99"), A::PickText(AFX_IDC_TAB_CONTROL, L"Name")});
      case 1:
        refusedStays = sheet.GetActiveIndex() == 0 && sheet.GetTabControl()->GetCurSel() == 0 &&
                       count_.IsWindowVisible() && name_.m_hWnd == nullptr;
        // The mark separates the rounds in the log.
        log_.push_back("--");
        // The order matters: the name field has no window until the switch to its tab creates the
        // page.
        return Ans::Do({A::Type(IDC_P1_COUNT, L"7"), A::Pick(AFX_IDC_TAB_CONTROL, 1),
                        A::Type(IDC_P2_NAME, L"second")});
      default:
        log_.push_back("--");
        return Ans::Ok(-1);
    }
  });
  EXPECT_EQ(IDOK, sheet.DoModal());
  EXPECT_TRUE(nameMadeLate);
  EXPECT_TRUE(tabsNamed);
  EXPECT_TRUE(refusedStays);
  // On OK only the active page is asked to validate; after that each created page is applied in
  // tab order.
  const CallLog want = {"count set", "count kill refused", "--", "count kill", "name set",
                    "--", "name kill", "count apply", "name apply"};
  EXPECT_EQ(want, log_);
  EXPECT_EQ(7, count_.m_count);
  EXPECT_EQ(CString(L"second"), name_.m_name);
}

TEST_F(PropertySheetTest, CancelAsksTheActivePageAndResetsTheMadeOnes) {
  // The last argument is the index of the starting page, here the name page.
  CPropertySheet sheet(L"Settings", nullptr, 1);
  sheet.AddPage(&count_);
  sheet.AddPage(&name_);
  kxp::SetModalDialogDriver(kxp::ScriptedModalDialogDriver({Ans::Cancel()}));
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  // The count page has no entries because it never became active.
  const CallLog want = {"name set", "name query", "name reset"};
  EXPECT_EQ(want, log_) << "the sheet starts on the chosen page; the other was never made";
  EXPECT_EQ(CString(L"first"), name_.m_name);
}

TEST_F(PropertySheetTest, ApplyIsEnabledByAModifiedPageAndAppliesWithoutClosing) {
  CPropertySheet sheet(L"Modeless");
  sheet.AddPage(&count_);
  sheet.AddPage(&name_);
  ASSERT_TRUE(sheet.Create());
  CWnd* apply = sheet.GetDlgItem(ID_APPLY_NOW);
  ASSERT_NE(nullptr, apply);
  EXPECT_FALSE(apply->IsWindowEnabled());
  count_.SetModified();
  EXPECT_TRUE(apply->IsWindowEnabled());
  count_.SetDlgItemText(IDC_P1_COUNT, L"3");
  // Drops the "count set" entry made by Create, so only the effects of Apply are compared.
  log_.clear();
  EXPECT_TRUE(sheet.PressButton(PSBTN_APPLYNOW));
  // Apply validates first, which moves the 3 into m_count. No new "set" follows, as the page stays
  // active.
  const CallLog want = {"count kill", "count apply"};
  EXPECT_EQ(want, log_);
  EXPECT_EQ(3, count_.m_count);
  EXPECT_FALSE(apply->IsWindowEnabled());
  EXPECT_TRUE(sheet.IsWindowVisible());
  // The program's own page switch asks the page being left too.
  log_.clear();
  EXPECT_TRUE(sheet.SetActivePage(&name_));
  EXPECT_EQ(&name_, sheet.GetActivePage());
  const CallLog want2 = {"count kill", "name set"};
  EXPECT_EQ(want2, log_);
  // Removing the active page shows a neighbour.
  sheet.RemovePage(&name_);
  EXPECT_EQ(1, sheet.GetPageCount());
  EXPECT_EQ(&count_, sheet.GetActivePage());
  EXPECT_EQ(1, sheet.GetTabControl()->GetItemCount());
  // No modal loop ends this sheet, so the test closes its window itself while the pages still
  // exist.
  sheet.DestroyWindow();
}

}  // namespace
