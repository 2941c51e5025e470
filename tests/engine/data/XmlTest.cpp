/*
 * Checks the XML reader through its public calls: a document parses a string, then hands out nodes
 * that are queried for names, attributes, children, siblings and text. The tests cover a
 * well-formed sheet of translations, queries on an empty node, malformed input with its reported
 * position, and the nesting limit. One document object is reused for several parses in a row, so
 * each result has to replace the tree and error state left by the one before.
 */
#include "engine/data/Xml.h"

#include <gtest/gtest.h>

using engine::XmlDocument;
using engine::XmlNode;

namespace {
// The comment ahead of the root and the line breaks between elements must not show up as nodes:
// the root has to report 2 children and the first sheet 3.
const char* kLocalization = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- designer data -->
<localizations>
  <sheet name="Main">
    <string id="ID_OK">
      <translation lang="en">OK</translation>
      <translation lang="ru">Хорошо &amp; «да»</translation>
    </string>
    <string id="ID_EMPTY"/>
    <string id="ID_MIXED"><translation lang="en">a<b>b</b><![CDATA[<c>]]>d</translation></string>
  </sheet>
  <sheet name="Second"/>
</localizations>
)";
}  // namespace

TEST(Xml, ParseNamesAttributesChildren) {
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse(kLocalization)) << doc.Error();
  XmlNode root = doc.Root();
  ASSERT_TRUE(root);
  EXPECT_EQ(root.Name(), "localizations");
  EXPECT_EQ(root.ChildCount(), 2u);
  auto sheets = root.Children("sheet");
  // The fatal form stops the test on a wrong size, because the lines below index into the vector.
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].AttributeOr("name", ""), "Main");
  EXPECT_EQ(sheets[1].Attribute("name").value_or(""), "Second");
  EXPECT_EQ(sheets[1].ChildCount(), 0u);

  auto strings = sheets[0].Children();
  ASSERT_EQ(strings.size(), 3u);
  EXPECT_EQ(strings[0].Name(), "string");
  EXPECT_TRUE(strings[0].HasAttribute("id"));
  EXPECT_FALSE(strings[0].HasAttribute("lang"));
  EXPECT_FALSE(strings[0].Attribute("missing").has_value());
  EXPECT_EQ(strings[0].AttributeOr("missing", "fallback"), "fallback");
  EXPECT_EQ(*strings[1].Attribute("id"), "ID_EMPTY");
  EXPECT_EQ(strings[1].ChildCount(), 0u);
  EXPECT_EQ(strings[1].Text(), "");

  auto tr = strings[0].Children("translation");
  ASSERT_EQ(tr.size(), 2u);
  EXPECT_EQ(*tr[0].Attribute("lang"), "en");
  EXPECT_EQ(tr[0].Text(), "OK");
  EXPECT_EQ(tr[1].Text(), "Хорошо & «да»");
  // The pieces join in document order: a, then b from the nested element, then <c> taken literally
  // from the CDATA section, then d.
  EXPECT_EQ(strings[2].Child("translation").Text(), "ab<c>d");  // inner text of everything below
  EXPECT_EQ(tr[0].Parent(), strings[0]);
  EXPECT_EQ(tr[0].NextSibling(), tr[1]);
  EXPECT_FALSE(tr[1].NextSibling());
  EXPECT_EQ(strings[0].FirstChild(), tr[0]);
  auto attrs = sheets[0].Attributes();
  ASSERT_EQ(attrs.size(), 1u);
  EXPECT_EQ(attrs[0].first, "name");
  EXPECT_GT(tr[0].Offset(), 0);
}

TEST(Xml, EmptyNodesAnswerNothing) {
  XmlNode none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Name(), "");
  EXPECT_FALSE(none.Attribute("a"));
  EXPECT_TRUE(none.Children().empty());
  EXPECT_EQ(none.ChildCount(), 0u);
  EXPECT_EQ(none.Text(), "");
  EXPECT_FALSE(none.Child("x"));
  XmlDocument doc;
  EXPECT_FALSE(doc.Root());
}

TEST(Xml, MalformedInputIsReportedWithPosition) {
  XmlDocument doc;
  EXPECT_FALSE(doc.Parse("<a>\n  <b>\n</a>"));
  EXPECT_FALSE(doc.Ok());
  EXPECT_FALSE(doc.Root());
  EXPECT_GE(doc.ErrorOffset(), 0);
  // The mismatch shows at </a> on the third line, where <b> is still open, so the reported line is
  // 3 and not 2, where <b> began.
  EXPECT_EQ(doc.ErrorLine(), 3);
  EXPECT_NE(doc.Error().find("line 3"), std::string::npos) << doc.Error();

  EXPECT_FALSE(doc.Parse(""));
  EXPECT_FALSE(doc.Error().empty());
  EXPECT_FALSE(doc.Parse("just text"));
  EXPECT_FALSE(doc.Parse("<a attr=\"unterminated></a>"));
  EXPECT_FALSE(doc.Parse("<a></b>"));
  EXPECT_NE(doc.Error().find("line 1"), std::string::npos);

  // A failed parse after a good one leaves no stale tree.
  ASSERT_TRUE(doc.Parse("<ok/>"));
  EXPECT_EQ(doc.Root().Name(), "ok");
  EXPECT_FALSE(doc.Parse("<broken"));
  EXPECT_FALSE(doc.Root());
}

TEST(Xml, DepthLimit) {
  // Depth counts elements with the root as 1: a depth of 2 gives <n><n>text</n></n>. A document of
  // exactly kMaxDepth levels is accepted and one more level is refused.
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<n>";
    s += "text";
    for (int i = 0; i < depth; ++i) s += "</n>";
    return s;
  };
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse(nested(XmlDocument::kMaxDepth))) << doc.Error();
  XmlNode n = doc.Root();
  EXPECT_EQ(n.Text(), "text");
  EXPECT_FALSE(doc.Parse(nested(XmlDocument::kMaxDepth + 1)));
  EXPECT_NE(doc.Error().find("nested deeper"), std::string::npos) << doc.Error();
  EXPECT_FALSE(doc.Parse(nested(200000)));  // no crash
}
