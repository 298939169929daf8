/*
 * Implements an MSXML-style document object model on top of a pugixml tree. Each document has one
 * shared DocState that owns the tree; node objects are light handles made on demand, holding a
 * NodeRef of document, node pointer and generation. Calls resolve that reference through
 * DocState::node(), work on the pugixml node and wrap results in new objects. Created, removed and
 * copied nodes wait under a hidden holder element inside the same tree, so navigation, printing
 * and queries have to skip it. Loading replaces the tree and raises the generation, after which
 * older references are refused. Strings are wide at the interface and UTF-8 in the tree.
 */
#include <com/XmlDom.h>

#include <mfc/Utf16.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "Factories.h"
#include "Internal.h"

using namespace MSXML2;
using kxp::ThrowComError;
using kxp::comimpl::Narrow;
using kxp::comimpl::Widen;
using kxp::xmldom::NodeRef;

namespace {

// Upper limit for a file read by load(): 256 * 2^20 = 268,435,456 bytes.
constexpr std::uint64_t kMaxXmlFile = 256ull << 20;
constexpr long kErrNotFound = static_cast<long>(0x800C0006L);
constexpr long kErrParse = static_cast<long>(0xC00CE500L);
// A name cannot start with "#", so neither parsed text nor CheckName() lets a real element have
// this name. The code still recognises the holder by its node handle, not by its name.
const char kDetachedName[] = "#detached";

// A null string becomes an empty one, so callers need no null check of their own.
std::string U8(const _bstr_t& b) {
  const wchar_t* p = b;
  return p ? Narrow(p) : std::string();
}
_bstr_t B(const std::string& s) { return _bstr_t(Widen(s).c_str()); }

// Turns the untyped pointer kept in a NodeRef back into a pugixml handle; the reverse of
// internal_object().
pugi::xml_node Handle(void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p)); }

// Works on UTF-8 bytes, not characters: each byte from 0x80 up is accepted, so names in other
// scripts pass without being decoded.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }
// Throws for an empty name, a bad first byte or a bad later byte: "a-1" passes, while "1a" fails
// on its first character. Callers run it before they touch the tree, so a refused name changes
// nothing.
void CheckName(const std::string& name) {
  bool ok = !name.empty() && IsNameStart(static_cast<unsigned char>(name[0]));
  for (char c : name) ok = ok && IsNameChar(static_cast<unsigned char>(c));
  if (!ok) ThrowComError(E_FAIL, L"\"" + Widen(name) + L"\" is not a valid XML name.");
}

// Windows-1251 from 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
const char16_t kCp1251[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The encoding named in an XML declaration at the start of 8-bit text.
std::string DeclaredEncoding(const std::string& bytes) {
  if (bytes.compare(0, 5, "<?xml") != 0) return {};
  std::size_t end = bytes.find("?>");
  // The declaration has to end within the first 512 bytes; a "?>" found further on does not count.
  if (end == std::string::npos || end > 512) return {};
  std::string decl = bytes.substr(0, end);
  std::size_t p = decl.find("encoding");
  if (p == std::string::npos) return {};
  p = decl.find_first_of("\"'", p);
  if (p == std::string::npos) return {};
  // The closing quote must be the same character as the opening one, single or double.
  std::size_t q = decl.find(decl[p], p + 1);
  if (q == std::string::npos) return {};
  return Lower(decl.substr(p + 1, q - p - 1));
}

// Converts file bytes to UTF-8 by their mark, first characters or declared
// encoding. False for an encoding that is recognised but cannot be decoded.
bool ToUtf8(const std::string& bytes, std::string& out, std::wstring& error) {
  auto u = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Without a byte order mark, UTF-16 shows itself by a zero byte beside the first "<". This test
  // comes before the search for a declaration, which compares single bytes and would not find one
  // in 16-bit text.
  bool le = bytes.size() >= 2 && ((u(0) == 0xFF && u(1) == 0xFE) || (u(0) == '<' && u(1) == 0));
  bool be = bytes.size() >= 2 && ((u(0) == 0xFE && u(1) == 0xFF) || (u(0) == 0 && u(1) == '<'));
  if (le || be) {
    if (bytes.size() % 2 != 0) {
      error = L"The UTF-16 text has an odd number of bytes.";
      return false;
    }
    std::string swapped;
    const std::string* src = &bytes;
    // Big endian text is swapped pair by pair into a copy, so one little endian decoder serves
    // both orders: 00 3C becomes 3C 00.
    if (be) {
      swapped = bytes;
      for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
      src = &swapped;
    }
    std::wstring wide;
    kxp::Utf16LEToWide(src->data(), src->size(), wide);
    // The mark is decoded like any other character and has to go, or the text would not start with
    // its first "<".
    if (!wide.empty() && wide[0] == 0xFEFF) wide.erase(0, 1);
    out = Narrow(wide);
    return true;
  }
  if (bytes.size() >= 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF) {
    out = bytes.substr(3);
    return true;
  }
  std::string enc = DeclaredEncoding(bytes);
  if (enc == "windows-1251" || enc == "cp1251") {
    std::wstring wide;
    wide.reserve(bytes.size());
    // ASCII stays as it is, the middle range goes through the table and the rest is computed: 0xE9
    // gives 0x0410 + 0x29 = 0x0439.
    for (unsigned char c : bytes)
      wide.push_back(c < 0x80 ? wchar_t(c) : c < 0xC0 ? wchar_t(kCp1251[c - 0x80]) : wchar_t(0x0410 + (c - 0xC0)));
    out = Narrow(wide);
    return true;
  }
  if (enc == "iso-8859-1" || enc == "latin1" || enc == "iso8859-1") {
    std::wstring wide(bytes.begin(), bytes.end());
    // The constructor above widens plain char, which may be signed and turn 0xE9 into a negative
    // value. This pass stores each byte again as 0 to 255, which is its code point in this
    // encoding.
    for (std::size_t i = 0; i < bytes.size(); ++i) wide[i] = static_cast<unsigned char>(bytes[i]);
    out = Narrow(wide);
    return true;
  }
  // With no mark and no name handled above, the bytes pass on unchanged and parse() reads them as
  // UTF-8.
  out = bytes;
  return true;
}

// Calls f for every node below `root` (not root itself), in document order,
// without recursion (documents may nest deeply).
template <class F>
void ForEachDescendant(pugi::xml_node root, F f) {
  // Goes down to the first child where there is one, otherwise climbs until a node has a next
  // sibling. The step after f(n) starts from n, so f must not move or remove the node it is given.
  pugi::xml_node n = root.first_child();
  while (n) {
    f(n);
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != root && !n.next_sibling()) n = n.parent();
    // The climb came back to the root or ran out of parents, so the subtree is finished. Without
    // the test against root the walk would go on into the root's own siblings.
    if (!n || n == root) break;
    n = n.next_sibling();
  }
}

// Line breaks and tabs become character references because a parser turns the plain characters in
// an attribute value into spaces. The text a<b followed by a tab gives a&lt;b&#9;.
std::string EscapeAttr(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      default: out += c;
    }
  }
  return out;
}

// Strips the four XML white space characters at both ends. Text made of nothing else gives an
// empty string; other characters, such as a no-break space, stay.
std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Collects what pugixml prints. The output can arrive in several pieces and may be UTF-16, so the
// string is a plain byte buffer here.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

namespace kxp::xmldom {

// One document: the pugixml tree, the holder of detached nodes (an element
// kept as the last child of the document and hidden from every view), the
// generation that reloading increments, and the live node objects (so a
// node that must really be destroyed can be retargeted or invalidated).
struct DocState : std::enable_shared_from_this<DocState> {
  pugi::xml_document doc;
  // Null until detachedHolder() is first called, and null again after each reset.
  pugi::xml_node detached;
  unsigned generation = 1;
  // Read by parse() for its flags and by text() for trimming, so a change affects the text of
  // existing nodes at once but the tree only at the next load.
  bool preserveWhiteSpace = false;
  // Bare pointers that own nothing: track() adds an object and its destructor takes it out.
  // detach() and attach() write through them, so an entry must not outlive its object.
  std::set<IXMLDOMNode*> live;
  std::map<std::wstring, _variant_t> properties;
  long errCode = 0, errLine = 0, errPos = 0, errFilePos = 0;
  std::wstring errUrl, errReason, errSrc;

  // Creates the holder on first use, as the last child of the document. The navigation methods
  // rely on that position, and attach() keeps it by inserting top level nodes before the holder.
  pugi::xml_node detachedHolder() {
    if (!detached) {
      detached = doc.append_child(pugi::node_element);
      detached.set_name(kDetachedName);
    }
    return detached;
  }

  // The test for a holder comes first because two null handles compare equal: without it, a null
  // node would count as the holder in a document that has none yet.
  bool isDetachedHolder(pugi::xml_node n) const { return detached && n == detached; }
  // Climbs the parents, so it is true for the holder itself as well as for what lies below it.
  bool isInDetached(pugi::xml_node n) const {
    if (!detached) return false;
    for (pugi::xml_node p = n; p; p = p.parent())
      if (p == detached) return true;
    return false;
  }

  // The reference shares ownership of the state, so a node object keeps its whole document alive
  // after the document object is gone. This needs the state to be held by a shared_ptr, as the
  // document's constructor arranges.
  NodeRef ref(pugi::xml_node n) {
    return NodeRef{shared_from_this(), n.internal_object(), generation};
  }

  // Every use of a stored node pointer should pass through here. After a reload the pointer refers
  // to freed memory, and the generation is what tells; a null pointer marks a node that was
  // destroyed or an attribute without an element.
  pugi::xml_node node(const NodeRef& r) {
    if (!r.node) ThrowComError(E_POINTER, L"The node is not part of a document.");
    if (r.generation != generation)
      ThrowComError(E_FAIL, L"The node belongs to an earlier content of its document (the document was loaded again).");
    return Handle(r.node);
  }

  // A new object for the node, of the class its node type calls for.
  IXMLDOMNodePtr wrap(pugi::xml_node n) {
    // Null in gives null out, so stepping past the last sibling ends as a null object. The holder
    // is treated the same way to keep it out of callers' hands.
    if (!n || isDetachedHolder(n)) return nullptr;
    NodeRef r = ref(n);
    IXMLDOMNode* p;
    switch (n.type()) {
      case pugi::node_document: p = new IXMLDOMDocument2(r); break;
      case pugi::node_element: p = new IXMLDOMElement(r); break;
      case pugi::node_pcdata: p = new IXMLDOMText(r); break;
      // CDATA sections, comments, processing instructions, declarations and document types share
      // the plain node class; GetnodeType() tells them apart.
      default: p = new IXMLDOMNode(r); break;
    }
    return IXMLDOMNodePtr(p);
  }
  // The reference points to the element and the attribute is found by name at each access. The
  // object carries no value of its own, so the last argument is empty.
  IXMLDOMAttributePtr wrapAttr(pugi::xml_node element, const std::string& name) {
    return IXMLDOMAttributePtr(new IXMLDOMAttribute(ref(element), name, std::string()));
  }
  // There is no element behind this attribute, so the node pointer is null and the object itself
  // carries the value. The document is still recorded, for ownership and for comparing documents.
  IXMLDOMAttributePtr detachedAttr(const std::string& name, const std::string& value) {
    return IXMLDOMAttributePtr(new IXMLDOMAttribute(NodeRef{shared_from_this(), nullptr, generation}, name, value));
  }

  // Children as the DOM sees them (without the detached holder).
  pugi::xml_node firstChild(pugi::xml_node n) {
    pugi::xml_node c = n.first_child();
    return isDetachedHolder(c) ? pugi::xml_node() : c;
  }
  // Steps back over the holder; the result is null when nothing stands before it.
  pugi::xml_node lastChild(pugi::xml_node n) {
    pugi::xml_node c = n.last_child();
    return isDetachedHolder(c) ? c.previous_sibling() : c;
  }
  // A node directly under the holder appears to have no parent, as a node outside the tree should.
  pugi::xml_node parent(pugi::xml_node n) {
    pugi::xml_node p = n.parent();
    return isDetachedHolder(p) ? pugi::xml_node() : p;
  }
  pugi::xml_node next(pugi::xml_node n) {
    // Nodes under the holder are unrelated and only happen to be neighbours there, so they must
    // not show up as siblings.
    if (isDetachedHolder(n.parent())) return {};
    pugi::xml_node s = n.next_sibling();
    return isDetachedHolder(s) ? pugi::xml_node() : s;
  }
  // No test of the result is needed: the holder is the last child and so is nobody's previous
  // sibling.
  pugi::xml_node previous(pugi::xml_node n) {
    if (isDetachedHolder(n.parent())) return {};
    return n.previous_sibling();
  }
  pugi::xml_node documentElement() {
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && !isDetachedHolder(c)) return c;
    return {};
  }

  // Moves a node under the detached holder (declarations and document
  // types cannot live there: they are destroyed and their objects
  // invalidated).
  void detach(pugi::xml_node n) {
    if (n.type() == pugi::node_declaration || n.type() == pugi::node_doctype) {
      // Objects for the node are cleared before it is destroyed, so a later call on them throws in
      // node() and does not read freed memory.
      for (IXMLDOMNode* o : live)
        if (o->m_ref.node == n.internal_object()) o->m_ref.node = nullptr;
      n.parent().remove_child(n);
      return;
    }
    // A move inside one document keeps the node's address, so existing objects stay valid and the
    // node can be inserted again. Its memory is released when the document is reset or destroyed.
    detachedHolder().append_move(n);
  }

  // Attaches `child` under `parent` before `before` (null: at the end).
  pugi::xml_node attach(pugi::xml_node parent, pugi::xml_node child, pugi::xml_node before) {
    if (parent.type() != pugi::node_element && parent.type() != pugi::node_document)
      ThrowComError(E_FAIL, L"This kind of node cannot have children.");
    bool topLevel = parent.type() == pugi::node_document;
    if (topLevel) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
        ThrowComError(E_FAIL, L"Text cannot be inserted at the top level of a document.");
      // The root compared with itself passes, so the document element can be moved among the
      // comments and instructions around it.
      pugi::xml_node root = documentElement();
      if (child.type() == pugi::node_element && root && root != child)
        ThrowComError(E_FAIL, L"Only one top level element is allowed in an XML document.");
    } else if (child.type() == pugi::node_declaration || child.type() == pugi::node_doctype ||
               (child.type() == pugi::node_pi && std::strcmp(child.name(), "xml") == 0)) {
      ThrowComError(E_FAIL, L"The declaration and the document type belong to the top level of a document.");
    }
    // Climbs from the new parent to the top. Meeting the child on the way means the move would cut
    // the branch off into a loop.
    for (pugi::xml_node p = parent; p; p = p.parent())
      if (p == child) ThrowComError(E_FAIL, L"A node cannot be inserted into itself or its descendants.");
    // An append at the top level becomes an insertion before the holder, which has to stay the
    // last child.
    if (!before && topLevel && detached) before = detached;
    // A processing instruction "xml" made by the document becomes the real
    // declaration when it reaches the top level.
    if (topLevel && child.type() == pugi::node_pi && std::strcmp(child.name(), "xml") == 0) {
      pugi::xml_node decl = before ? parent.insert_child_before(pugi::node_declaration, before)
                                   : parent.append_child(pugi::node_declaration);
      // The instruction's data is one string, so a small document is parsed to split it into
      // attributes. The data version="1.0" gives <?xml version="1.0"?><r/>; the element is there
      // because pugixml reports an error for a document without one. Data that does not parse
      // leaves a declaration without attributes.
      std::string text = std::string("<?xml ") + child.value() + "?><r/>";
      pugi::xml_document tmp;
      if (tmp.load_string(text.c_str(), pugi::parse_declaration)) {
        for (pugi::xml_attribute a : tmp.first_child().attributes()) decl.append_attribute(a.name()) = a.value();
      }
      // The instruction is destroyed below and replaced by a node of another type, so its objects
      // are pointed at the declaration first. The caller's object then goes on working.
      for (IXMLDOMNode* o : live)
        if (o->m_ref.node == child.internal_object()) o->m_ref.node = decl.internal_object();
      child.parent().remove_child(child);
      return decl;
    }
    pugi::xml_node moved = before ? parent.insert_move_before(child, before) : parent.append_move(child);
    // pugixml reports a refused move by a null handle, not by an exception.
    if (!moved) ThrowComError(E_FAIL, L"The node cannot be inserted here.");
    return moved;
  }

  // The descendants of a node in document order; for the document itself,
  // without the detached nodes.
  template <class F>
  void forEachVisibleDescendant(pugi::xml_node n, F f) {
    // The holder is a direct child of the document, so walks that start at any other node need no
    // test for it. As in ForEachDescendant(), f must not move or remove nodes.
    if (n.type() != pugi::node_document) return ForEachDescendant(n, f);
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
      if (isDetachedHolder(c)) continue;
      f(c);
      ForEachDescendant(c, f);
    }
  }

  // Text of a node and its descendants.
  std::string text(pugi::xml_node n) {
    switch (n.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
      case pugi::node_comment:
      case pugi::node_pi: return n.value();
      case pugi::node_declaration: return declarationText(n);
      case pugi::node_doctype: return n.value();
      default: break;
    }
    // Only text and CDATA sections count; comments and instructions inside the element add
    // nothing. Trimming affects the two ends of the joined text: <a> x<b>y</b></a> gives "xy", or
    // " xy" when white space is preserved.
    std::string out;
    forEachVisibleDescendant(n, [&](pugi::xml_node d) {
      if (d.type() == pugi::node_pcdata || d.type() == pugi::node_cdata) out += d.value();
    });
    return preserveWhiteSpace ? out : Trim(out);
  }
  // The tree keeps a declaration as attributes, while callers expect the data of an instruction,
  // so the string is put together again, as in version="1.0" encoding="UTF-8".
  static std::string declarationText(pugi::xml_node n) {
    std::string out;
    for (pugi::xml_attribute a : n.attributes()) {
      if (!out.empty()) out += ' ';
      out += std::string(a.name()) + "=\"" + a.value() + "\"";
    }
    return out;
  }

  // The raw format adds no line breaks or indentation. A document is printed child by child, which
  // lets the holder be left out and a line break be put between the top level nodes.
  std::string print(pugi::xml_node n, pugi::xml_encoding enc = pugi::encoding_utf8) {
    StringWriter w;
    if (n.type() == pugi::node_document) {
      for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (isDetachedHolder(c)) continue;
        if (!w.out.empty()) {
          // These bytes go straight to the buffer, past pugixml's conversion, so the line break
          // has to be given in the output encoding: four bytes in UTF-16, two in UTF-8.
          if (enc == pugi::encoding_utf16_le)
            w.write("\r\0\n\0", 4);
          else
            w.write("\r\n", 2);
        }
        c.print(w, "", pugi::format_raw, enc);
      }
    } else {
      n.print(w, "", pugi::format_raw, enc);
    }
    return w.out;
  }

  // The reset frees all nodes, the holder included, so its handle must be cleared with it. Raising
  // the generation makes node() refuse the references handed out before; the document object has
  // to renew its own.
  void resetContent() {
    doc.reset();
    detached = pugi::xml_node();
    ++generation;
  }

  void setError(long code, const std::wstring& url, const std::wstring& reason, const std::string& buffer,
                std::ptrdiff_t offset) {
    errCode = code;
    errUrl = url;
    errReason = reason;
    errLine = errPos = errFilePos = 0;
    errSrc.clear();
    // An offset equal to the size is allowed: parse() uses it to point at the end of the text.
    if (offset >= 0 && static_cast<std::size_t>(offset) <= buffer.size()) {
      std::size_t off = static_cast<std::size_t>(offset);
      long line = 1;
      std::size_t lineStart = 0;
      for (std::size_t i = 0; i < off; ++i)
        if (buffer[i] == '\n') ++line, lineStart = i + 1;
      std::size_t lineEnd = buffer.find('\n', lineStart);
      if (lineEnd == std::string::npos) lineEnd = buffer.size();
      // At most 200 bytes of the line are kept, so a document written on a single line does not
      // end up whole in the error.
      std::string src = buffer.substr(lineStart, std::min<std::size_t>(lineEnd - lineStart, 200));
      if (!src.empty() && src.back() == '\r') src.pop_back();
      errLine = line;
      errPos = static_cast<long>(Widen(buffer.substr(lineStart, off - lineStart)).size()) + 1;
      errFilePos = static_cast<long>(off);
      errSrc = Widen(src);
    }
  }

  // Parses UTF-8 text into the document; false (document empty, error set)
  // when it is not well-formed or declares entities.
  bool parse(const std::string& utf8, const std::wstring& url) {
    resetContent();
    errCode = 0;
    errReason.clear();
    unsigned flags = pugi::parse_full;
    // Without this flag pugixml drops text that consists of white space alone.
    if (preserveWhiteSpace) flags |= pugi::parse_ws_pcdata;
    pugi::xml_parse_result r = doc.load_buffer(utf8.data(), utf8.size(), flags, pugi::encoding_utf8);
    if (!r) {
      // pugixml may keep the part it read before the error, so the tree is emptied again.
      // setError() takes its position from the text passed in, not from the tree.
      resetContent();
      // Subtracting the status gives different failures different codes: status 5 yields
      // 0xC00CE500 - 5 = 0xC00CE4FB.
      setError(kErrParse - static_cast<long>(r.status), url, Widen(r.description()) + L".", utf8, r.offset);
      return false;
    }
    int elements = 0;
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element) ++elements;
      // pugixml keeps the document type as one unparsed string, internal declarations included, so
      // a text search is enough to find an entity declaration.
      if (c.type() == pugi::node_doctype && std::strstr(c.value(), "<!ENTITY")) {
        std::ptrdiff_t at = static_cast<std::ptrdiff_t>(utf8.find("<!ENTITY"));
        resetContent();
        setError(kErrParse, url,
                 L"The document type declares entities; entity declarations (and external entities) are not "
                 L"accepted.",
                 utf8, at);
        return false;
      }
      if (c.type() == pugi::node_pcdata) {
        resetContent();
        setError(kErrParse, url, L"Text is not allowed at the top level of the document.", utf8, -1);
        return false;
      }
    }
    // pugixml accepts several elements at the top level, so the count has to be checked here. The
    // error points to the end of the text.
    if (elements != 1) {
      resetContent();
      setError(kErrParse, url,
               elements == 0 ? L"XML document must have a top level element."
                             : L"Only one top level element is allowed in an XML document.",
               utf8, static_cast<std::ptrdiff_t>(utf8.size()));
      return false;
    }
    return true;
  }
};

}  // namespace kxp::xmldom

using kxp::xmldom::DocState;

namespace {

// Only checks that there is a document; whether the reference is still current is checked by
// node().
DocState& St(const NodeRef& r) {
  if (!r.doc) ThrowComError(E_POINTER, L"The node has no document.");
  return *r.doc;
}

IXMLDOMAttribute* AsAttr(IXMLDOMNode* n) { return dynamic_cast<IXMLDOMAttribute*>(n); }

const NodeRef& RefOf(IXMLDOMNode* n) {
  if (!n) ThrowComError(E_INVALIDARG, L"A node argument is missing.");
  return n->ref();
}

// The node of an argument, copied into this document when it belongs to
// another one.
pugi::xml_node Adopt(DocState& s, IXMLDOMNode* n) {
  if (AsAttr(n)) ThrowComError(E_INVALIDARG, L"An attribute cannot be a child node.");
  const NodeRef& r = RefOf(n);
  if (r.doc.get() == &s) {
    pugi::xml_node node = s.node(r);
    if (node.type() == pugi::node_document) ThrowComError(E_INVALIDARG, L"A document cannot be a child node.");
    return node;
  }
  // The reference is resolved by the document that issued it, since generations of different
  // documents cannot be compared.
  pugi::xml_node theirs = St(r).node(r);
  if (theirs.type() == pugi::node_document) ThrowComError(E_INVALIDARG, L"A document cannot be a child node.");
  if (theirs.type() == pugi::node_declaration || theirs.type() == pugi::node_doctype)
    ThrowComError(E_FAIL, L"The declaration of another document cannot be inserted.");
  // The copy starts under the holder because attach() moves nodes within one tree. If attach()
  // then refuses it, the copy stays hidden there.
  return s.detachedHolder().append_copy(theirs);
}

}  // namespace

// ---------------------------------------------------------------- node

IXMLDOMNode::~IXMLDOMNode() {
  // The state's list holds bare pointers, so an object has to leave it before it is gone.
  if (m_ref.doc) m_ref.doc->live.erase(this);
}

// Enters the object in the list of its document. It has an effect only once m_ref is set, which is
// why the document's constructor calls it itself.
void IXMLDOMNode::track() {
  if (m_ref.doc) m_ref.doc->live.insert(this);
}

// Each class answers for its own identifier and passes others to its base, so a derived object is
// found under its base interfaces too. The cast matters: a void pointer loses its type, so it must
// already point to the requested interface.
void* IXMLDOMNode::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<IXMLDOMNode*>(this);
  return ComObject::queryInterface(riid);
}

_bstr_t IXMLDOMNode::GetnodeName() {
  // An attribute's reference names its element, so here and in the methods below attributes are
  // handled first. Otherwise they would answer with the element's data.
  if (auto* a = AsAttr(this)) return B(a->name());
  pugi::xml_node n = St(m_ref).node(m_ref);
  switch (n.type()) {
    case pugi::node_document: return L"#document";
    case pugi::node_pcdata: return L"#text";
    case pugi::node_cdata: return L"#cdata-section";
    case pugi::node_comment: return L"#comment";
    case pugi::node_declaration: return L"xml";
    case pugi::node_doctype: {
      // The value holds all that follows the keyword, and the name ends at the first white space
      // or "[": note SYSTEM "a.dtd" gives note.
      std::string v = Trim(n.value());
      return B(v.substr(0, v.find_first_of(" \t\r\n[")));
    }
    default: return B(n.name());
  }
}

DOMNodeType IXMLDOMNode::GetnodeType() {
  if (AsAttr(this)) return NODE_ATTRIBUTE;
  switch (St(m_ref).node(m_ref).type()) {
    case pugi::node_document: return NODE_DOCUMENT;
    case pugi::node_element: return NODE_ELEMENT;
    case pugi::node_pcdata: return NODE_TEXT;
    case pugi::node_cdata: return NODE_CDATA_SECTION;
    case pugi::node_comment: return NODE_COMMENT;
    case pugi::node_pi:
    // pugixml has a type of its own for the declaration, while callers see it as an instruction
    // with the name "xml".
    case pugi::node_declaration: return NODE_PROCESSING_INSTRUCTION;
    case pugi::node_doctype: return NODE_DOCUMENT_TYPE;
    default: return NODE_INVALID;
  }
}

_variant_t IXMLDOMNode::GetnodeValue() {
  if (auto* a = AsAttr(this)) return _variant_t(B(a->value()));
  pugi::xml_node n = St(m_ref).node(m_ref);
  // These kinds have no value, which is reported as VT_NULL to keep it apart from an empty string.
  // The others give their text, for a declaration its attributes.
  if (n.type() == pugi::node_element || n.type() == pugi::node_document || n.type() == pugi::node_doctype) {
    _variant_t v;
    v.vt = VT_NULL;
    return v;
  }
  return _variant_t(B(St(m_ref).text(n)));
}

void IXMLDOMNode::PutnodeValue(const _variant_t& value) {
  if (auto* a = AsAttr(this)) return a->Putvalue(value);
  pugi::xml_node n = St(m_ref).node(m_ref);
  if (n.type() == pugi::node_element || n.type() == pugi::node_document || n.type() == pugi::node_doctype ||
      n.type() == pugi::node_declaration)
    ThrowComError(E_FAIL, L"This kind of node has no value to set.");
  n.set_value(Narrow(kxp::comimpl::VariantText(value)).c_str());
}

IXMLDOMNodePtr IXMLDOMNode::GetparentNode() {
  if (AsAttr(this)) return nullptr;
  DocState& s = St(m_ref);
  return s.wrap(s.parent(s.node(m_ref)));
}

// The list is a snapshot: nodes added or removed later do not change it. An attribute gives an
// empty list, not null.
IXMLDOMNodeListPtr IXMLDOMNode::GetchildNodes() {
  std::vector<IXMLDOMNodePtr> items;
  if (!AsAttr(this)) {
    DocState& s = St(m_ref);
    pugi::xml_node n = s.node(m_ref);
    for (pugi::xml_node c = s.firstChild(n); c; c = s.next(c)) items.push_back(s.wrap(c));
  }
  return IXMLDOMNodeListPtr(new IXMLDOMNodeList(std::move(items)));
}

IXMLDOMNodePtr IXMLDOMNode::GetfirstChild() {
  if (AsAttr(this)) return nullptr;
  DocState& s = St(m_ref);
  return s.wrap(s.firstChild(s.node(m_ref)));
}

IXMLDOMNodePtr IXMLDOMNode::GetlastChild() {
  if (AsAttr(this)) return nullptr;
  DocState& s = St(m_ref);
  return s.wrap(s.lastChild(s.node(m_ref)));
}

IXMLDOMNodePtr IXMLDOMNode::GetpreviousSibling() {
  if (AsAttr(this)) return nullptr;
  DocState& s = St(m_ref);
  return s.wrap(s.previous(s.node(m_ref)));
}

IXMLDOMNodePtr IXMLDOMNode::GetnextSibling() {
  if (AsAttr(this)) return nullptr;
  DocState& s = St(m_ref);
  return s.wrap(s.next(s.node(m_ref)));
}

IXMLDOMNamedNodeMapPtr IXMLDOMNode::Getattributes() {
  if (AsAttr(this)) return nullptr;
  // The conversion asks for the element interface, so for other kinds of node it gives null and
  // there is no map. The map holds the element and reads its attributes at each call.
  IXMLDOMElementPtr element(this);
  if (!element) return nullptr;
  return IXMLDOMNamedNodeMapPtr(new IXMLDOMNamedNodeMap(element));
}

// The document itself has no owner. Others get a new document object that shares the same state,
// so compare documents by state and not by object address.
IXMLDOMDocumentPtr IXMLDOMNode::GetownerDocument() {
  DocState& s = St(m_ref);
  if (!AsAttr(this) && s.node(m_ref).type() == pugi::node_document) return nullptr;
  return IXMLDOMDocumentPtr(s.wrap(s.doc));
}

VARIANT_BOOL IXMLDOMNode::hasChildNodes() {
  if (AsAttr(this)) return VARIANT_FALSE;
  DocState& s = St(m_ref);
  return s.firstChild(s.node(m_ref)) ? VARIANT_TRUE : VARIANT_FALSE;
}

IXMLDOMNodePtr IXMLDOMNode::appendChild(IXMLDOMNode* newChild) { return insertBefore(newChild, vtMissing); }

// Resolves the reference node, brings the new child into this document and lets attach() check and
// place it. With a missing or null reference the child goes to the end.
IXMLDOMNodePtr IXMLDOMNode::insertBefore(IXMLDOMNode* newChild, const _variant_t& refChild) {
  if (AsAttr(this)) ThrowComError(E_FAIL, L"An attribute cannot have children.");
  DocState& s = St(m_ref);
  pugi::xml_node parent = s.node(m_ref);
  pugi::xml_node before;
  if (!kxp::IsMissing(refChild) && refChild.vt != VT_NULL) {
    IXMLDOMNodePtr r(refChild);
    if (!r) ThrowComError(E_INVALIDARG, L"The reference node is not a node.");
    if (r->ref().doc.get() != &s) ThrowComError(E_INVALIDARG, L"The reference node is not a child of this node.");
    before = s.node(r->ref());
    // The reference has to be a direct child; a deeper descendant is refused.
    if (before.parent() != parent) ThrowComError(E_INVALIDARG, L"The reference node is not a child of this node.");
  }
  bool sameDoc = RefOf(newChild).doc.get() == &s;
  pugi::xml_node child = Adopt(s, newChild);
  // A node placed before itself is already in position. pugixml would refuse that move, and
  // attach() would report it as an error.
  if (child == before) return IXMLDOMNodePtr(newChild);
  pugi::xml_node placed = s.attach(parent, child, before);
  // A moved node keeps its object, so the caller gets the same one back. A copy from another
  // document needs a new object, while the one passed in still stands for the original.
  if (sameDoc) return IXMLDOMNodePtr(newChild);
  return s.wrap(placed);
}

// The child is normally parked under the holder, not destroyed, so the returned object can be
// inserted again.
IXMLDOMNodePtr IXMLDOMNode::removeChild(IXMLDOMNode* childNode) {
  if (AsAttr(this)) ThrowComError(E_FAIL, L"An attribute has no children.");
  DocState& s = St(m_ref);
  pugi::xml_node parent = s.node(m_ref);
  if (!childNode || AsAttr(childNode) || RefOf(childNode).doc.get() != &s)
    ThrowComError(E_INVALIDARG, L"The node to remove is not a child of this node.");
  pugi::xml_node child = s.node(childNode->ref());
  // The holder really is a child of the document in the tree, so it has to be excluded by name of
  // its role and not by its parent.
  if (child.parent() != parent || s.isDetachedHolder(child))
    ThrowComError(E_INVALIDARG, L"The node to remove is not a child of this node.");
  s.detach(child);
  return IXMLDOMNodePtr(childNode);
}

IXMLDOMNodePtr IXMLDOMNode::replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild) {
  if (!oldChild) ThrowComError(E_INVALIDARG, L"The node to replace is missing.");
  IXMLDOMNodePtr keepOld(oldChild);
  if (newChild == oldChild) return keepOld;
  DocState& s = St(m_ref);
  if (RefOf(oldChild).doc.get() != &s || s.node(oldChild->ref()).parent() != s.node(m_ref))
    ThrowComError(E_INVALIDARG, L"The node to replace is not a child of this node.");
  pugi::xml_node parent = s.node(m_ref);
  pugi::xml_node old = s.node(oldChild->ref());
  // Replacing the document element: take the old one away first so that the
  // one-element rule holds for the new one.
  pugi::xml_node after = s.next(old);
  bool wasRootElement = parent.type() == pugi::node_document && old.type() == pugi::node_element;
  if (wasRootElement) {
    s.detach(old);
    try {
      insertBefore(newChild, after ? _variant_t(static_cast<IDispatch*>(s.wrap(after).GetInterfacePtr()))
                                   : _variant_t(vtMissing));
    } catch (const _com_error&) {
      // The old element is already out at this point, so a failed insertion puts it back in its
      // former place before the error goes on.
      s.attach(parent, old, after);
      throw;
    }
    return keepOld;
  }
  // Here the new node goes in first and the old one is detached afterwards, so a refused insertion
  // leaves the old node untouched.
  insertBefore(newChild, _variant_t(static_cast<IDispatch*>(oldChild)));
  s.detach(old);
  return keepOld;
}

IXMLDOMNodePtr IXMLDOMNode::cloneNode(VARIANT_BOOL deep) {
  DocState& s = St(m_ref);
  if (auto* a = AsAttr(this)) return IXMLDOMNodePtr(s.detachedAttr(a->name(), a->value()));
  pugi::xml_node n = s.node(m_ref);
  if (n.type() == pugi::node_document) {
    // A copied document gets a state of its own, so the two trees share nothing. Its children are
    // taken through firstChild() and next(), which keeps the holder and the nodes under it out of
    // the copy.
    IXMLDOMDocument2Ptr copy = kxp::NewDomDocument();
    DocState& t = *copy->ref().doc;
    t.preserveWhiteSpace = s.preserveWhiteSpace;
    if (deep)
      for (pugi::xml_node c = s.firstChild(n); c; c = s.next(c)) t.doc.append_copy(c);
    return IXMLDOMNodePtr(copy);
  }
  // Copies are parked under the holder, and these two kinds can exist only at the top level.
  if (n.type() == pugi::node_declaration || n.type() == pugi::node_doctype)
    ThrowComError(E_FAIL, L"The declaration and the document type cannot be copied.");
  pugi::xml_node holder = s.detachedHolder();
  if (deep) return s.wrap(holder.append_copy(n));
  // A shallow copy takes the name, the value and the attributes, but no children: from <a
  // k="1"><b/></a> it makes <a k="1"/>.
  pugi::xml_node c = holder.append_child(n.type());
  c.set_name(n.name());
  c.set_value(n.value());
  for (pugi::xml_attribute a : n.attributes()) c.append_attribute(a.name()) = a.value();
  return s.wrap(c);
}

_bstr_t IXMLDOMNode::Gettext() {
  if (auto* a = AsAttr(this)) return B(a->value());
  DocState& s = St(m_ref);
  return B(s.text(s.node(m_ref)));
}

// On an element all children give way to a single text node, and an empty text leaves none. The
// children are detached, not deleted, so ordinary child nodes that callers still hold stay usable.
void IXMLDOMNode::Puttext(const _bstr_t& text) {
  if (auto* a = AsAttr(this)) return a->Putvalue(_variant_t(text));
  DocState& s = St(m_ref);
  pugi::xml_node n = s.node(m_ref);
  std::string t = U8(text);
  switch (n.type()) {
    case pugi::node_element: {
      while (pugi::xml_node c = n.first_child()) s.detach(c);
      if (!t.empty()) n.append_child(pugi::node_pcdata).set_value(t.c_str());
      return;
    }
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi: n.set_value(t.c_str()); return;
    default: ThrowComError(E_FAIL, L"The text of this kind of node cannot be set.");
  }
}

_bstr_t IXMLDOMNode::Getxml() {
  DocState& s = St(m_ref);
  if (auto* a = AsAttr(this)) return B(a->name() + "=\"" + EscapeAttr(a->value()) + "\"");
  return B(s.print(s.node(m_ref)));
}

namespace {

// Runs an XPath query from a node or an attribute and wraps the results in document order. An
// attribute without an element has no place in the tree and finds nothing.
std::vector<IXMLDOMNodePtr> Select(IXMLDOMNode* self, const _bstr_t& query, bool single) {
  const NodeRef& r = self->ref();
  DocState& s = St(r);
  pugi::xpath_node context;
  pugi::xml_node owner;
  if (auto* a = AsAttr(self)) {
    if (!a->bound()) return {};
    owner = s.node(r);
    context = pugi::xpath_node(owner.attribute(a->name().c_str()), owner);
  } else {
    owner = s.node(r);
    context = pugi::xpath_node(owner);
  }
  // pugixml searches the real tree, holder included, so a query such as //a would also find parked
  // nodes. They are left out unless the query itself starts from one.
  bool contextDetached = s.isInDetached(owner);
  std::vector<IXMLDOMNodePtr> out;
  try {
    pugi::xpath_query q(U8(query).c_str());
    pugi::xpath_node_set set = q.evaluate_node_set(context);
    // Node sets need not come in document order; sorting makes the single result the first match
    // in the document.
    set.sort();
    for (const pugi::xpath_node& x : set) {
      // An attribute result has no node of its own, so its element is used for the test and for
      // the wrapper.
      pugi::xml_node n = x.attribute() ? x.parent() : x.node();
      if (s.isDetachedHolder(n) || (!contextDetached && s.isInDetached(n))) continue;
      if (x.attribute())
        out.push_back(IXMLDOMNodePtr(s.wrapAttr(n, x.attribute().name())));
      else
        out.push_back(s.wrap(n));
      // Comes after the filter, so a hidden match does not use up the single result.
      if (single) break;
    }
  } catch (const pugi::xpath_exception& e) {
    ThrowComError(E_FAIL, L"Invalid XPath expression \"" + std::wstring(static_cast<const wchar_t*>(query) ? static_cast<const wchar_t*>(query) : L"") +
                              L"\": " + Widen(e.what()) + L".");
  }
  return out;
}

}  // namespace

IXMLDOMNodePtr IXMLDOMNode::selectSingleNode(const _bstr_t& queryString) {
  std::vector<IXMLDOMNodePtr> found = Select(this, queryString, true);
  return found.empty() ? nullptr : found.front();
}

IXMLDOMNodeListPtr IXMLDOMNode::selectNodes(const _bstr_t& queryString) {
  return IXMLDOMNodeListPtr(new IXMLDOMNodeList(Select(this, queryString, false)));
}

// ---------------------------------------------------------------- element

void* IXMLDOMElement::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<IXMLDOMElement*>(this);
  return IXMLDOMNode::queryInterface(riid);
}

_bstr_t IXMLDOMElement::GettagName() { return GetnodeName(); }

_variant_t IXMLDOMElement::getAttribute(const _bstr_t& name) {
  pugi::xml_attribute a = St(m_ref).node(m_ref).attribute(U8(name).c_str());
  // A missing attribute gives VT_NULL, while one that is present but empty gives an empty string.
  if (!a) {
    _variant_t v;
    v.vt = VT_NULL;
    return v;
  }
  return _variant_t(B(a.value()));
}

void IXMLDOMElement::setAttribute(const _bstr_t& name, const _variant_t& value) {
  std::string n = U8(name);
  CheckName(n);
  pugi::xml_node e = St(m_ref).node(m_ref);
  pugi::xml_attribute a = e.attribute(n.c_str());
  // An existing attribute keeps its position and just gets the new value; a new one goes to the
  // end.
  if (!a) a = e.append_attribute(n.c_str());
  a.set_value(Narrow(kxp::comimpl::VariantText(value)).c_str());
}

void IXMLDOMElement::removeAttribute(const _bstr_t& name) {
  pugi::xml_node e = St(m_ref).node(m_ref);
  e.remove_attribute(U8(name).c_str());
}

IXMLDOMAttributePtr IXMLDOMElement::getAttributeNode(const _bstr_t& name) {
  DocState& s = St(m_ref);
  pugi::xml_node e = s.node(m_ref);
  std::string n = U8(name);
  if (!e.attribute(n.c_str())) return nullptr;
  return s.wrapAttr(e, n);
}

// Writes the attribute's name and value into this element and returns the replaced attribute, or
// null when the name was new.
IXMLDOMAttributePtr IXMLDOMElement::setAttributeNode(IXMLDOMAttribute* attribute) {
  if (!attribute) ThrowComError(E_INVALIDARG, L"The attribute is missing.");
  DocState& s = St(m_ref);
  pugi::xml_node e = s.node(m_ref);
  IXMLDOMAttributePtr keep(attribute);
  // Read before the element is changed, because an attribute that already belongs to an element
  // takes its value from there.
  std::string value = attribute->value();
  IXMLDOMAttributePtr old;
  pugi::xml_attribute a = e.attribute(attribute->name().c_str());
  if (a) {
    // The former value is copied into a separate object now, since it is overwritten below.
    old = s.detachedAttr(a.name(), a.value());
  } else {
    a = e.append_attribute(attribute->name().c_str());
  }
  a.set_value(value.c_str());
  // From here on the caller's object reads and writes this element. An attribute object of another
  // document is not bound, and only its name and value are taken over.
  if (attribute->ref().doc.get() == &s) attribute->bind(s.ref(e));
  return old;
}

IXMLDOMNodeListPtr IXMLDOMElement::getElementsByTagName(const _bstr_t& tagName) {
  DocState& s = St(m_ref);
  std::string name = U8(tagName);
  std::vector<IXMLDOMNodePtr> items;
  // Searches below the element, so the element itself is not in the result. The name is compared
  // whole, prefix included, and "*" matches every element.
  s.forEachVisibleDescendant(s.node(m_ref), [&](pugi::xml_node d) {
    if (d.type() == pugi::node_element && (name == "*" || name == d.name())) items.push_back(s.wrap(d));
  });
  return IXMLDOMNodeListPtr(new IXMLDOMNodeList(std::move(items)));
}

// ---------------------------------------------------------------- attribute

void* IXMLDOMAttribute::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<IXMLDOMAttribute*>(this);
  return IXMLDOMNode::queryInterface(riid);
}

// A bound attribute keeps no copy: it reads the element each time, so changes made through
// setAttribute() are seen. If the attribute has been removed from the element, the result is
// empty.
std::string IXMLDOMAttribute::value() const {
  if (!bound()) return m_value;
  pugi::xml_node e = St(m_ref).node(m_ref);
  return e.attribute(m_name.c_str()).value();
}

_bstr_t IXMLDOMAttribute::Getname() { return B(m_name); }
_variant_t IXMLDOMAttribute::Getvalue() { return _variant_t(B(value())); }

void IXMLDOMAttribute::Putvalue(const _variant_t& v) {
  std::string text = Narrow(kxp::comimpl::VariantText(v));
  if (!bound()) {
    m_value = text;
    return;
  }
  pugi::xml_node e = St(m_ref).node(m_ref);
  pugi::xml_attribute a = e.attribute(m_name.c_str());
  // The attribute may have been removed from its element since this object was made; setting a
  // value then adds it again.
  if (!a) a = e.append_attribute(m_name.c_str());
  a.set_value(text.c_str());
}

// ---------------------------------------------------------------- text

void* IXMLDOMText::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<IXMLDOMText*>(this);
  return IXMLDOMNode::queryInterface(riid);
}

// Counts the wide characters of the text, not its UTF-8 bytes.
long IXMLDOMText::Getlength() { return static_cast<long>(std::wstring(static_cast<const wchar_t*>(Gettext())).size()); }

// ---------------------------------------------------------------- lists

void* IXMLDOMNodeList::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<IXMLDOMNodeList*>(this);
  return ComObject::queryInterface(riid);
}

IXMLDOMNodePtr IXMLDOMNodeList::Getitem(long index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) return nullptr;
  return m_items[static_cast<std::size_t>(index)];
}

// Moves a cursor kept in the list, so two loops over the same object would share it. Past the end
// it returns null and stays there.
IXMLDOMNodePtr IXMLDOMNodeList::nextNode() {
  if (m_next >= m_items.size()) return nullptr;
  return m_items[m_next++];
}

void* IXMLDOMNamedNodeMap::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<IXMLDOMNamedNodeMap*>(this);
  return ComObject::queryInterface(riid);
}

// Counted at each call, so it follows changes to the element. As in Getitem() the cost grows with
// the number of attributes.
long IXMLDOMNamedNodeMap::Getlength() {
  const NodeRef& r = m_element->ref();
  long n = 0;
  for (pugi::xml_attribute a = St(r).node(r).first_attribute(); a; a = a.next_attribute()) ++n;
  return n;
}

IXMLDOMNodePtr IXMLDOMNamedNodeMap::Getitem(long index) {
  const NodeRef& r = m_element->ref();
  DocState& s = St(r);
  pugi::xml_node e = s.node(r);
  long i = 0;
  for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute(), ++i)
    if (i == index) return IXMLDOMNodePtr(s.wrapAttr(e, a.name()));
  return nullptr;
}

IXMLDOMNodePtr IXMLDOMNamedNodeMap::getNamedItem(const _bstr_t& name) {
  return IXMLDOMNodePtr(m_element->getAttributeNode(name));
}

IXMLDOMNodePtr IXMLDOMNamedNodeMap::setNamedItem(IXMLDOMNode* attribute) {
  auto* a = attribute ? AsAttr(attribute) : nullptr;
  if (!a) ThrowComError(E_INVALIDARG, L"Only attributes can be set in an attribute map.");
  return IXMLDOMNodePtr(m_element->setAttributeNode(a));
}

IXMLDOMNodePtr IXMLDOMNamedNodeMap::removeNamedItem(const _bstr_t& name) {
  const NodeRef& r = m_element->ref();
  DocState& s = St(r);
  pugi::xml_attribute a = s.node(r).attribute(U8(name).c_str());
  if (!a) return nullptr;
  // Name and value are copied out before the removal, which destroys the attribute in the tree.
  IXMLDOMAttributePtr old = s.detachedAttr(a.name(), a.value());
  s.node(r).remove_attribute(a);
  return IXMLDOMNodePtr(old);
}

IXMLDOMNodePtr IXMLDOMNamedNodeMap::nextNode() {
  // The cursor is an index into the current attributes and moves only when one was found. After
  // the end, an attribute added later is still returned.
  IXMLDOMNodePtr n = Getitem(m_next);
  if (n) ++m_next;
  return n;
}

void* IXMLDOMParseError::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<IXMLDOMParseError*>(this);
  return ComObject::queryInterface(riid);
}

// ---------------------------------------------------------------- document

IXMLDOMDocument::IXMLDOMDocument() : IXMLDOMNode(NodeRef{}) {
  auto state = std::make_shared<DocState>();
  m_ref = state->ref(state->doc);
  track();
}

void* IXMLDOMDocument::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<IXMLDOMDocument*>(this);
  return IXMLDOMNode::queryInterface(riid);
}

void* IXMLDOMDocument2::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<IXMLDOMDocument2*>(this);
  return IXMLDOMDocument::queryInterface(riid);
}

// Reads the file, converts it to UTF-8 and parses it. Failures to read, decode or parse return
// false with the details in the parse error, and leave the document empty: the former content is
// gone.
VARIANT_BOOL IXMLDOMDocument::load(const _variant_t& xmlSource) {
  DocState& s = St(m_ref);
  std::wstring path;
  try {
    path = kxp::comimpl::VariantText(xmlSource);
  } catch (const _com_error&) {
  }
  std::string bytes, utf8;
  std::wstring error;
  if (path.empty() || !kxp::comimpl::ReadFileCapped(kxp::comimpl::NativePath(path), kMaxXmlFile, bytes, error)) {
    s.resetContent();
    s.setError(kErrNotFound, path, path.empty() ? L"No file name was given." : error, std::string(), -1);
    m_ref = s.ref(s.doc);
    return VARIANT_FALSE;
  }
  bool ok = ToUtf8(bytes, utf8, error);
  if (!ok) {
    s.resetContent();
    s.setError(kErrParse, path, error, std::string(), -1);
  } else {
    ok = s.parse(utf8, path);
  }
  // The content was reset, which raised the generation, so this object's own reference is out of
  // date. Without the renewal the next call on the document would throw.
  m_ref = s.ref(s.doc);
  return ok ? VARIANT_TRUE : VARIANT_FALSE;
}

VARIANT_BOOL IXMLDOMDocument::loadXML(const _bstr_t& bstrXML) {
  DocState& s = St(m_ref);
  std::string utf8 = U8(bstrXML);
  // A declaration naming an encoding describes bytes that no longer exist:
  // the text is already decoded.
  bool ok = s.parse(utf8, std::wstring());
  m_ref = s.ref(s.doc);
  return ok ? VARIANT_TRUE : VARIANT_FALSE;
}

// Writes UTF-16 with a byte order mark when the declaration asks for it, and UTF-8 in all other
// cases. Failures throw, unlike those in load().
void IXMLDOMDocument::save(const _variant_t& destination) {
  DocState& s = St(m_ref);
  std::wstring path = kxp::comimpl::VariantText(destination);
  if (path.empty()) ThrowComError(E_INVALIDARG, L"No file name was given to save the document to.");
  pugi::xml_node decl;
  for (pugi::xml_node c = s.doc.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_declaration) decl = c;
  std::string enc = decl ? Lower(decl.attribute("encoding").value()) : std::string();
  bool utf16 = enc == "utf-16" || enc == "utf-16le" || enc == "unicode";
  std::string bytes;
  if (utf16) {
    // Printing single nodes does not write a mark, so it is put in front here: FF FE for little
    // endian.
    bytes = "\xFF\xFE" + s.print(s.doc, pugi::encoding_utf16_le);
  } else {
    std::string saved;
    // For another name, such as windows-1251, the output is still UTF-8, so the declaration says
    // UTF-8 while printing and gets its former value back afterwards. A declaration without an
    // encoding needs no change, since UTF-8 is the default in XML.
    bool rename = decl && decl.attribute("encoding") && enc != "utf-8" && enc != "utf8";
    if (rename) {
      saved = decl.attribute("encoding").value();
      decl.attribute("encoding").set_value("UTF-8");
    }
    bytes = s.print(s.doc, pugi::encoding_utf8);
    if (rename) decl.attribute("encoding").set_value(saved.c_str());
  }
  std::wstring error;
  if (!kxp::comimpl::WriteFileAtomic(kxp::comimpl::NativePath(path), bytes, error)) ThrowComError(E_FAIL, error);
}

IXMLDOMElementPtr IXMLDOMDocument::GetdocumentElement() {
  DocState& s = St(m_ref);
  return IXMLDOMElementPtr(s.wrap(s.documentElement()));
}

// Null removes the document element. Otherwise the new one takes the old one's place among the
// comments and instructions, or goes to the end when there was none.
void IXMLDOMDocument::PutRefdocumentElement(IXMLDOMElement* element) {
  DocState& s = St(m_ref);
  pugi::xml_node root = s.documentElement();
  if (!element) {
    if (root) s.detach(root);
    return;
  }
  if (root) {
    IXMLDOMNodePtr old = s.wrap(root);
    replaceChild(element, old);
  } else {
    appendChild(element);
  }
}

IXMLDOMElementPtr IXMLDOMDocument::createElement(const _bstr_t& tagName) {
  DocState& s = St(m_ref);
  std::string name = U8(tagName);
  CheckName(name);
  // New nodes start under the holder: they belong to the document but show no parent or siblings
  // until they are inserted.
  pugi::xml_node n = s.detachedHolder().append_child(pugi::node_element);
  n.set_name(name.c_str());
  return IXMLDOMElementPtr(s.wrap(n));
}

IXMLDOMAttributePtr IXMLDOMDocument::createAttribute(const _bstr_t& name) {
  std::string n = U8(name);
  // No node is made in the tree; the attribute lives in its object until setAttributeNode() writes
  // it to an element.
  CheckName(n);
  return St(m_ref).detachedAttr(n, std::string());
}

namespace {
// Makes a parked node that carries a value. The name is empty for text, comments and CDATA
// sections, and is then not set.
IXMLDOMNodePtr MakeValueNode(DocState& s, pugi::xml_node_type type, const std::string& name, const std::string& value) {
  pugi::xml_node n = s.detachedHolder().append_child(type);
  if (!name.empty()) n.set_name(name.c_str());
  n.set_value(value.c_str());
  return s.wrap(n);
}
}  // namespace

IXMLDOMTextPtr IXMLDOMDocument::createTextNode(const _bstr_t& data) {
  return IXMLDOMTextPtr(MakeValueNode(St(m_ref), pugi::node_pcdata, {}, U8(data)));
}

IXMLDOMNodePtr IXMLDOMDocument::createComment(const _bstr_t& data) {
  return MakeValueNode(St(m_ref), pugi::node_comment, {}, U8(data));
}

IXMLDOMNodePtr IXMLDOMDocument::createCDATASection(const _bstr_t& data) {
  return MakeValueNode(St(m_ref), pugi::node_cdata, {}, U8(data));
}

IXMLDOMNodePtr IXMLDOMDocument::createProcessingInstruction(const _bstr_t& target, const _bstr_t& data) {
  std::string t = U8(target);
  // The target "xml" passes the check and gives an ordinary instruction at first; attach() turns
  // it into the declaration once it is placed at the top level.
  CheckName(t);
  return MakeValueNode(St(m_ref), pugi::node_pi, t, U8(data));
}

// Takes the kind as a number or as a name in any letter case. The name argument is used for
// elements, attributes and instructions; the other kinds start empty and ignore it.
IXMLDOMNodePtr IXMLDOMDocument::createNode(const _variant_t& type, const _bstr_t& name, const _bstr_t& namespaceURI) {
  const wchar_t* ns = namespaceURI;
  if (ns && *ns) ThrowComError(E_INVALIDARG, L"Namespaces are not supported by this document.");
  long kind = 0;
  if (type.vt == VT_BSTR) {
    std::string k = Lower(Narrow(type.bstrVal ? type.bstrVal : L""));
    static const std::map<std::string, long> names = {{"element", NODE_ELEMENT},
                                                      {"attribute", NODE_ATTRIBUTE},
                                                      {"text", NODE_TEXT},
                                                      {"cdatasection", NODE_CDATA_SECTION},
                                                      {"processinginstruction", NODE_PROCESSING_INSTRUCTION},
                                                      {"comment", NODE_COMMENT}};
    auto it = names.find(k);
    // An unknown name becomes 0, which no case below accepts, so it ends in the same error as an
    // unknown number.
    kind = it == names.end() ? 0 : it->second;
  } else {
    // The conversion changes the variant in place, so it works on a copy of the argument.
    _variant_t v(type);
    v.ChangeType(VT_I4);
    kind = v.lVal;
  }
  switch (kind) {
    case NODE_ELEMENT: return IXMLDOMNodePtr(createElement(name));
    case NODE_ATTRIBUTE: return IXMLDOMNodePtr(createAttribute(name));
    case NODE_TEXT: return IXMLDOMNodePtr(createTextNode(L""));
    case NODE_CDATA_SECTION: return createCDATASection(L"");
    case NODE_COMMENT: return createComment(L"");
    case NODE_PROCESSING_INSTRUCTION: return createProcessingInstruction(name, L"");
    default: ThrowComError(E_INVALIDARG, L"This kind of node cannot be created.");
  }
}

IXMLDOMNodeListPtr IXMLDOMDocument::getElementsByTagName(const _bstr_t& tagName) {
  DocState& s = St(m_ref);
  std::string name = U8(tagName);
  std::vector<IXMLDOMNodePtr> items;
  // Starts at the document, so unlike the element's version the document element can be in the
  // result. Parked nodes are skipped.
  s.forEachVisibleDescendant(s.doc, [&](pugi::xml_node d) {
    if (d.type() == pugi::node_element && (name == "*" || name == d.name())) items.push_back(s.wrap(d));
  });
  return IXMLDOMNodeListPtr(new IXMLDOMNodeList(std::move(items)));
}

// The object gets the values as they are now; after another load a new one has to be fetched.
IXMLDOMParseErrorPtr IXMLDOMDocument::GetparseError() {
  DocState& s = St(m_ref);
  return IXMLDOMParseErrorPtr(
      new IXMLDOMParseError(s.errCode, s.errUrl, s.errReason, s.errSrc, s.errLine, s.errPos, s.errFilePos));
}

VARIANT_BOOL IXMLDOMDocument::GetpreserveWhiteSpace() {
  return St(m_ref).preserveWhiteSpace ? VARIANT_TRUE : VARIANT_FALSE;
}

void IXMLDOMDocument::PutpreserveWhiteSpace(VARIANT_BOOL value) { St(m_ref).preserveWhiteSpace = value != 0; }

void IXMLDOMDocument::setProperty(const _bstr_t& name, const _variant_t& value) {
  std::wstring n = static_cast<const wchar_t*>(name) ? static_cast<const wchar_t*>(name) : L"";
  // Only these names are accepted, in exactly this spelling. The value is stored for
  // getProperty().
  if (n != L"SelectionLanguage" && n != L"SelectionNamespaces" && n != L"ProhibitDTD" && n != L"NewParser" &&
      n != L"AllowDocumentFunction" && n != L"AllowXsltScript" && n != L"ServerHTTPRequest")
    ThrowComError(E_INVALIDARG, L"Unknown document property \"" + n + L"\".");
  St(m_ref).properties[n] = value;
}

_variant_t IXMLDOMDocument::getProperty(const _bstr_t& name) {
  std::wstring n = static_cast<const wchar_t*>(name) ? static_cast<const wchar_t*>(name) : L"";
  auto& props = St(m_ref).properties;
  auto it = props.find(n);
  if (it != props.end()) return it->second;
  // The one property with an answer before it is set. Other names throw until setProperty() has
  // stored a value, including those it would accept.
  if (n == L"SelectionLanguage") return _variant_t(L"XPath");
  ThrowComError(E_INVALIDARG, L"Unknown document property \"" + n + L"\".");
}

namespace kxp {
MSXML2::IXMLDOMDocument2Ptr NewDomDocument() { return MSXML2::IXMLDOMDocument2Ptr(new MSXML2::IXMLDOMDocument2()); }
namespace factories {
ComObject* NewDomDocument() { return new MSXML2::IXMLDOMDocument2(); }
}  // namespace factories
}  // namespace kxp
