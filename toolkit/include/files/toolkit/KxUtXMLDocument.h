// KxUtXMLDocument: a small, exception-free XML document over the platform's
// DOM ("Msxml2.DOMDocument.3.0"). Nodes go in and out as counted DOM
// references (null = no node); every DOM error is caught and turns into the
// operation's empty result (null, "", 0 or no change). External entities
// are never loaded.
//
// Paths are XPath expressions: element names joined by "/". Without a parent
// node a path starts at the document root ("/" + path); with one it is
// relative to the parent's children ("./" + path).
#pragma once

#include <com/XmlDom.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>

class KxUtXMLDocument {
public:
  KxUtXMLDocument();
  ~KxUtXMLDocument();
  KxUtXMLDocument(const KxUtXMLDocument&) = delete;
  KxUtXMLDocument& operator=(const KxUtXMLDocument&) = delete;

  // 1 when the file was read and parsed (replacing the content), else 0.
  int load(const wchar_t* path);
  // Writes the document as it is (no declaration or indentation added);
  // 1 on success, 0 on any error (an existing file then stays as it was).
  int save(const wchar_t* path);

  MSXML2::IXMLDOMNodePtr getRootNode();
  MSXML2::IXMLDOMNodePtr getNode(const wchar_t* path, MSXML2::IXMLDOMNodePtr parent = nullptr);
  // The text of the node and its descendants; "" for null.
  CString getNodeText(MSXML2::IXMLDOMNodePtr node);
  void setNodeText(MSXML2::IXMLDOMNodePtr node, const wchar_t* text);
  // Tag name of an element, the DOM's node name otherwise ("#text", ...).
  CString getNodeName(MSXML2::IXMLDOMNodePtr node);
  // Appends the names of the child nodes; 0 for null or on error.
  int getChildNodes(MSXML2::IXMLDOMNodePtr node, CStringArray& names);
  // "" when the node is null or has no such attribute.
  CString getNodeAttribute(MSXML2::IXMLDOMNodePtr node, const wchar_t* name);
  void getAttributeNames(MSXML2::IXMLDOMNodePtr node, CStringArray& names);
  // Sets (or replaces) the attribute through a new attribute node.
  void setNodeAttribute(MSXML2::IXMLDOMElementPtr element, const wchar_t* name, const wchar_t* value);

  // For a null node: the first / last top-level node of the document.
  MSXML2::IXMLDOMNodePtr getFirstChildNode(MSXML2::IXMLDOMNodePtr node);
  MSXML2::IXMLDOMNodePtr getLastChildNode(MSXML2::IXMLDOMNodePtr node);
  // For a null node: the document's sibling (always null).
  MSXML2::IXMLDOMNodePtr getNextSibling(MSXML2::IXMLDOMNodePtr node);
  MSXML2::IXMLDOMNodePtr getPrevSibling(MSXML2::IXMLDOMNodePtr node);
  MSXML2::IXMLDOMNodePtr getParentNode(MSXML2::IXMLDOMNodePtr node);

  // A new element, not attached.
  MSXML2::IXMLDOMElementPtr createNode(const wchar_t* name);
  // A new element appended as the last child of the parent, or as a
  // top-level node (the document element of an empty document) for null.
  MSXML2::IXMLDOMElementPtr createNode(const wchar_t* name, MSXML2::IXMLDOMNodePtr parent);

  MSXML2::IXMLDOMDocument2Ptr getXmlDoc();

private:
  MSXML2::IXMLDOMDocument2Ptr m_pXmlDoc;
};
