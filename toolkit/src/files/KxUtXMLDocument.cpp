// The toolkit's XML document over the platform DOM.
#include <toolkit/KxUtXMLDocument.h>

#include <com/ComObject.h>

using MSXML2::IXMLDOMDocument2Ptr;
using MSXML2::IXMLDOMElementPtr;
using MSXML2::IXMLDOMNodePtr;

namespace {

// Runs a DOM call; any exception gives the fallback.
template <class F, class R>
R Guarded(F&& f, R fallback) {
  try {
    // R is deduced from the fallback, so the lambda must return something convertible to it; calls
    // without a result of their own return a dummy 0. The smart pointer wrappers throw _com_error
    // on a failed HRESULT, which is how DOM failures reach the handler.
    return f();
  } catch (...) {
    return fallback;
  }
}

CString Text(const _bstr_t& b) {
  // A _bstr_t without a string converts to a null pointer, which is turned into empty text here.
  const wchar_t* p = static_cast<const wchar_t*>(b);
  return CString(p != nullptr ? p : L"");
}

}  // namespace

// Nothing here initialises COM, so the calling thread must have done it. When a step fails the
// constructor still completes with m_pXmlDoc null, and the methods then answer 0, null or empty
// text.
KxUtXMLDocument::KxUtXMLDocument() {
  try {
    CLSID clsid;
    if (CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &clsid) != S_OK) return;
    IXMLDOMDocument2Ptr doc;
    if (doc.CreateInstance(clsid, nullptr, CLSCTX_ALL) != S_OK || !doc) return;
    if (OleRun(doc.GetInterfacePtr()) != S_OK) return;
    // Stored only after OleRun has succeeded, so a non-null member means a running document
    // object.
    m_pXmlDoc = doc;
  } catch (...) {
    m_pXmlDoc = nullptr;
  }
}

KxUtXMLDocument::~KxUtXMLDocument() = default;

int KxUtXMLDocument::load(const wchar_t* path) {
  if (!m_pXmlDoc || path == nullptr) return 0;
  // A load that the DOM answers with false and one that throws both give 0.
  return Guarded([&] { return m_pXmlDoc->load(_variant_t(path)) == VARIANT_TRUE ? 1 : 0; }, 0);
}

int KxUtXMLDocument::save(const wchar_t* path) {
  if (!m_pXmlDoc || path == nullptr) return 0;
  return Guarded(
      [&] {
        m_pXmlDoc->save(_variant_t(path));
        // The DOM's own answer is not looked at: 1 means that save did not throw.
        return 1;
      },
      0);
}

IXMLDOMNodePtr KxUtXMLDocument::getRootNode() {
  if (!m_pXmlDoc) return nullptr;
  // Null for a document that has no root element yet.
  return Guarded([&] { return IXMLDOMNodePtr(m_pXmlDoc->GetdocumentElement()); }, IXMLDOMNodePtr());
}

IXMLDOMNodePtr KxUtXMLDocument::getNode(const wchar_t* path, IXMLDOMNodePtr parent) {
  if (!m_pXmlDoc || path == nullptr) return nullptr;
  return Guarded(
      [&] {
        // The prefix ties the search to the parent: "a/b" becomes "./a/b". Without a parent it
        // becomes "/a/b", so the path must begin with the root element's name. A path that already
        // begins with a slash turns into a "//" search at any depth.
        if (parent) return parent->selectSingleNode(_bstr_t(L"./") + _bstr_t(path));
        return m_pXmlDoc->selectSingleNode(_bstr_t(L"/") + _bstr_t(path));
      },
      IXMLDOMNodePtr());
}

CString KxUtXMLDocument::getNodeText(IXMLDOMNodePtr node) {
  if (!m_pXmlDoc || !node) return CString();
  return Guarded([&] { return Text(node->Gettext()); }, CString());
}

void KxUtXMLDocument::setNodeText(IXMLDOMNodePtr node, const wchar_t* text) {
  if (!m_pXmlDoc || !node) return;
  Guarded(
      [&] {
        // On an element this replaces the existing children with a single text node.
        node->Puttext(_bstr_t(text != nullptr ? text : L""));
        return 0;
      },
      0);
}

CString KxUtXMLDocument::getNodeName(IXMLDOMNodePtr node) {
  if (!m_pXmlDoc || !node) return CString();
  return Guarded(
      [&] {
        // Building the pointer from another interface runs QueryInterface; it stays null when the
        // node is no element, and nodeName then gives names such as "#text".
        IXMLDOMElementPtr element(node);
        return element ? Text(element->GettagName()) : Text(node->GetnodeName());
      },
      CString());
}

// Appends to names without clearing it. The result is 1 even for a node without children; after an
// exception midway it is 0, but the names already added stay.
int KxUtXMLDocument::getChildNodes(IXMLDOMNodePtr node, CStringArray& names) {
  if (!m_pXmlDoc || !node) return 0;
  return Guarded(
      [&] {
        MSXML2::IXMLDOMNodeListPtr list = node->GetchildNodes();
        if (!list) return 0;
        const long n = list->Getlength();
        for (long i = 0; i < n; ++i) {
          IXMLDOMNodePtr child = list->Getitem(i);
          if (child) names.Add(Text(child->GetnodeName()));
        }
        return 1;
      },
      0);
}

CString KxUtXMLDocument::getNodeAttribute(IXMLDOMNodePtr node, const wchar_t* name) {
  if (!m_pXmlDoc || !node || name == nullptr) return CString();
  return Guarded(
      [&] {
        MSXML2::IXMLDOMNamedNodeMapPtr attrs = node->Getattributes();
        // Node kinds that carry no attributes have no map. The caller cannot tell a missing
        // attribute from an empty one, as both give empty text.
        if (!attrs) return CString();
        IXMLDOMNodePtr attr = attrs->getNamedItem(_bstr_t(name));
        if (!attr) return CString();
        return Text(attr->Gettext());
      },
      CString());
}

void KxUtXMLDocument::getAttributeNames(IXMLDOMNodePtr node, CStringArray& names) {
  if (!m_pXmlDoc || !node) return;
  Guarded(
      [&] {
        MSXML2::IXMLDOMNamedNodeMapPtr attrs = node->Getattributes();
        if (!attrs) return 0;
        const long n = attrs->Getlength();
        for (long i = 0; i < n; ++i) {
          IXMLDOMNodePtr attr = attrs->Getitem(i);
          if (attr) names.Add(Text(attr->GetnodeName()));
        }
        return 0;
      },
      0);
}

void KxUtXMLDocument::setNodeAttribute(IXMLDOMElementPtr element, const wchar_t* name, const wchar_t* value) {
  if (!m_pXmlDoc || !element || name == nullptr) return;
  Guarded(
      [&] {
        // The attribute is built apart and then attached; setAttributeNode replaces one of the
        // same name. Failures are not reported.
        MSXML2::IXMLDOMAttributePtr attr = m_pXmlDoc->createAttribute(_bstr_t(name));
        if (!attr) return 0;
        attr->Putvalue(_variant_t(value != nullptr ? value : L""));
        element->setAttributeNode(attr);
        return 0;
      },
      0);
}

IXMLDOMNodePtr KxUtXMLDocument::getFirstChildNode(IXMLDOMNodePtr node) {
  if (!m_pXmlDoc) return nullptr;
  // A null node means the document itself, whose first child may be an XML declaration or a
  // comment and not the root element.
  return Guarded([&] { return node ? node->GetfirstChild() : m_pXmlDoc->GetfirstChild(); }, IXMLDOMNodePtr());
}

IXMLDOMNodePtr KxUtXMLDocument::getLastChildNode(IXMLDOMNodePtr node) {
  if (!m_pXmlDoc) return nullptr;
  return Guarded([&] { return node ? node->GetlastChild() : m_pXmlDoc->GetlastChild(); }, IXMLDOMNodePtr());
}

IXMLDOMNodePtr KxUtXMLDocument::getNextSibling(IXMLDOMNodePtr node) {
  if (!m_pXmlDoc) return nullptr;
  // The document node has no siblings, so a null node gives null here.
  return Guarded([&] { return node ? node->GetnextSibling() : m_pXmlDoc->GetnextSibling(); }, IXMLDOMNodePtr());
}

IXMLDOMNodePtr KxUtXMLDocument::getPrevSibling(IXMLDOMNodePtr node) {
  if (!m_pXmlDoc) return nullptr;
  return Guarded([&] { return node ? node->GetpreviousSibling() : m_pXmlDoc->GetpreviousSibling(); },
                 IXMLDOMNodePtr());
}

IXMLDOMNodePtr KxUtXMLDocument::getParentNode(IXMLDOMNodePtr node) {
  if (!m_pXmlDoc || !node) return nullptr;
  // The parent of the root element is the document node, whose own parent is null.
  return Guarded([&] { return node->GetparentNode(); }, IXMLDOMNodePtr());
}

IXMLDOMElementPtr KxUtXMLDocument::createNode(const wchar_t* name) {
  if (!m_pXmlDoc || name == nullptr) return nullptr;
  return Guarded(
      [&] {
        // The new element belongs to the document but stands outside its tree until it is
        // appended.
        IXMLDOMNodePtr node = m_pXmlDoc->createNode(_variant_t(static_cast<long>(MSXML2::NODE_ELEMENT)),
                                                    _bstr_t(name), _bstr_t(L""));
        return IXMLDOMElementPtr(node);
      },
      IXMLDOMElementPtr());
}

IXMLDOMElementPtr KxUtXMLDocument::createNode(const wchar_t* name, IXMLDOMNodePtr parent) {
  IXMLDOMElementPtr element = createNode(name);
  if (!element) return nullptr;
  return Guarded(
      [&] {
        if (parent) {
          parent->appendChild(element);
        } else {
          // A document takes a single root element, so appending a second one this way throws and
          // the caller gets null.
          m_pXmlDoc->appendChild(element);
        }
        return element;
      },
      IXMLDOMElementPtr());
}

// The returned smart pointer holds its own reference and may be null.
IXMLDOMDocument2Ptr KxUtXMLDocument::getXmlDoc() { return m_pXmlDoc; }
