/*
 * Parses XML text with pugixml and offers the resulting tree through small handles that hold only
 * an untyped node pointer. A successful Parse fills the document, Root gives the first handle, and
 * navigation from there makes new handles by stepping over anything that is not an element. Names,
 * attribute values and handles point into the document's own storage, so a later Parse or the
 * document's destruction invalidates them. Text instead builds its own string.
 */
#include "engine/data/Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

pugi::xml_node N(void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p)); }

// Compares lengths first because a string_view need not end in a null: "ab" does not match "a",
// and memcmp stays within both strings.
bool SameName(const pugi::xml_node& n, std::string_view name) {
  const char* s = n.name();
  return std::strlen(s) == name.size() && std::memcmp(s, name.data(), name.size()) == 0;
}

pugi::xml_attribute FindAttribute(const pugi::xml_node& n, std::string_view name) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    const char* s = a.name();
    if (std::strlen(s) == name.size() && std::memcmp(s, name.data(), name.size()) == 0) return a;
  }
  return {};
}

// Returns n itself when it is already an element, so loops must pass c.next_sibling(); passing c
// would never advance.
pugi::xml_node NextElement(pugi::xml_node n) {
  while (n && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}

}  // namespace

std::string_view XmlNode::Name() const { return node_ ? std::string_view(N(node_).name()) : std::string_view(); }

bool XmlNode::HasAttribute(std::string_view name) const {
  return node_ && static_cast<bool>(FindAttribute(N(node_), name));
}

// An attribute that is present but empty gives an empty view, not nullopt, so AttributeOr uses its
// fallback only when the attribute is absent.
std::optional<std::string_view> XmlNode::Attribute(std::string_view name) const {
  if (!node_) return std::nullopt;
  pugi::xml_attribute a = FindAttribute(N(node_), name);
  if (!a) return std::nullopt;
  return std::string_view(a.value());
}

std::string_view XmlNode::AttributeOr(std::string_view name, std::string_view fallback) const {
  auto v = Attribute(name);
  return v ? *v : fallback;
}

std::vector<std::pair<std::string_view, std::string_view>> XmlNode::Attributes() const {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  if (!node_) return out;
  for (pugi::xml_attribute a = N(node_).first_attribute(); a; a = a.next_attribute())
    out.emplace_back(a.name(), a.value());
  return out;
}

std::vector<XmlNode> XmlNode::Children() const {
  std::vector<XmlNode> out;
  if (!node_) return out;
  for (pugi::xml_node c = NextElement(N(node_).first_child()); c; c = NextElement(c.next_sibling()))
    out.push_back(XmlNode(c.internal_object()));
  return out;
}

std::vector<XmlNode> XmlNode::Children(std::string_view name) const {
  std::vector<XmlNode> out;
  if (!node_) return out;
  for (pugi::xml_node c = NextElement(N(node_).first_child()); c; c = NextElement(c.next_sibling()))
    if (SameName(c, name)) out.push_back(XmlNode(c.internal_object()));
  return out;
}

XmlNode XmlNode::Child(std::string_view name) const {
  if (!node_) return {};
  for (pugi::xml_node c = NextElement(N(node_).first_child()); c; c = NextElement(c.next_sibling()))
    if (SameName(c, name)) return XmlNode(c.internal_object());
  return {};
}

size_t XmlNode::ChildCount() const {
  size_t n = 0;
  if (!node_) return 0;
  for (pugi::xml_node c = NextElement(N(node_).first_child()); c; c = NextElement(c.next_sibling())) ++n;
  return n;
}

XmlNode XmlNode::FirstChild() const {
  if (!node_) return {};
  pugi::xml_node c = NextElement(N(node_).first_child());
  return c ? XmlNode(c.internal_object()) : XmlNode();
}

XmlNode XmlNode::NextSibling() const {
  if (!node_) return {};
  pugi::xml_node c = NextElement(N(node_).next_sibling());
  return c ? XmlNode(c.internal_object()) : XmlNode();
}

XmlNode XmlNode::Parent() const {
  if (!node_) return {};
  pugi::xml_node p = N(node_).parent();
  // The root element's parent is pugixml's document node, which is not an element, so climbing
  // ends there with an empty handle.
  return p && p.type() == pugi::node_element ? XmlNode(p.internal_object()) : XmlNode();
}

std::string XmlNode::Text() const {
  std::string out;
  if (!node_) return out;
  const pugi::xml_node top = N(node_);
  pugi::xml_node cur = top.first_child();
  // Iterative pre-order walk of the subtree: no recursion, whatever the depth.
  while (cur) {
    // Only text nodes add output, in document order: <a>x<b>y</b>z</a> gives "xyz".
    if (cur.type() == pugi::node_pcdata || cur.type() == pugi::node_cdata) out += cur.value();
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    while (cur && cur != top && !cur.next_sibling()) cur = cur.parent();
    // Climbing back to top means the subtree is finished; going on would collect text from top's
    // own siblings.
    if (!cur || cur == top) break;
    cur = cur.next_sibling();
  }
  return out;
}

long XmlNode::Offset() const { return node_ ? static_cast<long>(N(node_).offset_debug()) : -1; }

struct XmlDocument::Impl {
  pugi::xml_document doc;
};

// The constructor, destructor and moves are defined here because unique_ptr needs the complete
// Impl to delete it.
XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Parse(std::string_view text) {
  // A moved-from document has no Impl, so it gets a new one and can parse again.
  if (!impl_) impl_ = std::make_unique<Impl>();
  ok_ = false;
  error_.clear();
  errorOffset_ = -1;
  errorLine_ = errorColumn_ = 0;
  auto setError = [&](long offset, const std::string& what) {
    errorOffset_ = offset;
    long line = 1, lineStart = 0;
    // The offset is clamped to the text so that the newline scan stays in bounds.
    const long end = offset < 0 ? 0 : std::min<long>(offset, static_cast<long>(text.size()));
    for (long i = 0; i < end; ++i)
      if (text[static_cast<size_t>(i)] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    errorLine_ = static_cast<int>(line);
    errorColumn_ = static_cast<int>(end - lineStart + 1);
    error_ = "line " + std::to_string(errorLine_) + ", column " + std::to_string(errorColumn_) + " (offset " +
             std::to_string(offset) + "): " + what;
    impl_->doc.reset();
    return false;
  };

  pugi::xml_parse_result res =
      impl_->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!res) return setError(static_cast<long>(res.offset), res.description());
  pugi::xml_node root = impl_->doc.document_element();
  if (!root) return setError(0, "no root element");

  // Depth check, iteratively, over element nesting.
  pugi::xml_node cur = root;
  const pugi::xml_node docNode = impl_->doc;
  // The root counts as level 1, so an element at level 256 passes and one at 257 fails; text at
  // level 257 is allowed.
  int depth = 1;
  while (cur) {
    if (depth > kMaxDepth && cur.type() == pugi::node_element)
      return setError(static_cast<long>(cur.offset_debug()),
                      "elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (cur.first_child()) {
      cur = cur.first_child();
      ++depth;
      continue;
    }
    while (cur && cur != docNode && !cur.next_sibling()) {
      cur = cur.parent();
      // Each step up undoes one descent, keeping depth equal to cur's level when the walk moves to
      // a sibling.
      --depth;
    }
    if (!cur || cur == docNode) break;
    cur = cur.next_sibling();
  }
  ok_ = true;
  return true;
}

XmlNode XmlDocument::Root() const {
  // Both tests are needed: a move copies ok_ but empties impl_, so a moved-from document can still
  // have ok_ true.
  if (!ok_ || !impl_) return {};
  pugi::xml_node root = impl_->doc.document_element();
  return root ? XmlNode(root.internal_object()) : XmlNode();
}

}  // namespace engine
