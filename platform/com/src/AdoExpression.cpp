// Filter, search and sort expressions of recordsets: parsed here into
// column / operator / value and evaluated on the rows, so no value ever
// becomes SQL text.
#include <mfc/CString.h>

#include <cwctype>

#include "AdoInternal.h"

using namespace ADODB;
using kxp::ThrowComError;

namespace kxp::ado {

namespace {

// LIKE has no kind of its own: the lexer reports it as Op, so clause() handles it like = or <.
enum class Tok { End, Name, Text, Number, Date, Null, And, Or, Asc, Desc, Op, Open, Close, Comma };

// text holds a quoted value, date or bracketed name without its delimiters. op has a meaning only
// when kind is Op; otherwise it keeps its default.
struct Token {
  Tok kind = Tok::End;
  std::wstring text;
  Op op = Op::Eq;
};

[[noreturn]] void Bad(const std::wstring& text, const std::wstring& why) {
  ThrowComError(adErrInvalidArgument, L"The expression \"" + text + L"\" cannot be used: " + why + L".");
}

std::wstring Upper(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
  return s;
}

// Cuts the expression into tokens. It keeps a reference to the text, which must outlive it.
class Lexer {
public:
  explicit Lexer(const std::wstring& text) : m_text(text) {}

  // The list ends with an End token even for an empty text, and Parser relies on that to look
  // ahead without a bounds check.
  std::vector<Token> run() {
    std::vector<Token> out;
    for (;;) {
      Token t = next();
      out.push_back(t);
      if (t.kind == Tok::End) return out;
    }
  }

private:
  Token next() {
    const std::wstring& s = m_text;
    while (m_i < s.size() && std::iswspace(s[m_i])) ++m_i;
    Token t;
    if (m_i >= s.size()) return t;
    wchar_t c = s[m_i];
    if (c == L'\'' || c == L'"') {
      ++m_i;
      t.kind = Tok::Text;
      for (;;) {
        if (m_i >= s.size()) Bad(s, L"a quoted value is not closed");
        if (s[m_i] == c) {
          // A doubled quote stands for one quote inside the value: 'O''Brien' gives O'Brien. The
          // other quote character needs no doubling, since only the one that opened the value can
          // close it.
          if (m_i + 1 < s.size() && s[m_i + 1] == c) {
            t.text += c;
            m_i += 2;
            continue;
          }
          ++m_i;
          return t;
        }
        t.text += s[m_i++];
      }
    }
    if (c == L'#') {
      std::size_t end = s.find(L'#', m_i + 1);
      if (end == std::wstring::npos) Bad(s, L"a date is not closed");
      t.kind = Tok::Date;
      // The text between the # signs is taken as it is; clause() converts it and reports a bad
      // date.
      t.text = s.substr(m_i + 1, end - m_i - 1);
      m_i = end + 1;
      return t;
    }
    if (c == L'[' || c == L'`') {
      wchar_t close = c == L'[' ? L']' : L'`';
      std::size_t end = s.find(close, m_i + 1);
      if (end == std::wstring::npos) Bad(s, L"a field name is not closed");
      // A bracketed name skips the keyword check further down, so [Order Date] and [Desc] are both
      // usable as field names.
      t.kind = Tok::Name;
      t.text = s.substr(m_i + 1, end - m_i - 1);
      m_i = end + 1;
      return t;
    }
    // A sign or dot starts a number only when a digit or dot follows; alone it falls through to
    // the error at the end. The scan is loose, so 1.2.3 becomes one token that clause() then
    // refuses. A sign inside is accepted only right after e or E, as in 1e-5.
    if (std::iswdigit(c) || ((c == L'-' || c == L'+' || c == L'.') && m_i + 1 < s.size() &&
                             (std::iswdigit(s[m_i + 1]) || s[m_i + 1] == L'.'))) {
      t.kind = Tok::Number;
      std::size_t start = m_i++;
      while (m_i < s.size() && (std::iswdigit(s[m_i]) || s[m_i] == L'.' || s[m_i] == L'e' || s[m_i] == L'E' ||
                                ((s[m_i] == L'-' || s[m_i] == L'+') && (s[m_i - 1] == L'e' || s[m_i - 1] == L'E'))))
        ++m_i;
      t.text = s.substr(start, m_i - start);
      return t;
    }
    if (c == L'(' || c == L')' || c == L',') {
      ++m_i;
      t.kind = c == L'(' ? Tok::Open : c == L')' ? Tok::Close : Tok::Comma;
      return t;
    }
    if (c == L'=' || c == L'<' || c == L'>') {
      t.kind = Tok::Op;
      ++m_i;
      // At the end of the text d is 0, so a closing < or > is read as a one-character operator.
      wchar_t d = m_i < s.size() ? s[m_i] : 0;
      if (c == L'=') t.op = Op::Eq;
      else if (c == L'<' && d == L'>') t.op = Op::Ne, ++m_i;
      else if (c == L'<' && d == L'=') t.op = Op::Le, ++m_i;
      else if (c == L'>' && d == L'=') t.op = Op::Ge, ++m_i;
      else t.op = c == L'<' ? Op::Lt : Op::Gt;
      return t;
    }
    // Characters above 0x7F count as letters, so field names in other scripts work without
    // brackets.
    if (std::iswalpha(c) || c == L'_' || c > 0x7F) {
      std::size_t start = m_i;
      while (m_i < s.size() && (std::iswalnum(s[m_i]) || s[m_i] == L'_' || s[m_i] > 0x7F)) ++m_i;
      t.text = s.substr(start, m_i - start);
      std::wstring u = Upper(t.text);
      if (u == L"AND") t.kind = Tok::And;
      else if (u == L"OR") t.kind = Tok::Or;
      else if (u == L"NULL") t.kind = Tok::Null;
      else if (u == L"ASC") t.kind = Tok::Asc;
      else if (u == L"DESC") t.kind = Tok::Desc;
      else if (u == L"LIKE") t.kind = Tok::Op, t.op = Op::Like;
      else t.kind = Tok::Name;
      return t;
    }
    Bad(s, std::wstring(L"the character '") + c + L"' is not allowed");
  }

  const std::wstring& m_text;
  std::size_t m_i = 0;
};

// Names are compared without case, and the first match wins when two columns share a name. The
// position returned also indexes the values of a row, because both lists have the same order.
int ColumnIndex(const std::wstring& text, const std::vector<Column>& columns, const std::wstring& name) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (CString(columns[i].name.c_str()).CompareNoCase(name.c_str()) == 0) return static_cast<int>(i);
  ThrowComError(adErrItemNotFound, L"The expression \"" + text + L"\" names the field \"" + name +
                                       L"\", which the recordset does not have.");
}

// Recursive descent over the token list: orExpr calls andExpr, which calls primary, which reads a
// clause or a parenthesized orExpr. The text and the columns are held by reference, so a Parser is
// meant to live for one call.
class Parser {
public:
  Parser(const std::wstring& text, const std::vector<Column>& columns)
      : m_text(text), m_columns(columns), m_tokens(Lexer(text).run()) {}

  // In single mode one clause is read and nothing may follow, so "a = 1 AND b = 2" fails at the
  // AND. The check for leftover tokens also catches a stray closing parenthesis.
  std::unique_ptr<Expr> filter(bool single) {
    std::unique_ptr<Expr> e = single ? clause() : orExpr();
    if (peek().kind != Tok::End) Bad(m_text, L"unexpected text after the expression");
    return e;
  }

  std::vector<std::pair<int, bool>> sort() {
    std::vector<std::pair<int, bool>> keys;
    // An empty text is a valid sort list without keys. After a comma, however, a name must follow,
    // so "a," is refused.
    if (peek().kind == Tok::End) return keys;
    for (;;) {
      Token n = take();
      if (n.kind != Tok::Name) Bad(m_text, L"a field name is expected");
      bool desc = false;
      if (peek().kind == Tok::Asc || peek().kind == Tok::Desc) desc = take().kind == Tok::Desc;
      keys.emplace_back(ColumnIndex(m_text, m_columns, n.text), desc);
      Token sep = take();
      if (sep.kind == Tok::End) return keys;
      if (sep.kind != Tok::Comma) Bad(m_text, L"fields are separated by commas");
    }
  }

private:
  const Token& peek() const { return m_tokens[m_at]; }
  // The last token is End and is never stepped over: further calls return End again. This lets
  // callers take tokens first and check their kinds afterwards.
  Token take() { return m_tokens[m_at < m_tokens.size() - 1 ? m_at++ : m_at]; }

  // Each operand is a whole andExpr, so AND binds tighter: a = 1 OR b = 2 AND c = 3 becomes a = 1
  // OR (b = 2 AND c = 3). Repeated ORs nest to the left.
  std::unique_ptr<Expr> orExpr() {
    std::unique_ptr<Expr> left = andExpr();
    while (peek().kind == Tok::Or) {
      take();
      auto e = std::make_unique<Expr>();
      e->kind = Expr::Or;
      e->a = std::move(left);
      e->b = andExpr();
      left = std::move(e);
    }
    return left;
  }
  std::unique_ptr<Expr> andExpr() {
    std::unique_ptr<Expr> left = primary();
    while (peek().kind == Tok::And) {
      take();
      auto e = std::make_unique<Expr>();
      e->kind = Expr::And;
      e->a = std::move(left);
      e->b = primary();
      left = std::move(e);
    }
    return left;
  }
  std::unique_ptr<Expr> primary() {
    if (peek().kind == Tok::Open) {
      // The limit bounds the recursion through orExpr, andExpr and primary, so a long run of
      // opening parentheses raises an error instead of using up the stack. The depth drops again
      // at each closing one, so groups side by side do not add up.
      if (++m_depth > 32) Bad(m_text, L"parentheses are nested too deeply");
      take();
      std::unique_ptr<Expr> e = orExpr();
      if (take().kind != Tok::Close) Bad(m_text, L"a parenthesis is not closed");
      --m_depth;
      return e;
    }
    return clause();
  }
  // Reads name, operator and value, and converts the value here, so that rows are later compared
  // with a ready number, date or text.
  std::unique_ptr<Expr> clause() {
    Token name = take();
    if (name.kind != Tok::Name) Bad(m_text, L"a field name is expected");
    Token op = take();
    if (op.kind != Tok::Op) Bad(m_text, L"an operator (=, <>, <, >, <=, >=, LIKE) is expected");
    Token value = take();
    auto e = std::make_unique<Expr>();
    e->field = ColumnIndex(m_text, m_columns, name.text);
    e->op = op.op;
    switch (value.kind) {
      case Tok::Text: e->value = _variant_t(value.text.c_str()); break;
      case Tok::Null:
        if (op.op != Op::Eq && op.op != Op::Ne) Bad(m_text, L"NULL is compared with = or <> only");
        // VT_NULL marks a null test, which Evaluate() checks before any comparison. Text values
        // are VT_BSTR, so the quoted word 'NULL' remains an ordinary text.
        e->value.vt = VT_NULL;
        break;
      case Tok::Number: {
        _variant_t text(value.text.c_str());
        VARIANT d;
        VariantInit(&d);
        if (FAILED(VariantChangeType(&d, &text, 0, VT_R8))) Bad(m_text, L"\"" + value.text + L"\" is not a number");
        e->value = _variant_t(d.dblVal);
        break;
      }
      case Tok::Date: {
        _variant_t text(value.text.c_str());
        VARIANT d;
        VariantInit(&d);
        if (FAILED(VariantChangeType(&d, &text, 0, VT_DATE))) Bad(m_text, L"\"" + value.text + L"\" is not a date");
        e->value = _variant_t(d.date, VT_DATE);
        break;
      }
      default: Bad(m_text, L"a value ('text', a number, #date# or NULL) is expected");
    }
    // NULL after LIKE has already been refused in the switch; this stops numbers and dates.
    if (op.op == Op::Like && value.kind != Tok::Text) Bad(m_text, L"LIKE takes a quoted pattern");
    return e;
  }

  const std::wstring& m_text;
  const std::vector<Column>& m_columns;
  std::vector<Token> m_tokens;
  std::size_t m_at = 0;
  int m_depth = 0;
};

// Dates and booleans count as numbers, so a date column and a #date# value are compared by their
// serial values and not as formatted text.
bool IsNumber(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT: case VT_UINT:
    case VT_I8: case VT_UI8: case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_BOOL: case VT_DECIMAL:
      return true;
    default: return false;
  }
}

double AsDouble(const VARIANT& v) {
  VARIANT d;
  VariantInit(&d);
  if (FAILED(VariantChangeType(&d, &v, 0, VT_R8))) return 0;
  return d.dblVal;
}

std::wstring AsText(const VARIANT& v) {
  // A null BSTR is a valid empty string, but building a std::wstring from a null pointer is not
  // allowed.
  if (v.vt == VT_BSTR) return v.bstrVal ? v.bstrVal : L"";
  VARIANT t;
  VariantInit(&t);
  if (FAILED(VariantChangeType(&t, &v, 0, VT_BSTR))) return {};
  std::wstring s = t.bstrVal ? t.bstrVal : L"";
  VariantClear(&t);
  return s;
}

// '*' and '%' match any run, '_' and '?' one character; case ignored.
bool Like(const std::wstring& text, const std::wstring& pattern) {
  std::wstring t = Upper(text), p = Upper(pattern);
  std::size_t ti = 0, pi = 0, star = std::wstring::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == L'_' || p[pi] == L'?' || p[pi] == t[ti])) {
      ++ti, ++pi;
    } else if (pi < p.size() && (p[pi] == L'*' || p[pi] == L'%')) {
      // Remembers the wildcard and where its run starts, and first lets it match nothing.
      star = pi++;
      mark = ti;
    } else if (star != std::wstring::npos) {
      // On a mismatch the last wildcard takes one more character and matching resumes behind it.
      // ABCBD against A*BD: B matches, C fails against D, the run grows to B and then BC, and BD
      // matches the rest.
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && (p[pi] == L'*' || p[pi] == L'%')) ++pi;
  // Once the text is used up, only wildcards for a run may remain in the pattern.
  return pi == p.size();
}

}  // namespace

// The tree stores column positions instead of names, so it fits only the column list passed here,
// in that order.
std::unique_ptr<Expr> ParseFilter(const std::wstring& text, const std::vector<Column>& columns, bool singleClause) {
  return Parser(text, columns).filter(singleClause);
}

std::vector<std::pair<int, bool>> ParseSort(const std::wstring& text, const std::vector<Column>& columns) {
  return Parser(text, columns).sort();
}

// Returns exactly -1, 0 or 1. VT_EMPTY and VT_NULL are equal to each other and come before any
// value.
int CompareValues(const VARIANT& a, const VARIANT& b) {
  bool an = a.vt == VT_NULL || a.vt == VT_EMPTY, bn = b.vt == VT_NULL || b.vt == VT_EMPTY;
  if (an || bn) return an == bn ? 0 : an ? -1 : 1;
  if (IsNumber(a.vt) && IsNumber(b.vt)) {
    double x = AsDouble(a), y = AsDouble(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  // Exactly one side is numeric here. The text "10" against the number 9 gives 1, whereas a text
  // comparison would put "10" first. A text that cannot be converted, such as "abc", falls through
  // to the text comparison below.
  if (IsNumber(a.vt) != IsNumber(b.vt)) {
    // A number against a text that reads as a number compares as numbers.
    VARIANT d;
    VariantInit(&d);
    const VARIANT& text = IsNumber(a.vt) ? b : a;
    if (SUCCEEDED(VariantChangeType(&d, &text, 0, VT_R8))) {
      double x = IsNumber(a.vt) ? AsDouble(a) : d.dblVal, y = IsNumber(b.vt) ? AsDouble(b) : d.dblVal;
      return x < y ? -1 : x > y ? 1 : 0;
    }
  }
  int c = CString(AsText(a).c_str()).CompareNoCase(AsText(b).c_str());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Walks the tree and skips the right side when the left one decides.
bool Evaluate(const Expr& e, const std::vector<_variant_t>& row) {
  if (e.kind == Expr::And) return Evaluate(*e.a, row) && Evaluate(*e.b, row);
  if (e.kind == Expr::Or) return Evaluate(*e.a, row) || Evaluate(*e.b, row);
  const VARIANT& v = row[static_cast<std::size_t>(e.field)];
  bool isNull = v.vt == VT_NULL || v.vt == VT_EMPTY;
  if (e.value.vt == VT_NULL) return e.op == Op::Eq ? isNull : !isNull;
  // A null field fails every comparison with a value, even <>: a <> 'x' leaves out the rows where
  // a is null. To find them, the expression must test a = NULL.
  if (isNull) return false;
  if (e.op == Op::Like) return Like(AsText(v), AsText(e.value));
  int c = CompareValues(v, e.value);
  switch (e.op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    default: return false;
  }
}

}  // namespace kxp::ado
