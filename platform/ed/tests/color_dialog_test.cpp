// The host's colour dialog answered through the modal-dialog driver.
#include <ed/ColorDialog.h>

#include <db/CmColorNames.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the colour dialogs without a window: a driver installed with SetModalDialogDriver
// receives the dialog's request and returns a prepared answer, and the tests check the request's
// list as well as the colour that comes back. The fixture stores requests in asked_, which keeps
// growing through a test unless cleared. An answer may be a list position or typed text, and a
// refused one must leave the caller's colour as it was.
class ColorDialogTest : public ::testing::Test {
protected:
  // The driver's lambda captures this, so it is removed before the fixture goes away. Colour books
  // are shared too and would otherwise reach the next test.
  void TearDown() override {
    kxp::SetModalDialogDriver({});
    kxp::ClearColorBooks();
  }
  // Answers every question with `answer` and keeps the requests.
  void Answer(kxp::ModalDialogAnswer answer) {
    // The answer is captured by value and stays valid after Answer returns; a further call
    // replaces the driver but keeps the requests already stored.
    kxp::SetModalDialogDriver([this, answer](const kxp::ModalDialogRequest& r) {
      asked_.push_back(r);
      return answer;
    });
  }
  static ZcCmColor Index(int i) {
    ZcCmColor c;
    c.setColorIndex(std::uint16_t(i));
    return c;
  }
  std::vector<kxp::ModalDialogRequest> asked_;
};

TEST_F(ColorDialogTest, IndexTabListsTheColoursAndMarksTheCurrentOne) {
  Answer(kxp::ModalDialogAnswer::Ok(2 + 44));  // "45"
  ZcCmColor c = Index(3);
  ASSERT_TRUE(zcedSetColorDialogTrueColor(c, true, ZcCmColor(), 7));
  ASSERT_EQ(1u, asked_.size());
  const kxp::ModalDialogRequest& r = asked_[0];
  EXPECT_EQ(L"TrueColorDialog", r.stateName);
  // Two logical colours followed by 1 to 255 make 257 entries, so index n sits at position n + 1:
  // index 3 is marked at 4, and position 46 gives 45.
  ASSERT_EQ(257u, r.entries.size());
  EXPECT_EQ(L"BYBLOCK", r.entries[0]);
  EXPECT_EQ(L"BYLAYER", r.entries[1]);
  EXPECT_EQ(L"255", r.entries.back());
  ASSERT_EQ(std::vector<int>{4}, r.selected);
  EXPECT_TRUE(c.isByACI());
  EXPECT_EQ(45, c.colorIndex());

  // Without the logical colours the list starts at 1.
  asked_.clear();
  Answer(kxp::ModalDialogAnswer::Ok(0));
  c = Index(256);
  ASSERT_TRUE(zcedSetColorDialogTrueColor(c, false, ZcCmColor(), 7));
  EXPECT_EQ(255u, asked_[0].entries.size());
  EXPECT_TRUE(asked_[0].selected.empty()) << "ByLayer is not offered, so not marked";
  EXPECT_EQ(1, c.colorIndex());
}

TEST_F(ColorDialogTest, TypedColoursFollowTheTabsAndTheMetaFlag) {
  // The book colour has to exist before it can be typed as book|colour; the same book with an
  // unknown colour is refused below.
  ASSERT_TRUE(kxp::AddColorBookColor(L"Книга", L"Морской", 0, 80, 160));
  struct Case {
    const wchar_t* typed;
    bool allowMeta;
    int tabs;
    bool accepted;
  };
  // The cases show the tab bits: 1 admits index colours, 2 true colours and 4 book colours.
  // BYLAYER also needs allowMeta, even with all the tabs present.
  const Case cases[] = {
      {L"10,20,30", true, 7, true},       {L"10,20,30", true, 1 | 4, false},   // no true-colour tab
      {L"Книга|Морской", true, 7, true},  {L"Книга|Морской", true, 1 | 2, false},
      {L"Книга|Нет", true, 7, false},     {L"red", true, 2, false},            // no index tab
      {L"red", false, 1, true},           {L"BYLAYER", true, 1, true},
      {L"BYLAYER", false, 7, false},      {L"0", false, 7, false},
      {L"not a colour", true, 7, false},  {L"256,0,0", true, 7, false},
      {L"5", true, 0, true},  // no tab bit: all tabs
  };
  for (const Case& k : cases) {
    Answer(kxp::ModalDialogAnswer::Press(k.typed));
    ZcCmColor c = Index(9);
    const ZcCmColor before = c;
    EXPECT_EQ(k.accepted, zcedSetColorDialogTrueColor(c, k.allowMeta, ZcCmColor(), k.tabs))
        << static_cast<int>(k.tabs) << " " << k.allowMeta;
    if (!k.accepted) {
      EXPECT_EQ(before, c) << "a refused answer leaves the colour";
    }
  }
  Answer(kxp::ModalDialogAnswer::Press(L"10,20,30"));
  ZcCmColor rgb;
  // With the tabs argument left to its default, both a true colour and a book colour are accepted.
  ASSERT_TRUE(zcedSetColorDialogTrueColor(rgb, true, ZcCmColor()));
  EXPECT_TRUE(rgb.isByColor());
  EXPECT_EQ(20, rgb.green());
  Answer(kxp::ModalDialogAnswer::Press(L"Книга|Морской"));
  ZcCmColor book;
  ASSERT_TRUE(zcedSetColorDialogTrueColor(book, true, ZcCmColor()));
  EXPECT_EQ(160, book.blue());
  EXPECT_STREQ(L"Книга", book.bookName());
}

TEST_F(ColorDialogTest, CancelAndMalformedAnswersLeaveTheColour) {
  // With logical colours offered, valid positions run from 0 to 256, so 257 is the first one past
  // the end. The last three are answers of a kind that does not pick one colour.
  const std::vector<kxp::ModalDialogAnswer> answers = {
      kxp::ModalDialogAnswer::Cancel(),
      kxp::ModalDialogAnswer::Ok(-1),   // OK with nothing chosen
      kxp::ModalDialogAnswer::Ok(257),  // past the list
      kxp::ModalDialogAnswer::Ok(-5),
      kxp::ModalDialogAnswer::OkMany({3, 4}),
      kxp::ModalDialogAnswer::ChooseSource(0),
      kxp::ModalDialogAnswer::Do({kxp::DialogAction::Enter()}),
  };
  for (size_t i = 0; i < answers.size(); ++i) {
    Answer(answers[i]);
    ZcCmColor c = Index(2);
    EXPECT_FALSE(zcedSetColorDialogTrueColor(c, true, ZcCmColor(), 7)) << i;
    EXPECT_EQ(Index(2), c) << i;
  }
  kxp::SetModalDialogDriver({});  // no driver: cancelled
  ZcCmColor c = Index(2);
  EXPECT_FALSE(zcedSetColorDialogTrueColor(c, true, ZcCmColor(), 7));
}

TEST_F(ColorDialogTest, IndexDialogWorksOnNumbers) {
  Answer(kxp::ModalDialogAnswer::Ok(1));  // "BYLAYER"
  int index = 12;
  ASSERT_TRUE(zcedSetColorDialog(index, true, 5));
  EXPECT_EQ(256, index);
  // Index 12 is at position 13 because of the two logical entries. back() is the latest request,
  // as asked_ is not cleared here.
  EXPECT_EQ(std::vector<int>{2 + 11}, asked_.back().selected);
  Answer(kxp::ModalDialogAnswer::Press(L"1,2,3"));  // the index dialog has no true-colour tab
  index = 12;
  EXPECT_FALSE(zcedSetColorDialog(index, true, 5));
  EXPECT_EQ(12, index);
  Answer(kxp::ModalDialogAnswer::Ok(0));
  index = 999;  // out of range: starts on ByLayer
  ASSERT_TRUE(zcedSetColorDialog(index, false, 5));
  // Without the logical colours, position 0 stands for index 1, not for ByBlock.
  EXPECT_EQ(1, index);
}

}  // namespace
