// The caption of the test guide for a test inside a procedure: its position among its parent's
// children before its name.
#include "ElementFixture.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/HostServices.h"

namespace {

// Names elements through their information object and asks the registered title service for
// captions, so the tests see the same path a client would take.
class ElementTitleTest : public ElementFixture {
protected:
    // An ASSERT here returns only from this helper. The calling test goes on with an unnamed
    // element and fails later at its caption.
    static void name(ITestElement* element, const char16_t* text)
    {
        ComPtr<IElementInfo> info;
        ASSERT_EQ(element->get_Info(info.put()), S_OK);
        const Bstr name(text);
        ASSERT_EQ(info->put_Name(name.get()), S_OK);
    }
    // Requests a new service object for each caption, so no result depends on an object used for
    // an earlier one.
    static std::u16string captionOf(ITestElement* element)
    {
        ComPtr<IElementTitle> titles;
        EXPECT_EQ(CoCreateInstance(CLSID_ElementTitle, nullptr, CLSCTX_INPROC_SERVER, IElementTitle::iid,
                                   titles.put_void()),
                  S_OK);
        Bstr caption;
        EXPECT_EQ(titles->GetCaption(element, caption.put()), S_OK);
        return caption.str();
    }
};

TEST_F(ElementTitleTest, AChildIsCaptionedWithItsPositionInTheProcedure)
{
    const auto procedure = newSequence(1000);
    name(asElement(procedure.get()), u"Class I appliance");
    std::vector<ComPtr<fakes::FakeTest>> tests;
    // Three children make the expected caption readable: the test with id 620 is added second, so
    // it becomes "2 / 3", counted from one, followed by its name.
    for (const LONG id : {610, 620, 630}) {
        tests.push_back(newTest(id));
        ASSERT_EQ(procedure->Add(asElement(tests.back().get()), nullptr, 1), S_OK);
    }
    name(asElement(tests[1].get()), u"Earth leakage - normal condition");
    // This child does have a position, 3 of 3, but an empty name suppresses the position too.
    name(asElement(tests[2].get()), u"");

    EXPECT_EQ(captionOf(asElement(tests[1].get())), u"2 / 3 Earth leakage - normal condition");
    EXPECT_EQ(captionOf(asElement(procedure.get())), u"Class I appliance") << "no parent, no position";
    EXPECT_EQ(captionOf(asElement(tests[2].get())), u"") << "no name, no caption: the guide then has its own";

    // Removed from the procedure, the test has no position any more.
    ASSERT_EQ(procedure->Remove(asElement(tests[1].get())), S_OK);
    // The vector still holds a reference, so the test outlives its removal and can be asked again.
    const std::u16string after = captionOf(asElement(tests[1].get()));
    EXPECT_TRUE(after == u"Earth leakage - normal condition") << std::string(after.begin(), after.end());
    ASSERT_EQ(procedure->Terminate(), S_OK);
}

} // namespace
