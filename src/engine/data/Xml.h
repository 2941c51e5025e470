#pragma once
// A small read-only wrapper over pugixml, with pugixml kept out of this header (pimpl).
//
// Depth limit: Parse rejects a document whose element nesting is deeper than
// XmlDocument::kMaxDepth (256) levels; the check walks the tree without recursion. Every walk
// of ours (Text) is iterative as well, so nothing recursive ever meets a deep tree (pugixml's
// own recursive removal overflows the stack on such trees; we never call it).
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A handle to an element of an XmlDocument; valid while the document lives and is not
// re-parsed. A default or missing node is "empty": every query on it returns nothing.
class XmlNode {
 public:
  XmlNode() = default;

  bool Valid() const { return node_ != nullptr; }
  explicit operator bool() const { return Valid(); }

  std::string_view Name() const;
  bool HasAttribute(std::string_view name) const;
  // The attribute's value, or nothing when the element has no such attribute.
  std::optional<std::string_view> Attribute(std::string_view name) const;
  std::string_view AttributeOr(std::string_view name, std::string_view fallback) const;
  // Every attribute in document order.
  std::vector<std::pair<std::string_view, std::string_view>> Attributes() const;

  // Child elements in document order (text, comments and the like are skipped).
  std::vector<XmlNode> Children() const;
  std::vector<XmlNode> Children(std::string_view name) const;
  // The first child element with this name (empty when none).
  XmlNode Child(std::string_view name) const;
  size_t ChildCount() const;
  XmlNode FirstChild() const;
  XmlNode NextSibling() const;  // next sibling element
  XmlNode Parent() const;       // empty for the root element

  // Inner text: the concatenation of all text and CDATA below this element, in document order.
  std::string Text() const;
  // Byte offset of the element in the parsed text (useful in error messages), or -1.
  long Offset() const;

  bool operator==(const XmlNode& other) const { return node_ == other.node_; }

 private:
  friend class XmlDocument;
  explicit XmlNode(void* node) : node_(node) {}
  void* node_ = nullptr;  // pugi::xml_node_struct*
};

class XmlDocument {
 public:
  static constexpr int kMaxDepth = 256;

  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;

  // Parses UTF-8 text (a byte-order mark is accepted). On failure returns false; Error()
  // describes it as "line L, column C (offset O): description", and ErrorOffset/ErrorLine/
  // ErrorColumn give the position (line and column count from 1). A document without a root
  // element, or nested deeper than kMaxDepth, fails as well.
  bool Parse(std::string_view text);

  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  long ErrorOffset() const { return errorOffset_; }
  int ErrorLine() const { return errorLine_; }
  int ErrorColumn() const { return errorColumn_; }

  // The document (root) element; empty before a successful Parse.
  XmlNode Root() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ok_ = false;
  std::string error_;
  long errorOffset_ = -1;
  int errorLine_ = 0;
  int errorColumn_ = 0;
};

}  // namespace engine
