/*
 * Drives the XML wrapper through text in memory and through files: what is saved must load as the
 * same text, searches must follow document order, and bytes or names that cannot make a sound
 * document must end in XmlError. Two helpers build large inputs from small patterns, to reach the
 * limits on depth and on different names.
 */
#include "base/xml.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace qorv {
namespace {

std::string repeated(std::string_view text, int count) {
    std::string result;
    while (count-- > 0) result += text;
    return result;
}

/// `pattern` once for each number from 0 to `count` - 1, the number in place of its "{}".
std::string numbered(std::string_view pattern, int count) {
    std::string result;
    for (int number = 0; number < count; ++number) result += fmt::format(fmt::runtime(pattern), number);
    return result;
}

TEST(Xml, AwkwardTextSurvivesTheFileInBothLayouts) {
    const test::TempFolder folder;
    // A parser reads a bare carriage return as a line feed, and a tab or line break in an
    // attribute as a space, so these come back only if they are written as character references.
    const std::string text = " <a> & \"b\" ]]> \t\r\n Höhe 測量 𝛑 ";
    XmlDocument document("root");
    document.root().setAttribute("note", text);
    document.root().appendChild("group").appendChild("item").setText(text);

    for (const XmlLayout layout : {XmlLayout::Compact, XmlLayout::Indented}) {
        document.save(folder / "ü.xml", layout);
        const XmlDocument loaded = XmlDocument::load(folder / "ü.xml");
        EXPECT_EQ(loaded.root().attribute("note"), text);
        EXPECT_EQ(loaded.root().child("group").child("item").text(), text);
    }
}

// The n attributes joined, so that one short string shows both which elements were found and in
// what order.
std::string numbersOf(const std::vector<XmlElement>& elements) {
    std::string numbers;
    for (const XmlElement& element : elements) numbers += element.attribute("n");
    return numbers;
}

TEST(Xml, FindsAndRemovesElements) {
    const XmlDocument source =
        XmlDocument::parse("<a><b n='1'><b n='2' m='3'/><c><d><b n='3'/></d></c></b><c/><b n='4'><b n='5'/></b></a>");
    EXPECT_EQ(numbersOf(source.root().children("b")), "14");
    EXPECT_EQ(numbersOf(source.root().descendants("b")), "12345") << "in document order, at any depth";
    EXPECT_EQ(source.root().descendants("b")[1].attributes().size(), 2u);
    EXPECT_EQ(numbersOf(source.root().child("b").descendants("b")), "23") << "below that element only";
    EXPECT_TRUE(source.root().child("b").child("b").descendants("b").empty());
    // A missing child is an element that tests false and can itself be asked for a child.
    EXPECT_FALSE(source.root().child("x").child("y"));

    // Elements are handles into the document, so they can be removed through it although it is
    // const.
    source.root().child("b").child("b").remove();
    source.root().child("c").remove();
    EXPECT_EQ(
        source.serialize(XmlLayout::Compact),
        R"(<?xml version="1.0" encoding="utf-8"?><a><b n="1"><c><d><b n="3"/></d></c></b><b n="4"><b n="5"/></b></a>)");
}

TEST(Xml, RefusesBrokenAndHostileDocuments) {
    const std::string documents[] = {
        "",
        "<a><b></a>",
        "<a>\xff</a>",
        "<!DOCTYPE a [<!ENTITY x 'xx'><!ENTITY y '&x;&x;'>]><a>&y;</a>",
        "<!DOCTYPE a [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><a>&x;</a>",
        repeated("<a>", 100'000) + repeated("</a>", 100'000),
        // New names, each of which the parser would look up among all the names before it.
        "<a " + numbered("n{}='v' ", 10'001) + "/>",
        "<a>" + numbered("<n{}/>", 10'001) + "</a>",
        "<a>" + numbered("<b n{}='v'/>", 10'001) + "</a>",
    };
    // The message shows 70 bytes, as the nested document alone has 700,000.
    for (const std::string& bytes : documents) EXPECT_THROW(XmlDocument::parse(bytes), XmlError) << bytes.substr(0, 70);
    EXPECT_NO_THROW(XmlDocument::parse("<a>" + repeated("<b/><c></c>", 1000) + "</a>"));
    // Different names are what is limited, not elements: 9,000 attribute names pass together with
    // 100,000 elements that share b, n and m.
    EXPECT_NO_THROW(XmlDocument::parse("<a " + numbered("n{}='v' ", 9'000) + ">" +
                                       numbered("<b n='{}' m='v'/>", 100'000) + "</a>"));
}

TEST(Xml, RefusesWhatCouldNotBeReadBack) {
    XmlDocument document("root");
    // XML 1.0 has no bell character; below, E9 alone is no UTF-8 and a name holds no blank.
    EXPECT_THROW(document.root().setText("bell\a"), XmlError);
    EXPECT_THROW(document.root().setAttribute("name", "caf\xe9"), XmlError);
    EXPECT_THROW(document.root().appendChild("two words"), XmlError);
}

}  // namespace
}  // namespace qorv
