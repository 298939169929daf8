/*
 * Exercises the MSXML-style DOM of com/XmlDom.h by building documents, saving them, loading them
 * back and comparing the text and nodes that result. The tests start from fresh documents and
 * share no state; those that touch the disk work in their own temporary folder. Two error paths
 * run through them: a failed load returns VARIANT_FALSE and fills the parse error, while a failed
 * save, a forbidden edit or a bad XPath expression throws _com_error. Expected strings are exact,
 * so a change in serialization, such as the line break after the declaration, shows up here.
 */
#include <com/XmlDom.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"

using namespace MSXML2;

namespace {

using kxtest::TempDir;

// A _bstr_t can hold a null pointer, and building a std::wstring from null is undefined, so null
// becomes an empty string. The two therefore compare equal here; a test that must tell them apart
// has to look at the variant type instead.
std::wstring XmlW(const _bstr_t& b) {
  const wchar_t* p = b;
  return p ? p : L"";
}

// Uses EXPECT because the fatal ASSERT macros work only in functions returning void. A failed
// creation is thus recorded, but the caller still gets the pointer and goes on.
IXMLDOMDocument2Ptr NewDoc() {
  IXMLDOMDocument2Ptr doc;
  EXPECT_TRUE(SUCCEEDED(doc.CreateInstance(L"Msxml2.DOMDocument.3.0")));
  return doc;
}

// A superelevation-like table built through the DOM, with text that needs
// escaping and Cyrillic.
IXMLDOMDocument2Ptr BuildTable() {
  IXMLDOMDocument2Ptr doc = NewDoc();
  IXMLDOMElementPtr root = doc->createElement(L"Table");
  doc->appendChild(root);
  root->setAttribute(L"Name", _variant_t(L"Норма <1> & \"2\""));
  // An integer variant, stored as attribute text: the round-trip test reads it back as "2".
  root->setAttribute(L"Version", _variant_t(2L));
  for (int i = 0; i < 3; ++i) {
    // Rows go through createNode with an empty namespace, notes through createElement, so both
    // ways of making an element are covered.
    IXMLDOMElementPtr row = doc->createNode(_variant_t(long(NODE_ELEMENT)), L"Row", L"");
    // Gives 100, 200 and 300 as doubles. The text form must carry no decimals: the row at index 1
    // is expected to read "200".
    row->setAttribute(L"Radius", _variant_t(100.0 * (i + 1)));
    row->setAttribute(L"Grade", _variant_t(i == 1 ? L"0.04" : L"0.02"));
    IXMLDOMElementPtr note = doc->createElement(L"Note");
    note->Puttext(i == 2 ? L"последняя строка" : L"row");
    // The note joins its row while the row is still detached; appending the row afterwards brings
    // the whole subtree into the document.
    row->appendChild(note);
    root->appendChild(row);
  }
  return doc;
}

TEST(XmlDom, RoundTripsThroughAFileWithAttributesAndNestedNodes) {
  TempDir dir;
  IXMLDOMDocument2Ptr doc = BuildTable();
  doc->save(_variant_t(dir.wfile("table.xml").c_str()));

  // Loading into a second document makes sure the comparison rests on the file's content and not
  // on state kept by the first one.
  IXMLDOMDocument2Ptr back = NewDoc();
  ASSERT_EQ(VARIANT_TRUE, back->load(_variant_t(dir.wfile("table.xml").c_str())));
  EXPECT_EQ(XmlW(doc->Getxml()), XmlW(back->Getxml()));
  IXMLDOMElementPtr root = back->GetdocumentElement();
  ASSERT_TRUE(root);
  EXPECT_EQ(L"Table", XmlW(root->GettagName()));
  EXPECT_EQ(L"Норма <1> & \"2\"", XmlW(_bstr_t(root->getAttribute(L"Name"))));
  EXPECT_EQ(L"2", XmlW(_bstr_t(root->getAttribute(L"Version"))));
  IXMLDOMNodeListPtr rows = back->selectNodes(L"/Table/Row");
  ASSERT_EQ(3, rows->Getlength());
  // List indexes start at 0, so item 1 is the second row, built with i == 1 and radius 100.0 * 2.
  EXPECT_EQ(L"200", XmlW(_bstr_t(IXMLDOMElementPtr(rows->Getitem(1))->getAttribute(L"Radius"))));
  EXPECT_EQ(L"последняя строка", XmlW(rows->Getitem(2)->Gettext()));
  // The file has no declaration (none was made) and is UTF-8 without a mark.
  std::string bytes = kxtest::ReadBytes(dir.file("table.xml"));
  // Searching backwards from position 0 can match only at the very start, so this is a starts-with
  // test; a byte order mark or a declaration in front would make it fail.
  EXPECT_EQ(0u, bytes.rfind("<Table ", 0));
  // Looks for the raw UTF-8 bytes, so Cyrillic written as numeric character references would not
  // pass.
  EXPECT_NE(std::string::npos, bytes.find("последняя строка"));
}

TEST(XmlDom, XPathFormsSelectWhatTheyShould) {
  IXMLDOMDocument2Ptr doc = NewDoc();
  ASSERT_EQ(VARIANT_TRUE, doc->loadXML(L"<x><a k='1'><b>one</b></a><a k='2'><b>two</b><c/></a><b>top</b></x>"));
  IXMLDOMElementPtr root = doc->GetdocumentElement();
  // The path convention of the document wrapper: "/" + path from the
  // document, "./" + path below a parent.
  EXPECT_TRUE(doc->selectSingleNode(L"/x"));
  // The context node is x itself and the path looks among its children, none of which is named x.
  EXPECT_FALSE(root->selectSingleNode(L"./x"));
  // Only a direct child matches: the b elements holding "one" and "two" sit one level deeper,
  // inside a.
  EXPECT_EQ(L"top", XmlW(root->selectSingleNode(L"./b")->Gettext()));
  EXPECT_EQ(L"two", XmlW(doc->selectSingleNode(L"/x/a/b[.='two']")->Gettext()));
  EXPECT_EQ(L"two", XmlW(root->selectSingleNode(L"a[@k='2']/b")->Gettext()));
  EXPECT_EQ(3, doc->selectNodes(L"//b")->Getlength());
  EXPECT_EQ(2, root->selectNodes(L"a")->Getlength());
  // Two attributes match, and the single-node form returns the first in document order, the one
  // with the value 1.
  IXMLDOMNodePtr attr = root->selectSingleNode(L"a/@k");
  ASSERT_TRUE(attr);
  EXPECT_EQ(NODE_ATTRIBUTE, attr->GetnodeType());
  EXPECT_EQ(L"1", XmlW(attr->Gettext()));
  EXPECT_FALSE(doc->selectSingleNode(L"/x/missing"));
  try {
    doc->selectSingleNode(L"/x/[");
    FAIL() << "an invalid expression must raise";
  } catch (const _com_error& e) {
    EXPECT_EQ(E_FAIL, e.Error());
    // The error code is just E_FAIL; the detail that names XPath has to be fetched from the
    // separate last-error text.
    EXPECT_NE(std::wstring::npos, kxp::LastComErrorText().find(L"XPath"));
  }
}

TEST(XmlDom, NavigationNamesAndAttributes) {
  IXMLDOMDocument2Ptr doc = NewDoc();
  ASSERT_EQ(VARIANT_TRUE, doc->loadXML(L"<?xml version='1.0'?><!--c--><r z='3' a='1' m=''>t1<e/>t2<![CDATA[<d>]]></r>"));
  IXMLDOMNodePtr first = doc->GetfirstChild();
  // The declaration is a node of the document, so it is the first child and comes before the
  // comment and the element.
  EXPECT_EQ(L"xml", XmlW(first->GetnodeName()));
  EXPECT_EQ(L"#comment", XmlW(first->GetnextSibling()->GetnodeName()));
  IXMLDOMElementPtr r = doc->GetdocumentElement();
  EXPECT_EQ(L"r", XmlW(doc->GetlastChild()->GetnodeName()));
  EXPECT_FALSE(r->GetnextSibling());
  std::vector<std::wstring> names;
  IXMLDOMNodeListPtr kids = r->GetchildNodes();
  // The list keeps its own cursor: nextNode returns the next child at each call and null after the
  // last, which ends the loop.
  for (IXMLDOMNodePtr n = kids->nextNode(); n; n = kids->nextNode()) names.push_back(XmlW(n->GetnodeName()));
  EXPECT_EQ((std::vector<std::wstring>{L"#text", L"e", L"#text", L"#cdata-section"}), names);
  // Element text joins the pieces in order: "t1", nothing from the empty e, "t2", and the CDATA
  // content "<d>" taken literally.
  EXPECT_EQ(L"t1t2<d>", XmlW(r->Gettext()));
  EXPECT_EQ(L"r", XmlW(r->GetfirstChild()->GetnextSibling()->GetparentNode()->GetnodeName()));
  EXPECT_EQ(L"#document", XmlW(r->GetparentNode()->GetnodeName()));
  EXPECT_FALSE(r->GetownerDocument()->GetparentNode());

  IXMLDOMNamedNodeMapPtr attrs = r->Getattributes();
  ASSERT_EQ(3, attrs->Getlength());
  // The map keeps the order of the source, z before a, and does not sort by name.
  EXPECT_EQ(L"z", XmlW(attrs->Getitem(0)->GetnodeName()));
  EXPECT_EQ(L"a", XmlW(attrs->Getitem(1)->GetnodeName()));
  EXPECT_EQ(L"3", XmlW(attrs->getNamedItem(L"z")->Gettext()));
  EXPECT_FALSE(attrs->getNamedItem(L"none"));
  // An absent attribute and an empty one: null and an empty text.
  EXPECT_EQ(VT_NULL, r->getAttribute(L"none").vt);
  EXPECT_EQ(L"", XmlW(_bstr_t(r->getAttribute(L"m"))));

  // Setting twice keeps one attribute with the second value; a created
  // attribute node replaces by name as well.
  r->setAttribute(L"a", _variant_t(L"x"));
  r->setAttribute(L"a", _variant_t(L"y"));
  IXMLDOMAttributePtr made = doc->createAttribute(L"z");
  made->Putvalue(_variant_t(L"9"));
  IXMLDOMAttributePtr replaced = r->setAttributeNode(made);
  ASSERT_TRUE(replaced);
  // The displaced attribute is handed back detached and still holds its old value 3, while the
  // element now carries the new node.
  EXPECT_EQ(L"3", XmlW(_bstr_t(replaced->Getvalue())));
  // Both z and a were replaced and none was added, so z, a and m remain.
  EXPECT_EQ(3, attrs->Getlength());
  EXPECT_EQ(L"y", XmlW(_bstr_t(r->getAttribute(L"a"))));
  EXPECT_EQ(L"9", XmlW(_bstr_t(r->getAttribute(L"z"))));
  made->Putvalue(_variant_t(L"10"));  // bound now: writes through
  EXPECT_EQ(L"10", XmlW(_bstr_t(r->getAttribute(L"z"))));
}

TEST(XmlDom, EditingKeepsDetachedNodesUsable) {
  IXMLDOMDocument2Ptr doc = NewDoc();
  // The first element created without a parent becomes the document
  // element; a second top-level element is refused.
  IXMLDOMElementPtr root = doc->createElement(L"root");
  doc->appendChild(root);
  EXPECT_EQ(L"<root/>", XmlW(doc->Getxml()));
  EXPECT_THROW(doc->appendChild(doc->createElement(L"other")), _com_error);

  IXMLDOMElementPtr a = doc->createElement(L"a");
  IXMLDOMElementPtr b = doc->createElement(L"b");
  root->appendChild(a);
  root->appendChild(b);
  a->Puttext(L"alpha");
  // Detached nodes are invisible to the document.
  IXMLDOMNodePtr removed = root->removeChild(a);
  EXPECT_EQ(L"<root><b/></root>", XmlW(doc->Getxml()));
  EXPECT_FALSE(doc->selectSingleNode(L"//a"));
  EXPECT_EQ(0, doc->getElementsByTagName(L"a")->Getlength());
  EXPECT_FALSE(removed->GetparentNode());
  EXPECT_EQ(L"alpha", XmlW(removed->Gettext()));
  // The reference node travels in a variant as an IDispatch pointer. The node just removed goes
  // back in ahead of b, with its text intact.
  root->insertBefore(removed, _variant_t(static_cast<IDispatch*>(b.GetInterfacePtr())));
  EXPECT_EQ(L"<root><a>alpha</a><b/></root>", XmlW(doc->Getxml()));

  // Replacing the text detaches the old text node, which stays readable.
  IXMLDOMNodePtr oldText = a->GetfirstChild();
  a->Puttext(L"beta");
  EXPECT_EQ(L"alpha", XmlW(oldText->Gettext()));
  EXPECT_EQ(L"<root><a>beta</a><b/></root>", XmlW(doc->Getxml()));

  // A node cannot go below itself; cloning copies the subtree.
  EXPECT_THROW(a->appendChild(root), _com_error);
  // VARIANT_TRUE asks for a deep copy, so the clone brings the "beta" text along and can be placed
  // under b while the original stays where it is.
  IXMLDOMNodePtr copy = a->cloneNode(VARIANT_TRUE);
  b->appendChild(copy);
  EXPECT_EQ(L"<root><a>beta</a><b><a>beta</a></b></root>", XmlW(doc->Getxml()));

  // Nodes of the content before a reload raise instead of dangling.
  ASSERT_EQ(VARIANT_TRUE, doc->loadXML(L"<n/>"));
  // The smart pointer a is still held here, but its node belonged to the content that loadXML has
  // just replaced.
  EXPECT_THROW(a->GetnodeName(), _com_error);
  EXPECT_EQ(L"n", XmlW(doc->GetdocumentElement()->GetnodeName()));

  // A declaration made as a processing instruction becomes the real one.
  IXMLDOMNodePtr pi = doc->createProcessingInstruction(L"xml", L"version=\"1.0\" encoding=\"UTF-8\"");
  // The declaration has to stand ahead of the document element, hence an insert before it and not
  // an append. The expected text then has a CR LF after the declaration, which disappears again
  // when the node is removed.
  doc->insertBefore(pi, _variant_t(static_cast<IDispatch*>(doc->GetdocumentElement().GetInterfacePtr())));
  EXPECT_EQ(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<n/>", XmlW(doc->Getxml()));
  doc->removeChild(pi);
  EXPECT_EQ(L"<n/>", XmlW(doc->Getxml()));
}

TEST(XmlDom, EntityBombsAndExternalEntitiesAreRefused) {
  TempDir dir;
  kxtest::WriteBytes(dir.file("secret.txt"), "top secret");
  // Each level repeats the one below ten times, so the single &lol9; stands for 10 x 10 x 10 x 10
  // = 10,000 copies of "lol", or 30,000 characters.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
      "<!ENTITY lol9 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">]><lolz>&lol9;</lolz>";
  const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY xxe SYSTEM \"file://" +
                               dir.file("secret.txt") + "\">]><r>&xxe;</r>";
  for (const std::string& text : {laughs, external}) {
    kxtest::WriteBytes(dir.file("bad.xml"), text);
    IXMLDOMDocument2Ptr doc = NewDoc();
    // Processor time, not wall time: a busy machine must not fail the test, an expanded
    // entity bomb (seconds of work) still does.
    const std::clock_t start = std::clock();
    EXPECT_EQ(VARIANT_FALSE, doc->load(_variant_t(dir.wfile("bad.xml").c_str())));
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 2.0);
    EXPECT_FALSE(doc->GetdocumentElement());
    IXMLDOMParseErrorPtr err = doc->GetparseError();
    EXPECT_NE(0, err->GeterrorCode());
    // The stem matches both "entity" and "entities", so the exact wording of the reason may
    // change.
    EXPECT_NE(std::wstring::npos, XmlW(err->Getreason()).find(L"entit"));
    EXPECT_EQ(1, err->Getline());
  }
  // An external DTD is never fetched; an undeclared reference stays text.
  IXMLDOMDocument2Ptr doc = NewDoc();
  std::string ref = "<!DOCTYPE r SYSTEM \"file://" + dir.file("secret.txt") + "\"><r>&xxe;</r>";
  ASSERT_EQ(VARIANT_TRUE, doc->loadXML(_bstr_t(ref.c_str())));
  EXPECT_EQ(L"&xxe;", XmlW(doc->GetdocumentElement()->Gettext()));
}

TEST(XmlDom, MalformedAndMissingFilesFailClearly) {
  TempDir dir;
  struct Case {
    const char* text;
    long line;
  } cases[] = {
      {"<a>\n  <b>\n</a>", 3},
      {"<a x='1' x2=>\n</a>", 1},
      {"", 0},
      {"<a/><b/>", 0},
      {"just text", 0},
  };
  for (const Case& c : cases) {
    kxtest::WriteBytes(dir.file("m.xml"), c.text);
    IXMLDOMDocument2Ptr doc = NewDoc();
    // Content loaded beforehand gives the failed load something to discard; without it, the check
    // for a missing document element would pass even if load left the old tree in place.
    ASSERT_EQ(VARIANT_TRUE, doc->loadXML(L"<old/>"));
    EXPECT_EQ(VARIANT_FALSE, doc->load(_variant_t(dir.wfile("m.xml").c_str()))) << c.text;
    EXPECT_FALSE(doc->GetdocumentElement()) << c.text;
    IXMLDOMParseErrorPtr err = doc->GetparseError();
    EXPECT_NE(0, err->GeterrorCode());
    EXPECT_FALSE(XmlW(err->Getreason()).empty());
    if (c.line) {
      EXPECT_EQ(c.line, err->Getline()) << c.text;
      EXPECT_GT(err->Getlinepos(), 0);
    }
  }
  IXMLDOMDocument2Ptr doc = NewDoc();
  EXPECT_EQ(VARIANT_FALSE, doc->load(_variant_t(dir.wfile("absent.xml").c_str())));
  EXPECT_NE(std::wstring::npos, XmlW(doc->GetparseError()->Getreason()).find(L"absent.xml"));
  // Neither a folder nor a named pipe (which would wait for a writer).
  ASSERT_EQ(0, ::mkfifo(dir.file("pipe.xml").c_str(), 0600));
  EXPECT_EQ(VARIANT_FALSE, doc->load(_variant_t(dir.wfile("pipe.xml").c_str())));
  EXPECT_EQ(VARIANT_FALSE, doc->load(_variant_t(kxp::Utf8ToWide(dir.path()).c_str())));
  // Reuses the document that has just failed three times, which shows that a successful load
  // resets the error code to 0.
  ASSERT_EQ(VARIANT_TRUE, doc->loadXML(L"<ok/>"));
  EXPECT_EQ(0, doc->GetparseError()->GeterrorCode());
}

TEST(XmlDom, ReadsUtf16AndWindows1251AndWritesUtf16WhenDeclared) {
  TempDir dir;
  const std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><т a=\"ё\">Уклон</т>";
  std::vector<std::uint8_t> le = kxp::WideToUtf16LE(text);
  std::string leBytes = "\xFF\xFE" + std::string(le.begin(), le.end());
  std::string beBytes = leBytes;
  // Swapping the bytes of each pair turns little-endian into big-endian, mark included. The length
  // is even, two bytes for the mark and two per code unit, so i + 1 stays in range.
  for (std::size_t i = 0; i < beBytes.size(); i += 2) std::swap(beBytes[i], beBytes[i + 1]);
  std::string cp1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><\xF2 a=\"\xB8\">\xD3\xEA\xEB\xEE\xED</\xF2>";
  // The last variant is UTF-8 with a byte order mark, yet its declaration says UTF-16: the mark
  // has to win over the declared encoding.
  for (const std::string& bytes : {leBytes, beBytes, cp1251, std::string("\xEF\xBB\xBF") + kxp::WideToUtf8(text)}) {
    kxtest::WriteBytes(dir.file("enc.xml"), bytes);
    IXMLDOMDocument2Ptr doc = NewDoc();
    ASSERT_EQ(VARIANT_TRUE, doc->load(_variant_t(dir.wfile("enc.xml").c_str()))) << XmlW(doc->GetparseError()->Getreason());
    IXMLDOMElementPtr root = doc->GetdocumentElement();
    EXPECT_EQ(L"т", XmlW(root->GettagName()));
    EXPECT_EQ(L"ё", XmlW(_bstr_t(root->getAttribute(L"a"))));
    EXPECT_EQ(L"Уклон", XmlW(root->Gettext()));
  }
  // Saved with its UTF-16 declaration: UTF-16LE with a mark, read back equal.
  IXMLDOMDocument2Ptr doc = NewDoc();
  kxtest::WriteBytes(dir.file("enc.xml"), leBytes);
  ASSERT_EQ(VARIANT_TRUE, doc->load(_variant_t(dir.wfile("enc.xml").c_str())));
  doc->save(_variant_t(dir.wfile("out16.xml").c_str()));
  std::string out = kxtest::ReadBytes(dir.file("out16.xml"));
  ASSERT_GE(out.size(), 4u);
  // The explicit length is needed because the expected bytes end in a zero, at which a plain C
  // string would stop after three characters.
  EXPECT_EQ(std::string("\xFF\xFE<\0", 4), out.substr(0, 4));
  IXMLDOMDocument2Ptr back = NewDoc();
  ASSERT_EQ(VARIANT_TRUE, back->load(_variant_t(dir.wfile("out16.xml").c_str())));
  EXPECT_EQ(L"Уклон", XmlW(back->GetdocumentElement()->Gettext()));
  // The windows-1251 document is written as UTF-8 and says so.
  kxtest::WriteBytes(dir.file("enc.xml"), cp1251);
  // Loads into the document that held the UTF-16 text, so the earlier encoding must not carry over
  // into the next save.
  ASSERT_EQ(VARIANT_TRUE, doc->load(_variant_t(dir.wfile("enc.xml").c_str())));
  doc->save(_variant_t(dir.wfile("out8.xml").c_str()));
  std::string out8 = kxtest::ReadBytes(dir.file("out8.xml"));
  EXPECT_NE(std::string::npos, out8.find("encoding=\"UTF-8\""));
  EXPECT_NE(std::string::npos, out8.find("Уклон"));
}

TEST(XmlDom, AFailedSaveLeavesTheOldFile) {
  TempDir dir;
  IXMLDOMDocument2Ptr doc = BuildTable();
  EXPECT_THROW(doc->save(_variant_t(dir.wfile("missing/folder.xml").c_str())), _com_error);
  EXPECT_FALSE(kxp::LastComErrorText().empty());
  kxtest::WriteBytes(dir.file("keep.xml"), "<old/>");
  // Without the write permission no entry can be created or renamed in the folder, though keep.xml
  // itself stays writable. Read and execute remain so that the folder can still be listed and
  // entered.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  bool refused = false;
  try {
    doc->save(_variant_t(dir.wfile("keep.xml").c_str()));
  } catch (const _com_error&) {
    refused = true;
  }
  // Restored before the checks, so the folder's entries can be deleted again whatever the save
  // did.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  if (refused) {  // (root may write anyway)
    EXPECT_EQ("<old/>", kxtest::ReadBytes(dir.file("keep.xml")));
    // One file means that the refused save left no temporary behind, and that the earlier save
    // into a missing folder added nothing here.
    EXPECT_EQ(1u, kxtest::FileCount(dir.path()));
  }
}

// XML documents are saved the way every file is: a read-only target is
// refused and kept, and temporary files a killed writer left for the same
// target are removed (those of other targets stay).
TEST(XmlDom, SavesRefuseReadOnlyTargetsAndClearDeadWritersTemporaries) {
  TempDir dir;
  IXMLDOMDocument2Ptr doc = BuildTable();
  // Yields the id of a process that has ended: the child exits at once and waitpid reaps it, as an
  // unreaped child would still count as existing. _exit skips the exit handlers and buffered
  // output inherited from the test process.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::string dead = std::to_string(child);
  kxtest::WriteBytes(dir.file("doc.xml.kxsave-" + dead + "-0.tmp"), "partial");
  kxtest::WriteBytes(dir.file("other.xml.kxsave-" + dead + "-0.tmp"), "partial");
  doc->save(_variant_t(dir.wfile("doc.xml").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir.file("doc.xml.kxsave-" + dead + "-0.tmp")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("other.xml.kxsave-" + dead + "-0.tmp")));

  kxtest::WriteBytes(dir.file("locked.xml"), "<old/>");
  ASSERT_EQ(::chmod(dir.file("locked.xml").c_str(), 0444), 0);
  // The folder is writable here, and a rename over the file would ignore the file's own mode, so
  // the refusal has to come from looking at the target.
  EXPECT_THROW(doc->save(_variant_t(dir.wfile("locked.xml").c_str())), _com_error);
  EXPECT_EQ("<old/>", kxtest::ReadBytes(dir.file("locked.xml")));
  // Leaves doc.xml, locked.xml and the temporary of other.xml; a fourth file would be a leftover
  // of the refused save.
  EXPECT_EQ(3u, kxtest::FileCount(dir.path()));
}

// Corrupted copies of a valid document load or fail cleanly, never crash,
// and a failed load leaves an empty document.
TEST(XmlDom, MutatedFilesLoadOrFailCleanly) {
  TempDir dir;
  IXMLDOMDocument2Ptr doc = BuildTable();
  doc->save(_variant_t(dir.wfile("base.xml").c_str()));
  const std::string base = kxtest::ReadBytes(dir.file("base.xml"));
  // A fixed seed repeats the same sequence of corruptions from run to run, so a failure can be
  // reproduced and the count at the end stays steady.
  kxtest::Rng rng(8);
  int failed = 0;
  for (int i = 0; i < 400; ++i) {
    // Each copy is made from the intact base, so damage does not build up over the 400 rounds.
    kxtest::WriteBytes(dir.file("m.xml"), kxtest::Mutate(base, rng));
    IXMLDOMDocument2Ptr m = NewDoc();
    if (m->load(_variant_t(dir.wfile("m.xml").c_str())) == VARIANT_FALSE) {
      ++failed;
      EXPECT_FALSE(m->GetdocumentElement());
      EXPECT_NE(0, m->GetparseError()->GeterrorCode());
    } else {
      IXMLDOMNodeListPtr all = m->selectNodes(L"//*");
      // Reading the text of each element walks the tree that was accepted; the values are thrown
      // away, since only getting through without a crash matters.
      for (long k = 0; k < all->Getlength(); ++k) (void)all->Getitem(k)->Gettext();
    }
  }
  // At least 101 of the 400 copies must be rejected; otherwise the corruption would be too mild to
  // test the failure path.
  EXPECT_GT(failed, 100);
}

}  // namespace
