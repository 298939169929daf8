// The expression engine: tokenizer, recursive-descent parser with constant
// folding, cross-reference check and evaluation of a user formula.
#include <appearance/KxRsExpression.h>

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxStExpressionDataSources.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <mfc/Variant.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The texts of the parse errors.
const wchar_t* const kErrSyntax = L"Синтаксическая ошибка";
const wchar_t* const kErrBadToken = L"Недопустимая лексема";
const wchar_t* const kErrFunctionUse = L"Ошибка использования функции";
const wchar_t* const kErrBracket = L"Не закрыта скобка";
const wchar_t* const kErrCrossReference = L"Перекрёстная ссылка";
const wchar_t* const kErrFunctionArgument = L"Недопустимый аргумент функции";
const wchar_t* const kErrDivisionByZero = L"Деление на нуль";
const wchar_t* const kErrTooComplex = L"Слишком сложное выражение";

// Deepest nesting of brackets and function-call arguments a formula may
// have. Each level costs the recursive-descent parser one pass through its
// seven levels on the call stack; a hostile text of some ten thousand "("
// would overflow the stack and bring the host down, so a deeper formula is
// refused as too complex. The limit leaves any formula a user writes (a few
// hundred levels) to the parser.
constexpr int kMaxNesting = 2000;

// Shared by the PI constant and the angle conversions, so DEG2RAD(180) and PI come out as the same
// number.
constexpr double kPiValue = 3.141592653589793;
// Absolute threshold below which a cosine, sine or tangent counts as zero. PI/2 has no exact
// double, so std::cos gives about 6e-17 there instead of 0.
constexpr double kSmall = 1e-10;

// The error that stops parsing or evaluation, with its message.
struct ExpressionError {
  // Points at one of the constant message strings above, so the thrown object owns nothing and the
  // text stays valid after the stack has unwound.
  const wchar_t* text;
};

// Every refusal in the tokenizer, the parser and the evaluation goes through here. The noreturn
// mark lets value-returning functions end in a raise without a dummy return.
[[noreturn]] void raise(const wchar_t* text) { throw ExpressionError{text}; }

// Pairs a word with its token kind. The same kind later becomes the kind of the tree node, so the
// tokenizer, parser and evaluator share one set of numbers.
struct Word {
  const wchar_t* text;
  KxRsExpression::TokenType kind;
};

// The words of the formula language, matched ignoring letter case.
const Word kWords[] = {
    {L"PI", KxRsExpression::kPi},           {L"Истина", KxRsExpression::kTrue},
    {L"Ложь", KxRsExpression::kFalse},      {L"ACOS", KxRsExpression::kAcos},
    {L"ABS", KxRsExpression::kAbs},         {L"ASIN", KxRsExpression::kAsin},
    {L"ATAN", KxRsExpression::kAtan},       {L"CEIL", KxRsExpression::kCeil},
    {L"COS", KxRsExpression::kCos},         {L"SEC", KxRsExpression::kSec},
    {L"COSH", KxRsExpression::kCosh},       {L"SECH", KxRsExpression::kSech},
    {L"DEG2GRAD", KxRsExpression::kDeg2Grad}, {L"DEG2RAD", KxRsExpression::kDeg2Rad},
    {L"EXP", KxRsExpression::kExp},         {L"FLOOR", KxRsExpression::kFloor},
    {L"GRAD2DEG", KxRsExpression::kGrad2Deg}, {L"GRAD2RAD", KxRsExpression::kGrad2Rad},
    {L"LOG", KxRsExpression::kLog},         {L"LOG10", KxRsExpression::kLog10},
    {L"POW10", KxRsExpression::kPow10},     {L"RAD2DEG", KxRsExpression::kRad2Deg},
    {L"RAD2GRAD", KxRsExpression::kRad2Grad}, {L"ROUND", KxRsExpression::kRound},
    {L"SIN", KxRsExpression::kSin},         {L"CSC", KxRsExpression::kCsc},
    {L"SINH", KxRsExpression::kSinh},       {L"CSCH", KxRsExpression::kCsch},
    {L"SQR", KxRsExpression::kSqr},         {L"SQRT", KxRsExpression::kSqrt},
    {L"TAN", KxRsExpression::kTan},         {L"COT", KxRsExpression::kCot},
    {L"TANH", KxRsExpression::kTanh},       {L"COTH", KxRsExpression::kCoth},
    {L"НЕ", KxRsExpression::kNot},          {L"TRUNC", KxRsExpression::kTrunc},
    {L"ATAN2", KxRsExpression::kAtan2},     {L"FMOD", KxRsExpression::kFmod},
    {L"POW", KxRsExpression::kPow},         {L"И", KxRsExpression::kAnd},
    {L"ИЛИ", KxRsExpression::kOr},          {L"MIN", KxRsExpression::kMin},
    {L"MAX", KxRsExpression::kMax},         {L"ЕСЛИ", KxRsExpression::kIf},
};

// The three range tests rely on the order of the TokenType enumerators: the one-argument functions
// must stay contiguous from kAcos to kTrunc, the two-argument ones from kAtan2 to kMax, the
// comparisons from kEqual to kLessEqual. A new enumerator placed inside a range is parsed by that
// range's rule.
bool isFunction1(int kind) { return kind >= KxRsExpression::kAcos && kind <= KxRsExpression::kTrunc; }
bool isFunction2(int kind) { return kind >= KxRsExpression::kAtan2 && kind <= KxRsExpression::kMax; }
bool isComparison(int kind) { return kind >= KxRsExpression::kEqual && kind <= KxRsExpression::kLessEqual; }

// Letters of the scripts a user writes names in: Latin (with its
// supplements and extensions), Greek and Cyrillic.
bool isLetterChar(wchar_t c) {
  if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) return true;
  // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented Latin
  // letters.
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  if (c >= 0x370 && c <= 0x3FF) return c != 0x375 && c != 0x37E && c != 0x384 && c != 0x385 && c != 0x387;
  // The excluded stretch holds the Cyrillic thousands sign and combining marks, which are not
  // letters by themselves.
  if (c >= 0x400 && c <= 0x52F) return !(c >= 0x482 && c <= 0x489);
  return false;
}

bool isDigitChar(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Only 32-bit integers and doubles carry a number here. A variant of another type, such as a
// string, yields 0.0 and no error.
double variantToDouble(const COleVariant& value) {
  if (value.vt == VT_I4) return static_cast<double>(value.lVal);
  if (value.vt == VT_R8) return value.dblVal;
  return 0.0;
}

// Counts the parser's descent into brackets and call arguments.
class NestingGuard {
public:
  // The destructor does not run for an object whose constructor throws, so the count is taken back
  // by hand before raising. The formula as a whole already uses one level: 1999 nested brackets
  // still pass, the 2000th is refused.
  explicit NestingGuard(int& depth) : m_depth(depth) {
    if (++m_depth > kMaxNesting) {
      --m_depth;
      raise(kErrTooComplex);
    }
  }
  ~NestingGuard() { --m_depth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

private:
  // Refers to the counter of the expression being parsed, so that expression must outlive the
  // guard.
  int& m_depth;
};

}  // namespace

// --- construction, copying, access ---

KxRsExpression::KxRsExpression() : KxRsExpression(nullptr, nullptr) {}

// The name is stored exactly as given, without the underscore that setName puts in front. A null
// name becomes an empty one, which isValid refuses.
KxRsExpression::KxRsExpression(const wchar_t* name, ZcDbObject* owner)
    : KxRsObject(owner),
      m_strName(name != nullptr ? name : L""),
      m_eType(KxSt::kValueDouble),
      m_nPosition(0),
      m_eToken(kEnd),
      m_nNesting(0),
      m_bEvaluating(0) {}

// Delegates to the default constructor first, so that the parser state and the evaluation flag,
// which the assignment leaves alone, start from defined values.
KxRsExpression::KxRsExpression(const KxRsExpression& other) : KxRsExpression() { *this = other; }

// Takes over the owner along with the text, the type and the parse results. The tree and the
// referenced names are copied together because both describe the same text; the position, token,
// nesting count and evaluation flag stay those of this object.
KxRsExpression& KxRsExpression::operator=(const KxRsExpression& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  setOwnerDbObject(other.ownerDbObject());
  m_strName = other.m_strName;
  m_strDescription = other.m_strDescription;
  m_strExpression = other.m_strExpression;
  m_eType = other.m_eType;
  m_tree = other.m_tree;
  m_arrReferencedNames = other.m_arrReferencedNames;
  return *this;
}

KxRsExpression::~KxRsExpression() = default;

CString KxRsExpression::name() const {
  assertReadEnabled();
  return m_strName;
}

CString KxRsExpression::description() const {
  assertReadEnabled();
  return m_strDescription;
}

CString KxRsExpression::expression() const {
  assertReadEnabled();
  return m_strExpression;
}

KxSt::ValueType KxRsExpression::type() const {
  assertReadEnabled();
  return m_eType;
}

// The cast is unchecked: an owner, when there is one, must be a KxDbExpressionStorage. The result
// may be null, which the callers test.
KxDbExpressionStorage* KxRsExpression::storage() const {
  return static_cast<KxDbExpressionStorage*>(ownerDbObject());
}

// Returns 1 when the expression bears the name afterwards and 0 when the name is empty, there is
// no owner, or another expression has it. "width" is looked up and stored as "_width".
int KxRsExpression::setName(const CString& name) {
  assertWriteEnabled();
  KxDbExpressionStorage* owner = storage();
  if (name.IsEmpty() || owner == nullptr) return 0;
  CString full = name;
  if (full[0] != L'_') full = CString(L"_") + full;
  // This test must precede the lookup in the owner, which could otherwise find this very
  // expression and report its own name as taken. A name differing only in letter case is accepted,
  // but the old spelling stays.
  if (full.CompareNoCase(m_strName) == 0) return 1;
  if (owner->at(full) != nullptr) return 0;
  m_strName = full;
  return 1;
}

void KxRsExpression::setDescription(const CString& description) {
  assertWriteEnabled();
  m_strDescription = description;
}

void KxRsExpression::setExpression(const CString& expression) {
  assertWriteEnabled();
  if (expression.CompareNoCase(m_strExpression) == 0) return;
  m_strExpression = expression;
  // The references belonged to the dropped tree; keeping them would make
  // other expressions see a cycle that no longer exists.
  m_tree.deleteTree();
  // With the tree empty, the next getValue or isBooleanResult parses the new text; no parsing
  // happens here, so a faulty text is accepted and shows up only then or in isValid.
  m_arrReferencedNames.RemoveAll();
}

// Integer and string are refused with 0 and leave the type as it was.
int KxRsExpression::setType(KxSt::ValueType type) {
  assertWriteEnabled();
  if (type == KxSt::kValueInteger || type == KxSt::kValueString) return 0;
  m_eType = type;
  return 1;
}

// --- tokenizer ---

wchar_t KxRsExpression::currentChar() const {
  // Reading past the end gives a null character, which is no digit, letter, point or delimiter.
  // The scanning loops therefore stop at the end without a length test of their own.
  return m_nPosition >= 0 && m_nPosition < m_strExpression.GetLength() ? m_strExpression[m_nPosition] : L'\0';
}

bool KxRsExpression::isDelim() const {
  const wchar_t c = currentChar();
  return c != L'\0' && std::wstring_view(L"()+-*/^=<>!,").find(c) != std::wstring_view::npos;
}

bool KxRsExpression::isDigit() const { return isDigitChar(currentChar()); }
bool KxRsExpression::isLetter() const { return isLetterChar(currentChar()); }
bool KxRsExpression::isPoint() const { return currentChar() == L'.'; }

// Reads one token from m_nPosition and leaves the position just behind it. The parser works with
// this one token of lookahead: a rule finds its first token already in m_eToken and leaves the
// first token it did not use there.
void KxRsExpression::getToken() {
  m_strToken.Empty();
  const int length = m_strExpression.GetLength();
  while (m_nPosition < length && m_strExpression[m_nPosition] == L' ') ++m_nPosition;
  // Only the space was skipped above. A tab or a line break matches no case below and ends as a
  // bad token.
  if (m_nPosition >= length) {
    m_eToken = kEnd;
    return;
  }
  const wchar_t c = currentChar();
  if (isDelim()) {
    ++m_nPosition;
    // Read after the step forward, so it is the character behind the delimiter, or null at the end
    // of the text. It separates "<" from "<=" without consuming anything yet.
    const wchar_t next = currentChar();
    switch (c) {
      case L'(': m_eToken = kOpenBracket; break;
      case L')': m_eToken = kCloseBracket; break;
      case L',': m_eToken = kComma; break;
      case L'+': m_eToken = kPlus; break;
      case L'-': m_eToken = kMinus; break;
      case L'*': m_eToken = kMultiply; break;
      case L'/': m_eToken = kDivide; break;
      case L'^': m_eToken = kPower; break;
      case L'=': m_eToken = kEqual; break;
      case L'<':
        m_eToken = next == L'=' ? kLessEqual : kLess;
        if (next == L'=') ++m_nPosition;
        break;
      case L'>':
        m_eToken = next == L'=' ? kGreaterEqual : kGreater;
        if (next == L'=') ++m_nPosition;
        break;
      default:  // '!'
        if (next != L'=') raise(kErrBadToken);
        ++m_nPosition;
        m_eToken = kNotEqual;
        break;
    }
    // Holds just the first character, even for "<=" or "!=". The parser goes by m_eToken for
    // operators and reads the text only for numbers, variables and references.
    m_strToken = CString(c);
    return;
  }
  if (isDigit()) {
    const int start = m_nPosition;
    while (isDigit()) ++m_nPosition;
    // A number must start with a digit, but digits after the point are optional: "12.5" and "12."
    // are numbers, ".5" is a bad token. In "1.2.3" the token ends after "1.2" and the second point
    // is refused.
    if (isPoint()) {
      ++m_nPosition;
      while (isDigit()) ++m_nPosition;
    }
    if (m_nPosition - start > kMaxTokenLength) raise(kErrBadToken);
    m_strToken = m_strExpression.Mid(start, m_nPosition - start);
    m_eToken = kNumber;
    return;
  }
  if (c == L'{' || c == L'[') {
    const wchar_t close = c == L'{' ? L'}' : L']';
    // The name runs to the first closing character, so it cannot contain one itself. For "{ab}" at
    // position 0 the end is 3, and 3 - 0 - 1 gives the length 2.
    const int end = m_strExpression.Find(close, m_nPosition + 1);
    if (end < 0 || end - m_nPosition - 1 > kMaxTokenLength) raise(kErrBadToken);
    const CString name = m_strExpression.Mid(m_nPosition + 1, end - m_nPosition - 1);
    const KxDbExpressionStorage* owner = storage();
    // Names can be resolved only through the storage, so a formula with a variable or a reference
    // does not parse while the expression has no owner.
    if (owner == nullptr) raise(kErrBadToken);
    if (c == L'{') {
      if (!owner->propertyIsExist(name) && !owner->semanticDataPropertyIsExist(name) &&
          !owner->objectDataPropertyIsExist(name))
        raise(kErrBadToken);
      m_eToken = kVariable;
    } else {
      // An unknown name is refused while parsing, but the expression it names can still vanish
      // afterwards, which is why calcTree looks it up again.
      if (owner->at(name) == nullptr) raise(kErrBadToken);
      m_eToken = kExpressionRef;
    }
    m_strToken = name;
    m_nPosition = end + 1;
    return;
  }
  if (isLetter()) {
    const int start = m_nPosition;
    while (isLetter() || isDigit()) ++m_nPosition;
    if (m_nPosition - start > kMaxTokenLength) raise(kErrBadToken);
    m_strToken = m_strExpression.Mid(start, m_nPosition - start);
    // The whole run of letters and digits is compared, so LOG10 is never read as LOG followed by
    // 10. A word not in the table falls through to the raise below: names of variables need their
    // braces.
    for (const Word& word : kWords) {
      if (m_strToken.CompareNoCase(word.text) == 0) {
        m_eToken = word.kind;
        return;
      }
    }
  }
  raise(kErrBadToken);
}

// --- parser ---

namespace {

using NodePtr = std::unique_ptr<KxRsExpressionTree::Node>;

// The node is created before the children are released. If the creation throws, the two smart
// pointers still own them; afterwards the children belong to the new node through its raw
// pointers.
NodePtr makeNode(int kind, NodePtr left, NodePtr right = nullptr) {
  NodePtr node(KxRsExpressionTree::createNode(kind));
  node->left = left.release();
  node->right = right.release();
  return node;
}

}  // namespace

// The lowest priority and the entry for the whole formula, each bracket and each argument, so this
// is the one level that counts nesting. Comparisons are deliberately left unfolded: 2<3 stays a
// kLess node, which isBool recognizes, where a folded number would lose that. Chains group to the
// left: 3>2>1 is (3>2)>1, that is 1>1, hence false.
KxRsExpression::NodePtr KxRsExpression::exprPrior7() {
  NestingGuard guard(m_nNesting);
  NodePtr left = exprPrior6();
  while (isComparison(m_eToken)) {
    const int op = m_eToken;
    getToken();
    NodePtr right = exprPrior6();
    left = makeNode(op, std::move(left), std::move(right));
  }
  return left;
}

// The loop groups to the left and folds at each step: 10-4-3 becomes 6 and then 3. In {x}+1+2 the
// left side is never a constant, so both additions stay in the tree.
KxRsExpression::NodePtr KxRsExpression::exprPrior6() {
  NodePtr left = exprPrior5();
  while (m_eToken == kPlus || m_eToken == kMinus) {
    const int op = m_eToken;
    getToken();
    NodePtr right = exprPrior5();
    left = calcAndDel2(makeNode(op, std::move(left), std::move(right)));
  }
  return left;
}

// Binds tighter than plus and minus, and groups to the left as well: 8/4/2 is 1. A constant
// division by zero is raised by the folding, so 1/0 already fails in parse with its own message.
KxRsExpression::NodePtr KxRsExpression::exprPrior5() {
  NodePtr left = exprPrior4();
  while (m_eToken == kMultiply || m_eToken == kDivide) {
    const int op = m_eToken;
    getToken();
    NodePtr right = exprPrior4();
    left = calcAndDel2(makeNode(op, std::move(left), std::move(right)));
  }
  return left;
}

// Powers also group to the left: 2^3^2 is 8^2 = 64. The sign of an exponent is handled here
// because exprPrior2 accepts none, which makes 2^-1 equal to 0.5.
KxRsExpression::NodePtr KxRsExpression::exprPrior4() {
  NodePtr left = exprPrior3();
  while (m_eToken == kPower) {
    getToken();
    NodePtr exponent;
    if (m_eToken == kPlus) {
      getToken();
      exponent = exprPrior2();
    } else if (m_eToken == kMinus) {
      getToken();
      exponent = calcAndDel1(makeNode(kNegation, exprPrior2()));
    } else {
      exponent = exprPrior2();
    }
    left = calcAndDel2(makeNode(kPower, std::move(left), std::move(exponent)));
  }
  return left;
}

// A sign binds tighter than the power, as exprPrior4 takes its left operand from here: -2^2 is
// (-2)^2 = 4. Each operand may have one sign, so 2*-3 parses while --2 is a syntax error.
KxRsExpression::NodePtr KxRsExpression::exprPrior3() {
  if (m_eToken == kPlus) {
    getToken();
    return exprPrior2();
  }
  if (m_eToken == kMinus) {
    getToken();
    // A negated number constant is itself a constant, so that folding sees
    // SQRT(-1) or 1/-0 as constant arguments.
    return calcAndDel1(makeNode(kNegation, exprPrior2()));
  }
  return exprPrior2();
}

// Function calls, or failing those a plain operand. The number of arguments is enforced by the
// expected token: MIN(1) meets a bracket where the comma should be and is refused.
KxRsExpression::NodePtr KxRsExpression::exprPrior2() {
  if (isFunction1(m_eToken)) {
    const int kind = m_eToken;
    getToken();
    if (m_eToken != kOpenBracket) raise(kErrFunctionUse);
    getToken();
    NodePtr argument = exprPrior7();
    if (m_eToken != kCloseBracket) raise(kErrFunctionUse);
    getToken();
    // НЕ needs a truth value, so НЕ(1) is refused. As a boolean argument is never a kNumber node,
    // the call is not folded and remains recognizable to isBool.
    if (kind == kNot && !isBool(argument.get())) raise(kErrFunctionUse);
    return calcAndDel1(makeNode(kind, std::move(argument)));
  }
  if (isFunction2(m_eToken)) {
    const int kind = m_eToken;
    getToken();
    if (m_eToken != kOpenBracket) raise(kErrFunctionUse);
    getToken();
    NodePtr a = exprPrior7();
    if (m_eToken != kComma) raise(kErrFunctionUse);
    getToken();
    NodePtr b = exprPrior7();
    if (m_eToken != kCloseBracket) raise(kErrFunctionUse);
    getToken();
    // Checked after the closing bracket but before the node is built, so both operands are
    // complete and nothing has been folded yet.
    if ((kind == kAnd || kind == kOr) && (!isBool(a.get()) || !isBool(b.get()))) raise(kErrFunctionUse);
    return calcAndDel2(makeNode(kind, std::move(a), std::move(b)));
  }
  if (m_eToken == kIf) {
    getToken();
    if (m_eToken != kOpenBracket) raise(kErrFunctionUse);
    getToken();
    NodePtr condition = exprPrior7();
    if (m_eToken != kComma) raise(kErrFunctionUse);
    getToken();
    NodePtr ifTrue = exprPrior7();
    if (m_eToken != kComma) raise(kErrFunctionUse);
    getToken();
    NodePtr ifFalse = exprPrior7();
    if (m_eToken != kCloseBracket) raise(kErrBracket);
    getToken();
    // Both results must be of one sort, two truth values or two numbers. isBool depends on this,
    // since it looks at only one of them. The condition is not checked: any number will do, with
    // zero as false.
    if (isBool(ifTrue.get()) != isBool(ifFalse.get())) raise(kErrFunctionUse);
    // A node has just two children, so the two results hang under a kComma node on the right and
    // the condition on the left. calcAndDel3, isBool and calcTree all expect this shape.
    NodePtr pair = makeNode(kComma, std::move(ifTrue), std::move(ifFalse));
    return calcAndDel3(makeNode(kIf, std::move(condition), std::move(pair)));
  }
  return exprPrior1();
}

KxRsExpression::NodePtr KxRsExpression::exprPrior1() {
  NodePtr node;
  switch (m_eToken) {
    case kNumber: {
      // The token holds only ASCII digits and one optional point.
      std::string digits;
      // The text is narrowed to plain characters because std::from_chars takes only those. It
      // ignores the locale, so the point is the decimal mark even where the system uses a comma.
      digits.reserve(static_cast<std::size_t>(m_strToken.GetLength()));
      for (int i = 0; i < m_strToken.GetLength(); ++i) digits.push_back(static_cast<char>(m_strToken[i]));
      double number = 0.0;
      const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
      // Reports a value outside the range of a double.
      if (result.ec != std::errc()) raise(kErrBadToken);
      node.reset(KxRsExpressionTree::createNode(kNumber, number));
      break;
    }
    case kPi:
      // PI turns into an ordinary number node, so PI/2 folds like any other constant.
      node.reset(KxRsExpressionTree::createNode(kNumber, kPiValue));
      break;
    case kVariable:
      node.reset(KxRsExpressionTree::createNode(kVariable, static_cast<const wchar_t*>(m_strToken)));
      break;
    case kExpressionRef:
      // The name has to be in the list before the check runs, for the check starts from this list;
      // that is how a direct reference to itself is found. If it raises, parse restores the
      // earlier list.
      m_arrReferencedNames.Add(m_strToken);
      crossReferenceCheck();
      node.reset(KxRsExpressionTree::createNode(kExpressionRef, static_cast<const wchar_t*>(m_strToken)));
      break;
    case kOpenBracket:
      getToken();
      node = exprPrior7();
      if (m_eToken != kCloseBracket) raise(kErrBracket);
      break;
    case kTrue:
      // A kBoolean node rather than a kNumber one: folding passes it by and isBool sees a truth
      // value. ИСТИНА+1 is therefore kept in the tree and computed on evaluation.
      node.reset(KxRsExpressionTree::createNode(kBoolean, 1.0));
      break;
    case kFalse:
      node.reset(KxRsExpressionTree::createNode(kBoolean, 0.0));
      break;
    default:
      raise(kErrSyntax);
  }
  // Steps over the operand itself; after a bracketed expression the current token is still the
  // closing bracket, so the same call consumes that.
  getToken();
  return node;
}

// --- constant folding ---

KxRsExpression::NodePtr KxRsExpression::calcAndDel1(NodePtr node) {
  // Folds only over a number constant; otherwise the node comes back unchanged. An argument
  // outside the domain raises here, so SQRT(-1) is refused while parsing and not at each
  // evaluation.
  if (node->left == nullptr || node->left->kind != kNumber) return node;
  const double x = node->left->value.number;
  const double result = node->kind == kNegation ? -x : calcFunction1(node->kind, x);
  return NodePtr(KxRsExpressionTree::createNode(kNumber, result));
}

// Both operands must be number constants. The result is again a kNumber node, which lets the next
// operator up fold too.
KxRsExpression::NodePtr KxRsExpression::calcAndDel2(NodePtr node) {
  if (node->left == nullptr || node->right == nullptr || node->left->kind != kNumber ||
      node->right->kind != kNumber)
    return node;
  const double result = calcFunction2(node->kind, node->left->value.number, node->right->value.number);
  return NodePtr(KxRsExpressionTree::createNode(kNumber, result));
}

// Expects the kComma pair on the right. ЕСЛИ(1,2,3) becomes the number 2, but a condition such as
// 2<3 is a comparison node and keeps the whole call in the tree.
KxRsExpression::NodePtr KxRsExpression::calcAndDel3(NodePtr node) {
  const Node* pair = node->right;
  if (node->left == nullptr || pair == nullptr || pair->left == nullptr || pair->right == nullptr) return node;
  if (node->left->kind != kNumber || pair->left->kind != kNumber || pair->right->kind != kNumber) return node;
  const double result = calcFunction3(node->left->value.number, pair->left->value.number, pair->right->value.number);
  return NodePtr(KxRsExpressionTree::createNode(kNumber, result));
}

// --- cross references ---

void KxRsExpression::crossReferenceCheck() {
  const KxDbExpressionStorage* owner = storage();
  if (owner == nullptr) return;
  // Walks the references with an explicit list instead of recursion. The visited list makes each
  // expression expand once, so the walk ends even if others form a loop that does not include this
  // one.
  std::vector<const KxRsExpression*> visited{this};
  std::vector<const KxRsExpression*> pending{this};
  while (!pending.empty()) {
    const KxRsExpression* current = pending.back();
    pending.pop_back();
    const CStringArray& names = current->m_arrReferencedNames;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
      // Names are compared rather than objects, ignoring letter case. With A holding [B] and B
      // already parsed with [A], the walk from A reaches B, finds A there and raises.
      if (names[i].CompareNoCase(m_strName) == 0) raise(kErrCrossReference);
      const KxRsExpression* next = owner->at(names[i]);
      // A name that no longer resolves leads nowhere, so it cannot close a loop. An expression not
      // parsed since its text was set or read has an empty list and likewise ends its branch.
      if (next == nullptr) continue;
      bool seen = false;
      for (const KxRsExpression* v : visited) seen = seen || v == next;
      if (seen) continue;
      visited.push_back(next);
      pending.push_back(next);
    }
  }
}

// --- parsing entry points ---

bool KxRsExpression::parse(CString* message) {
  // Parsing fills the reference list as it goes, so the old one is kept aside for a failure. Then
  // the references and the previous tree both stay as they were and still match each other.
  CStringArray previous = m_arrReferencedNames;
  m_arrReferencedNames.RemoveAll();
  m_nPosition = 0;
  m_nNesting = 0;
  try {
    getToken();
    if (m_eToken == kEnd) raise(kErrSyntax);
    NodePtr root = exprPrior7();
    // The rules stop at the first token they cannot use. Without this test "2 3" would be accepted
    // as 2 and the rest ignored.
    if (m_eToken != kEnd) raise(kErrSyntax);
    // The tree is replaced only once the whole text has been accepted; from here on it owns the
    // nodes.
    m_tree.setRoot(root.release());
    return true;
  } catch (const ExpressionError& error) {
    m_arrReferencedNames = previous;
    // Written on failure only, and only if the caller asked for it. Exceptions other than
    // ExpressionError pass through to the caller.
    if (message != nullptr) *message = error.text;
  }
  return false;
}

// An empty name or text gives 0 without touching the message. Otherwise a full parse runs, and on
// success it also renews the cached tree.
int KxRsExpression::isValid(CString* message) {
  if (m_strName.IsEmpty() || m_strExpression.IsEmpty()) return 0;
  return parse(message) ? 1 : 0;
}

// Judges by the kind of the top node, without computing anything: 1<2 is boolean, (1<2)+1 is not.
bool KxRsExpression::isBool(const Node* node) {
  if (node == nullptr) return false;
  const int kind = node->kind;
  if (kind == kBoolean || kind == kNot || isComparison(kind) || kind == kAnd || kind == kOr) return true;
  // right->right is the false result under the kComma node. One is enough, because the parser
  // required both results to be of the same sort.
  if (kind == kIf) return node->right != nullptr && isBool(node->right->right);
  return false;
}

// Parses on demand when no tree is cached. A text that does not parse answers 0, the same as a
// numeric formula.
int KxRsExpression::isBooleanResult() {
  if (m_strExpression.IsEmpty()) return 0;
  if (m_tree.isEmpty() && !isValid(nullptr)) return 0;
  return isBool(m_tree.root()) ? 1 : 0;
}

// A boolean expression has no value format and gets null, which the caller must expect.
KxStValue* KxRsExpression::valueFormat() {
  if (isBooleanResult()) return nullptr;
  return kxstDefaultValue(m_eType, static_cast<const wchar_t*>(m_strName), nullptr);
}

// --- evaluation ---

int KxRsExpression::getValue(double& value) {
  assertReadEnabled();
  if (m_strExpression.IsEmpty()) return 0;
  if (m_tree.isEmpty() && !isValid(nullptr)) return 0;
  // An expression reached again while its own tree is being evaluated (a
  // loop that renamed expressions with cached trees can close, which the
  // parse-time check never saw) has no value: following it would never end.
  if (m_bEvaluating != 0) return 0;
  // Marks this expression as being evaluated for the time of the walk. A chain of references that
  // leads back here finds the mark set and fails instead of circling.
  m_bEvaluating = 1;
  int ok = 0;
  try {
    const double result = calcTree(m_tree.root());
    // Assigned after the walk has succeeded, so the caller's variable keeps its old content on
    // failure.
    value = result;
    ok = 1;
  } catch (...) {
    // Catches everything, including what a data source might throw, so that the flag below is
    // reset on every path. A flag left set would make the expression fail for good.
    ok = 0;
  }
  m_bEvaluating = 0;
  return ok;
}

int KxRsExpression::getValue(int& value) {
  double number = 0.0;
  if (!getValue(number)) return 0;
  // Meant for truth values only: a numeric formula returns 0 here even though it was computed, and
  // value stays untouched.
  if (!isBool(m_tree.root())) return 0;
  value = number != 0.0 ? 1 : 0;
  return 1;
}

// Evaluates the tree from `root` in the order of the recursive definition
// (the operands of an operator left to right; of ЕСЛИ the false value, the
// true value, then the condition), but with a stack of its own: a formula
// thousands of terms long, or a chain of thousands of expression
// references, makes a walk that deep, which the call stack would not hold.
// An expression reference evaluates the referenced expression's cached tree
// (parsed first when it has none) in the same walk, as its getValue would.
double KxRsExpression::calcTree(const Node* root) {
  // One pending piece of the walk. A node is visited once per operand and once more to compute;
  // stage says how far it has come. The steps hold raw pointers into the cached trees, so no tree
  // of the chain may be dropped during the walk.
  struct Step {
    const Node* node;
    KxRsExpression* expression;  // whose tree `node` belongs to
    int stage;                   // operands already asked for
    KxRsExpression* finished;    // set on the step that closes a reference
  };
  std::vector<Step> steps;
  // Each finished node leaves exactly one number here, and an operator replaces those of its
  // operands by its own. For 7-{x} with x = 2 it holds 7, then 7 and 2, then 5.
  std::vector<double> values;
  // Leaves out the starting expression, whose flag getValue sets and clears itself.
  std::vector<KxRsExpression*> entered;  // referenced expressions being evaluated
  auto pop = [&values] {
    const double top = values.back();
    values.pop_back();
    return top;
  };
  try {
    steps.push_back({root, this, 0, nullptr});
    while (!steps.empty()) {
      // A copy, not a reference: the push_back calls below may move the vector's storage. Changes
      // to the step must therefore go through steps.back().
      const Step step = steps.back();
      // The referenced tree above this step is done and its number already lies on the value stack
      // as the value of the reference. Clearing the flag now lets [a]+[a] evaluate the same
      // expression twice in a row.
      if (step.finished != nullptr) {
        step.finished->m_bEvaluating = 0;
        entered.pop_back();
        steps.pop_back();
        continue;
      }
      const Node* node = step.node;
      if (node == nullptr) raise(kErrSyntax);
      const int kind = node->kind;
      if (kind == kNumber || kind == kBoolean || kind == kVariable) {
        // The variable is resolved through the expression that contains it, not the one the walk
        // started from, so the storage of that expression supplies the value.
        values.push_back(kind == kVariable ? step.expression->variableValue(node->value.name) : node->value.number);
        steps.pop_back();
        continue;
      }
      if (kind == kExpressionRef) {
        const KxDbExpressionStorage* owner = step.expression->storage();
        KxRsExpression* other = owner != nullptr ? owner->at(CString(node->value.name)) : nullptr;
        if (other == nullptr) raise(kErrSyntax);
        other->assertReadEnabled();
        if (other->m_strExpression.IsEmpty()) raise(kErrSyntax);
        if (other->m_tree.isEmpty() && !other->isValid(nullptr)) raise(kErrSyntax);
        // See getValue: an expression met again inside its own evaluation.
        if (other->m_bEvaluating != 0) raise(kErrSyntax);
        other->m_bEvaluating = 1;
        entered.push_back(other);
        // The reference step turns into its own closing step before the foreign root is pushed on
        // top. It comes up again once that tree is finished, which keeps the flag set for exactly
        // that stretch.
        steps.back() = {nullptr, other, 0, other};
        steps.push_back({other->m_tree.root(), other, 0, nullptr});
        continue;
      }
      if (kind == kIf) {
        if (node->right == nullptr) raise(kErrSyntax);
        // All three operands are evaluated whatever the condition says. ЕСЛИ({x}=0,0,1/{x})
        // therefore fails with x = 0, as the division raises before the choice is made.
        if (step.stage < 3) {
          const Node* operands[] = {node->right->right, node->right->left, node->left};
          steps.back().stage = step.stage + 1;
          steps.push_back({operands[step.stage], step.expression, 0, nullptr});
          continue;
        }
        // The operands were pushed as false value, true value, condition, so they come off in the
        // opposite order.
        const double condition = pop();
        const double ifTrue = pop();
        const double ifFalse = pop();
        values.push_back(calcFunction3(condition, ifTrue, ifFalse));
        steps.pop_back();
        continue;
      }
      const bool unary = kind == kNegation || isFunction1(kind);
      // Relies on the enumerators from kPlus to kLessEqual being the binary operators. The kComma
      // node is never visited as such, for the kIf branch reaches through it to its children.
      const bool binary = (kind >= kPlus && kind <= kLessEqual) || isFunction2(kind);
      if (!unary && !binary) raise(kErrSyntax);
      const int operands = unary ? 1 : 2;
      if (step.stage < operands) {
        steps.back().stage = step.stage + 1;
        steps.push_back({step.stage == 0 ? node->left : node->right, step.expression, 0, nullptr});
        continue;
      }
      if (unary) {
        const double x = pop();
        values.push_back(kind == kNegation ? -x : calcFunction1(kind, x));
      } else {
        // The right operand was computed last and lies on top. Swapping the two pops would turn
        // a-b into b-a.
        const double b = pop();
        const double a = pop();
        values.push_back(calcFunction2(kind, a, b));
      }
      steps.pop_back();
    }
  } catch (...) {
    // After a failure deep in a chain the closing steps never run, so the flags of the expressions
    // still open are cleared here before the error goes on to getValue.
    for (KxRsExpression* expression : entered) expression->m_bEvaluating = 0;
    throw;
  }
  // A complete walk leaves a single number.
  if (values.size() != 1) raise(kErrSyntax);
  return values.back();
}

double KxRsExpression::variableValue(const wchar_t* name) {
  const KxDbExpressionStorage* owner = storage();
  if (owner == nullptr) raise(kErrSyntax);
  const CString variable(name);
  const KxStExpressionDataSources& sources = kxstExpressionDataSources();
  COleVariant value;
  // The mark in the name chooses the source: "SD:" is semantic data, "OD:" object data, and a name
  // with neither goes to the storage's value function at the end.
  const bool semantic = variable.Find(L"SD:") >= 0;
  if (semantic || variable.Find(L"OD:") >= 0) {
    KxDbExpressionStorage::GetDataObjectInfoFunc objectInfo = owner->expressionGetDataObjectInfoFunc();
    ZcDbObjectId object;
    // Data of an object needs a current object; with no function to supply it, or a null id, the
    // evaluation fails.
    if (objectInfo == nullptr || objectInfo(object) == 0 || object.isNull()) raise(kErrSyntax);
    if (semantic) {
      // Mid(3) drops the mark, so "SD:Area" is asked for as "Area".
      if (sources.semanticValue == nullptr || !sources.semanticValue(object, variable.Mid(3), value))
        raise(kErrSyntax);
      return variantToDouble(value);
    }
    CString setName, propertyName;
    if (!KxStValue::getObjectDataValueName(variable, setName, propertyName)) raise(kErrSyntax);
    const ZcDbObjectId set =
        sources.propertySetIdByName != nullptr ? sources.propertySetIdByName(setName) : ZcDbObjectId::kNull;
    // A property set that cannot be found counts as 0.0, unlike a value that cannot be read from
    // an existing set, which is an error.
    if (set.isNull()) return 0.0;
    // A set named through "OD:" can itself be a semantic registry; its property is then read from
    // the semantic source with the set name left out.
    if (sources.isSemanticRegistry != nullptr && sources.isSemanticRegistry(set)) {
      if (sources.semanticValue == nullptr || !sources.semanticValue(object, propertyName, value))
        raise(kErrSyntax);
    } else if (sources.objectDataValue == nullptr || !sources.objectDataValue(object, set, propertyName, value)) {
      raise(kErrSyntax);
    }
    return variantToDouble(value);
  }
  KxDbExpressionStorage::GetValueFunc getValue = owner->expressionGetValueFunc();
  if (getValue == nullptr || getValue(variable, value, nullptr) == 0) raise(kErrSyntax);
  return variantToDouble(value);
}

// Serves both the folding and the evaluation, so a constant and a variable argument give the same
// result or the same error. Angles are in radians.
double KxRsExpression::calcFunction1(int kind, double x) {
  switch (kind) {
    case kAcos:
      if (x < -1.0 || x > 1.0) raise(kErrFunctionArgument);
      return std::acos(x);
    case kAbs: return std::fabs(x);
    case kAsin:
      if (x < -1.0 || x > 1.0) raise(kErrFunctionArgument);
      return std::asin(x);
    case kAtan: return std::atan(x);
    case kCeil: return std::ceil(x);
    case kCos: {
      const double c = std::cos(x);
      // Snaps the rounding residue to zero, so COS(PI/2) is exactly 0 and not about 6e-17.
      return std::fabs(c) < kSmall ? 0.0 : c;
    }
    case kSec: {
      const double c = std::cos(x);
      if (std::fabs(c) < kSmall) raise(kErrFunctionArgument);
      return 1.0 / c;
    }
    case kCosh: return std::cosh(x);
    case kSech: {
      const double c = std::cosh(x);
      if (c < kSmall) raise(kErrFunctionArgument);
      return 1.0 / c;
    }
    // A right angle is 90 degrees or 100 grads, hence the factor 0.9: 90 / 0.9 = 100.
    case kDeg2Grad: return x / 0.9;
    case kDeg2Rad: return x * kPiValue / 180.0;
    case kExp: return std::exp(x);
    case kFloor: return std::floor(x);
    case kGrad2Deg: return x * 0.9;
    case kGrad2Rad: return x * kPiValue / 200.0;
    case kLog:
      if (x <= 0.0) raise(kErrFunctionArgument);
      return std::log(x);
    case kLog10:
      if (x <= 0.0) raise(kErrFunctionArgument);
      return std::log10(x);
    case kPow10: return std::pow(x, 10.0);
    case kRad2Deg: return x * 180.0 / kPiValue;
    case kRad2Grad: return x * 180.0 / 2.827433388230814;
    // Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
    case kRound: return std::floor(x + 0.5);
    case kSin: return std::sin(x);
    case kCsc: {
      const double s = std::sin(x);
      if (std::fabs(s) < kSmall) raise(kErrFunctionArgument);
      return 1.0 / s;
    }
    case kSinh: return std::sinh(x);
    case kCsch: {
      const double s = std::sinh(x);
      if (std::fabs(s) < kSmall) raise(kErrFunctionArgument);
      return 1.0 / s;
    }
    case kSqr: return x * x;
    case kSqrt:
      if (x < 0.0) raise(kErrFunctionArgument);
      return std::sqrt(x);
    case kTan: {
      const double c = std::cos(x);
      // The tangent has no value where the cosine vanishes, so TAN(PI/2) raises instead of
      // returning a huge number.
      if (std::fabs(c) < kSmall) raise(kErrFunctionArgument);
      return std::sin(x) / c;
    }
    case kCot: {
      const double c = std::cos(x);
      if (std::fabs(c) < kSmall) raise(kErrFunctionArgument);
      const double t = std::sin(x) / c;
      if (std::fabs(t) < kSmall) raise(kErrFunctionArgument);
      return 1.0 / t;
    }
    case kTanh: return std::tanh(x);
    case kCoth: {
      const double t = std::tanh(x);
      if (std::fabs(t) < kSmall) raise(kErrFunctionArgument);
      return 1.0 / t;
    }
    case kNot: return x == 0.0 ? 1.0 : 0.0;
    case kTrunc:
      // Through a 32-bit integer: a value it cannot hold is out of range.
      if (!(x > static_cast<double>(INT_MIN) - 1.0 && x < static_cast<double>(INT_MAX) + 1.0))
        raise(kErrFunctionArgument);
      // The cast cuts towards zero: 2.7 gives 2 and -2.7 gives -2. The range test is written as a
      // negated "inside", so a NaN, which fails both comparisons, is refused as well and never
      // reaches the cast.
      return static_cast<double>(static_cast<int>(x));
    default:
      raise(kErrSyntax);
  }
}

double KxRsExpression::calcFunction2(int kind, double a, double b) {
  switch (kind) {
    case kPlus: return a + b;
    case kMinus: return a - b;
    case kMultiply: return a * b;
    case kDivide:
      // Negative zero compares equal to 0.0, so 1/-0 is refused too.
      if (b == 0.0) raise(kErrDivisionByZero);
      return a / b;
    case kPower: return std::pow(a, b);
    // Comparisons are exact, with no tolerance: 0.1+0.2=0.3 is false, since the sum is
    // 0.30000000000000004 in doubles.
    case kEqual: return a == b ? 1.0 : 0.0;
    case kNotEqual: return a != b ? 1.0 : 0.0;
    case kGreater: return a > b ? 1.0 : 0.0;
    case kLess: return a < b ? 1.0 : 0.0;
    case kGreaterEqual: return a >= b ? 1.0 : 0.0;
    case kLessEqual: return a <= b ? 1.0 : 0.0;
    case kAtan2: return std::atan2(a, b);
    // The result takes the sign of the first argument: FMOD(-7,3) is -1.
    case kFmod: return std::fmod(a, b);
    case kPow: return std::pow(a, b);
    // Both operands have been evaluated before this point, so an error in the second one is raised
    // even if the first already decides the result.
    case kAnd: return a != 0.0 && b != 0.0 ? 1.0 : 0.0;
    case kOr: return a != 0.0 || b != 0.0 ? 1.0 : 0.0;
    case kMin: return a < b ? a : b;
    case kMax: return a > b ? a : b;
    default:
      raise(kErrSyntax);
  }
}

double KxRsExpression::calcFunction3(double condition, double ifTrue, double ifFalse) {
  return condition != 0.0 ? ifTrue : ifFalse;
}

// --- filing ---

Zcad::ErrorStatus KxRsExpression::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The order of the writes is the file format: version, name, description, text, type.
  // dwgInFields reads in the same order, and the two must change together. The tree is not stored,
  // as it can be parsed again from the text.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_strName);
  filer->writeString(m_strDescription);
  filer->writeString(m_strExpression);
  filer->writeUInt8(static_cast<std::uint8_t>(m_eType));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsExpression::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Field by field into the expression; the tree and the references of the
  // text it held are dropped. The stored type is taken as it stands (setType
  // alone refuses 0 and 1).
  m_tree.deleteTree();
  m_arrReferencedNames.RemoveAll();
  // Each read runs only if the one before succeeded. After a failure the fields already read keep
  // their new content, while the type changes only if its byte was read.
  Zcad::ErrorStatus es = filer->readString(m_strName);
  if (es == Zcad::eOk) es = filer->readString(m_strDescription);
  if (es == Zcad::eOk) es = filer->readString(m_strExpression);
  std::uint8_t type = 0;
  if (es == Zcad::eOk) es = filer->readUInt8(&type);
  if (es == Zcad::eOk) m_eType = static_cast<KxSt::ValueType>(type);
  // The state of the filer takes precedence over the status of the last read.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  return es;
}
