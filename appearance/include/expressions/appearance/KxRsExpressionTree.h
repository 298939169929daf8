// KxRsExpressionTree: the binary tree a parsed user expression evaluates.
//
// A node holds a number (constants, operators, functions) or an owned
// zero-terminated copy of a name (variables, kind 2, and references to other
// expressions, kind 3), its kind (the token kind of KxRsExpression) and two
// children. Deleting a node deletes both subtrees. Each node also records its
// height, so that the parser can refuse trees whose recursive walk would
// overflow the stack.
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
    int depth;  // 1 for a leaf, else 1 + the deeper child's depth

    KxRsExpressionNode();
    ~KxRsExpressionNode();
    KxRsExpressionNode(const KxRsExpressionNode&) = delete;
    KxRsExpressionNode& operator=(const KxRsExpressionNode&) = delete;

    bool hasName() const;
    // Recomputes depth from the children.
    void updateDepth();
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
