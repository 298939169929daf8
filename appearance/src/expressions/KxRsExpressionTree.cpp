// The tree of a parsed expression: ownership, deep copies and node creation.
#include <appearance/KxRsExpressionTree.h>

#include <cwchar>
#include <utility>
#include <vector>

namespace {
constexpr int kKindVariable = 2;
constexpr int kKindReference = 3;
}  // namespace

KxRsExpressionTree::KxRsExpressionNode::KxRsExpressionNode()
    : kind(0), left(nullptr), right(nullptr) {
  value.number = 0.0;
}

// The subtrees are freed first, through a list of pending nodes rather than
// by recursion: each node is detached from its children before it is
// deleted, so its own destructor finds none.
KxRsExpressionTree::KxRsExpressionNode::~KxRsExpressionNode() {
  std::vector<KxRsExpressionNode*> pending;
  if (left != nullptr) pending.push_back(left);
  if (right != nullptr) pending.push_back(right);
  left = right = nullptr;
  while (!pending.empty()) {
    KxRsExpressionNode* node = pending.back();
    pending.pop_back();
    if (node->left != nullptr) pending.push_back(node->left);
    if (node->right != nullptr) pending.push_back(node->right);
    node->left = node->right = nullptr;
    delete node;
  }
  if (hasName()) delete[] value.name;
}

bool KxRsExpressionTree::KxRsExpressionNode::hasName() const {
  return kind == kKindVariable || kind == kKindReference;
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

namespace {

KxRsExpressionTree::Node* copyOneNode(const KxRsExpressionTree::Node* node) {
  return node->hasName() ? KxRsExpressionTree::createNode(node->kind, node->value.name)
                         : KxRsExpressionTree::createNode(node->kind, node->value.number);
}

}  // namespace

// Copies node by node through a list of pending (source, copy) pairs, so that
// a tall tree does not deepen the call stack.
KxRsExpressionTree::Node* KxRsExpressionTree::deepCopyNode(const Node* node) {
  if (node == nullptr) return nullptr;
  Node* root = copyOneNode(node);
  std::vector<std::pair<const Node*, Node*>> pending{{node, root}};
  while (!pending.empty()) {
    const auto [source, copy] = pending.back();
    pending.pop_back();
    if (source->left != nullptr) {
      copy->left = copyOneNode(source->left);
      pending.emplace_back(source->left, copy->left);
    }
    if (source->right != nullptr) {
      copy->right = copyOneNode(source->right);
      pending.emplace_back(source->right, copy->right);
    }
  }
  return root;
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
