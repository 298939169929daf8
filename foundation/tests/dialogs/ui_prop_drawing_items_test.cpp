// The property grid's colour, line-type, line-weight, layer, text-style
// and alias range items in a grid
// driven through the window model: colour conversion, the swatch, typed
// colours, the pick dialogs behind the "..." buttons and the row/cell
// value protocol.
#include <foundation/CKxUiPropAliasRange.h>
#include <foundation/CKxUiPropColor.h>
#include <foundation/CKxUiPropLayer.h>
#include <foundation/CKxUiPropLineType.h>
#include <foundation/CKxUiPropLineWeight.h>
#include <foundation/CKxUiPropManager.h>
#include <foundation/CKxUiPropTextStyle.h>

#include "FoundationTestSupport.h"
#include "PropItemFields.h"

#include <db/LayerTable.h>
#include <db/StandardContents.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <db/LinetypeTableRecord.h>
#include <ed/ColorSettings.h>
#include <gdi/Recording.h>
#include <gdi/ListCtrl.h>
#include <mfc/Controls.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <ed/ColorDialog.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace fndtest;

namespace {

constexpr UINT kGridId = 78;

// Parent window of the grid that counts the change messages. Tests compare the count to tell a
// reported edit from a value that was stored silently or refused.
class COwner : public CFrameWnd {
public:
  int changes = 0;
  // Taken from the message's lParam and not owned; it is valid only as long as the grid keeps the
  // item.
  CKxUiProp* last = nullptr;

protected:
  afx_msg LRESULT OnChanged(WPARAM, LPARAM l) {
    ++changes;
    last = reinterpret_cast<CKxUiProp*>(l);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwner, CFrameWnd)
  ON_MESSAGE(KXUI_PROP_CHANGED, &COwner::OnChanged)
END_MESSAGE_MAP()

ZcCmColor Index(int i) {
  // Takes colour index numbers: 1 to 255 are colours, 0 is by block and 256 is by layer.
  ZcCmColor c;
  c.setColorIndex(std::int16_t(i));
  return c;
}

// The casts cut each part to a byte without a check, so callers must stay within 0 to 255.
ZcCmColor UiPropDrawingItemsRgb(int r, int g, int b) {
  ZcCmColor c;
  c.setRGB(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
  return c;
}

// Tests build items with new, hand them to MakeGrid, act on them by simulated mouse and keys, and
// then read the item, the owner's count or the drawn picture.
class DrawingItems : public ::testing::Test {
protected:
  void SetUp() override {
    doc_ = OpenDrawing();
    db_ = doc_->database();
    // Messages left over from an earlier test must not reach the new frame.
    kxp::ResetMessageQueue();
    // The varies text is set through a static call and not per grid, so a value from another test
    // would otherwise carry over.
    CKxUiPropManager::SetVariesItemText(CString());
    frame_.Create(nullptr, L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 600));
  }
  // The order matters: the grid's window goes first, pending messages are delivered while its
  // object still exists, and only then are the object and the parent frame destroyed. A test that
  // never called MakeGrid has no grid, hence the null check. The drawing is closed last because
  // items hold ids from it.
  void TearDown() override {
    if (grid_ && grid_->GetSafeHwnd() != nullptr) grid_->DestroyWindow();
    kxp::PumpMessages();
    grid_.reset();
    frame_.DestroyWindow();
    kxp::PumpMessages();
    kxp::SetModalDialogDriver({});
    CloseDrawings();
  }
  // Puts each item as a cell under one group. The item's GetParent is then its row, which tests
  // cast to the item's own type to check how row and cell share a value.
  void MakeGrid(std::vector<CKxUiProp*> items, CRect rect = CRect(10, 10, 360, 260)) {
    grid_ = std::make_unique<CKxUiPropManager>();
    ASSERT_TRUE(grid_->Create(WS_CHILD | WS_VISIBLE, rect, &frame_, kGridId, 1));
    auto* group = new CKxUiProp(L"G", grid_.get(), 0);
    grid_->AddProperty(group);
    for (CKxUiProp* item : items) ASSERT_TRUE(group->AddSubItem(item, TRUE));
    // Tests click on the cells and read their pixels, so the group must be open and its messages
    // handled before the first GetRect.
    group->Expand(TRUE);
    kxp::PumpMessages();
  }
  // The queue is emptied after the press and again after the release, so whatever the press posts
  // is handled before the button comes up, as with a real user.
  void Click(CPoint gridPoint) {
    CPoint p = gridPoint;
    grid_->ClientToScreen(&p);
    kxp::SimulateMouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
    kxp::PumpMessages();
    kxp::SimulateMouse(WM_LBUTTONUP, p, 0);
    kxp::PumpMessages();
  }
  void Key(UINT vk) {
    kxp::SimulateKey(vk);
    kxp::PumpMessages();
  }
  // Clicks the cell (which opens its editor) and then its "..." button.
  void PressButton(CKxUiProp* cell) {
    // The button's rectangle is asked for only after the first click, once the cell is active.
    Click(CPoint(cell->GetRect().left + 10, cell->GetRect().CenterPoint().y));
    Click(fndtest::ButtonRect(cell).CenterPoint());
  }
  // The pixel at a grid client point of the grid's picture (0x00RRGGBB).
  uint32_t Pixel(CPoint gridPoint) {
    // Renders the grid anew on each call. Pixels are stored row by row, so in a picture 350 wide
    // the point (5, 2) is entry 2 * 350 + 5 = 705. The point must lie inside the picture; there is
    // no range check.
    auto picture = kxp::RenderWindow(grid_->GetSafeHwnd());
    const std::vector<uint32_t> px = kxp::RasterizePicture(*picture);
    // The marker has a non-zero top byte, so it cannot equal any 0x00RRGGBB colour that a test
    // expects.
    if (px.empty()) return 0xDEADBEEF;
    return px[std::size_t(gridPoint.y * picture->width + gridPoint.x)];
  }

  ZcApDocument* doc_ = nullptr;
  // Belongs to doc_ and must not be used after CloseDrawings.
  ZcDbDatabase* db_ = nullptr;
  COwner frame_;
  // Owned here although its window is a child of frame_, which is why TearDown destroys that
  // window explicitly before the frame.
  std::unique_ptr<CKxUiPropManager> grid_;
};

}  // namespace

// --- colour ---

TEST_F(DrawingItems, ColourConversionGivesWindowsRgbWithRedInTheLowByte) {
  // Expected values have blue in the high byte: (10, 20, 30) is 0x0A, 0x14, 0x1E and becomes
  // 0x1E140A. By layer (256) and by block (0) both give white. Index 7 is asked from the host
  // because its colour is not fixed, and the mask removes the top byte.
  struct Case {
    ZcCmColor colour;
    DWORD rgb;
  } cases[] = {
      {Index(1), 0x0000FF},        {Index(3), 0x00FF00},        {Index(5), 0xFF0000},
      {UiPropDrawingItemsRgb(10, 20, 30), 0x1E140A}, {Index(256), 0xFFFFFF},      {Index(0), 0xFFFFFF},
      {Index(7), zcedGetRGB(7) & 0xFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rgb, CKxUiPropColor::AcadToRGB(c.colour)) << c.colour.colorIndex();
  // The RGB constructor keeps the value and makes the host colour from it.
  CKxUiPropColor item(L"Цвет", DWORD(0x30201A));
  // In 0x30201A the low byte 0x1A is red and the high byte 0x30 is blue, which the next two checks
  // confirm on the host colour.
  EXPECT_EQ(DWORD(0x30201A), item.GetColor());
  EXPECT_EQ(0x1A, item.GetAcadColor().red());
  EXPECT_EQ(0x30, item.GetAcadColor().blue());
  EXPECT_EQ(CKxUiProp::kColor, item.GetType());
}

TEST_F(DrawingItems, SetColorNamesTheTrueColourAndTheSwatchShowsIt) {
  auto* colour = new CKxUiPropColor(L"Цвет", Index(256));
  MakeGrid({colour});
  CKxUiProp* row = colour->GetParent();
  ASSERT_NE(nullptr, row);
  // As a Windows colour 0x0000FF is pure red, so the host colour must read 255,0,0 and not have
  // red and blue swapped.
  colour->SetColor(DWORD(0x0000FF));
  EXPECT_EQ(DWORD(0x0000FF), static_cast<CKxUiPropColor*>(row)->GetColor()) << "a row answers with its first cell";
  EXPECT_EQ(255, colour->GetAcadColor().red());
  EXPECT_EQ(0, colour->GetAcadColor().blue());
  EXPECT_EQ(std::wstring(L"255,0,0"), colour->GetAcadColor().colorName());
  grid_->UpdateWindow();
  const CRect r = colour->GetRect();
  // The middle of the swatch: a 3 pixel inset plus half the row height. A row 20 high puts the
  // probe 13 pixels from the cell's left edge.
  const CPoint inSwatch(r.left + 3 + r.Height() / 2, r.CenterPoint().y);
  // Pixel puts red in the high byte, so the red set above as 0x0000FF is expected here as
  // 0xFF0000.
  EXPECT_EQ(0xFF0000u, Pixel(inSwatch)) << "the swatch is pure red";
  fndtest::RenderToScratchPng(grid_->GetSafeHwnd());

  // While the varies flag is set the cell shows the common text in place of its colour; setting a
  // colour clears the flag again.
  colour->SetVaries(TRUE);
  EXPECT_EQ(CKxUiPropManager::GetVariesItemText(), colour->FormatProperty());
  colour->SetColor(Index(7));
  EXPECT_FALSE(colour->IsVaries());
  EXPECT_EQ(zcedGetRGB(7) & 0xFFFFFF, colour->GetColor());
  grid_->UpdateWindow();
  const uint32_t rgb7 = zcedGetRGB(7);
  // Swaps red and blue to get from the Windows order to the picture's order and drops the top
  // byte: 0x1E140A becomes 0x0A141E.
  const uint32_t asPixel = ((rgb7 & 0xFF) << 16) | (rgb7 & 0xFF00) | ((rgb7 >> 16) & 0xFF);
  EXPECT_EQ(asPixel, Pixel(inSwatch)) << "index 7 is drawn in the host's current colour for it";
}

TEST_F(DrawingItems, ANarrowValueColumnDrawsNoSwatchButKeepsTheTextIndent) {
  auto* colour = new CKxUiPropColor(L"Цвет", Index(1));
  // A grid so narrow that the value cell is not wider than a swatch.
  MakeGrid({colour}, CRect(10, 10, 40, 200));
  grid_->UpdateWindow();
  const CRect r = colour->GetRect();
  // Guards the set-up: if the column were wide enough for a swatch, the checks below would test
  // the wrong case.
  ASSERT_LE(r.Width(), r.Height() - 2) << "the swatch (a row height less two) does not fit";
  const CPoint inSwatch(r.left + 3 + r.Height() / 2, r.CenterPoint().y);
  // The probe must still fall inside the cell, or finding no red there would prove nothing.
  ASSERT_LT(inSwatch.x, r.right);
  EXPECT_NE(0xFF0000u, Pixel(inSwatch)) << "no red swatch";
  // The grid paints into a memory picture that it copies to the screen.
  const kxp::GdiOp* text = nullptr;
  // Follows nested pictures through `source` and keeps the last matching operation. The pointer
  // leads into the picture, so `picture` has to stay alive until the final check.
  std::function<void(const kxp::GdiPicture&)> walk = [&](const kxp::GdiPicture& pic) {
    for (const kxp::GdiOp& op : pic.ops) {
      if (op.text == colour->FormatProperty().GetString()) text = &op;
      if (op.source) walk(*op.source);
    }
  };
  auto picture = kxp::RenderWindow(grid_->GetSafeHwnd());
  walk(*picture);
  ASSERT_NE(nullptr, text);
  EXPECT_GE(text->rect.left, r.left + r.Height()) << "the text starts one row height to the right";
}

TEST_F(DrawingItems, TypedColourTextIsReadAndReportedWhenTheRgbChanges) {
  auto* colour = new CKxUiPropColor(L"Цвет", Index(256));
  MakeGrid({colour});
  const CRect r = colour->GetRect();
  // Clicks ten pixels to the right of the swatch area, where the text is, to open the editor.
  Click(CPoint(r.left + r.Height() + 10, r.CenterPoint().y));
  ASSERT_TRUE(fndtest::EditOpen(colour));
  CRect edit;
  fndtest::InplaceEdit(colour)->GetWindowRect(&edit);
  // The edit's rectangle comes in screen coordinates and is brought into the grid's client
  // coordinates, in which the cell's rectangle is given.
  grid_->ScreenToClient(&edit);
  EXPECT_GE(edit.left, r.left + r.Height()) << "the editor starts right of the swatch";
  CString shown;
  fndtest::InplaceEdit(colour)->GetWindowText(shown);
  EXPECT_EQ(colour->FormatProperty(), shown);
  // Selects the whole text so that the typed characters replace it and are not inserted into it.
  fndtest::InplaceEdit(colour)->SendMessage(EM_SETSEL, 0, -1);
  kxp::SimulateChars(L"1");
  Key(VK_RETURN);
  // The typed "1" is read as a colour index, which is red and differs from the white shown before,
  // so one change is reported.
  EXPECT_EQ(1, colour->GetAcadColor().colorIndex());
  EXPECT_EQ(DWORD(0x0000FF), colour->GetColor());
  EXPECT_EQ(1, frame_.changes);

  // By layer and by block look alike (white): stored without a report.
  colour->SetColor(Index(256));
  // Taken after SetColor, so only the typing that follows is measured. Going from 256 to 0 keeps
  // the colour white, and the report depends on the RGB value, not on the index.
  const int before = frame_.changes;
  Click(CPoint(r.left + r.Height() + 10, r.CenterPoint().y));
  ASSERT_TRUE(fndtest::EditOpen(colour));
  fndtest::InplaceEdit(colour)->SendMessage(EM_SETSEL, 0, -1);
  kxp::SimulateChars(L"0");
  Key(VK_RETURN);
  EXPECT_TRUE(colour->GetAcadColor().isByBlock());
  EXPECT_EQ(before, frame_.changes);
}

TEST_F(DrawingItems, TheColourButtonOpensTheTrueColourDialog) {
  auto* colour = new CKxUiPropColor(L"Цвет", Index(2), FALSE);
  MakeGrid({colour});
  colour->SetVaries(TRUE);
  // The three start values differ from the expected ones, so the checks after the dialog pass only
  // if the driver really ran.
  bool allowMeta = true;
  int tabs = 0;
  DWORD offered = 0;
  // Runs while the dialog is open, which is the only time the button may look pressed. The answer
  // enters "5", which comes back as colour index 5.
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest&) {
    allowMeta = kxp::LastColorDialogCall().allowMetaColor;
    tabs = kxp::LastColorDialogCall().tabs;
    offered = CKxUiPropColor::AcadToRGB(kxp::LastColorDialogCall().curLayerColor);
    EXPECT_TRUE(fndtest::ButtonPressed(colour));
    return kxp::ModalDialogAnswer::Press(L"5");
  });
  PressButton(colour);
  EXPECT_FALSE(allowMeta);
  EXPECT_EQ(7, tabs);
  // Although the cell is marked as varying, the dialog is still offered the cell's own stored
  // colour, index 2.
  EXPECT_EQ(CKxUiPropColor::AcadToRGB(Index(2)), offered);
  EXPECT_EQ(5, colour->GetAcadColor().colorIndex());
  EXPECT_FALSE(colour->IsVaries());
  EXPECT_FALSE(fndtest::ButtonPressed(colour));
  EXPECT_EQ(1, frame_.changes) << "the grid reports the changed text";

  // Reopens the dialog after a successful pick, so a cancel has the value 5 to preserve.
  kxp::SetModalDialogDriver([](const kxp::ModalDialogRequest&) { return kxp::ModalDialogAnswer::Cancel(); });
  PressButton(colour);
  EXPECT_EQ(5, colour->GetAcadColor().colorIndex()) << "cancel changes nothing";
}

// --- line type ---

TEST_F(DrawingItems, ByLayerShowsItsStoredNameUntilAPickAndResolvesEitherWay) {
  // The item starts from an id and shows the table's own name, "ByLayer". After a pick it shows
  // the dialog's text "ПоСлою", yet both names must resolve to the same id.
  auto* lineType = new CKxUiPropLineType(L"Тип линии", db_->byLayerLinetype());
  MakeGrid({lineType});
  EXPECT_EQ(CString(L"ByLayer"), lineType->FormatProperty());
  EXPECT_EQ(db_->byLayerLinetype(), lineType->GetLineTypeId());
  EXPECT_EQ(CString(L""), CKxUiPropLineType::GetLinetypeName(ZcDbObjectId::kNull));

  // Pick "Continuous", then "ПоСлою", in the line-type pick dialog.
  auto pick = [](const std::wstring& entry) {
    // The entry is captured by value because the driver runs later, when `pick` has already
    // returned.
    kxp::SetModalDialogDriver([entry](const kxp::ModalDialogRequest& r) {
      // Only the first round of dialog 109 is answered with a choice; everything else is
      // cancelled, so a refused OK cannot loop.
      if (r.round > 0 || r.resourceId != 109) return kxp::ModalDialogAnswer::Cancel();
      auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(r.dialog)->GetDlgItem(2041));
      // Also clears the other rows, so a preselected line type does not stay selected beside the
      // wanted one.
      for (int i = 0; i < list->GetItemCount(); ++i)
        list->SetItemState(i, list->GetItemText(i, 0) == entry.c_str() ? LVIS_SELECTED : 0, LVIS_SELECTED);
      return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(IDOK)});
    });
  };
  pick(L"Continuous");
  PressButton(lineType);
  EXPECT_EQ(CString(L"Continuous"), lineType->GetTypeName());
  EXPECT_EQ(1, frame_.changes);
  // Set again to show that a pick also clears the varies flag.
  lineType->SetVaries(TRUE);
  pick(L"ПоСлою");
  PressButton(lineType);
  EXPECT_EQ(CString(L"ПоСлою"), lineType->FormatProperty());
  EXPECT_FALSE(lineType->IsVaries());
  EXPECT_EQ(db_->byLayerLinetype(), lineType->GetLineTypeId());
  EXPECT_EQ(0, grid_->GetLoadedLineTypes().length()) << "nothing was loaded";

  // With no driver installed the dialog ends without a choice, which counts as a cancel here and
  // in the line-weight test.
  kxp::SetModalDialogDriver({});
  PressButton(lineType);
  EXPECT_EQ(CString(L"ПоСлою"), lineType->GetTypeName()) << "cancel changes nothing";
  // By block is found by its name in the table, without loading.
  CKxUiPropLineType byBlock(L"Тип", db_->byBlockLinetype());
  // The name is known, but turning it into an id needs the grid, and this item was never added to
  // one.
  EXPECT_TRUE(byBlock.GetLineTypeId().isNull()) << "without a grid there is no id";
}

TEST_F(DrawingItems, TypedLineTypeNamesOnlyWhenTheOwnerAllowsEditing) {
  auto* lineType = new CKxUiPropLineType(L"Тип линии", db_->byLayerLinetype());
  MakeGrid({lineType});
  // Typing is off until the owner turns it on; before that the name can change only through the
  // dialog or by code.
  EXPECT_FALSE(lineType->IsAllowEdit());
  lineType->AllowEdit(TRUE);
  const CRect r = lineType->GetRect();
  Click(CPoint(r.left + 10, r.CenterPoint().y));
  ASSERT_TRUE(fndtest::EditOpen(lineType));
  fndtest::InplaceEdit(lineType)->SendMessage(EM_SETSEL, 0, -1);
  kxp::SimulateChars(L"Continuous");
  Key(VK_RETURN);
  EXPECT_EQ(CString(L"Continuous"), lineType->GetTypeName());
  EXPECT_EQ(1, frame_.changes);
  // Looks the id up directly in the table, so the item's own name lookup is compared with an
  // independent result.
  ZcDbLinetypeTable* t = nullptr;
  ZcDbObjectId continuous;
  db_->getLinetypeTable(t, ZcDb::kForRead);
  t->getAt(L"Continuous", continuous);
  t->close();
  EXPECT_EQ(continuous, lineType->GetLineTypeId());
}

// --- line weight ---

TEST_F(DrawingItems, LineWeightTextAndPickThroughTheDialog) {
  // Weights are hundredths of a millimetre, so 25 reads "0.25 мм" and 211 reads "2.11 мм". The
  // three negative values are not widths and show words instead.
  struct Case {
    int weight;
    const wchar_t* text;
  } cases[] = {{-3, L"Обычный"}, {-2, L"ПоБлоку"}, {-1, L"ПоСлою"}, {0, L"0.00 мм"}, {25, L"0.25 мм"}, {211, L"2.11 мм"}};
  for (const Case& c : cases) {
    CKxUiPropLineWeight item(L"Вес", ZcDb::LineWeight(c.weight));
    EXPECT_EQ(CString(c.text), item.FormatProperty()) << c.weight;
  }
  auto* weight = new CKxUiPropLineWeight(L"Вес линии", ZcDb::kLnWt050, 0);
  MakeGrid({weight});
  EXPECT_FALSE(weight->IsAllowEdit());
  // Row and cell are both marked as varying, so the pick has to replace a mixed state and not just
  // a plain value.
  weight->GetParent()->SetVaries(TRUE);
  weight->SetVaries(TRUE);
  kxp::SetModalDialogDriver([](const kxp::ModalDialogRequest& r) {
    if (r.round > 0 || r.resourceId != 110) return kxp::ModalDialogAnswer::Cancel();
    auto* list = static_cast<CListBox*>(CWnd::FromHandle(r.dialog)->GetDlgItem(2042));
    // The entry is found by its item data and not by its text. The search stops at the first match
    // and leaves -1 if there is none.
    int at = -1;
    for (int i = 0; i < list->GetCount() && at < 0; ++i)
      if (list->GetItemData(i) == DWORD_PTR(25)) at = i;
    return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Pick(2042, at), kxp::DialogAction::Click(IDOK)});
  });
  PressButton(weight);
  EXPECT_EQ(ZcDb::kLnWt025, weight->GetLineWeight());
  // The cell's pick must reach the row as well, since the row answers for its first cell.
  EXPECT_EQ(ZcDb::kLnWt025, static_cast<CKxUiPropLineWeight*>(weight->GetParent())->GetLineWeight());
  EXPECT_FALSE(weight->IsVaries());
  EXPECT_EQ(1, frame_.changes);
  kxp::SetModalDialogDriver({});
  PressButton(weight);
  EXPECT_EQ(ZcDb::kLnWt025, weight->GetLineWeight()) << "cancel changes nothing";
  static_cast<CKxUiPropLineWeight*>(weight->GetParent())->SetLineWeight(ZcDb::kLnWt100);
  EXPECT_EQ(ZcDb::kLnWt100, weight->GetLineWeight()) << "a row's setter writes its first cell";
}

// --- layer ---

namespace {

// The new record is handed to AddTableRecord together with the getter of the table it belongs in,
// and the resulting id comes back.
ZcDbObjectId NewLayer(ZcDbDatabase* db, const wchar_t* name) {
  auto* rec = new ZcDbLayerTableRecord();
  rec->setName(name);
  return AddTableRecord(db, &ZcDbDatabase::getLayerTable, rec);
}

// Answers the layer choice dialog (111) by choosing the row `name`; the
// create-layer dialog (108) with OK; Cancel for anything else or later.
kxp::ModalDialogDriver ChooseLayer(const std::wstring& name, bool createFirst = false) {
  // Both arguments are captured by value because the returned driver outlives this call. With
  // `createFirst` the layer dialog's first round presses the create button, dialog 108 is
  // confirmed, and the layer dialog's next round makes the choice.
  return [name, createFirst](const kxp::ModalDialogRequest& r) {
    if (r.resourceId == 108) return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(IDOK)});
    if (r.resourceId != 111) return kxp::ModalDialogAnswer::Cancel();
    if (createFirst && r.round == 0) return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(2050)});
    // Tested after the create step, so an empty name together with `createFirst` means "create a
    // layer, then cancel".
    if (name.empty()) return kxp::ModalDialogAnswer::Cancel();
    auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(r.dialog)->GetDlgItem(2035));
    for (int i = 0; i < list->GetItemCount(); ++i)
      list->SetItemState(i, list->GetItemText(i, 0) == name.c_str() ? LVIS_SELECTED : 0, LVIS_SELECTED);
    return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(IDOK)});
  };
}

}  // namespace

TEST_F(DrawingItems, ANullLayerIsByBlockAndAPickSetsTheLayer) {
  const ZcDbObjectId walls = NewLayer(db_, L"Стены");
  // For a null id the name getter gives an error text while the displayed text is the by-block
  // word, so the two must not be used interchangeably.
  CKxUiPropLayer loose(L"Слой", ZcDbObjectId::kNull);
  EXPECT_EQ(CString(L"Error id"), loose.GetLayerName());
  EXPECT_EQ(CString(L"ПоБлоку"), loose.FormatProperty());
  EXPECT_TRUE(loose.IsByBlock());
  EXPECT_EQ(CKxUiProp::kLayer, loose.GetType());

  auto* layer = new CKxUiPropLayer(L"Слой", kxp::LayerZeroId(db_));
  MakeGrid({layer});
  EXPECT_EQ(CString(L"0"), layer->FormatProperty());
  layer->SetVaries(TRUE);
  EXPECT_EQ(CKxUiPropManager::GetVariesItemText(), layer->FormatProperty());
  bool openDuringDialog = false;
  auto choose = ChooseLayer(L"Стены");
  // Wraps the ready-made driver to look at the item while the dialog is open. The flag is
  // overwritten in each round, so it ends with the last round's state.
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    openDuringDialog = layer->IsDialogOpen() && fndtest::ButtonPressed(layer);
    return choose(r);
  });
  PressButton(layer);
  EXPECT_TRUE(openDuringDialog);
  EXPECT_FALSE(layer->IsDialogOpen());
  EXPECT_EQ(walls, layer->GetPropLayerId());
  EXPECT_EQ(CString(L"Стены"), layer->FormatProperty());
  EXPECT_FALSE(layer->IsVaries());
  EXPECT_EQ(1, frame_.changes);

  // A row's setter sets its first cell too.
  static_cast<CKxUiPropLayer*>(layer->GetParent())->SetLayer(kxp::LayerZeroId(db_));
  // The setter was called on the row, so finding layer zero in the cell shows that the value was
  // passed down.
  EXPECT_EQ(kxp::LayerZeroId(db_), layer->GetPropLayerId());
}

// The new layer is in the drawing whatever the user does next, so the grid must list it even
// though the cell keeps its old layer.
TEST_F(DrawingItems, LayersCreatedInTheDialogReachTheGridAlsoOnCancel) {
  auto* layer = new CKxUiPropLayer(L"Слой", kxp::LayerZeroId(db_));
  MakeGrid({layer});
  kxp::SetModalDialogDriver(ChooseLayer(L"", true));
  PressButton(layer);
  // Must stop the test on failure, because the next line reads element 0.
  ASSERT_EQ(1, grid_->GetCreatedLayers().length());
  EXPECT_EQ(CString(L"Слой1"), CKxUiPropLayer::LayerNameFromId(grid_->GetCreatedLayers()[0]));
  EXPECT_EQ(kxp::LayerZeroId(db_), layer->GetPropLayerId()) << "cancel keeps the layer";
}

// --- text style ---

TEST_F(DrawingItems, TextStyleByIdByNameAndThroughThePickDialog) {
  ZcDbTextStyleTable* t = nullptr;
  db_->getTextStyleTable(t, ZcDb::kForWrite);
  auto* rec = new ZcDbTextStyleTableRecord();
  rec->setName(L"Чертёжный");
  ZcDbObjectId drafting;
  t->add(drafting, rec);
  rec->close();
  ZcDbObjectId standard;
  t->getAt(L"Standard", standard);
  // The table was opened for writing and has to be closed before the items and the dialog look
  // styles up in it.
  t->close();

  // An item can be built from a name or from an id. An unknown name gives a null id, and a null id
  // gives the text "error style".
  CKxUiPropTextStyle byName(L"Стиль", CString(L"Чертёжный"));
  EXPECT_EQ(drafting, byName.GetTextStyle());
  CKxUiPropTextStyle missing(L"Стиль", CString(L"Нет такого"));
  EXPECT_TRUE(missing.GetTextStyle().isNull());
  CKxUiPropTextStyle broken(L"Стиль", ZcDbObjectId::kNull);
  EXPECT_EQ(CString(L"error style"), broken.GetTextStyleName());

  auto* style = new CKxUiPropTextStyle(L"Стиль", standard);
  MakeGrid({style});
  EXPECT_EQ(CString(L"Standard"), style->FormatProperty());
  style->SetVaries(TRUE);
  kxp::SetModalDialogDriver([](const kxp::ModalDialogRequest& r) {
    // Chooses in the first round of dialog 112 only; a second round would be cancelled and leave
    // the style as it was.
    if (r.resourceId != 112 || r.round > 0) return kxp::ModalDialogAnswer::Cancel();
    auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(r.dialog)->GetDlgItem(10048));
    for (int i = 0; i < list->GetItemCount(); ++i)
      list->SetItemState(i, list->GetItemText(i, 0) == L"Чертёжный" ? LVIS_SELECTED : 0, LVIS_SELECTED);
    return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(IDOK)});
  });
  PressButton(style);
  EXPECT_EQ(CString(L"Чертёжный"), style->GetTextStyleName());
  // The dialog is answered by name, so this checks that the id was brought in line with it.
  EXPECT_EQ(drafting, style->GetTextStyle()) << "name and id name the same style";
  EXPECT_FALSE(style->IsVaries());
  EXPECT_EQ(1, frame_.changes);
  style->SetTextStyle(standard);
  EXPECT_EQ(CString(L"Standard"), style->GetTextStyleName());
}

// --- alias range ---

TEST_F(DrawingItems, AliasRangeShowsAliasesAndSpinsThroughTheRange) {
  // The value starts at 3 in a range from 0 to 3, so it sits on the upper limit and the first step
  // up has to wrap.
  auto* range = new CKxUiPropAliasRange(L"Уровень", 3, 0, 3);
  range->AppendRangeString(0, L"нет");
  range->AppendRangeString(3, L"все");
  range->AppendRangeString(3, L"другой");
  range->AppendRangeString(10, L"десять");
  // Four strings were added, two of them for key 3. The first one stays, as the "все" shown below
  // confirms.
  EXPECT_EQ(3, range->GetAliasCount()) << "a second alias for a key is ignored";
  MakeGrid({range});
  EXPECT_EQ(CString(L"все"), range->FormatProperty());

  // The right half of the spin on 3 wraps to 0, the left half on 0 to 3.
  const CRect r = range->GetRect();
  // Opens the cell first, because the spin button is looked up on the active item.
  Click(CPoint(r.left + 10, r.CenterPoint().y));
  CRect button = fndtest::ButtonRect(range);
  ASSERT_FALSE(button.IsRectEmpty());
  Click(CPoint(button.right - 3, button.CenterPoint().y));
  EXPECT_EQ(0L, long(range->GetValue(-1)));
  EXPECT_EQ(CString(L"нет"), range->FormatProperty());
  button = fndtest::ButtonRect(range);
  Click(CPoint(button.left + 3, button.CenterPoint().y));
  EXPECT_EQ(3L, long(range->GetValue(-1)));
  // Each of the two clicks changed the value (3 to 0, then 0 to 3), so each was reported.
  EXPECT_EQ(2, frame_.changes);

  // The spin never reaches the alias outside the range.
  std::vector<std::wstring> seen;
  // OnClickButton is called directly here without a mouse press, so the half to act on is set on
  // the item beforehand.
  fndtest::PropItemFields::SetRightHalf(range, TRUE);
  for (int i = 0; i < 8; ++i) {
    range->OnClickButton(CPoint(0, 0));
    seen.emplace_back(range->FormatProperty().GetString());
  }
  // Eight steps up from 3 make two full turns: 0, 1, 2, 3 and again. Keys 0 and 3 show their
  // aliases, 1 and 2 show numbers, and 10 never appears.
  EXPECT_EQ((std::vector<std::wstring>{L"нет", L"1", L"2", L"все", L"нет", L"1", L"2", L"все"}), seen);
  range->SetVaries(TRUE);
  fndtest::PropItemFields::SetRightHalf(range, FALSE);
  range->OnClickButton(CPoint(0, 0));
  // The value before this was 3, so an ordinary step down would have given 2; 0 shows that the
  // varies state takes another path.
  EXPECT_EQ(0L, long(range->GetValue(-1))) << "a varying item spun takes the minimum";
}

TEST_F(DrawingItems, AliasRangeReadsTypedAliasesAndRefusesOutOfRangeNumbers) {
  auto* range = new CKxUiPropAliasRange(L"Уровень", 1, 0, 3);
  range->AppendRangeString(3, L"все");
  MakeGrid({range});
  range->AllowEdit(TRUE);
  // `changes` is a running total over the rows and not a count per row. "5" lies above the range
  // and "-1" below it, and "abc" is neither a number nor an alias, so these three keep both the
  // value and the total.
  struct Case {
    const wchar_t* typed;
    long value;
    int changes;
  } cases[] = {{L"все", 3, 1}, {L"5", 3, 1}, {L"2", 2, 2}, {L"abc", 2, 2}, {L"-1", 2, 2}, {L"0", 0, 3}};
  for (const Case& c : cases) {
    // Return closes the editor, so every case has to click the cell again to open it.
    const CRect r = range->GetRect();
    Click(CPoint(r.left + 10, r.CenterPoint().y));
    ASSERT_TRUE(fndtest::EditOpen(range)) << kxp::WideToUtf8(c.typed);
    fndtest::InplaceEdit(range)->SendMessage(EM_SETSEL, 0, -1);
    kxp::SimulateChars(c.typed);
    Key(VK_RETURN);
    EXPECT_EQ(c.value, long(range->GetValue(-1))) << kxp::WideToUtf8(c.typed);
    EXPECT_EQ(c.changes, frame_.changes) << kxp::WideToUtf8(c.typed);
  }
  // A double click steps up with wrap-around.
  range->SetValue(_variant_t(long(3)), -1);
  const CRect r = range->GetRect();
  // The value was just set to 3, the upper limit, so the step up lands on 0.
  EXPECT_TRUE(range->OnDblClick(CPoint(r.left + 10, r.CenterPoint().y)));
  EXPECT_EQ(0L, long(range->GetValue(-1)));
}

TEST_F(DrawingItems, AliasRangeWithoutARangeCyclesItsOptionsOnADoubleClick) {
  // Lower and upper limit are both 0, which means there is no range to step through, and the item
  // works from its option texts instead.
  auto* kinds = new CKxUiPropAliasRange(L"Вид", 0, 0, 0);
  for (const wchar_t* o : {L"a", L"b", L"c"}) kinds->AddOption(o);
  auto* single = new CKxUiPropAliasRange(L"Один", 0, 0, 0);
  single->AddOption(L"x");
  MakeGrid({kinds, single});
  const CPoint at = kinds->GetRect().CenterPoint();

  // The button of a varying item takes the first option (stored as text);
  // a double click on a varying item counts it as showing the first option
  // and moves on to the next.
  kinds->SetVaries(TRUE);
  kinds->OnClickButton(CPoint(-1, 0));
  // The type is checked before bstrVal is read, because the item started with a number and that
  // member is valid only for a string.
  ASSERT_EQ(VT_BSTR, kinds->GetValue(-1).vt);
  EXPECT_EQ(CString(L"a"), CString(kinds->GetValue(-1).bstrVal));
  kinds->SetVaries(TRUE);
  EXPECT_TRUE(kinds->OnDblClick(at));
  const _variant_t chosen = kinds->GetValue(-1);
  ASSERT_EQ(VT_BSTR, chosen.vt);
  // "b" and not "a": the varying item counts as showing the first option, so the double click
  // moves on to the second.
  EXPECT_EQ(CString(L"b"), CString(chosen.bstrVal));
  // The direct button call and the double click together produced a single message.
  EXPECT_EQ(1, frame_.changes);

  // With fewer than two options the item's button acts (it always shows one),
  // editing ends, and nothing changed: no message.
  EXPECT_TRUE(single->OnDblClick(single->GetRect().CenterPoint()));
  EXPECT_FALSE(fndtest::EditOpen(single));
  // The value is still the number 0 and not the text "x", so the only option was not taken over.
  EXPECT_EQ(0L, long(single->GetValue(-1)));
  EXPECT_EQ(1, frame_.changes);
}
