// Typed values at the edges of their settings: precisions set through the
// accessors, a typed no-value in a unit other than the storage unit, and the
// minimal width of a station text.
#include <appearance/KxStNoValue.h>
#include <appearance/KxStValue.h>

#include <ge/GeTol.h>

#include <gtest/gtest.h>

#include <BoundedMemory.h>

#include <cmath>
#include <cwchar>
#include <memory>
#include <string>

namespace {

class ValueLimits : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = ZcGeContext::gTol;
    ZcGeContext::gTol.setEqualPoint(1e-8);
  }
  void TearDown() override { ZcGeContext::gTol = saved_; }
  ZcGeTol saved_;
};

std::wstring W(const CString& text) { return std::wstring(text.GetString()); }

}  // namespace

// The accessors store any precision, and a number is written with that many
// decimals (past nine decimals the last digits are those of the rounding
// helper, which rounds with a slack of 1e-10, so only their count and the
// number they read as are checked).
TEST_F(ValueLimits, PrecisionFromTheAccessorIsWrittenAsGiven) {
  const struct {
    int precision;
    KxSt::RoundingType rounding;
    double value;
    int decimals;
    const wchar_t* text;  // null: any text of `decimals` decimals reading as the value
  } cases[] = {
      {12, KxSt::kRoundNormal, 1.5, 12, nullptr},
      {11, KxSt::kRoundNormal, -7.25, 11, nullptr},
      {9, KxSt::kRoundNormal, 0.123456789, 9, L"0.123456789"},
      {12, KxSt::kRoundUp, 1.25, 12, nullptr},
      {9, KxSt::kRoundUp, 1.1234567891, 9, L"1.123456790"},
      // Truncation cuts the ten-decimal text: past ten decimals nothing is cut.
      {12, KxSt::kRoundTruncate, 1.25, 10, nullptr},
      {9, KxSt::kRoundTruncate, 2.12345678949, 9, L"2.123456789"},
  };
  for (const auto& c : cases) {
    KxStValueDouble value;
    value.setPrecision(static_cast<KxSt::PrecisionType>(c.precision));
    value.setRounding(c.rounding);
    EXPECT_EQ(value.precision(), c.precision);
    const CString text = value.valueString(c.value);
    const int dot = text.Find(L'.');
    ASSERT_GE(dot, 0) << c.precision;
    EXPECT_EQ(text.GetLength() - dot - 1, c.decimals) << c.precision << " " << c.rounding;
    if (c.text != nullptr) EXPECT_EQ(W(text), c.text) << c.precision << " " << c.rounding;
    EXPECT_NEAR(std::wcstod(text.GetString(), nullptr), c.value, 1e-9) << c.precision << " " << c.rounding;
  }
}

// "(.)" under sign b is the typed no-value. It stays the no-value mark in
// every unit: converted into the storage unit like a number it would become
// an ordinary number (-1e17 m from millimetres), which callers take as a
// real length or angle and which is no longer shown as ".".
TEST_F(ValueLimits, ATypedNoValueStaysNoValueInEveryUnit) {
  std::unique_ptr<KxStValueDouble> values[] = {
      std::make_unique<KxStValueDistance>(CString(L"<[(Uds_mm|Sb)]>")),
      std::make_unique<KxStValueDistance>(CString(L"<[(Uds_in|Sb)]>")),
      std::make_unique<KxStValueArea>(CString(L"<[(Usq_acre|Sb)]>")),
      std::make_unique<KxStValueVolume>(CString(L"<[(Ucb_in|Sb)]>")),
      std::make_unique<KxStValueMass>(CString(L"<[(Ug|Sb)]>")),
      std::make_unique<KxStValueAngle>(CString(L"<[(Uan_deg|Fan_d|Sb)]>")),
      std::make_unique<KxStValueAngle>(CString(L"<[(Uan_grad|Sb)]>")),
      std::make_unique<KxStValueDirection>(CString(L"<[(Uan_deg|Fan_d|Sb)]>")),
  };
  for (auto& value : values) {
    double read = 0;
    ASSERT_EQ(value->promptToValue(CString(L"(.)"), read), 1) << value->valueType();
    EXPECT_EQ(read, KxSt::kNoValue) << value->valueType();
    EXPECT_EQ(W(value->valueToPrompt(read)), L".") << value->valueType();
  }
}

// A width read from a drawing's format string may be any integer: padding to
// "W2000000000" would ask for gigabytes and kill the host. The text stops at
// the platform formatter's widest field (1,048,576 characters).
TEST_F(ValueLimits, AHugeMinimalWidthDoesNotExhaustMemory) {
  EXPECT_WITHIN_MEMORY(1LL << 31, [] {
    KxStValueStation station(CString(L"<[(W2000000000)]>"));
    const CString text = station.valueString(1234.5);
    return text.GetLength() == (1 << 20) && text.Right(9) == L"012+34.50";
  });
}
