/*
 * Holds one XML tree behind a shared pointer and turns text or files into it and back. Every load
 * ends in replaceContent, which parses into a new tree and swaps the pointer, so a tree already
 * handed out is never altered by a load. Elements are created with that same pointer, and
 * comparing pointers is how an element is recognised as belonging to this document. Helpers report
 * failure by throwing, and guarded turns this into the returned code at each public operation.
 */
#include "workbench/services/xml/XmlDocument.h"

#include "workbench/services/common/ServiceText.h"
#include "workbench/services/files/DurableFile.h"
#include "workbench/services/files/InputFile.h"
#include "workbench/services/xml/XmlElement.h"
#include "workbench/services/xml/XmlTree.h"

#include "platform/automation/Errors.h"

#include <QFile>

namespace workbench {

namespace {

constexpr char16_t kXmlDocumentSource[] = u"Velmo.XmlDocument";

[[noreturn]] void failDocument(HRESULT code, const std::string& description)
{
    throw HResultError(code, automation::toUtf16(description), kXmlDocumentSource);
}

std::string faultText(const XmlTree::ParseFault& fault)
{
    return "malformed XML at line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column) +
           " (byte " + std::to_string(fault.offset) + "): " + fault.reason;
}

} // namespace

XmlDocument::XmlDocument() : tree_(std::make_shared<XmlTree>()) {}

XmlDocument::~XmlDocument() = default;

HRESULT XmlDocument::get_DocumentElement(IXmlElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        const pugi::xml_node element = tree_->documentElement();
        // A document without a document element succeeds and leaves the output null, so callers
        // must test the pointer as well as the code.
        if (element) *pVal = make<XmlElement>(tree_, element).detach();
    });
}

HRESULT XmlDocument::CreateElement(BSTR sName, IXmlElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        const std::string name = text::utf8(sName);
        // The name is checked before the tree is touched, so a refused name creates no node.
        if (!XmlTree::isValidName(name)) failDocument(E_INVALIDARG, "\"" + name + "\" is not an XML element name");
        *pVal = make<XmlElement>(tree_, tree_->createElement(name)).detach();
    });
}

HRESULT XmlDocument::LoadXml(BSTR sXml)
{
    return guarded([&] { replaceContent(text::utf8(sXml)); });
}

HRESULT XmlDocument::loadUtf8(std::string_view xml)
{
    return guarded([&] { replaceContent(xml); });
}

HRESULT XmlDocument::loadFile(const QString& path)
{
    return guarded([&] {
        QString problem;
        const std::optional<QByteArray> read = InputFile::read(path, problem);
        if (!read) {
            // An unreadable file empties the document just as malformed text does; the old content
            // does not survive a failed load.
            tree_ = std::make_shared<XmlTree>();
            failDocument(XMLDOC_E_FILE, problem.toStdString());
        }
        const QByteArray& bytes = *read;
        try {
            replaceContent(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        } catch (const HResultError& e) {
            // Keeps the code of the parse failure and puts the path in front of its description,
            // since replaceContent knows only the bytes.
            throw HResultError(e.code(), path.toStdU16String() + u": " + e.description(), kXmlDocumentSource);
        }
    });
}

HRESULT XmlDocument::saveFile(const QString& path) const
{
    return guarded([&] {
        // The whole text is built before the file is touched, and it must outlive the write, which
        // only views its bytes.
        const std::string bytes = xml();
        QString problem;
        if (!DurableFile::write(path, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), problem))
            failDocument(XMLDOC_E_FILE, problem.toStdString());
    });
}

HRESULT XmlDocument::setDocumentElement(IXmlElement* element)
{
    return guarded([&] {
        const ComPtr<XmlElement> own = query_class<XmlElement>(element);
        // The tree test comes before the call, so a node of another tree, or of this document's
        // tree before a reload, is never handed to the current one.
        if (!own || own->tree() != tree_ || !tree_->setDocumentElement(own->node()))
            failDocument(E_INVALIDARG, "the document element must be an element of this document");
    });
}

std::string XmlDocument::xml() const { return tree_->serialize(); }

void XmlDocument::replaceContent(std::string_view utf8)
{
    XmlTree::ParseFault fault;
    // Parsing goes into a separate tree; tree_ changes only once the outcome is known.
    std::shared_ptr<XmlTree> parsed = XmlTree::parse(utf8, fault);
    if (!parsed) {
        // A failed load leaves an empty document, never a part of the text.
        tree_ = std::make_shared<XmlTree>();
        failDocument(XMLDOC_E_MALFORMED, faultText(fault));
    }
    tree_ = std::move(parsed);
}

} // namespace workbench
