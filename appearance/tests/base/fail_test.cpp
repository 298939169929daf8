// The stop of the host on a status the modules cannot go on from.
#include <appearance/KxStFail.h>

#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

namespace {

TEST(FailStatusTest, StopsWithSourceLineAndStatusText) {
  struct Case {
    const wchar_t* source;
    int line;
    Zcad::ErrorStatus es;
    const wchar_t* message;
  };
  const Case cases[] = {
      {L"KxAgObjectManager", 396, Zcad::eWasOpenForWrite, L"!KxAgObjectManager@396: eWasOpenForWrite"},
      {L"KxGeIntersection", 276, Zcad::eInvalidInput, L"!KxGeIntersection@276: eInvalidInput"},
      {L"", 0, Zcad::eWasErased, L"!@0: eWasErased"},
  };
  for (const Case& c : cases) {
    // The capture hands the abort's text back as a value, so the loop can go on to the next case;
    // an empty optional means that nothing aborted.
    const std::optional<CString> message = kxp::testing::CaptureAbort([&] { kxst::failStatus(c.source, c.line, c.es); });
    ASSERT_TRUE(message.has_value()) << c.message;
    EXPECT_EQ(*message, CString(c.message));
  }
}

}  // namespace
