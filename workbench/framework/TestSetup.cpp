/*
 * Carries the shared state of one test run and can build a selection of standards from an XML
 * file. Test elements reach it through the HRESULT methods, while the run's side prepares it with
 * selectStandards and refuse and reads afterwards what the elements left. A refusal shows only in
 * CanRun's answer; ElementDone does not look at it. loadStandards changes no setup: its result
 * counts once it is passed to selectStandards.
 */
#include "workbench/framework/TestSetup.h"

#include "platform/automation/Errors.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/services/xml/XmlDocument.h"

#include <utility>

namespace workbench {

namespace {

// The root element of the standards file at path.
HRESULT standardsRoot(const QString& path, ComPtr<IXmlElement>& root)
{
    const ComPtr<XmlDocument> document = make<XmlDocument>();
    RETURN_IF_FAILED(document->loadFile(path));
    RETURN_IF_FAILED(document->get_DocumentElement(root.put()));
    // A document without a root element becomes E_FAIL, so a caller who gets S_OK can use root
    // without a null test.
    return root ? S_OK : E_FAIL;
}

// The identity of an element, as the set of refused elements keeps it.
ITestElement* identityOf(ITestElement* element)
{
    // refuse and CanRun both go through this function, so they compare the same pointer. The
    // queried reference is released on return: the result serves for comparing addresses and keeps
    // nothing alive.
    if (!element) return nullptr;
    ComPtr<ITestElement> same;
    if (FAILED(element->QueryInterface(ITestElement::iid, same.put_void()))) return element;
    return same.get();
}

} // namespace

TestSetup::TestSetup() : m_instruments(make<MtiList>()), m_selected(make<StandardCollection>()) {}

HRESULT STDMETHODCALLTYPE TestSetup::SetNextStep(LONG lStep)
{
    m_nextStep = lStep;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSetup::get_Instruments(IMtiList** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = ComPtr<IMtiList>(m_instruments.get()).detach();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSetup::get_SelectedStandards(IStandardCollection** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = ComPtr<IStandardCollection>(m_selected.get()).detach();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSetup::CanRun(ITestElement* iteTest, VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = m_refused.contains(identityOf(iteTest)) ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TestSetup::ElementDone(ITestElement* iteTest)
{
    if (!iteTest) return E_POINTER;
    return guarded([&] { m_done.emplace_back(iteTest); });
}

void TestSetup::selectStandards(ComPtr<StandardCollection> standards)
{
    // Null stands for an empty collection, so m_selected is never null.
    m_selected = standards ? std::move(standards) : make<StandardCollection>();
}

void TestSetup::refuse(ITestElement* element)
{
    if (element) m_refused.insert(identityOf(element));
}

HRESULT TestSetup::loadStandards(const QString& path, const std::vector<std::u16string>& alphaNames,
                                 ComPtr<StandardCollection>& out)
{
    return guarded([&]() -> HRESULT {
        // out is emptied first and filled at the very end, so a failure in between leaves it null
        // and not with a partial selection.
        out.reset();
        ComPtr<IXmlElement> root;
        RETURN_IF_FAILED(standardsRoot(path, root));
        std::vector<ComPtr<StandardCollection>> families;
        for (const ComPtr<IXmlElement>& element : fwxml::childElements(root.get())) {
            ComPtr<StandardCollection> family = make<StandardCollection>();
            family->load(element.get(), nullptr);
            families.push_back(std::move(family));
        }
        ComPtr<StandardCollection> chosen = make<StandardCollection>();
        for (const std::u16string& name : alphaNames) {
            ComPtr<Standard> found;
            // The loops run on after a match, but the test of found keeps the first: for a name in
            // the first and third family, the standard of the first is taken.
            for (const ComPtr<StandardCollection>& family : families)
                for (const ComPtr<Standard>& standard : family->standards())
                    if (!found && standard->alphaName() == name) found = standard;
            if (!found) {
                ignore_failure(automation::setErrorInfo(u"Velmo.TestSetup", u"No standard named " + name));
                return E_INVALIDARG;
            }
            chosen->add(found);
        }
        out = std::move(chosen);
        return S_OK;
    });
}

} // namespace workbench
