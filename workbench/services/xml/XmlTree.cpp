/*
 * Turns UTF-8 text into a pugixml tree and back. parse lets pugixml build the tree, then counts
 * the top-level elements and walks the values for characters XML 1.0 forbids; the first step that
 * fails fills the fault through locate and gives up the tree. The other members share document_
 * and detached_, the holder node that stands beside the document element, so code that goes over
 * the top level has to step over it.
 */
#include "workbench/services/xml/XmlTree.h"

#include "workbench/services/xml/StoredText.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace workbench {

namespace {

// Parsing keeps every character that was written: no end-of-line normalisation (a CR in a text
// survives), and a text made only of blanks survives when it is an element's only content.
constexpr unsigned parse_options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;

// pugixml hands over its output in sized pieces, so each is appended. The string is held by
// reference and must outlive the writer.
class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : out_(out) {}
    void write(const void* data, std::size_t size) override { out_.append(static_cast<const char*>(data), size); }

private:
    std::string& out_;
};

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the code points of a UTF-8 text; false for malformed input.
bool decodeUtf8(std::string_view text, std::vector<char32_t>& out)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length: 0xE2 >> 4 is 0xE, so three bytes. A stray
        // continuation byte matches no pattern and gives 0.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask drops the length bits. For E2 82 AC: 0xE2 & 0x0F is 2, (2 << 6) | 0x02 is 0x82,
        // (0x82 << 6) | 0x2C is 0x20AC.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(next)) return false;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(code);
        i += length;
    }
    return true;
}

bool inRange(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

bool isNameStart(char32_t c)
{
    return c == ':' || c == '_' || inRange(c, 'A', 'Z') || inRange(c, 'a', 'z') || inRange(c, 0xC0, 0xD6) ||
           inRange(c, 0xD8, 0xF6) || inRange(c, 0xF8, 0x2FF) || inRange(c, 0x370, 0x37D) ||
           inRange(c, 0x37F, 0x1FFF) || inRange(c, 0x200C, 0x200D) || inRange(c, 0x2070, 0x218F) ||
           inRange(c, 0x2C00, 0x2FEF) || inRange(c, 0x3001, 0xD7FF) || inRange(c, 0xF900, 0xFDCF) ||
           inRange(c, 0xFDF0, 0xFFFD) || inRange(c, 0x10000, 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    return isNameStart(c) || c == '-' || c == '.' || inRange(c, '0', '9') || c == 0xB7 || inRange(c, 0x300, 0x36F) ||
           inRange(c, 0x203F, 0x2040);
}

// 1-based line and column (in characters) of a byte offset.
void locate(std::string_view text, std::size_t offset, XmlTree::ParseFault& fault)
{
    fault.offset = offset;
    fault.line = 1;
    fault.column = 1;
    const std::size_t end = offset < text.size() ? offset : text.size();
    for (std::size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++fault.line;
            fault.column = 1;
        } else if (!isContinuation(byte)) {
            ++fault.column;
        }
    }
}

// The first character of a text that XML 1.0 does not allow; nothing for a text without one.
std::optional<StoredText::Fault> forbiddenIn(std::string_view text)
{
    bool plain = true;
    for (const char byte : text) {
        const auto unit = static_cast<unsigned char>(byte);
        // Below U+0020, or the lead byte of a surrogate, U+FFFE or U+FFFF: decode to know.
        if (unit < 0x20 || unit == 0xED || unit == 0xEF) plain = false;
    }
    // Only a text with a suspect byte pays for decoding. Tabs and line breaks are suspects too;
    // xmlRefuses decides about them.
    if (plain) return std::nullopt;
    std::vector<char32_t> code;
    if (!decodeUtf8(text, code)) return std::nullopt;
    for (std::size_t i = 0; i < code.size(); ++i)
        if (StoredText::xmlRefuses(code[i])) return StoredText::Fault{code[i], i + 1};
    return std::nullopt;
}

// pugixml takes raw control characters and references such as "&#29;" as they come: the first
// text of the tree that holds a character XML 1.0 does not allow, described as `reason`, and the
// byte offset of its node.
class ForbiddenCharacters : public pugi::xml_tree_walker {
public:
    // traverse visits the nodes in document order and stops at the first false, so offset and
    // reason describe the first hit.
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_element) {
            for (const pugi::xml_attribute attribute : node.attributes())
                if (found(attribute.value(), node, std::string("the attribute \"") + attribute.name() + "\" of <" + node.name() + ">"))
                    return false;
            return true;
        }
        const pugi::xml_node parent = node.parent();
        const std::string where = node.type() == pugi::node_comment ? "a comment"
                                  : node.type() == pugi::node_pi    ? "a processing instruction"
                                                                    : std::string("the text of <") + parent.name() + ">";
        return !found(node.value(), node, where);
    }

    std::optional<std::size_t> offset;
    std::string reason;

private:
    bool found(const char* text, const pugi::xml_node& node, const std::string& where)
    {
        const std::optional<StoredText::Fault> fault = forbiddenIn(text);
        if (!fault) return false;
        // The node's place, not the character's: a fault in an attribute points at its element.
        offset = static_cast<std::size_t>(node.offset_debug());
        reason = where + " holds " + StoredText::describe(*fault) + ", which XML 1.0 does not allow";
        return true;
    }
};

} // namespace

// document_ must stay declared before detached_: the holder is appended to it while the members
// are being initialised.
XmlTree::XmlTree() : detached_(document_.append_child(pugi::node_element))
{
    detached_.set_name("detached");
}

std::shared_ptr<XmlTree> XmlTree::parse(std::string_view utf8, ParseFault& fault)
{
    auto tree = std::make_shared<XmlTree>();
    // load_buffer clears the document, the constructor's holder included, so detached_ must not be
    // used until it is set again below.
    const pugi::xml_parse_result result =
        tree->document_.load_buffer(utf8.data(), utf8.size(), parse_options, pugi::encoding_utf8);
    if (!result) {
        locate(utf8, static_cast<std::size_t>(result.offset), fault);
        fault.reason = result.status == pugi::status_no_document_element && utf8.find('<') == std::string_view::npos
                           ? "no document element"
                           : result.description();
        return nullptr;
    }
    // pugixml accepts several top-level elements; a document has exactly one.
    std::size_t elements = 0;
    for (pugi::xml_node child : tree->document_.children()) {
        if (child.type() != pugi::node_element) continue;
        if (++elements == 2) {
            locate(utf8, static_cast<std::size_t>(child.offset_debug()), fault);
            fault.reason = "more than one document element";
            return nullptr;
        }
    }
    ForbiddenCharacters forbidden;
    tree->document_.traverse(forbidden);
    if (forbidden.offset) {
        locate(utf8, *forbidden.offset, fault);
        fault.reason = forbidden.reason;
        return nullptr;
    }
    // Put back only now: during the count above the holder would pass for a second document
    // element.
    tree->detached_ = tree->document_.prepend_child(pugi::node_element);
    tree->detached_.set_name("detached");
    return tree;
}

std::string XmlTree::serialize() const
{
    // Written by hand, since printing single nodes adds no declaration and the parse options keep
    // none from the source.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    StringWriter writer(out);
    for (pugi::xml_node child : document_.children())
        if (child != detached_) child.print(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out;
}

// The holder is told apart by identity, not by name, so a document element that is itself called
// "detached" is still found.
pugi::xml_node XmlTree::documentElement() const
{
    for (pugi::xml_node child : document_.children())
        if (child.type() == pugi::node_element && child != detached_) return child;
    return {};
}

bool XmlTree::setDocumentElement(pugi::xml_node element)
{
    if (element.type() != pugi::node_element || !owns(element) || element == detached_) return false;
    const pugi::xml_node previous = documentElement();
    if (previous == element) return true;
    // The old element leaves first, so the document does not hold two at once. If the new one lies
    // inside it, it goes along to the holder and the next move lifts it out.
    if (previous) detached_.append_move(previous);
    return static_cast<bool>(document_.append_move(element));
}

pugi::xml_node XmlTree::createElement(std::string_view name)
{
    pugi::xml_node element = detached_.append_child(pugi::node_element);
    // set_name needs a terminated string, which a view does not promise. The name is not checked
    // here; isValidName does that.
    element.set_name(std::string(name).c_str());
    return element;
}

bool XmlTree::owns(pugi::xml_node node) const
{
    return node && node.root() == document_ && node != detached_;
}

bool XmlTree::isValidName(std::string_view utf8)
{
    std::vector<char32_t> code;
    if (utf8.empty() || !decodeUtf8(utf8, code)) return false;
    if (!isNameStart(code.front())) return false;
    for (char32_t c : code)
        if (!isNameChar(c)) return false;
    return true;
}

std::string XmlTree::textOf(pugi::xml_node node)
{
    if (node.type() != pugi::node_element) return node.value();
    std::string text;
    // Depth first, in document order, without recursion.
    pugi::xml_node current = node.first_child();
    // With x, an element b holding y, and z below the node, the walk reads x, enters b, reads y,
    // climbs to b and reads z, giving "xyz".
    while (current && current != node) {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata) text += current.value();
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current != node && !current.next_sibling()) current = current.parent();
        if (current != node) current = current.next_sibling();
    }
    return text;
}

} // namespace workbench
