// The storage behind one XML document: a pugixml tree shared by the document object and every
// element and node object handed out from it, so that each of them keeps the tree alive.
//
// Elements made by CreateElement and not yet appended anywhere wait under a hidden holder element
// of the same tree: pugixml can only move nodes within one tree, and an element must keep its
// identity when it is appended later. The holder is never saved and never seen by callers.
//
// Texts are UTF-8 inside. Every character of a name or text is kept except those XML 1.0 cannot
// carry (StoredText): a text holding one is refused when it is set and when it is parsed, so that
// what the tree writes every XML parser reads. What XML needs escaping is escaped when written.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace workbench {

class XmlTree {
public:
    XmlTree();
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    // Where a malformed text went wrong: 1-based line and column (in characters) and the byte
    // offset into the UTF-8 text.
    struct ParseFault {
        std::size_t line = 0;
        std::size_t column = 0;
        std::size_t offset = 0;
        std::string reason;
    };

    // A new tree holding the document of `utf8`; null with `fault` set when the text is empty, not
    // well formed or holds more than one document element.
    static std::shared_ptr<XmlTree> parse(std::string_view utf8, ParseFault& fault);

    // The document as UTF-8 text with an XML declaration, indented; detached elements are left out.
    std::string serialize() const;

    // The first element of the document; empty while the document holds none.
    pugi::xml_node documentElement() const;
    // Makes `element` (a node of this tree) the document element, replacing the previous one,
    // which becomes detached. False when `element` is not an element of this tree.
    bool setDocumentElement(pugi::xml_node element);

    // A new element, detached until it is appended somewhere.
    pugi::xml_node createElement(std::string_view name);
    // Whether `node` is a node of this tree.
    bool owns(pugi::xml_node node) const;

    // The XML 1.0 name rules (letters of every script, digits, "_", "-", ".", ":").
    static bool isValidName(std::string_view utf8);

    // The text content of a node: its own value, or for an element every text below it in
    // document order.
    static std::string textOf(pugi::xml_node node);

private:
    pugi::xml_document document_;
    pugi::xml_node detached_;
};

} // namespace workbench
