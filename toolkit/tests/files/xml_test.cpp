// The XML document wrapper on a sample document: paths, text, attributes,
// navigation, creation and save, and refusal of broken or hostile files.
#include <toolkit/KxUtXMLDocument.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using MSXML2::IXMLDOMNodePtr;

// DOM objects are made per access: the same node compares by what it refers to.
bool Same(const IXMLDOMNodePtr& a, const IXMLDOMNodePtr& b) { return a && b && a->ref().node == b->ref().node; }

std::wstring W(const CString& s) { return std::wstring(s.GetString()); }

// Joins the entries with commas in array order, so one comparison checks names, order and count
// together; an empty array gives an empty string.
std::wstring Names(const CStringArray& a) {
  std::wstring out;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) out += (i ? L"," : L"") + W(a[i]);
  return out;
}

// Gives each test a scratch folder named after the process id and removes it afterwards. Tests put
// their input there with write and pass the returned path to load.
class XmlTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kx_xml_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::wstring write(const char* name, const std::string& bytes) {
    const fs::path p = dir / name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.wstring();
  }
  // The macro must expand to a string literal, because it is joined to the file name by literal
  // concatenation.
  static std::wstring sample() { return fs::path(KX_TOOLKIT_TEST_DATA "/norms.xml").wstring(); }
  fs::path dir;
};

TEST_F(XmlTest, ReadsTheSampleByPathTextAndAttributes) {
  KxUtXMLDocument doc;
  ASSERT_EQ(doc.load(sample().c_str()), 1);
  IXMLDOMNodePtr root = doc.getRootNode();
  ASSERT_TRUE(root);
  EXPECT_EQ(W(doc.getNodeName(root)), L"Norms");
  EXPECT_EQ(W(doc.getNodeAttribute(root, L"version")), L"2");
  // Without a parent the path starts at the document, so it names the root element as its first
  // step.
  IXMLDOMNodePtr table = doc.getNode(L"Norms/Table");
  ASSERT_TRUE(table);
  EXPECT_EQ(W(doc.getNodeAttribute(table, L"name")), L"Серия А");
  // Relative to a parent: its children.
  IXMLDOMNodePtr row = doc.getNode(L"Row", table);
  ASSERT_TRUE(row);
  EXPECT_EQ(W(doc.getNodeAttribute(row, L"r")), L"600");
  // The search looks below the given parent, and this table holds no Table of its own.
  EXPECT_FALSE(doc.getNode(L"Table", table));
  EXPECT_EQ(W(doc.getNodeText(doc.getNextSibling(row))), L"шаг");
  // Absent and empty attributes both read "".
  IXMLDOMNodePtr b = doc.getNextSibling(table);
  EXPECT_EQ(W(doc.getNodeAttribute(b, L"speed")), L"");
  EXPECT_EQ(W(doc.getNodeAttribute(b, L"missing")), L"");
  CStringArray attrs;
  // An entry put in beforehand shows that getAttributeNames appends to the array and does not
  // clear it.
  attrs.Add(CString(L"kept"));
  doc.getAttributeNames(table, attrs);
  EXPECT_EQ(Names(attrs), L"kept,name,speed");
  // Mixed content lists text children under "#text", in document order.
  IXMLDOMNodePtr note = doc.getLastChildNode(root);
  CStringArray children;
  // The 1 is a success flag and not a count: three names are listed for this node.
  EXPECT_EQ(doc.getChildNodes(note, children), 1);
  EXPECT_EQ(Names(children), L"#text,b,#text");
  EXPECT_EQ(W(doc.getNodeText(note)), L"beforeboldafter");
  EXPECT_TRUE(Same(doc.getParentNode(note), root));
  EXPECT_FALSE(doc.getPrevSibling(doc.getFirstChildNode(root)));
  // The document's own first and last top-level nodes: the declaration and the root.
  EXPECT_EQ(W(doc.getNodeName(doc.getFirstChildNode(nullptr))), L"xml");
  EXPECT_TRUE(Same(doc.getLastChildNode(nullptr), root));
  EXPECT_FALSE(doc.getNextSibling(nullptr));
}

TEST_F(XmlTest, OnlyElementPathFromTheRoot) {
  // The root is the only element, so the same name is found from the document but not from the
  // root, where it would have to be a child.
  const std::wstring path = write("x.xml", "<x/>");
  KxUtXMLDocument doc;
  ASSERT_EQ(doc.load(path.c_str()), 1);
  IXMLDOMNodePtr x = doc.getNode(L"x");
  ASSERT_TRUE(x);
  EXPECT_FALSE(doc.getNode(L"x", doc.getRootNode()));
}

TEST_F(XmlTest, NullNodesAndBadPathsGiveEmptyResults) {
  KxUtXMLDocument doc;
  ASSERT_EQ(doc.load(sample().c_str()), 1);
  CStringArray names;
  EXPECT_EQ(W(doc.getNodeText(nullptr)), L"");
  EXPECT_EQ(W(doc.getNodeName(nullptr)), L"");
  // A null node answers 0 and leaves the array alone, unlike a childless element, which answers 1
  // with an empty list.
  EXPECT_EQ(doc.getChildNodes(nullptr, names), 0);
  EXPECT_EQ(W(doc.getNodeAttribute(nullptr, L"a")), L"");
  EXPECT_FALSE(doc.getParentNode(nullptr));
  EXPECT_FALSE(doc.getNode(L"Norms/[[bad"));  // invalid XPath is caught
  // The setters return nothing to compare; with a null node they only have to come back.
  doc.setNodeText(nullptr, L"x");
  doc.setNodeAttribute(nullptr, L"a", L"b");
  EXPECT_EQ(names.GetSize(), 0);
}

TEST_F(XmlTest, CreatesSetsAndSavesAndReadsBack) {
  const std::wstring out = (dir / "new.xml").wstring();
  {
    // The inner scope destroys this document before the file is read, so the checks below see only
    // what was saved.
    KxUtXMLDocument doc;
    // In a document with no root yet, a node created with a null parent becomes the document
    // element.
    MSXML2::IXMLDOMElementPtr root = doc.createNode(L"Root", nullptr);
    ASSERT_TRUE(root);
    EXPECT_TRUE(Same(doc.getRootNode(), IXMLDOMNodePtr(root)));
    MSXML2::IXMLDOMElementPtr item = doc.createNode(L"Item", root);
    doc.setNodeAttribute(item, L"k", L"1");
    // Setting the same attribute again replaces its value: after reading back there is one k, and
    // it holds 2.
    doc.setNodeAttribute(item, L"k", L"2");
    // The ampersand and angle brackets must be escaped on saving and restored on loading, or the
    // file would not parse back to this text.
    doc.setNodeText(item, L"текст & <знаки>");
    // Created with no parent while a root already exists, this node stays detached, so it does not
    // reach the saved file.
    MSXML2::IXMLDOMElementPtr loose = doc.createNode(L"Loose");
    EXPECT_FALSE(doc.getParentNode(loose));
    ASSERT_EQ(doc.save(out.c_str()), 1);
  }
  KxUtXMLDocument back;
  ASSERT_EQ(back.load(out.c_str()), 1);
  IXMLDOMNodePtr item = back.getNode(L"Root/Item");
  ASSERT_TRUE(item);
  CStringArray attrs;
  back.getAttributeNames(item, attrs);
  EXPECT_EQ(Names(attrs), L"k");
  EXPECT_EQ(W(back.getNodeAttribute(item, L"k")), L"2");
  EXPECT_EQ(W(back.getNodeText(item)), L"текст & <знаки>");
  EXPECT_FALSE(back.getNode(L"Root/Loose"));

  // An empty new document element saves as itself.
  const std::wstring empty = (dir / "empty.xml").wstring();
  KxUtXMLDocument single;
  single.createNode(L"Only", nullptr);
  ASSERT_EQ(single.save(empty.c_str()), 1);
  KxUtXMLDocument reread;
  ASSERT_EQ(reread.load(empty.c_str()), 1);
  EXPECT_EQ(W(reread.getNodeName(reread.getRootNode())), L"Only");
  CStringArray none;
  // Success with nothing to list: the element exists but has no children.
  EXPECT_EQ(reread.getChildNodes(reread.getRootNode(), none), 1);
  EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(XmlTest, BrokenMissingAndHostileFilesAreRefused) {
  // One document object takes all the loads in turn, so a refused file must not stop a later good
  // one from loading.
  KxUtXMLDocument doc;
  // The inner element is still open when the outer one is closed, so the text is not well formed.
  EXPECT_EQ(doc.load(write("bad.xml", "<a><b></a>").c_str()), 0);
  EXPECT_EQ(doc.load((dir / "none.xml").wstring().c_str()), 0);
  EXPECT_EQ(doc.load(nullptr), 0);
  // External entities and entity bombs are never expanded.
  write("secret.txt", "TOP SECRET");
  // The entity points at a file that really exists, so the refusal cannot be put down to a missing
  // target.
  const std::string secret = (dir / "secret.txt").string();
  const std::string xxe = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY s SYSTEM \"file://" + secret +
                          "\">]><r>&s;</r>";
  EXPECT_EQ(doc.load(write("xxe.xml", xxe).c_str()), 0);
  // Checked as well as the return code, so that no text of the outside file can be left behind in
  // the document after the refused load.
  EXPECT_EQ(W(doc.getNodeText(doc.getRootNode())).find(L"SECRET"), std::wstring::npos);
  // Each level multiplies the one below: ten letters, times 8, times 8, makes 640 characters from
  // one reference. The sample stays small, yet the load must still refuse it.
  const std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><l>&c;</l>";
  EXPECT_EQ(doc.load(write("bomb.xml", bomb).c_str()), 0);
  // Saving into a folder that does not exist fails cleanly.
  ASSERT_EQ(doc.load(sample().c_str()), 1);
  // The sample was loaded just before, so the document has content to save and the path is what
  // makes this fail.
  EXPECT_EQ(doc.save((dir / "no" / "such" / "dir.xml").wstring().c_str()), 0);
}

}  // namespace

namespace {

// Corrupted copies of the sample (bytes flipped, cut, duplicated): every
// load answers 0 or 1 without crashing, and a loaded document can be walked.
TEST_F(XmlTest, CorruptedSamplesLoadOrFailCleanly) {
  std::ifstream in(fs::path(sample()), std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Also catches a sample that could not be opened, which would read as empty and make the
  // remainders below divide by zero.
  ASSERT_GT(original.size(), 50u);
  std::mt19937 rng(1213);
  int loaded = 0;
  for (int i = 0; i < 400; ++i) {
    std::string bytes = original;
    // The four kinds of damage take turns, 100 rounds each: random bytes, a cut, a repeated piece,
    // and a stray markup character.
    switch (i % 4) {
      case 0:
        for (int k = 0; k < 3; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng() % 256);
        break;
      case 1: bytes.resize(rng() % bytes.size()); break;
      // The copied piece is at most 20 bytes; substr gives fewer when it starts near the end.
      case 2: bytes.insert(rng() % bytes.size(), bytes.substr(rng() % bytes.size(), 20)); break;
      // Picks one of the seven characters in the literal; the modulus must match its length.
      default: bytes[rng() % bytes.size()] = "<>&\"'/="[rng() % 7]; break;
    }
    const std::wstring path = write("m.xml", bytes);
    KxUtXMLDocument doc;
    const int rc = doc.load(path.c_str());
    ASSERT_TRUE(rc == 0 || rc == 1);
    if (rc == 0) {
      // A failed load must leave no root element behind.
      EXPECT_FALSE(doc.getRootNode());
      continue;
    }
    ++loaded;
    // Walk everything.
    std::vector<IXMLDOMNodePtr> stack = {doc.getRootNode()};
    int visited = 0;
    // Depth first with an explicit stack, so deep nesting does not use up the call stack. The cap
    // ends the walk after 10000 nodes should damaged links keep feeding it.
    while (!stack.empty() && visited < 10000) {
      IXMLDOMNodePtr n = stack.back();
      stack.pop_back();
      ++visited;
      // The values read here are dropped; the walk only shows that names, text and attributes can
      // be asked of any node type it meets.
      doc.getNodeName(n);
      doc.getNodeText(n);
      CStringArray names;
      doc.getAttributeNames(n, names);
      for (IXMLDOMNodePtr c = doc.getFirstChildNode(n); c; c = doc.getNextSibling(c)) stack.push_back(c);
    }
  }
  // At least one damaged copy must load, or the walk would never have been exercised.
  EXPECT_GT(loaded, 0);
}

}  // namespace
