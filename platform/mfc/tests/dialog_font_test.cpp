// A dialog template's font: made when the dialog is created, given to the
// dialog (OnSetFont, before WM_INITDIALOG) and to every control, answered by
// WM_GETFONT, and deleted with the dialog. The font services stand in for
// the drawing layer, which is above this component.
#include <mfc/Controls.h>
#include <mfc/Dialog.h>
#include <mfc/WindowClassHooks.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : UINT { kFontDlgWithFont = 5600, kFontDlgWithout = 5601, kFontDlgEdit = 5602, kFontDlgButton = 5603 };

// A font of the stand-in services: a record whose address is the handle.
struct FakeFontRecord {
  LOGFONT lf{};
  bool deleted = false;
};
std::vector<FakeFontRecord*>& FakeFonts() {
  static std::vector<FakeFontRecord*> v;
  return v;
}
// The "font object" the services hand out for a handle: the record itself.
CFont* FakeFontObject(HFONT h) { return reinterpret_cast<CFont*>(h); }

class FontDlgProbe : public CDialog {
public:
  explicit FontDlgProbe(UINT id) : CDialog(id) {}
  std::vector<std::string> events;
  CFont* given = nullptr;
  HFONT editFontAtInit = nullptr;
  void OnSetFont(CFont* pFont) override {
    events.push_back("font");
    given = pFont;
  }
  BOOL OnInitDialog() override {
    events.push_back("init");
    editFontAtInit = HFONT(GetDlgItem(kFontDlgEdit)->SendMessage(WM_GETFONT));
    return TRUE;
  }
};

class DialogFontTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = kxp::GetFontServices();
    kxp::FontServices f;
    f.create = [](const LOGFONT* lf) {
      auto* r = new FakeFontRecord{*lf, false};
      FakeFonts().push_back(r);
      return reinterpret_cast<HFONT>(r);
    };
    f.destroy = [](HFONT h) { reinterpret_cast<FakeFontRecord*>(h)->deleted = true; };
    f.fromHandle = &FakeFontObject;
    kxp::SetFontServices(f);
    kxp::DialogTemplate with(kFontDlgWithFont, L"Font", CRect(0, 0, 120, 60));
    with.WithFont(L"MS Shell Dlg", 8);
    with.AddEdit(kFontDlgEdit, CRect(5, 5, 100, 17)).AddButton(kFontDlgButton, L"Go", CRect(5, 25, 50, 39));
    kxp::RegisterDialogTemplate(with);
    kxp::DialogTemplate without(kFontDlgWithout, L"No font", CRect(0, 0, 120, 60));
    without.AddEdit(kFontDlgEdit, CRect(5, 5, 100, 17));
    kxp::RegisterDialogTemplate(without);
  }
  void TearDown() override {
    kxp::UnregisterDialogTemplate(kFontDlgWithFont);
    kxp::UnregisterDialogTemplate(kFontDlgWithout);
    kxp::SetFontServices(saved_);
    for (FakeFontRecord* r : FakeFonts()) delete r;
    FakeFonts().clear();
  }
  kxp::FontServices saved_;
};

TEST_F(DialogFontTest, TheTemplateFontReachesTheDialogAndItsControlsAndGoesWithIt) {
  FontDlgProbe dlg(kFontDlgWithFont);
  ASSERT_TRUE(dlg.Create(kFontDlgWithFont));
  EXPECT_NE(dlg.GetStyle() & DS_SETFONT, 0u);
  ASSERT_EQ(FakeFonts().size(), 1u);
  FakeFontRecord* made = FakeFonts()[0];
  // 8 points at 96 dots per inch: 10.67 pixels, rounded; a negative height
  // asks for the character height.
  EXPECT_EQ(made->lf.lfHeight, -11);
  EXPECT_EQ(made->lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(std::wstring(made->lf.lfFaceName), L"MS Shell Dlg");
  const HFONT handle = reinterpret_cast<HFONT>(made);
  // The dialog hears of it before its initialisation, and the controls have
  // it by then.
  EXPECT_EQ(dlg.events, (std::vector<std::string>{"font", "init"}));
  EXPECT_EQ(dlg.given, FakeFontObject(handle));
  EXPECT_EQ(dlg.editFontAtInit, handle);
  EXPECT_EQ(HFONT(dlg.SendMessage(WM_GETFONT)), handle);
  EXPECT_EQ(HFONT(dlg.GetDlgItem(kFontDlgButton)->SendMessage(WM_GETFONT)), handle);
  EXPECT_FALSE(made->deleted);
  dlg.DestroyWindow();
  EXPECT_TRUE(made->deleted);
}

TEST_F(DialogFontTest, ATemplateWithoutAFontGivesNone) {
  FontDlgProbe dlg(kFontDlgWithout);
  ASSERT_TRUE(dlg.Create(kFontDlgWithout));
  EXPECT_TRUE(FakeFonts().empty());
  EXPECT_EQ(dlg.events, (std::vector<std::string>{"init"}));
  EXPECT_EQ(dlg.SendMessage(WM_GETFONT), 0);
  EXPECT_EQ(dlg.GetDlgItem(kFontDlgEdit)->SendMessage(WM_GETFONT), 0);
  // A font given later still reaches the dialog.
  dlg.SendMessage(WM_SETFONT, WPARAM(0x1234), TRUE);
  EXPECT_EQ(dlg.events.back(), "font");
  EXPECT_EQ(dlg.SendMessage(WM_GETFONT), 0x1234);
  dlg.DestroyWindow();
}

}  // namespace
