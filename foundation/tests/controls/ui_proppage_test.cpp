// The property page base in a modeless sheet: numeric fields validated on
// focus loss, Enter, leaving the page with a bad value, cancelling, and the
// tooltip texts of its fields.
#include <foundation/CKxUiNumericEdit.h>
#include <foundation/CKxUiPropertyPage.h>

#include <gdi/CommCtrl.h>
#include <mfc/DialogTemplate.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Tests drive one page holding a validated field and a plain second edit that serves as a place to
// move the focus to. The fixture registers in-memory dialog templates, builds a two-page sheet and
// creates it without a modal loop, so each test pumps the message queue itself after simulated
// input. Results are read from the field's stored value and from a counter that the page's change
// hook raises.
enum : UINT { IDD_PG_LEN = 7310, IDC_PG_LEN = 7311, IDC_PG_OTHER = 7312, IDD_PG_NEXT = 7320 };

class CLengthPage : public CKxUiPropertyPage {
public:
  CLengthPage() : CKxUiPropertyPage(IDD_PG_LEN) {}
  CKxUiNumericDblEdit m_length;
  int m_accepted = 0;

  BOOL OnInitDialog() override {
    CKxUiPropertyPage::OnInitDialog();
    m_length.SubclassDlgItem(IDC_PG_LEN, this);
    // The field starts at 5.0 and takes values from 0 to 10, so 7.5, 2 and 3 pass while 99 is
    // refused.
    m_length.Set(5.0, L"Длина", 2, 0.0, 10.0);
    AddEditControl(&m_length);
    return TRUE;
  }
  // Counts accepted entries only; a refused one leaves the counter alone, which lets tests tell
  // refusal from acceptance.
  void AfterChangeValue(CKxUiNumericEdit* edit) override {
    if (edit == &m_length) ++m_accepted;
  }
};

class CNextPage : public CKxUiPropertyPage {
public:
  CNextPage() : CKxUiPropertyPage(IDD_PG_NEXT) {}
};

class PropPageTest : public ::testing::Test {
protected:
  static bool Register() {
    kxp::DialogTemplate a(IDD_PG_LEN, L"Размеры", CRect(0, 0, 180, 90), WS_CHILD | DS_CONTROL);
    a.AddEdit(IDC_PG_LEN, CRect(5, 5, 80, 17));
    a.AddEdit(IDC_PG_OTHER, CRect(5, 25, 80, 37));
    kxp::RegisterDialogTemplate(a);
    kxp::DialogTemplate b(IDD_PG_NEXT, L"Прочее", CRect(0, 0, 180, 90), WS_CHILD | DS_CONTROL);
    kxp::RegisterDialogTemplate(b);
    return true;
  }
  void SetUp() override {
    kxp::ResetMessageQueue();
    kxp::SetModalDialogDriver({});
    sheet_.AddPage(&length_);
    sheet_.AddPage(&next_);
    ASSERT_TRUE(sheet_.Create());
  }
  // The windows go while the page and sheet objects still exist, and pumping then drains what the
  // destruction queued.
  void TearDown() override {
    sheet_.DestroyWindow();
    kxp::PumpMessages();
  }
  void Type(const wchar_t* text) {
    length_.m_length.SetFocus();
    // Selecting everything makes the typed characters replace the old text instead of joining it.
    length_.m_length.SetSel(0, -1);
    kxp::SimulateChars(text);
    kxp::PumpMessages();
  }

  // Members initialise in declaration order, so this must stay above the pages and the sheet for
  // the templates to exist before they are built.
  bool registered_ = Register();
  CLengthPage length_;
  CNextPage next_;
  CPropertySheet sheet_{L"Параметры"};
};

TEST_F(PropPageTest, AFieldIsValidatedWhenItLosesTheFocus) {
  Type(L"7.5");
  length_.GetDlgItem(IDC_PG_OTHER)->SetFocus();
  kxp::PumpMessages();
  EXPECT_EQ(1, length_.m_accepted);
  EXPECT_DOUBLE_EQ(7.5, length_.m_length.GetValue());
}

TEST_F(PropPageTest, EnterValidatesTheFieldInsteadOfClosing) {
  Type(L"2");
  // The focus is not moved here, so the count of 1 can come only from the key.
  kxp::SimulateKey(VK_RETURN);
  kxp::PumpMessages();
  EXPECT_EQ(1, length_.m_accepted);
  EXPECT_DOUBLE_EQ(2.0, length_.m_length.GetValue());
}

TEST_F(PropPageTest, APageWithABadValueCannotBeLeft) {
  Type(L"99");
  EXPECT_FALSE(length_.OnKillActive());
  EXPECT_EQ(0, length_.m_accepted);
  // The refused 99 never reaches the stored value, which is still the initial 5.0.
  EXPECT_DOUBLE_EQ(5.0, length_.m_length.GetValue());
  EXPECT_EQ(length_.m_length.GetSafeHwnd(), ::GetFocus()) << "the refused field keeps the focus";
  Type(L"3");
  EXPECT_TRUE(length_.OnKillActive());
  EXPECT_EQ(1, length_.m_accepted);
}

TEST_F(PropPageTest, CancellingStopsValidation) {
  Type(L"99");
  length_.OnCancel();
  EXPECT_TRUE(length_.IsCancelling());
  length_.GetDlgItem(IDC_PG_OTHER)->SetFocus();
  kxp::PumpMessages();
  // The pending 99 is neither accepted nor refused once the page is cancelling.
  EXPECT_EQ(0, length_.m_accepted);
  EXPECT_EQ(length_.GetDlgItem(IDC_PG_OTHER)->GetSafeHwnd(), ::GetFocus()) << "no refusal pulls the focus back";
}

// A null window given as a field is not registered: switching its
// tooltips off, or asking it at a focus change whether it is a numeric
// field, would dereference it. The page goes on validating its fields.
TEST_F(PropPageTest, ANullFieldIsNotRegistered) {
  // The body runs in a child process, so a crash there fails this test alone; exit code 0 means
  // the real field was still accepted once.
  EXPECT_EXIT(
      {
        length_.AddEditControl(nullptr);
        Type(L"7.5");
        length_.GetDlgItem(IDC_PG_OTHER)->SetFocus();
        kxp::PumpMessages();
        // Left at once: the child's exit runs no leak check of the test's objects.
        _exit(length_.m_accepted == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(PropPageTest, FieldsAnswerTheirTooltipsCutToTheBuffer) {
  NMTTDISPINFOW info{};
  info.hdr.code = TTN_NEEDTEXTW;
  info.hdr.idFrom = IDC_PG_LEN;
  // Starts at 1 so that the 0 expected below must come from the page's answer.
  LRESULT result = 1;
  info.hdr.hwndFrom = nullptr;
  result = length_.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
  const CString expected = length_.m_length.GetToolTip();
  ASSERT_FALSE(expected.IsEmpty());
  // szText holds 80 characters, so at most 79 fit before the terminator.
  EXPECT_EQ(std::wstring(expected.Left(79)), std::wstring(info.szText));
  EXPECT_EQ(0, result);

  NMTTDISPINFOW other{};
  other.hdr.code = TTN_NEEDTEXTW;
  other.hdr.idFrom = IDC_PG_OTHER;
  length_.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&other));
  EXPECT_EQ(std::wstring(), std::wstring(other.szText)) << "an unregistered field has no tooltip";
}

}  // namespace
