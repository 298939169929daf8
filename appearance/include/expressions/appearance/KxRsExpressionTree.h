// KxRsExpressionTree: the binary tree a parsed user expression evaluates.
//
// A node holds a number (constants, operators, functions) or an owned
// zero-terminated copy of a name (variables, kind 2, and references to other
// expressions, kind 3), its kind (the token kind of KxRsExpression) and two
// children. Deleting a node deletes both subtrees. Deleting and copying walk
// the tree with a stack of their own: a long formula (a sum of thousands of
// terms) makes a tree as tall as its length.
#pragma once

class KxRsExpressionTree {
public:
  struct KxRsExpressionNode {
    union {
      double number;
      wchar_t* name;  // kinds 2 and 3
    } value;
    int kind;
    KxRsExpressionNode* left;
    KxRsExpressionNode* right;

    KxRsExpressionNode();
    ~KxRsExpressionNode();
    KxRsExpressionNode(const KxRsExpressionNode&) = delete;
    KxRsExpressionNode& operator=(const KxRsExpressionNode&) = delete;

    bool hasName() const;
  };
  using Node = KxRsExpressionNode;

  KxRsExpressionTree() = default;
  KxRsExpressionTree(const KxRsExpressionTree& other);
  KxRsExpressionTree& operator=(const KxRsExpressionTree& other);
  ~KxRsExpressionTree();

  Node* root() const { return m_pRoot; }
  bool isEmpty() const { return m_pRoot == nullptr; }
  // Takes ownership of `root`; the old tree is freed.
  void setRoot(Node* root);
  void deleteTree();

  static void deleteSubtree(Node* node);
  // A deep copy (null for null).
  static Node* deepCopyNode(const Node* node);
  static Node* createNode(int kind);
  static Node* createNode(int kind, double number);
  // `name` is copied; kinds 2 and 3 only.
  static Node* createNode(int kind, const wchar_t* name);

private:
  Node* m_pRoot = nullptr;
};
