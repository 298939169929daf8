// The layer list dialog through the window model: pre-ticked names by
// prefix, the tick buttons, OK / Cancel and the double-click.
#include <toolkit/KxUtDlgPickLayers.h>

#include <mfc/Collections.h>
#include <mfc/ModalDriver.h>
#include <mfc/MessageQueue.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kxp::DialogAction;
using kxp::ModalDialogAnswer;

class PickLayersTest : public ::testing::Test {
protected:
  void TearDown() override {
    kxp::SetModalDialogDriver({});
    kxp::ResetMessageQueue();
  }
  // Runs the dialog over the items with `ticked` as the result list; the
  // driver answers in turn.
  INT_PTR Run(const std::vector<const wchar_t*>& items, std::vector<const wchar_t*> ticked,
              std::vector<ModalDialogAnswer> answers) {
    CStringArray in, out;
    for (const wchar_t* s : items) in.Add(s);
    for (const wchar_t* s : ticked) out.Add(s);
    kxp::SetModalDialogDriver(kxp::ScriptedModalDialogDriver(std::move(answers)));
    KxUtDlgPickLayers dlg(nullptr);
    dlg.m_strTitle = L"Список слоев";
    dlg.m_pItems = &in;
    dlg.m_pResult = &out;
    const INT_PTR r = dlg.DoModal();
    result.clear();
    for (INT_PTR i = 0; i < out.GetSize(); ++i) result.push_back(out[i].GetString());
    return r;
  }
  static ModalDialogAnswer Ok(std::vector<DialogAction> before = {}) {
    before.push_back(DialogAction::Click(IDOK));
    return ModalDialogAnswer::Do(std::move(before));
  }
  std::vector<std::wstring> result;
};

TEST_F(PickLayersTest, OkReturnsTheTickedNamesInSortedOrder) {
  EXPECT_EQ(Run({}, {}, {Ok()}), IDOK);
  EXPECT_TRUE(result.empty());

  // "a" ticks the first item beginning with it, in either case.
  EXPECT_EQ(Run({L"Bx", L"Ac", L"Ab", L"a1"}, {L"a"}, {Ok()}), IDOK);
  EXPECT_EQ(result, (std::vector<std::wstring>{L"a1"}));
  EXPECT_EQ(Run({L"Bx", L"Ac", L"Ab"}, {L"a", L"B"}, {Ok()}), IDOK);
  EXPECT_EQ(result, (std::vector<std::wstring>{L"Ab", L"Bx"}));

  EXPECT_EQ(Run({L"C", L"A", L"B"}, {}, {Ok({DialogAction::Click(4000)})}), IDOK);
  EXPECT_EQ(result, (std::vector<std::wstring>{L"A", L"B", L"C"}));
}

TEST_F(PickLayersTest, ButtonsAndCancel) {
  // Invert twice gives back the start; invert once flips.
  EXPECT_EQ(Run({L"A", L"B", L"C"}, {L"B"}, {Ok({DialogAction::Click(4002), DialogAction::Click(4002)})}), IDOK);
  EXPECT_EQ(result, (std::vector<std::wstring>{L"B"}));
  EXPECT_EQ(Run({L"A", L"B", L"C"}, {L"B"}, {Ok({DialogAction::Click(4002)})}), IDOK);
  EXPECT_EQ(result, (std::vector<std::wstring>{L"A", L"C"}));
  EXPECT_EQ(Run({L"A", L"B"}, {L"A"}, {Ok({DialogAction::Click(4000), DialogAction::Click(4001)})}), IDOK);
  EXPECT_TRUE(result.empty());
  // Cancel leaves the caller's list alone.
  EXPECT_EQ(Run({L"A", L"B"}, {L"B"}, {ModalDialogAnswer::Do({DialogAction::Click(4000), DialogAction::Click(IDCANCEL)})}),
            IDCANCEL);
  EXPECT_EQ(result, (std::vector<std::wstring>{L"B"}));
}

TEST_F(PickLayersTest, DoubleClickActsAsOk) {
  CStringArray in, out;
  in.Add(L"A");
  in.Add(L"B");
  kxp::SetModalDialogDriver([](const kxp::ModalDialogRequest& r) {
    CWnd* dlg = CWnd::FromHandle(r.dialog);
    CWnd* list = dlg->GetDlgItem(KxUtDlgPickLayers::kIdList);
    list->SendMessage(LB_SETSEL, TRUE, 1);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(KxUtDlgPickLayers::kIdList, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
    // The dialog has ended itself; a harmless step lets the loop see it.
    return ModalDialogAnswer::Do({DialogAction::Focus(KxUtDlgPickLayers::kIdList)});
  });
  KxUtDlgPickLayers dlg(nullptr);
  dlg.m_pItems = &in;
  dlg.m_pResult = &out;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_EQ(out[0], L"B");
}

}  // namespace
