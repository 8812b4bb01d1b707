/*
 * Answers the record classes' questions from plain members, and links its configuration back to
 * itself as owner. The getters hand out references that the caller must release.
 */
#include "FakeElement.h"

#include "platform/automation/Bstr.h"

FakeElement::FakeElement(LONG testId, bool sequence)
    : m_testId(testId),
      m_sequence(sequence),
      m_configuration(make<CVORNTestConfiguration>()),
      m_result(make<CVORNResultData>())
{
    m_configuration->SetOwner(interface<IRecordOwner>());
}

FakeElement::~FakeElement()
{
    // The link does not keep this element alive, so a configuration held elsewhere must lose it
    // before the element goes.
    m_configuration->SetOwner(nullptr);
}

HRESULT FakeElement::get_TestID(LONG* pVal)
{
    *pVal = m_testId;
    return S_OK;
}

HRESULT FakeElement::get_Filter(IElementFilter** pVal)
{
    return ComPtr<IElementFilter>(m_filter).copy_to(pVal);
}

HRESULT FakeElement::get_Result(IResultData** pVal)
{
    *pVal = nullptr;
    // After removeResult() the caller gets null together with S_OK, not an error.
    if (m_result) *pVal = com_ref<IResultData>(m_result->interface<IResultData>()).detach();
    return S_OK;
}

HRESULT FakeElement::get_Configuration(IConfigData** pVal)
{
    *pVal = com_ref<IConfigData>(m_configuration->interface<IConfigData>()).detach();
    return S_OK;
}

HRESULT FakeElement::get_Count(LONG* pVal)
{
    *pVal = static_cast<LONG>(m_children.size());
    return S_OK;
}

HRESULT FakeElement::get_item(LONG lIdx, ITestElement** pVal)
{
    *pVal = nullptr;
    // Valid items are 1 to the count: with two children, 0 and 3 are refused and 2 is
    // m_children[1].
    if (lIdx < 1 || lIdx > static_cast<LONG>(m_children.size())) return E_INVALIDARG;
    return m_children[static_cast<std::size_t>(lIdx - 1)].copy_to(pVal);
}

HRESULT FakeElement::get_ExpectedUnits(BSTR* pVal)
{
    *pVal = Bstr(m_units).detach();
    return S_OK;
}

HRESULT FakeElement::put_ExpectedUnits(BSTR sExpectedUnits)
{
    m_units = Bstr(sExpectedUnits).str();
    return S_OK;
}
