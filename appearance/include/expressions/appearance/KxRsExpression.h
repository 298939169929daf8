// KxRsExpression: one named user formula of an expression storage.
//
// The formula computes a real number or a truth value from the values a
// labelled object offers ({name} variables), from numeric object-data and
// semantic-data properties ({OD:set:property}, {SD:property}) and from other
// expressions of the same storage ([name] references). A hand-written
// tokenizer and recursive-descent parser build a binary tree, folding
// constant parts while parsing; the tree is cached and evaluated in doubles
// on demand.
//
// Parse errors are reported by message text through isValid; evaluation
// failures make getValue answer 0 (no value), never raise to the caller.
//
// The owner database object is the storage (KxDbExpressionStorage), which
// names the variables and expressions a formula may use and supplies the
// callbacks that fetch variable values.
#pragma once

#include <appearance/KxRsExpressionTree.h>
#include <appearance/KxStValueTypes.h>

#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>
#include <memory>

class KxDbExpressionStorage;
class KxStValue;
class ZcDbDwgFiler;
class ZcDbObject;

class KxRsExpression : public KxRsObject {
  friend class KxDbExpressionStorage;

public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  // Room of the token text: longer numbers and names are refused.
  static constexpr int kMaxTokenLength = 133;

  enum TokenType : int {
    kNumber = 0,
    kPi = 1,
    kVariable = 2,
    kExpressionRef = 3,
    kOpenBracket = 4,
    kCloseBracket = 5,
    kComma = 6,  // also the pair node of ЕСЛИ (left: if true, right: if false)
    kEnd = 7,
    kBoolean = 8,
    kTrue = 9,
    kFalse = 10,
    kNegation = 11,
    // One-argument functions.
    kAcos = 12,
    kAbs = 13,
    kAsin = 14,
    kAtan = 15,
    kCeil = 16,
    kCos = 17,
    kSec = 18,
    kCosh = 19,
    kSech = 20,
    kDeg2Grad = 21,
    kDeg2Rad = 22,
    kExp = 23,
    kFloor = 24,
    kGrad2Deg = 25,
    kGrad2Rad = 26,
    kLog = 27,
    kLog10 = 28,
    kPow10 = 29,
    kRad2Deg = 30,
    kRad2Grad = 31,
    kRound = 32,
    kSin = 33,
    kCsc = 34,
    kSinh = 35,
    kCsch = 36,
    kSqr = 37,
    kSqrt = 38,
    kTan = 39,
    kCot = 40,
    kTanh = 41,
    kCoth = 42,
    kNot = 43,
    kTrunc = 44,
    // Operators.
    kPlus = 45,
    kMinus = 46,
    kMultiply = 47,
    kDivide = 48,
    kPower = 49,
    kEqual = 50,
    kNotEqual = 51,
    kGreater = 52,
    kLess = 53,
    kGreaterEqual = 54,
    kLessEqual = 55,
    // Two-argument functions.
    kAtan2 = 56,
    kFmod = 57,
    kPow = 58,
    kAnd = 59,
    kOr = 60,
    kMin = 61,
    kMax = 62,
    kIf = 63
  };

  KxRsExpression();
  KxRsExpression(const KxRsExpression& other);
  KxRsExpression& operator=(const KxRsExpression& other);
  ~KxRsExpression() override;

  CString name() const;
  CString description() const;
  CString expression() const;
  KxSt::ValueType type() const;
  KxDbExpressionStorage* storage() const;

  // Puts "_" in front of a name without one; 0 for an empty name, without a
  // storage, or when the storage holds another expression of that name.
  int setName(const CString& name);
  void setDescription(const CString& description);
  // A text that differs from the current one only in letter case is not
  // taken; a new text drops the cached tree.
  void setExpression(const CString& expression);
  // 0 and nothing changed for integer and string types.
  int setType(KxSt::ValueType type);

  // Parses the text again; 1 on success (the new tree is cached), 0 with the
  // error text in `message` (when given) on failure.
  int isValid(CString* message);
  // The value; 0 (no value) and `value` unchanged when the text does not
  // parse or the evaluation fails.
  int getValue(double& value);
  // The truth value of an expression with a Boolean result (1 or 0).
  int getValue(int& value);
  int isBooleanResult();
  // A new value object (owned by the caller) of the expression's type and
  // name; null for an expression with a Boolean result.
  KxStValue* valueFormat();

  // The inline record the storage files: version 1, name, description,
  // text, type (8 bits). The tree and the referenced names are not filed.
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  KxRsExpression(const wchar_t* name, ZcDbObject* owner);

  using Node = KxRsExpressionTree::Node;
  using NodePtr = std::unique_ptr<Node>;

  // The tokenizer: reads the next token from the text at the scanner
  // position into the current token and the token text.
  void getToken();
  bool isDelim() const;
  bool isDigit() const;
  bool isLetter() const;
  bool isPoint() const;

  // The seven levels of the parser, from comparisons (7) down to primaries.
  NodePtr exprPrior7();
  NodePtr exprPrior6();
  NodePtr exprPrior5();
  NodePtr exprPrior4();
  NodePtr exprPrior3();
  NodePtr exprPrior2();
  NodePtr exprPrior1();

  double calcTree(const Node* node);
  static double calcFunction1(int kind, double x);
  static double calcFunction2(int kind, double a, double b);
  static double calcFunction3(double condition, double ifTrue, double ifFalse);
  // Constant folding: a node whose operands are number constants becomes a
  // number constant.
  static NodePtr calcAndDel1(NodePtr node);
  static NodePtr calcAndDel2(NodePtr node);
  static NodePtr calcAndDel3(NodePtr node);
  void crossReferenceCheck();
  static bool isBool(const Node* node);

private:
  wchar_t currentChar() const;
  double variableValue(const wchar_t* name);
  bool parse(CString* message);

  CString m_strName;
  CString m_strDescription;
  CString m_strExpression;
  KxSt::ValueType m_eType;

protected:
  KxRsExpressionTree m_tree;           // the cached tree; empty until parsed
  CStringArray m_arrReferencedNames;  // the expression references met by parsing

private:
  int m_nPosition;
  CString m_strToken;
  TokenType m_eToken;
  int m_nNesting;     // brackets and call arguments open while parsing
  int m_bEvaluating;  // set while this expression's tree is evaluated
};
