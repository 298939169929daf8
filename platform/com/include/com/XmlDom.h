// XML documents: the DOM automation surface (document, nodes, elements,
// attributes, node lists, attribute maps, parse errors) backed by pugixml.
//
// Created as "Msxml2.DOMDocument.3.0" (CoCreateInstance, or directly with
// kxp::NewDomDocument()). Member names follow the compiler's COM support
// for the DOM: properties as Get<name>/Put<name>, methods by their name;
// every failure raises _com_error with kxp::LastComErrorText() telling why.
//
// Behaviour that callers rely on:
// - load(path) / loadXML(text) answer VARIANT_FALSE for a missing file or
//   text that is not well-formed XML; the document is then empty and
//   GetparseError() tells the reason, line, column and source line.
//   Files may be UTF-8 (with or without a mark), UTF-16 (LE or BE, by mark
//   or by the first characters), or 8-bit as declared: windows-1251 and
//   ISO-8859-1 are decoded. Files above 256 MiB are refused.
// - External entities and DTDs are never loaded, and a document whose
//   document type declares entities (<!ENTITY ...>, the "billion laughs"
//   bomb and external-entity tricks) is refused as a parse error. An entity
//   reference that is not one of the five predefined ones stays as it was
//   written (unexpanded text).
// - Whitespace-only text is dropped on load unless preserveWhiteSpace is set
//   first; Gettext() of an element is the text of all its descendants, with
//   leading and trailing whitespace removed unless preserveWhiteSpace.
// - selectSingleNode / selectNodes take XPath 1.0 ("/a/b", "./b", "b[@k='v']",
//   "//b", "@k", ...). An invalid expression raises _com_error(E_FAIL).
// - Node lists are snapshots taken when the list is made.
// - Nodes created by the document and not yet attached, and nodes removed
//   with removeChild / replaceChild or replaced by Puttext, stay valid
//   (detached) until the document is loaded again; a node of a document that
//   was loaded again raises _com_error(E_FAIL) when used.
// - save(path) writes the document as it is (no declaration or indentation
//   added), in UTF-16LE with a byte-order mark when its declaration names
//   UTF-16, else in UTF-8 (a declaration naming another encoding is written
//   as UTF-8). The file is written to a temporary name and renamed, so a
//   failed save leaves an existing file unchanged.
#pragma once

#include <com/ComPtr.h>

#include <memory>
#include <string>
#include <vector>

namespace kxp::xmldom {
struct DocState;
// A node of a document: the document's state, the node (a pugixml node
// handle) and the document generation it was taken in.
struct NodeRef {
  std::shared_ptr<DocState> doc;
  void* node = nullptr;
  unsigned generation = 0;
};
}  // namespace kxp::xmldom

namespace MSXML2 {

enum DOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12
};

class IXMLDOMNode;
class IXMLDOMElement;
class IXMLDOMAttribute;
class IXMLDOMText;
class IXMLDOMDocument;
class IXMLDOMDocument2;
class IXMLDOMNodeList;
class IXMLDOMNamedNodeMap;
class IXMLDOMParseError;
KX_COM_SMARTPTR_TYPEDEF(IXMLDOMNode);
KX_COM_SMARTPTR_TYPEDEF(IXMLDOMElement);
KX_COM_SMARTPTR_TYPEDEF(IXMLDOMAttribute);
KX_COM_SMARTPTR_TYPEDEF(IXMLDOMText);
KX_COM_SMARTPTR_TYPEDEF(IXMLDOMDocument);
KX_COM_SMARTPTR_TYPEDEF(IXMLDOMDocument2);
KX_COM_SMARTPTR_TYPEDEF(IXMLDOMNodeList);
KX_COM_SMARTPTR_TYPEDEF(IXMLDOMNamedNodeMap);
KX_COM_SMARTPTR_TYPEDEF(IXMLDOMParseError);

// Any node. Element, attribute, text and document objects derive from it;
// comments, processing instructions, CDATA sections and the document type
// are plain nodes of their node type.
class IXMLDOMNode : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

  // Element and attribute: their name; others "#text", "#comment",
  // "#cdata-section", "#document", the target of a processing instruction
  // ("xml" for the declaration), the name of the document type.
  _bstr_t GetnodeName();
  // Null (VT_NULL) for elements and the document; the text otherwise.
  _variant_t GetnodeValue();
  void PutnodeValue(const _variant_t& value);
  DOMNodeType GetnodeType();
  IXMLDOMNodePtr GetparentNode();
  IXMLDOMNodeListPtr GetchildNodes();
  IXMLDOMNodePtr GetfirstChild();
  IXMLDOMNodePtr GetlastChild();
  IXMLDOMNodePtr GetpreviousSibling();
  IXMLDOMNodePtr GetnextSibling();
  // The attributes of an element; null for other nodes.
  IXMLDOMNamedNodeMapPtr Getattributes();
  IXMLDOMDocumentPtr GetownerDocument();
  VARIANT_BOOL hasChildNodes();

  // Attaches newChild (moving it from where it was) as the last child, or
  // before refChild (a node in a variant; omitted or null: last). A node of
  // another document is copied. Returns the inserted node.
  IXMLDOMNodePtr appendChild(IXMLDOMNode* newChild);
  IXMLDOMNodePtr insertBefore(IXMLDOMNode* newChild, const _variant_t& refChild);
  // Detaches a child and returns it.
  IXMLDOMNodePtr removeChild(IXMLDOMNode* childNode);
  IXMLDOMNodePtr replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild);
  // A detached copy (with descendants and attributes when deep).
  IXMLDOMNodePtr cloneNode(VARIANT_BOOL deep);

  _bstr_t Gettext();
  // Elements: replaces all children by one text node (none for an empty
  // text); text-like nodes and attributes: replaces the value.
  void Puttext(const _bstr_t& text);
  // The node and its descendants as XML text.
  _bstr_t Getxml();

  // First node that the XPath expression selects from this node (null when
  // none), and all of them in document order.
  IXMLDOMNodePtr selectSingleNode(const _bstr_t& queryString);
  IXMLDOMNodeListPtr selectNodes(const _bstr_t& queryString);

  // For the implementation: the node this object stands for.
  const kxp::xmldom::NodeRef& ref() const { return m_ref; }

  ~IXMLDOMNode() override;

protected:
  explicit IXMLDOMNode(kxp::xmldom::NodeRef ref) : m_ref(std::move(ref)) { track(); }
  void* queryInterface(REFIID riid) override;
  // Registers the object with its document (see DocState).
  void track();
  friend struct kxp::xmldom::DocState;
  kxp::xmldom::NodeRef m_ref;
};

class IXMLDOMElement : public IXMLDOMNode {
public:
  static constexpr IID kIid = {0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

  _bstr_t GettagName();
  // The attribute's value as text; VT_NULL when the element has none.
  _variant_t getAttribute(const _bstr_t& name);
  // Adds or replaces the attribute; the value is converted to text.
  void setAttribute(const _bstr_t& name, const _variant_t& value);
  void removeAttribute(const _bstr_t& name);
  IXMLDOMAttributePtr getAttributeNode(const _bstr_t& name);
  // Sets the attribute (replacing one of the same name) and returns the
  // replaced attribute, or null.
  IXMLDOMAttributePtr setAttributeNode(IXMLDOMAttribute* attribute);
  // Descendant elements of that name ("*": all) in document order.
  IXMLDOMNodeListPtr getElementsByTagName(const _bstr_t& tagName);

protected:
  using IXMLDOMNode::IXMLDOMNode;
  void* queryInterface(REFIID riid) override;
  friend struct kxp::xmldom::DocState;
};

// An attribute: bound to its element by name once set on one, or standing
// alone with its own name and value when made by createAttribute.
class IXMLDOMAttribute : public IXMLDOMNode {
public:
  static constexpr IID kIid = {0x2933BF85, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

  _bstr_t Getname();
  _variant_t Getvalue();
  void Putvalue(const _variant_t& value);

  // For the implementation.
  const std::string& name() const { return m_name; }
  std::string value() const;
  bool bound() const { return m_ref.node != nullptr; }
  void bind(const kxp::xmldom::NodeRef& element) { m_ref = element; }

protected:
  IXMLDOMAttribute(kxp::xmldom::NodeRef element, std::string name, std::string value)
      : IXMLDOMNode(std::move(element)), m_name(std::move(name)), m_value(std::move(value)) {}
  void* queryInterface(REFIID riid) override;
  friend struct kxp::xmldom::DocState;
  friend class IXMLDOMNode;

  std::string m_name;   // UTF-8
  std::string m_value;  // the value while not bound to an element
};

class IXMLDOMText : public IXMLDOMNode {
public:
  static constexpr IID kIid = {0x2933BF87, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
  _bstr_t Getdata() { return Gettext(); }
  void Putdata(const _bstr_t& data) { Puttext(data); }
  long Getlength();

protected:
  using IXMLDOMNode::IXMLDOMNode;
  void* queryInterface(REFIID riid) override;
  friend struct kxp::xmldom::DocState;
};

class IXMLDOMNodeList : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x2933BF82, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
  long Getlength() const { return static_cast<long>(m_items.size()); }
  // Null for an index out of range.
  IXMLDOMNodePtr Getitem(long index);
  IXMLDOMNodePtr nextNode();
  void reset() { m_next = 0; }

  explicit IXMLDOMNodeList(std::vector<IXMLDOMNodePtr> items) : m_items(std::move(items)) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::vector<IXMLDOMNodePtr> m_items;
  std::size_t m_next = 0;
};

// The attributes of one element, in document order (live).
class IXMLDOMNamedNodeMap : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x2933BF83, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
  long Getlength();
  IXMLDOMNodePtr Getitem(long index);
  IXMLDOMNodePtr getNamedItem(const _bstr_t& name);
  IXMLDOMNodePtr setNamedItem(IXMLDOMNode* attribute);
  IXMLDOMNodePtr removeNamedItem(const _bstr_t& name);
  IXMLDOMNodePtr nextNode();
  void reset() { m_next = 0; }

  explicit IXMLDOMNamedNodeMap(IXMLDOMElementPtr element) : m_element(std::move(element)) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  IXMLDOMElementPtr m_element;
  long m_next = 0;
};

// Why the last load failed: errorCode 0 after a successful load.
class IXMLDOMParseError : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x3EFAA426, 0x272F, 0x11D2, {0x83, 0x6F, 0x00, 0x00, 0xF8, 0x7A, 0x77, 0x82}};
  long GeterrorCode() const { return m_code; }
  _bstr_t Geturl() const { return _bstr_t(m_url.c_str()); }
  _bstr_t Getreason() const { return _bstr_t(m_reason.c_str()); }
  _bstr_t GetsrcText() const { return _bstr_t(m_srcText.c_str()); }
  long Getline() const { return m_line; }
  long Getlinepos() const { return m_linepos; }
  long Getfilepos() const { return m_filepos; }

  IXMLDOMParseError(long code, std::wstring url, std::wstring reason, std::wstring srcText, long line, long linepos,
                    long filepos)
      : m_code(code), m_url(std::move(url)), m_reason(std::move(reason)), m_srcText(std::move(srcText)),
        m_line(line), m_linepos(linepos), m_filepos(filepos) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  long m_code;
  std::wstring m_url, m_reason, m_srcText;
  long m_line, m_linepos, m_filepos;
};

class IXMLDOMDocument : public IXMLDOMNode {
public:
  static constexpr IID kIid = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

  // A file path (in a string variant). See the header comment.
  VARIANT_BOOL load(const _variant_t& xmlSource);
  VARIANT_BOOL loadXML(const _bstr_t& bstrXML);
  // A file path (in a string variant); raises _com_error on failure.
  void save(const _variant_t& destination);

  IXMLDOMElementPtr GetdocumentElement();
  // Makes the element the document element, replacing the current one.
  void PutRefdocumentElement(IXMLDOMElement* element);
  IXMLDOMElementPtr createElement(const _bstr_t& tagName);
  IXMLDOMAttributePtr createAttribute(const _bstr_t& name);
  IXMLDOMTextPtr createTextNode(const _bstr_t& data);
  IXMLDOMNodePtr createComment(const _bstr_t& data);
  IXMLDOMNodePtr createCDATASection(const _bstr_t& data);
  IXMLDOMNodePtr createProcessingInstruction(const _bstr_t& target, const _bstr_t& data);
  // type: a DOMNodeType number or its name ("element", "attribute", "text",
  // "comment", "cdatasection", "processinginstruction"); namespaceURI must
  // be empty (no namespaces are kept).
  IXMLDOMNodePtr createNode(const _variant_t& type, const _bstr_t& name, const _bstr_t& namespaceURI);
  IXMLDOMNodeListPtr getElementsByTagName(const _bstr_t& tagName);
  IXMLDOMParseErrorPtr GetparseError();

  VARIANT_BOOL Getasync() const { return m_async; }
  void Putasync(VARIANT_BOOL value) { m_async = value; }  // loads are always synchronous
  VARIANT_BOOL GetpreserveWhiteSpace();
  void PutpreserveWhiteSpace(VARIANT_BOOL value);
  VARIANT_BOOL GetvalidateOnParse() const { return m_validate; }
  void PutvalidateOnParse(VARIANT_BOOL value) { m_validate = value; }  // no DTD validation is done
  VARIANT_BOOL GetresolveExternals() const { return VARIANT_FALSE; }
  void PutresolveExternals(VARIANT_BOOL) {}  // external entities are never resolved
  // "SelectionLanguage" ("XPath" or "XSLPattern": both select by XPath) and
  // "SelectionNamespaces", "ProhibitDTD" are accepted and kept.
  void setProperty(const _bstr_t& name, const _variant_t& value);
  _variant_t getProperty(const _bstr_t& name);

  IXMLDOMDocument();

protected:
  explicit IXMLDOMDocument(kxp::xmldom::NodeRef ref) : IXMLDOMNode(std::move(ref)) {}
  void* queryInterface(REFIID riid) override;
  friend struct kxp::xmldom::DocState;

private:
  VARIANT_BOOL m_async = VARIANT_TRUE;
  VARIANT_BOOL m_validate = VARIANT_TRUE;
};

class IXMLDOMDocument2 : public IXMLDOMDocument {
public:
  static constexpr IID kIid = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
  IXMLDOMDocument2() = default;

protected:
  explicit IXMLDOMDocument2(kxp::xmldom::NodeRef ref) : IXMLDOMDocument(std::move(ref)) {}
  void* queryInterface(REFIID riid) override;
  friend struct kxp::xmldom::DocState;
};

using DOMDocument = IXMLDOMDocument2;
using DOMDocument30 = IXMLDOMDocument2;

}  // namespace MSXML2

namespace kxp {
// A new, empty XML document (what "Msxml2.DOMDocument.3.0" creates).
MSXML2::IXMLDOMDocument2Ptr NewDomDocument();
}  // namespace kxp
