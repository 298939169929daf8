// The tree of a parsed expression: ownership, deep copies and node creation.
#include <appearance/KxRsExpressionTree.h>

#include <algorithm>
#include <cwchar>

namespace {
constexpr int kKindVariable = 2;
constexpr int kKindReference = 3;
}  // namespace

KxRsExpressionTree::KxRsExpressionNode::KxRsExpressionNode()
    : kind(0), left(nullptr), right(nullptr), depth(1) {
  value.number = 0.0;
}

KxRsExpressionTree::KxRsExpressionNode::~KxRsExpressionNode() {
  delete left;
  delete right;
  if (hasName()) delete[] value.name;
}

bool KxRsExpressionTree::KxRsExpressionNode::hasName() const {
  return kind == kKindVariable || kind == kKindReference;
}

void KxRsExpressionTree::KxRsExpressionNode::updateDepth() {
  depth = 1 + std::max(left != nullptr ? left->depth : 0, right != nullptr ? right->depth : 0);
}

KxRsExpressionTree::KxRsExpressionTree(const KxRsExpressionTree& other) : m_pRoot(deepCopyNode(other.m_pRoot)) {}

KxRsExpressionTree& KxRsExpressionTree::operator=(const KxRsExpressionTree& other) {
  if (this != &other) setRoot(deepCopyNode(other.m_pRoot));
  return *this;
}

KxRsExpressionTree::~KxRsExpressionTree() { deleteTree(); }

void KxRsExpressionTree::setRoot(Node* root) {
  if (root == m_pRoot) return;
  deleteSubtree(m_pRoot);
  m_pRoot = root;
}

void KxRsExpressionTree::deleteTree() {
  deleteSubtree(m_pRoot);
  m_pRoot = nullptr;
}

void KxRsExpressionTree::deleteSubtree(Node* node) { delete node; }

KxRsExpressionTree::Node* KxRsExpressionTree::deepCopyNode(const Node* node) {
  if (node == nullptr) return nullptr;
  Node* copy = node->hasName() ? createNode(node->kind, node->value.name) : createNode(node->kind, node->value.number);
  copy->left = deepCopyNode(node->left);
  copy->right = deepCopyNode(node->right);
  copy->depth = node->depth;
  return copy;
}

KxRsExpressionTree::Node* KxRsExpressionTree::createNode(int kind) { return createNode(kind, 0.0); }

KxRsExpressionTree::Node* KxRsExpressionTree::createNode(int kind, double number) {
  Node* node = new Node();
  // A name kind made without a name gets an empty one, so that the owned
  // pointer is always valid.
  if (kind == kKindVariable || kind == kKindReference) {
    node->value.name = new wchar_t[1]{L'\0'};
  } else {
    node->value.number = number;
  }
  node->kind = kind;
  return node;
}

KxRsExpressionTree::Node* KxRsExpressionTree::createNode(int kind, const wchar_t* name) {
  if (kind != kKindVariable && kind != kKindReference) return createNode(kind, 0.0);
  Node* node = new Node();
  const std::size_t length = name != nullptr ? std::wcslen(name) : 0;
  node->value.name = new wchar_t[length + 1];
  if (length > 0) std::wmemcpy(node->value.name, name, length);
  node->value.name[length] = L'\0';
  node->kind = kind;
  return node;
}
