// The expression engine: precedence, the functions, folding, the error
// texts, cross references, variables and a deterministic fuzz of the
// tokenizer and parser.
#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxRsExpression.h>
#include <appearance/KxStExpressionDataSources.h>
#include <appearance/KxStValue.h>

#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace exprtest {

// The texts of the parse errors.
const wchar_t* const kErrSyntax = L"Синтаксическая ошибка";
const wchar_t* const kErrBadToken = L"Недопустимая лексема";
const wchar_t* const kErrFunctionUse = L"Ошибка использования функции";
const wchar_t* const kErrBracket = L"Не закрыта скобка";
const wchar_t* const kErrCrossReference = L"Перекрёстная ссылка";
const wchar_t* const kErrFunctionArgument = L"Недопустимый аргумент функции";
const wchar_t* const kErrDivisionByZero = L"Деление на нуль";
const wchar_t* const kErrTooComplex = L"Слишком сложное выражение";

// Test access to an expression's cached tree and referenced names.
struct ExpressionPeek : KxRsExpression {
  static const KxRsExpressionTree& Tree(const KxRsExpression& e) { return e.*&ExpressionPeek::m_tree; }
  static const CStringArray& References(const KxRsExpression& e) {
    return e.*&ExpressionPeek::m_arrReferencedNames;
  }
};


// The values the labelled object offers, by variable name.
std::map<std::wstring, double> g_values;
int g_valueCalls = 0;
std::wstring g_asked;  // the names asked for, in order

int GetValue(const CString& name, COleVariant& value, const KxStValue*) {
  ++g_valueCalls;
  g_asked += static_cast<const wchar_t*>(name);
  const std::wstring key(static_cast<const wchar_t*>(name));
  if (key == L"int") {
    value = COleVariant(7, VT_I4);
    return 1;
  }
  if (key == L"text") {
    value = COleVariant(CString(L"12"));
    return 1;
  }
  auto it = g_values.find(key);
  if (it == g_values.end()) return 0;
  value = it->second;
  return 1;
}

class ExpressionTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_values = {{L"a", 1.0}, {L"b", 0.0}, {L"c", -2.5}};
    g_valueCalls = 0;
    savedSources = kxstExpressionDataSources();
    storage = std::make_unique<KxDbExpressionStorage>();
    for (const wchar_t* name : {L"a", L"b", L"c", L"int", L"text", L"missing"}) storage->propertyAppend(CString(name));
    storage->setExpressionGetValueFunc(&GetValue);
    expr = storage->append(CString(L"t"));
  }
  // The data managers of the loaded module install their sources: give them back.
  void TearDown() override { kxstSetExpressionDataSources(&savedSources); }

  KxStExpressionDataSources savedSources;

  // The value of a formula, or nothing when it has none.
  std::optional<double> Eval(const wchar_t* text) {
    expr->setExpression(CString(L"0"));  // a text change always drops the tree
    expr->setExpression(CString(text));
    double value = -12345.0;
    if (!expr->getValue(value)) {
      EXPECT_EQ(value, -12345.0) << "failed evaluation changed the output";
      return std::nullopt;
    }
    return value;
  }

  // The parse error of a formula; empty when it parses.
  std::wstring Error(const wchar_t* text) {
    expr->setExpression(CString(L"0"));
    expr->setExpression(CString(text));
    CString message;
    if (expr->isValid(&message)) return L"";
    return std::wstring(static_cast<const wchar_t*>(message));
  }

  std::unique_ptr<KxDbExpressionStorage> storage;
  KxRsExpression* expr = nullptr;
};

std::wstring Num(double x) {
  wchar_t buffer[64];
  std::swprintf(buffer, 64, L"%.17g", x);
  return buffer;
}

// --- precedence and grouping ---

TEST_F(ExpressionTest, PrecedenceAndGrouping) {
  struct Case {
    const wchar_t* text;
    double value;
  } cases[] = {
      {L"2+3*4", 14},      {L"(2+3)*4", 20},     {L"2^3^2", 64},       {L"-2^2", 4},
      {L"2^-2", 0.25},     {L"2^+3", 8},         {L"10-4-3", 3},       {L"64/4/2", 8},
      {L"2*3^2", 18},      {L"-3+5", 2},         {L"+3*2", 6},         {L"1+2=3", 1},
      {L"1<2=1", 1},       {L"2>1+1", 0},        {L"2>=1+1", 1},       {L"2<=1", 0},
      {L"3!=3", 0},        {L"  7  ", 7},        {L"12.", 12},         {L"0.5*4", 2},
      {L"{a}+{c}*2", -4},  {L"-{c}^2", 6.25},    {L"{a}-{c}-{c}", 6},  {L"2^{a}^3", 8},
      {L"({a}+1)*({c}+0.5)", -4},                {L"{a}*2>=2", 1},     {L"{c}<{b}", 1},
  };
  for (const Case& c : cases) {
    const auto value = Eval(c.text);
    ASSERT_TRUE(value.has_value()) << std::wstring(c.text) << " " << Error(c.text);
    EXPECT_DOUBLE_EQ(*value, c.value) << std::wstring(c.text);
  }
}

// --- the 41 functions ---

struct FunctionCase {
  const wchar_t* name;
  std::vector<double> args;
  double value;
};

// Expected values worked by hand from the definitions (not by the code).
const FunctionCase kFunctions[] = {
    {L"ACOS", {1}, 0},
    {L"ACOS", {-1}, std::numbers::pi},
    {L"ABS", {-3}, 3},
    {L"ASIN", {1}, std::numbers::pi / 2},
    {L"ATAN", {1}, std::numbers::pi / 4},
    {L"CEIL", {1.2}, 2},
    {L"CEIL", {-1.2}, -1},
    {L"COS", {0}, 1},
    {L"COS", {std::numbers::pi / 2}, 0},
    {L"SEC", {0}, 1},
    {L"SEC", {std::numbers::pi}, -1},
    {L"COSH", {0}, 1},
    {L"SECH", {0}, 1},
    {L"DEG2GRAD", {90}, 100},
    {L"DEG2RAD", {180}, std::numbers::pi},
    {L"EXP", {0}, 1},
    {L"EXP", {1}, 2.718281828459045},
    {L"FLOOR", {-1.5}, -2},
    {L"GRAD2DEG", {100}, 90},
    {L"GRAD2RAD", {200}, std::numbers::pi},
    {L"LOG", {1}, 0},
    {L"LOG", {2.718281828459045}, 1},
    {L"LOG10", {1000}, 3},
    {L"POW10", {2}, 1024},
    {L"RAD2DEG", {std::numbers::pi}, 180},
    {L"RAD2GRAD", {std::numbers::pi}, 200},
    {L"ROUND", {-2.5}, -2},
    {L"ROUND", {2.5}, 3},
    {L"ROUND", {2.49}, 2},
    {L"SIN", {std::numbers::pi / 2}, 1},
    {L"CSC", {std::numbers::pi / 2}, 1},
    {L"SINH", {0}, 0},
    {L"CSCH", {1}, 2 / (2.718281828459045 - 1 / 2.718281828459045)},
    {L"SQR", {-3}, 9},
    {L"SQRT", {16}, 4},
    {L"TAN", {std::numbers::pi / 4}, 1},
    {L"COT", {std::numbers::pi / 4}, 1},
    {L"TANH", {0}, 0},
    {L"COTH", {1}, (2.718281828459045 + 1 / 2.718281828459045) / (2.718281828459045 - 1 / 2.718281828459045)},
    {L"TRUNC", {-2.7}, -2},
    {L"TRUNC", {2.7}, 2},
    {L"ATAN2", {1, 0}, std::numbers::pi / 2},
    {L"ATAN2", {0, -1}, std::numbers::pi},
    {L"FMOD", {-7, 3}, -1},
    {L"FMOD", {7.5, 2}, 1.5},
    {L"POW", {2, 10}, 1024},
    {L"POW", {9, 0.5}, 3},
    {L"MIN", {3, 2}, 2},
    {L"MAX", {3, 2}, 3},
    {L"MIN", {-1, 4}, -1},
};

// Each function both folded (constant arguments) and evaluated (the same
// arguments through variables): the two paths must agree with the value.
TEST_F(ExpressionTest, EveryNumericFunctionFoldedAndEvaluated) {
  for (const FunctionCase& f : kFunctions) {
    std::wstring folded = std::wstring(f.name) + L"(";
    std::wstring evaluated = folded;
    for (std::size_t i = 0; i < f.args.size(); ++i) {
      const std::wstring var = i == 0 ? L"x" : L"y";
      g_values[var] = f.args[i];
      storage->propertyAppend(CString(var.c_str()));
      folded += (i ? L"," : L"") + Num(f.args[i]);
      evaluated += (i ? L",{" : L"{") + var + L"}";
    }
    folded += L")";
    evaluated += L")";
    const auto a = Eval(folded.c_str());
    ASSERT_TRUE(a.has_value()) << folded << " " << Error(folded.c_str());
    EXPECT_NEAR(*a, f.value, 1e-12) << folded;
    EXPECT_EQ(ExpressionPeek::Tree(*expr).root()->kind, KxRsExpression::kNumber) << folded << " was not folded";
    const auto b = Eval(evaluated.c_str());
    ASSERT_TRUE(b.has_value()) << evaluated;
    EXPECT_NEAR(*b, f.value, 1e-12) << evaluated;
    EXPECT_NE(ExpressionPeek::Tree(*expr).root()->kind, KxRsExpression::kNumber) << evaluated;
  }
}

TEST_F(ExpressionTest, FunctionNamesInAnyCaseAndWorkedValues) {
  for (const wchar_t* text : {L"sqrt(4)", L"Sqrt(4)", L"SQRT(4)", L"sQrT(2*2)"}) EXPECT_EQ(Eval(text), 2.0) << text;
  EXPECT_EQ(Eval(L"pi"), std::numbers::pi);
  EXPECT_EQ(Eval(L"COS(PI/2)"), 0.0);  // zeroed below 1e-10
  const auto s = Eval(L"SIN(PI)");     // not zeroed
  ASSERT_TRUE(s.has_value());
  EXPECT_NE(*s, 0.0);
  EXPECT_NEAR(*s, 1.2246e-16, 1e-19);
  EXPECT_EQ(Eval(L"POW10(2)"), 1024.0);
  EXPECT_EQ(Eval(L"min(3, 2)"), 2.0);
}

TEST_F(ExpressionTest, BooleanFunctionsAndConditions) {
  struct Case {
    const wchar_t* text;
    int truth;
  } cases[] = {
      {L"НЕ(1=2)", 1},          {L"не(1=1)", 0},            {L"И(1=1, 2>1)", 1},
      {L"И(1=1, 2<1)", 0},      {L"ИЛИ(1=2, 2<1)", 0},      {L"или(1=2, Истина)", 1},
      {L"ИСТИНА", 1},           {L"ложь", 0},               {L"НЕ(Ложь)", 1},
      {L"ЕСЛИ(1, 1=1, 1=2)", 1}, {L"ЕСЛИ({b}, Истина, Ложь)", 0},
      {L"{a}=1", 1},            {L"И({a}>0, {c}<0)", 1},
  };
  for (const Case& c : cases) {
    Eval(c.text);
    int truth = -1;
    ASSERT_EQ(expr->getValue(truth), 1) << std::wstring(c.text) << " " << Error(c.text);
    EXPECT_EQ(truth, c.truth) << std::wstring(c.text);
    EXPECT_EQ(expr->isBooleanResult(), 1) << std::wstring(c.text);
    EXPECT_EQ(expr->valueFormat(), nullptr) << std::wstring(c.text);
  }
  // Numeric results are not truth values.
  for (const wchar_t* text : {L"1+1", L"ЕСЛИ(1=1, 2, 3)", L"ЕСЛИ(1, 2, 3)"}) {
    Eval(text);
    int truth = -1;
    EXPECT_EQ(expr->getValue(truth), 0) << text;
    EXPECT_EQ(truth, -1);
    EXPECT_EQ(expr->isBooleanResult(), 0) << text;
  }
  EXPECT_EQ(Eval(L"ЕСЛИ({a}>0, 10, 20)"), 10.0);
  EXPECT_EQ(Eval(L"ЕСЛИ({c}>0, 10, 20)"), 20.0);
}

// ЕСЛИ evaluates all three parts, as the engine always has: a failing part
// fails the whole even when the other branch is taken.
TEST_F(ExpressionTest, ConditionEvaluatesAllThreeParts) {
  EXPECT_EQ(Error(L"{a}/{b}"), L"");
  EXPECT_EQ(Eval(L"{a}/{b}"), std::nullopt);
  EXPECT_EQ(Eval(L"ЕСЛИ({b}=0, 0, {a}/{b})"), std::nullopt);
  g_values[L"b"] = 2.0;
  EXPECT_EQ(Eval(L"ЕСЛИ({b}=0, 0, {a}/{b})"), 0.5);
  EXPECT_EQ(Eval(L"ЕСЛИ({b}=2, 9, SQRT({c}))"), std::nullopt);
}

// Nothing short-circuits: every operand is asked for, ЕСЛИ in the order
// false value, true value, condition.
TEST_F(ExpressionTest, EvaluationOrderAsksEveryOperand) {
  struct Case {
    const wchar_t* text;
    const wchar_t* asked;
  } cases[] = {
      {L"ЕСЛИ({a}, {b}, {c})", L"cba"},
      {L"И({b}=1, {a}=1)", L"ba"},
      {L"ИЛИ({a}=1, {c}=1)", L"ac"},
      {L"{c}*{b}+{a}", L"cba"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Error(c.text), L"") << std::wstring(c.text);
    g_asked.clear();
    double v = 0;
    ASSERT_EQ(expr->getValue(v), 1) << std::wstring(c.text);
    EXPECT_EQ(g_asked, c.asked) << std::wstring(c.text);
  }
}

// A value that is not a number: comparisons are false except "!=", a
// condition counts as true, and MIN/MAX take the other operand only when
// the NaN stands first.
TEST_F(ExpressionTest, NotANumberFollowsTheComparisonRules) {
  g_values[L"n"] = std::nan("");
  storage->propertyAppend(CString(L"n"));
  struct Case {
    const wchar_t* text;
    double value;  // NaN: the result is itself not a number
  } cases[] = {
      {L"{n}={n}", 0},  {L"{n}!={n}", 1}, {L"{n}!=1", 1},          {L"{n}>1", 0},
      {L"{n}<1", 0},    {L"{n}>=1", 0},   {L"{n}<={n}", 0},        {L"ЕСЛИ({n}, 1, 2)", 1},
      {L"ЕСЛИ({n}*0, 1, 2)", 1},          {L"MIN({n}, 1)", 1},     {L"MAX({n}, 1)", 1},
      {L"MIN(1, {n})", std::nan("")},     {L"{n}+1", std::nan("")},
  };
  for (const Case& c : cases) {
    const auto value = Eval(c.text);
    ASSERT_TRUE(value.has_value()) << std::wstring(c.text);
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(*value)) << std::wstring(c.text);
    } else {
      EXPECT_EQ(*value, c.value) << std::wstring(c.text);
    }
  }
  Eval(L"ЕСЛИ({n}, 1=1, 1=2)");
  int truth = -1;
  ASSERT_EQ(expr->getValue(truth), 1);
  EXPECT_EQ(truth, 1);
}

// --- parse errors ---

TEST_F(ExpressionTest, ErrorsWithTheirTexts) {
  const std::wstring syntax = kErrSyntax, token = kErrBadToken, use = kErrFunctionUse, bracket = kErrBracket,
                     arg = kErrFunctionArgument, div = kErrDivisionByZero;
  struct Case {
    const wchar_t* text;
    std::wstring message;
  } cases[] = {
      {L"1 2", syntax},           {L"   ", syntax},           {L")", syntax},
      {L"1+", syntax},            {L"+", syntax},             {L"--2", syntax},
      {L"Истина Ложь", syntax},   {L"2PI", syntax},           {L"()", syntax},
      {L"(1", bracket},           {L"((1)", bracket},         {L"ЕСЛИ(1,2,3", bracket},
      {L"1\t+2", token},          {L"1 ! 2", token},          {L"foo", token},
      {L"{zzz}", token},          {L"{a", token},             {L"[nope]", token},
      {L"[_t", token},            {L"1.5.2", token},          {L".5", token},
      {L"2abc", token},           {L"1 # 2", token},          {L"{A}", L""},
      {L"НЕ(1)", use},            {L"SIN 1", use},            {L"SIN(1", use},
      {L"MIN(1 2)", use},         {L"MIN(1,2", use},          {L"MIN(1)", use},
      {L"ЕСЛИ 1", use},           {L"ЕСЛИ(1,2 3)", use},      {L"ЕСЛИ(1 2,3)", use},
      {L"ЕСЛИ(1, 1=1, 2)", use},  {L"И(1=1, 1)", use},        {L"ИЛИ(1, 1=1)", use},
      {L"1/0", div},              {L"1/(2-2)", div},          {L"5/-0", div},
      {L"SQRT(-1)", arg},         {L"ACOS(2)", arg},          {L"ASIN(-1.5)", arg},
      {L"LOG(0)", arg},           {L"LOG10(-1)", arg},        {L"SEC(PI/2)", arg},
      {L"CSC(0)", arg},           {L"CSCH(0)", arg},          {L"TAN(PI/2)", arg},
      {L"COT(0)", arg},           {L"COT(PI/2)", arg},        {L"COTH(0)", arg},
      {L"TRUNC(3000000000)", arg}, {L"2*(1+SQRT(-4))", arg},
  };
  for (const Case& c : cases) EXPECT_EQ(Error(c.text), c.message) << std::wstring(c.text);
}

TEST_F(ExpressionTest, OutOfRangeWithVariablesParsesButHasNoValue) {
  g_values[L"x"] = -1;
  storage->propertyAppend(CString(L"x"));
  for (const wchar_t* text : {L"SQRT({x})", L"LOG({x}+1)", L"ACOS({x}*2)", L"COT({x}+1)", L"1/({x}+1)",
                              L"TRUNC({x}*3000000000)", L"TRUNC({x}*2147483649)"}) {
    EXPECT_EQ(Error(text), L"") << text;
    EXPECT_EQ(Eval(text), std::nullopt) << text;
  }
  // TRUNC goes through a 32-bit integer: its extremes still truncate.
  EXPECT_EQ(Eval(L"TRUNC({x}*2147483648.5)"), -2147483648.0);
  EXPECT_EQ(Eval(L"TRUNC(2147483647.9)"), 2147483647.0);
}

TEST_F(ExpressionTest, EmptyTextsAndUnnamedExpressionsDoNotParse) {
  CString message(L"untouched");
  expr->setExpression(CString(L""));
  EXPECT_EQ(expr->isValid(&message), 0);
  EXPECT_EQ(message, CString(L"untouched"));
  EXPECT_EQ(Eval(L""), std::nullopt);
  EXPECT_EQ(expr->isBooleanResult(), 0);

  KxRsExpression loose;
  loose.setExpression(CString(L"1+1"));
  EXPECT_EQ(loose.isValid(&message), 0);
  EXPECT_EQ(message, CString(L"untouched"));
  double v = 0;
  EXPECT_EQ(loose.getValue(v), 0);
  EXPECT_EQ(loose.setName(CString(L"x")), 0);  // no storage
}

// isValid parses again; when that fails the tree parsed before stays.
TEST_F(ExpressionTest, FailedReparseKeepsTheCachedTree) {
  storage->append(CString(L"t2"))->setExpression(CString(L"5"));
  ASSERT_EQ(Error(L"[_t2]*2"), L"");
  const auto* root = ExpressionPeek::Tree(*expr).root();
  storage->removeAt(CString(L"_t2"));
  CString message;
  EXPECT_EQ(expr->isValid(&message), 0);
  EXPECT_EQ(message, CString(kErrBadToken));
  EXPECT_EQ(ExpressionPeek::Tree(*expr).root(), root);
  double v = 0;
  EXPECT_EQ(expr->getValue(v), 0);  // the reference no longer resolves
}

// --- folding ---

TEST_F(ExpressionTest, ConstantFoldingShapesTheTree) {
  struct Case {
    const wchar_t* text;
    int rootKind;
  } cases[] = {
      {L"2*3+1", KxRsExpression::kNumber},
      {L"MAX(2, 3)^2", KxRsExpression::kNumber},
      {L"ЕСЛИ(1, 2, 3)", KxRsExpression::kNumber},
      {L"-(2+3)", KxRsExpression::kNumber},
      {L"1=1", KxRsExpression::kEqual},  // comparisons are never folded
      {L"Истина", KxRsExpression::kBoolean},
      {L"НЕ(1=1)", KxRsExpression::kNot},
      {L"ЕСЛИ(Истина, 1, 2)", KxRsExpression::kIf},  // a truth constant is not a number
      {L"ЕСЛИ(1, 1=1, 1=2)", KxRsExpression::kIf},
      {L"{a}*(2+3)", KxRsExpression::kMultiply},
      {L"-{a}", KxRsExpression::kNegation},
      {L"SIN({a})", KxRsExpression::kSin},
      {L"[_t2]", KxRsExpression::kExpressionRef},
  };
  storage->append(CString(L"t2"))->setExpression(CString(L"5"));
  for (const Case& c : cases) {
    ASSERT_EQ(Error(c.text), L"") << std::wstring(c.text);
    EXPECT_EQ(ExpressionPeek::Tree(*expr).root()->kind, c.rootKind) << std::wstring(c.text);
  }
  Error(L"{a}*(2+3)");
  const auto* right = ExpressionPeek::Tree(*expr).root()->right;
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->kind, KxRsExpression::kNumber);
  EXPECT_EQ(right->value.number, 5.0);
  Error(L"ЕСЛИ({a}, 1, 2)");
  const auto* root = ExpressionPeek::Tree(*expr).root();
  EXPECT_EQ(root->kind, KxRsExpression::kIf);
  ASSERT_NE(root->right, nullptr);
  EXPECT_EQ(root->right->kind, KxRsExpression::kComma);
  EXPECT_EQ(root->right->left->value.number, 1.0);
  EXPECT_EQ(root->right->right->value.number, 2.0);
}

// --- variables ---

TEST_F(ExpressionTest, VariablesThroughTheValueCallback) {
  EXPECT_EQ(Eval(L"{int}+1"), 8.0);    // a 32-bit integer
  EXPECT_EQ(Eval(L"{text}+1"), 1.0);   // any other variant type reads 0
  EXPECT_EQ(Eval(L"{missing}+1"), std::nullopt);
  // Property names are accepted in any case; the callback is asked with
  // the name as written (this object's callback knows only "a").
  EXPECT_EQ(Error(L"{A}*4"), L"");
  EXPECT_EQ(Eval(L"{A}*4"), std::nullopt);
  storage->setExpressionGetValueFunc(nullptr);
  EXPECT_EQ(Eval(L"{a}"), std::nullopt);
  EXPECT_EQ(Eval(L"3"), 3.0);
}

TEST_F(ExpressionTest, VariableNamesKeepSpacesAndNeedAKnownName) {
  storage->propertyAppend(CString(L"long name"));
  g_values[L"long name"] = 4;
  EXPECT_EQ(Eval(L"{long name} * 2"), 8.0);
  EXPECT_EQ(Error(L"{long  name}"), kErrBadToken);
  EXPECT_EQ(Error(L"{}"), kErrBadToken);
}

namespace data {
// Ids that are only compared, never opened.
ZcDbObjectId FakeId(std::uintptr_t n) { return ZcDbObjectId::fromStub(reinterpret_cast<kxp::DbStub*>(n)); }
ZcDbObjectId g_object;
std::map<std::wstring, double> g_semantic, g_objectData;
int ObjectInfo(ZcDbObjectId& id) {
  id = g_object;
  return 1;
}
int SemanticValue(const ZcDbObjectId& object, const CString& property, COleVariant& value) {
  if (object != g_object) return 0;
  auto it = g_semantic.find(static_cast<const wchar_t*>(property));
  if (it == g_semantic.end()) return 0;
  value = it->second;
  return 1;
}
ZcDbObjectId SetByName(const CString& name) {
  if (name == CString(L"Pipes")) return FakeId(0x100);
  if (name == CString(L"Registry")) return FakeId(0x200);
  return ZcDbObjectId::kNull;
}
int IsRegistry(const ZcDbObjectId& set) { return set == SetByName(CString(L"Registry")) ? 1 : 0; }
int ObjectDataValue(const ZcDbObjectId& object, const ZcDbObjectId& set, const CString& property, COleVariant& value) {
  if (object != g_object || set != SetByName(CString(L"Pipes"))) return 0;
  auto it = g_objectData.find(static_cast<const wchar_t*>(property));
  if (it == g_objectData.end()) return 0;
  value = it->second;
  return 1;
}
}  // namespace data

TEST_F(ExpressionTest, SemanticAndObjectDataVariables) {
  data::g_object = data::FakeId(0x42);
  data::g_semantic = {{L"Depth", 2.5}};
  data::g_objectData = {{L"Diameter", 0.3}};
  for (const wchar_t* n : {L"SD:Depth", L"SD:Gone", L"OD:Pipes:Diameter", L"OD:Pipes:Gone", L"OD:Lost:Diameter",
                           L"OD:Registry:Depth"})
    storage->semanticDataPropertyAppend(CString(n)), storage->objectDataPropertyAppend(CString(n));
  // Data names are matched exactly.
  EXPECT_EQ(Error(L"{sd:Depth}"), kErrBadToken);

  // No data-object callback: no value.
  EXPECT_EQ(Eval(L"{SD:Depth}"), std::nullopt);
  storage->setExpressionGetDataObjectInfoFunc(&data::ObjectInfo);
  // No installed sources: no semantic value; an unknown set reads 0.
  EXPECT_EQ(Eval(L"{SD:Depth}"), std::nullopt);
  EXPECT_EQ(Eval(L"{OD:Pipes:Diameter}+1"), 1.0);

  KxStExpressionDataSources sources;
  sources.semanticValue = &data::SemanticValue;
  sources.propertySetIdByName = &data::SetByName;
  sources.isSemanticRegistry = &data::IsRegistry;
  sources.objectDataValue = &data::ObjectDataValue;
  kxstSetExpressionDataSources(&sources);
  EXPECT_EQ(Eval(L"{SD:Depth}*2"), 5.0);
  EXPECT_EQ(Eval(L"{SD:Gone}"), std::nullopt);
  EXPECT_EQ(Eval(L"{OD:Pipes:Diameter}*10"), 3.0);
  EXPECT_EQ(Eval(L"{OD:Pipes:Gone}"), std::nullopt);
  EXPECT_EQ(Eval(L"{OD:Lost:Diameter}+1"), 1.0);  // no such set: the value is 0
  EXPECT_EQ(Eval(L"{OD:Registry:Depth}"), 2.5);    // the registry reads semantic data
  EXPECT_EQ(g_valueCalls, 0);                       // none of these asks the object's callback

  data::g_object = ZcDbObjectId::kNull;  // the callback names no object
  EXPECT_EQ(Eval(L"{SD:Depth}"), std::nullopt);
}

// --- references and cross references ---

TEST_F(ExpressionTest, ExpressionReferences) {
  KxRsExpression* area = storage->append(CString(L"Area"));
  area->setExpression(CString(L"{a}*4"));
  EXPECT_EQ(Eval(L"[_Area]+1"), 5.0);
  EXPECT_EQ(Eval(L"[_AREA]*[_area]"), 16.0);
  EXPECT_EQ(Error(L"[Area]"), kErrBadToken);  // names are stored with "_"
  area->setExpression(CString(L"{b}/{b}"));
  EXPECT_EQ(Eval(L"[_Area]+1"), std::nullopt);  // the referenced expression fails
  area->setExpression(CString(L"2"));
  ASSERT_EQ(Eval(L"[_Area]+1"), 3.0);
  storage->removeAt(CString(L"_area"));
  double v = 0;
  EXPECT_EQ(expr->getValue(v), 0);  // the cached tree names an expression that is gone
}

TEST_F(ExpressionTest, CrossReferences) {
  const std::wstring cross = kErrCrossReference;
  EXPECT_EQ(Error(L"[_t]+1"), cross);
  EXPECT_EQ(Error(L"[_T]"), cross);
  KxRsExpression* b = storage->append(CString(L"b"));
  KxRsExpression* c = storage->append(CString(L"c"));
  c->setExpression(CString(L"[_t]*2"));
  ASSERT_EQ(c->isValid(nullptr), 1);  // t holds no reference yet
  EXPECT_EQ(Error(L"[_c]"), cross);
  b->setExpression(CString(L"[_c]+1"));
  ASSERT_EQ(b->isValid(nullptr), 1);
  EXPECT_EQ(Error(L"1+[_B]"), cross);  // t -> b -> c -> t
  c->setExpression(CString(L"5"));
  ASSERT_EQ(c->isValid(nullptr), 1);
  EXPECT_EQ(Eval(L"1+[_B]"), 7.0);
}

// A dropped or replaced text no longer counts as a reference.
TEST_F(ExpressionTest, StaleReferencesRaiseNoCrossReference) {
  KxRsExpression* other = storage->append(CString(L"other"));
  expr->setExpression(CString(L"[_other]"));
  other->setExpression(CString(L"1"));
  ASSERT_EQ(expr->isValid(nullptr), 1);
  expr->setExpression(CString(L"2"));  // no longer refers to _other
  other->setExpression(CString(L"[_t]*3"));
  CString message;
  EXPECT_EQ(other->isValid(&message), 1) << static_cast<const wchar_t*>(message);
  double v = 0;
  ASSERT_EQ(other->getValue(v), 1);
  EXPECT_EQ(v, 6.0);
  // isValid of the same text again starts from the references it finds.
  ASSERT_EQ(expr->isValid(nullptr), 1);
  EXPECT_EQ(ExpressionPeek::References(*expr).GetSize(), 0);
  // A failed parse leaves the references of the cached tree.
  expr->setExpression(CString(L"[_other]+1"));
  EXPECT_EQ(expr->isValid(nullptr), 0);  // a real cycle: other -> t
  EXPECT_EQ(ExpressionPeek::References(*expr).GetSize(), 0);
  EXPECT_EQ(other->isValid(nullptr), 1);
}

// Renaming can close a loop between cached trees; evaluation must end.
TEST_F(ExpressionTest, LoopThroughRenamedExpressionsEnds) {
  KxRsExpression* x = storage->append(CString(L"x"));
  KxRsExpression* y = storage->append(CString(L"y"));
  KxRsExpression* w = storage->append(CString(L"w"));
  w->setExpression(CString(L"1"));
  y->setExpression(CString(L"[_w]+1"));
  x->setExpression(CString(L"[_y]+1"));
  double v = 0;
  ASSERT_EQ(x->getValue(v), 1);
  EXPECT_EQ(v, 3.0);
  ASSERT_EQ(w->setName(CString(L"w2")), 1);
  ASSERT_EQ(x->setName(CString(L"w")), 1);  // y's cached tree now reaches x again
  EXPECT_EQ(x->getValue(v), 0);
  EXPECT_EQ(y->getValue(v), 0);
}

// --- the record's accessors ---

TEST_F(ExpressionTest, NamesTypesAndTexts) {
  EXPECT_EQ(expr->name(), CString(L"_t"));
  EXPECT_EQ(expr->type(), KxSt::kValueDouble);
  EXPECT_EQ(expr->setType(KxSt::kValueInteger), 0);
  EXPECT_EQ(expr->setType(KxSt::kValueString), 0);
  EXPECT_EQ(expr->type(), KxSt::kValueDouble);
  EXPECT_EQ(expr->setType(KxSt::kValueVolume), 1);
  EXPECT_EQ(expr->type(), KxSt::kValueVolume);

  storage->append(CString(L"_taken"));
  EXPECT_EQ(expr->setName(CString(L"TAKEN")), 0);
  EXPECT_EQ(expr->setName(CString(L"")), 0);
  EXPECT_EQ(expr->setName(CString(L"T")), 1);  // itself in another case: nothing changes
  EXPECT_EQ(expr->name(), CString(L"_t"));
  EXPECT_EQ(expr->setName(CString(L"Volume")), 1);
  EXPECT_EQ(expr->name(), CString(L"_Volume"));

  // A text that differs only in case is not taken and keeps the tree.
  expr->setExpression(CString(L"sqrt(4)"));
  ASSERT_EQ(expr->isValid(nullptr), 1);
  const auto* root = ExpressionPeek::Tree(*expr).root();
  expr->setExpression(CString(L"SQRT(4)"));
  EXPECT_EQ(expr->expression(), CString(L"sqrt(4)"));
  EXPECT_EQ(ExpressionPeek::Tree(*expr).root(), root);
  expr->setExpression(CString(L"SQRT(9)"));
  EXPECT_TRUE(ExpressionPeek::Tree(*expr).isEmpty());

  std::unique_ptr<KxStValue> format(expr->valueFormat());
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->valueType(), KxSt::kValueVolume);
  EXPECT_EQ(format->name(), CString(L"_Volume"));
  expr->setExpression(CString(L"1+"));  // an invalid text still gets a value format
  format.reset(expr->valueFormat());
  EXPECT_NE(format, nullptr);
}

// --- limits ---

TEST_F(ExpressionTest, LongTokensAreRefusedNotOverrun) {
  const std::wstring digits133(133, L'7'), digits134(134, L'7');
  EXPECT_EQ(Error(digits133.c_str()), L"");
  EXPECT_EQ(Error(digits134.c_str()), kErrBadToken);
  const std::wstring word(500, L'Q');
  EXPECT_EQ(Error(word.c_str()), kErrBadToken);
  const std::wstring name(133, L'n');
  storage->propertyAppend(CString(name.c_str()));
  g_values[name] = 2;
  EXPECT_EQ(Eval((L"{" + name + L"}").c_str()), 2.0);
  storage->propertyAppend(CString((name + L"n").c_str()));
  EXPECT_EQ(Error((L"{" + name + L"n}").c_str()), kErrBadToken);
  EXPECT_EQ(Error((L"{" + std::wstring(100000, L'z')).c_str()), kErrBadToken);
}

// Long formulas are formulas: a sum is parsed in a loop, and the tree it
// makes (as tall as the sum is long) is evaluated, copied and freed without
// a depth limit; chains of references evaluate to any length.
TEST_F(ExpressionTest, LongSumsDeepBracketsAndLongReferenceChainsEvaluate) {
  auto sum = [](int terms) {
    std::wstring text = L"{a}";
    for (int i = 1; i < terms; ++i) text += L"+{a}";
    return text;
  };
  EXPECT_EQ(Error(sum(1500).c_str()), L"");
  EXPECT_EQ(Eval(sum(1500).c_str()), 1500.0);
  EXPECT_EQ(Eval(sum(100000).c_str()), 100000.0);
  {
    KxDbExpressionStorage copy(*storage);  // copies the cached tree
    double v = 0;
    ASSERT_EQ(copy.at(CString(L"_t"))->getValue(v), 1);
    EXPECT_EQ(v, 100000.0);
  }
  std::wstring constants = L"1";
  for (int i = 0; i < 5000; ++i) constants += L"+1";
  EXPECT_EQ(Eval(constants.c_str()), 5001.0);  // folded as it goes
  auto nested = [](int depth) { return std::wstring(depth, L'(') + L"{a}" + std::wstring(depth, L')'); };
  EXPECT_EQ(Error(nested(300).c_str()), L"");
  EXPECT_EQ(Eval(nested(300).c_str()), 1.0);

  storage->append(CString(L"e0"))->setExpression(CString(L"1"));
  for (int i = 1; i < 400; ++i) {
    CString name, text;
    name.Format(L"e%d", i);
    text.Format(L"[_e%d]+1", i - 1);
    storage->append(name)->setExpression(text);
  }
  double v = 0;
  ASSERT_EQ(storage->at(CString(L"_e99"))->getValue(v), 1);
  EXPECT_EQ(v, 100.0);
  ASSERT_EQ(storage->at(CString(L"_e399"))->getValue(v), 1);
  EXPECT_EQ(v, 400.0);
}

// Brackets and call arguments nest the recursive-descent parser; a hostile
// text nested a hundred thousand deep would overflow the stack. It is
// refused as too complex, and the expression stays usable.
TEST_F(ExpressionTest, HostileNestingIsRefusedWithoutCrashing) {
  const std::wstring tooComplex = kErrTooComplex;
  const std::wstring brackets = std::wstring(100000, L'(') + L"{a}" + std::wstring(100000, L')');
  EXPECT_EQ(Error(brackets.c_str()), tooComplex);
  std::wstring calls;
  for (int i = 0; i < 100000; ++i) calls += L"ABS(";
  calls += L"1" + std::wstring(100000, L')');
  EXPECT_EQ(Error(calls.c_str()), tooComplex);
  EXPECT_EQ(Eval(L"({a}+1)*2"), 4.0);
}

// --- fuzzing ---

// Random formulas from the language's pieces and random characters, and
// mutations of valid formulas: each either parses or fails with one of the
// known texts, and evaluation answers without crashing or hanging.
TEST_F(ExpressionTest, FuzzedFormulasParseOrFailCleanly) {
  const std::vector<std::wstring> known = {L"",
                                           kErrSyntax,
                                           kErrBadToken,
                                           kErrFunctionUse,
                                           kErrBracket,
                                           kErrCrossReference,
                                           kErrFunctionArgument,
                                           kErrDivisionByZero,
                                           kErrTooComplex};
  storage->append(CString(L"r"))->setExpression(CString(L"[_t]+1"));
  const std::vector<std::wstring> pieces = {
      L"1",    L"2.5",  L"0",     L"PI",  L"{a}",  L"{b}",  L"{c}",   L"[_r]", L"[_t]", L"(",     L")",
      L",",    L"+",    L"-",     L"*",   L"/",    L"^",    L"=",     L"!=",   L"<",    L">=",    L"<=",
      L"SIN(", L"MIN(", L"ЕСЛИ(", L"НЕ(", L"И(",   L"ИЛИ(", L"Истина", L"Ложь", L" ",   L"TRUNC(", L"SQRT(",
      L"{",    L"}",    L"[",     L"]",   L"!",    L".",    L"\t",    L"x",    L"Я",   L"\x00FF", L"LOG(",
  };
  const std::vector<std::wstring> seeds = {L"ЕСЛИ({a}>0, SQRT({a}), -{c}^2)", L"И({a}=1, НЕ({b}>2))",
                                           L"MAX(MIN({a}, 2), ATAN2(1, {c}))/({b}+1)", L"2^-{a}*[_r]"};
  std::uint32_t seed = 20261213;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  int parsed = 0;
  for (int round = 0; round < 6000; ++round) {
    std::wstring text;
    if (round % 2 == 0) {
      const int n = 1 + static_cast<int>(next() % 14);
      for (int i = 0; i < n; ++i) text += pieces[next() % pieces.size()];
    } else {
      text = seeds[next() % seeds.size()];
      const int edits = 1 + static_cast<int>(next() % 3);
      for (int i = 0; i < edits && !text.empty(); ++i) {
        const std::size_t at = next() % text.size();
        switch (next() % 3) {
          case 0: text.erase(at, 1); break;
          case 1: text.insert(at, pieces[next() % pieces.size()]); break;
          default: text[at] = static_cast<wchar_t>(next() % 0x500); break;
        }
      }
    }
    const std::wstring message = Error(text.c_str());
    bool isKnown = false;
    for (const std::wstring& k : known) isKnown = isKnown || k == message;
    EXPECT_TRUE(isKnown) << text << " -> " << message;
    if (message.empty()) {
      ++parsed;
      double v = 0;
      expr->getValue(v);
      int truth = 0;
      expr->getValue(truth);
    }
  }
  EXPECT_GT(parsed, 100);  // the generator reaches valid formulas too
}

}  // namespace exprtest
