// The host's XML document: a pugixml tree behind IXmlDocument and IXmlParser.
//
// A document holds at most one document element. Elements made by CreateElement belong to the
// document and stay detached until they are appended; each element object keeps the document's
// tree alive. LoadXml replaces the whole tree: objects handed out before keep the old tree, which
// is then no longer the document's, and cannot be appended into the new one.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>

namespace workbench {

class XmlTree;

// Failures of the XML objects beside the runtime's common codes (E_INVALIDARG for a name that XML
// cannot carry or a node of another document): a text that is not well formed (the description
// says where), and a file that cannot be read or written.
inline constexpr HRESULT XMLDOC_E_MALFORMED = hresult_from_bits(0x8004A6C1u);
inline constexpr HRESULT XMLDOC_E_FILE = hresult_from_bits(0x8004A6C2u);

class XmlDocument : public ComObject<XmlDocument, IXmlDocument, IXmlParser> {
public:
    static constexpr GUID class_id = make_guid("3E1C7B52-8F0A-4D2B-9E61-5A7C2D40B913");

    XmlDocument();

    // IXmlDocument
    HRESULT STDMETHODCALLTYPE get_DocumentElement(IXmlElement** pVal) override;
    HRESULT STDMETHODCALLTYPE CreateElement(BSTR sName, IXmlElement** pVal) override;
    // IXmlParser
    HRESULT STDMETHODCALLTYPE LoadXml(BSTR sXml) override;

    // The host's own operations on its documents; failures come back as codes with the error
    // information set, as through the interfaces.
    HRESULT loadUtf8(std::string_view xml);
    HRESULT loadFile(const QString& path);
    HRESULT saveFile(const QString& path) const;
    // Makes an element of this document its document element (the previous one becomes detached).
    HRESULT setDocumentElement(IXmlElement* element);
    // The document as UTF-8 text with an XML declaration.
    std::string xml() const;

    const std::shared_ptr<XmlTree>& tree() const noexcept { return tree_; }

protected:
    ~XmlDocument() override;

private:
    void replaceContent(std::string_view utf8);

    std::shared_ptr<XmlTree> tree_;
};

} // namespace workbench
