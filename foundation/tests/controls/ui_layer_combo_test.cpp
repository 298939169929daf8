// The layer combo box over the working drawing's layer table.
#include "FoundationTestSupport.h"

#include <foundation/CKxUiLayerComboBox.h>

#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <win/MessageBox.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace fndtest;

namespace {

// Each test gets a fresh drawing and a combo box parented to its own frame. Message boxes go to a
// sink that stores text and type and answers IDOK, so a refusal can be checked without a box
// waiting for a user.
class LayerComboTest : public ::testing::Test {
protected:
  void SetUp() override {
    doc_ = OpenDrawing();
    frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300));
    ASSERT_TRUE(combo_.Create(CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, CRect(10, 10, 200, 200), &frame_, 100));
    oldSink_ = kxp::SetMessageBoxSink([this](HWND, const wchar_t* text, const wchar_t*, UINT type) {
      boxes_.push_back(text);
      types_.push_back(type);
      return IDOK;
    });
  }
  void TearDown() override {
    // The sink's lambda holds this fixture's address, so the former sink goes back before the
    // fixture dies.
    kxp::SetMessageBoxSink(oldSink_);
    combo_.DestroyWindow();
    frame_.DestroyWindow();
    CloseDrawings();
  }
  // Adds a layer record.
  Zcad::ErrorStatus AddLayer(const wchar_t* name) {
    ZcDbLayerTable* t = nullptr;
    doc_->database()->getLayerTable(t, ZcDb::kForWrite);
    // The record is a heap object whose fate depends on add: once added it is closed and left to
    // the database, but after a failed setName or add it is deleted here.
    auto* rec = new ZcDbLayerTableRecord();
    Zcad::ErrorStatus es = rec->setName(name);
    ZcDbObjectId id;
    if (es == Zcad::eOk) es = t->add(id, rec);
    if (es == Zcad::eOk)
      rec->close();
    else
      delete rec;
    t->close();
    return es;
  }
  std::vector<CString> Entries() {
    std::vector<CString> out;
    for (int i = 0; i < combo_.GetCount(); ++i) {
      CString s;
      combo_.GetLBText(i, s);
      out.push_back(s);
    }
    return out;
  }
  CString Shown() {
    CString s;
    combo_.GetWindowText(s);
    return s;
  }

  ZcApDocument* doc_ = nullptr;
  CFrameWnd frame_;
  CKxUiLayerComboBox combo_;
  kxp::MessageBoxSink oldSink_;
  std::vector<std::wstring> boxes_;
  std::vector<UINT> types_;
};

TEST_F(LayerComboTest, ListsTheDrawingsOwnLayersAndShowsTheName) {
  ASSERT_EQ(Zcad::eOk, AddLayer(L"Оси"));
  ASSERT_EQ(Zcad::eOk, AddLayer(L"Walls"));
  // Init must empty the box first: layer "0" plus the two added make 3 entries, and a surviving
  // "stale" would make 4.
  combo_.AddString(L"stale");
  combo_.Init(L"Walls");
  const std::vector<CString> listed = Entries();
  EXPECT_EQ(3u, listed.size());
  for (const wchar_t* name : {L"0", L"Оси", L"Walls"})
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), CString(name))) << name;
  EXPECT_EQ(CString(L"Walls"), Shown());
  EXPECT_EQ(CString(L"Walls"), combo_.GetLayerName());
}

TEST_F(LayerComboTest, EmptyNameStandsForLayerZero) {
  combo_.Init(L"");
  EXPECT_EQ(CString(L"0"), Shown());
  // Showing another name first ensures that the "0" read next comes from the emptied text, not
  // from the earlier Init.
  combo_.SetLayerName(L"Walls");
  combo_.SetWindowText(L"");
  EXPECT_EQ(CString(L"0"), combo_.GetLayerName());
  combo_.SetLayerName(L"");
  EXPECT_EQ(CString(L"0"), Shown());
}

TEST_F(LayerComboTest, CheckedNameRefusesForbiddenCharactersAndTakesTheFocus) {
  combo_.Init(L"0");
  CString name = L"before";
  combo_.SetWindowText(L"Новый слой");
  EXPECT_EQ(TRUE, combo_.GetLayerNameWithCheck(name, TRUE));
  EXPECT_EQ(CString(L"Новый слой"), name);
  EXPECT_TRUE(boxes_.empty());

  struct Case {
    const wchar_t* typed;
    BOOL show;
  };
  for (const Case& c : {Case{L"a*b", TRUE}, Case{L"a<b", TRUE}, Case{L"x?", FALSE}}) {
    SCOPED_TRACE(testing::Message() << c.show);
    boxes_.clear();
    // Focus is parked on the frame so that a refused name has to bring it back to the combo.
    frame_.SetFocus();
    combo_.SetWindowText(c.typed);
    EXPECT_EQ(FALSE, combo_.GetLayerNameWithCheck(name, c.show));
    // A refusal leaves the caller's string alone, so it still holds the name accepted before the
    // loop.
    EXPECT_EQ(CString(L"Новый слой"), name);
    // A CBS_DROPDOWN combo has an edit child, which may be the window that holds the focus.
    EXPECT_TRUE(::GetFocus() == combo_.GetSafeHwnd() || ::IsChild(combo_.GetSafeHwnd(), ::GetFocus()));
    if (c.show) {
      ASSERT_EQ(1u, boxes_.size());
      EXPECT_EQ(L"Неправильный символ в имени слоя.\n\nСледующие символы являются недопустимыми:\n <>/\\\":?*|=`",
                boxes_[0]);
      // The mask 0xF0 keeps the icon bits of the type and ignores the button bits.
      EXPECT_EQ(UINT(MB_ICONWARNING), types_[0] & 0xF0u);
    } else {
      EXPECT_TRUE(boxes_.empty());
    }
  }
  // GetLayerName returns whatever was typed.
  EXPECT_EQ(CString(L"x?"), combo_.GetLayerName());
}

}  // namespace
