/*
 * Hands the limits of the given element the first child of the example file's root whose Family
 * attribute matches.
 */
#include "ExampleStandards.h"

#include "workbench/framework/FrameworkXml.h"
#include "workbench/services/xml/XmlDocument.h"

#include <gtest/gtest.h>

void ExampleStandards::giveFamilyLimits(ITestElement* element, std::u16string_view family)
{
    const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    // A failed ASSERT returns from this function only, so the caller's test runs on with the
    // limits not loaded unless it checks for the failure itself.
    ASSERT_EQ(document->loadFile(QStringLiteral(VELMO_EXAMPLES_DIR "/standards.xml")), S_OK);
    ComPtr<IXmlElement> root;
    ASSERT_EQ(document->get_DocumentElement(root.put()), S_OK);
    ComPtr<ILimitData> limits;
    ASSERT_EQ(element->get_Limits(limits.put()), S_OK);
    ASSERT_TRUE(limits);
    for (const ComPtr<IXmlElement>& standards : workbench::fwxml::childElements(root.get())) {
        if (workbench::fwxml::attribute(standards.get(), u"Family").value_or(u"") != family) continue;
        ASSERT_EQ(limits->Load(standards.get(), nullptr), S_OK);
        return;
    }
    ADD_FAILURE() << "no example standards of that family";
}
