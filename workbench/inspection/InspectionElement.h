// The workbench's own test element: a visual inspection and functional check, a checklist of
// items (enclosure, mains cord and plug, labels, accessories, the device's function) that the
// operator answers one by one as passed, failed or not applicable, with a remark. It is made by
// the host's element plug-in (HostElements, plug-in identifier "Velmo", TestID 1) and speaks the
// host's element interface like any plug-in's test.
//
// Perform shows the inspection window (InspectionWindow) modally; OK stores the answers and the
// checklist's verdict (Checklist.h) as the result, Abort (or closing the window) stores status 4
// with the answers given and asks the run to abort. Either way the element then tells its setup
// it is done. A failed item fails the element.
//
// Stored form (ElementCore.h for the shared parts; the items are part of the element, written in
// every save mode; the result is InspectionResult.h):
//     <TestElement PlugInID="Velmo" TestID="1" ID="1">
//       <Info Name="Visual inspection and functional check" Type="Inspection" Parameter="" />
//       <Filter PrintEnabled="True" />
//       <Checklist>
//         <Check Item="Enclosure: no cracks, dents or loose parts" />
//         <Check Item="Mains cord and plug: undamaged, strain relief holds" />
//       </Checklist>
//       <ResultItem> ... </ResultItem>
//     </TestElement>
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/framework/ElementCore.h"
#include "workbench/inspection/Checklist.h"
#include "workbench/inspection/InspectionResult.h"

#include <QStringList>

#include <string_view>
#include <vector>

namespace workbench {

class InspectionElement : public ComObject<InspectionElement, ITestElement> {
public:
    static constexpr GUID class_id = make_guid("2E8A4C19-7D53-4B06-A1F2-96C3E05D7B48");
    static constexpr LONG kTestId = 1;
    static constexpr std::u16string_view kElementName = u"TestElement";
    static constexpr std::u16string_view kChecklistName = u"Checklist";
    static constexpr std::u16string_view kCheckName = u"Check";

    InspectionElement() = default;

    HRESULT STDMETHODCALLTYPE get_PlugInID(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_TestID(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE put_ID(LONG lID) override;
    HRESULT STDMETHODCALLTYPE get_Parent(ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE putref_Parent(ITestElement* itePar) override;
    HRESULT STDMETHODCALLTYPE get_Info(IElementInfo** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Filter(IElementFilter** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Result(IResultData** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Limits(ILimitData** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Configuration(IConfigData** pVal) override;
    HRESULT STDMETHODCALLTYPE Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID) override;
    HRESULT STDMETHODCALLTYPE Clone(ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE Perform(ITestSetup* itsSetup) override;
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal) override;
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) override;
    HRESULT STDMETHODCALLTYPE QuerySetParent(ITestElement* iteParent, VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE Terminate() override;
    HRESULT STDMETHODCALLTYPE UpdateReferences() override;
    HRESULT STDMETHODCALLTYPE GetMeasurementList(VARIANT* pVal) override;

    // The items' texts.
    const QStringList& items() const noexcept { return m_items; }
    void setItems(QStringList items) { m_items = std::move(items); }
    // The items with the answers of the current result (none without one).
    std::vector<CheckItem> answeredItems() const;

protected:
    ~InspectionElement() override = default;

private:
    QString name() const;
    void loadChecklist(IXmlElement* stored);
    void keepResult(ResultStatus status, std::vector<CheckItem> answers);

    ElementCore m_core;
    QStringList m_items;
};

} // namespace workbench
