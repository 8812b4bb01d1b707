// A fixture for the host's framework objects: the workbench's start-up registration, objects made
// by class identity as the plug-in makes them, and documents to save into and load from.
#pragma once

#include "platform/automation/Bstr.h"
#include "platform/automation/ComPtr.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostServices.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Every test ends with as many live runtime objects as it began with: a reference that one of the
// objects keeps by mistake shows as a failure of the test that made it.
class FrameworkFixture : public testing::Test {
protected:
    FrameworkFixture();
    ~FrameworkFixture() override;
    static void SetUpTestSuite();
    // Later suites find no shared service of ours alive.
    static void TearDownTestSuite();

    template <class I>
    static ComPtr<I> create(const CLSID& clsid)
    {
        ComPtr<I> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, I::iid, object.put_void()), S_OK);
        return object;
    }

    // A limit made and initialised through ILimit ("" leaves a limit unset).
    static ComPtr<ILimit> newLimit(std::u16string_view key, std::u16string_view unit, std::u16string_view high,
                                   std::u16string_view low);
    static ComPtr<IStandard> newStandard(std::u16string_view alphaName, std::u16string_view completeName,
                                         std::initializer_list<ComPtr<ILimit>> limits = {});
    static ComPtr<IStandardCollection> newCollection(std::initializer_list<ComPtr<IStandard>> standards = {});

    static ComPtr<IXmlDocument> newDocument();
    // The document's text with element as its document element.
    static std::string xmlOf(IXmlDocument* document, IXmlElement* element);
    // The document element of a text.
    static ComPtr<IXmlElement> parse(std::string_view xml);
    // What a collection saves, as text.
    static std::string savedText(IStandardCollection* collection);

    static std::u16string alphaName(IStandard* standard);
    // The first names of the standards, in enumeration order.
    static std::vector<std::u16string> alphaNames(IStandardCollection* collection);
    static std::vector<ComPtr<IStandard>> standardsOf(IStandardCollection* collection);
    static std::vector<ComPtr<ILimit>> limitsOf(IStandard* standard);
    static LONG count(IStandardCollection* collection);
    static LONG evaluate(IStandard* standard, std::u16string_view key, float value);

private:
    long m_liveAtStart = 0;
};
