/*
 * Carries out the helpers declared in the header. The sink turns the toolbar's calls into a list
 * and two counters that tests read directly. The run setup fills its collection once, on
 * construction, and hands it out on request. The control passes calls on to a widget it does not
 * own and copes with that widget being gone.
 */
#include "ControlTestSupport.h"

#include "workbench/framework/Standard.h"
#include "workbench/framework/StandardCollection.h"

#include "platform/automation/Bstr.h"
#include "platform/windowing/WindowHandles.h"

#include <QDir>
#include <QPixmap>

namespace controls_test {

HRESULT RecordingSink::Click(ITgButton* pButton, VARIANT_BOOL fFlag)
{
    // A call without a button is recorded with the identifier -1, so it is not lost.
    LONG id = -1;
    if (pButton) RETURN_IF_FAILED(pButton->get_ID(&id));
    clicks.emplace_back(id, fFlag != VARIANT_FALSE);
    return S_OK;
}

HRESULT RecordingSink::SizeChanged()
{
    ++sizeChanges;
    return S_OK;
}

HRESULT RecordingSink::StandardChosen()
{
    ++standardChoices;
    return S_OK;
}

StandardsSetup::StandardsSetup(const std::vector<std::pair<QString, QString>>& names)
    : m_standards(ComPtr<IStandardCollection>(make<workbench::StandardCollection>().get()))
{
    for (const auto& [alpha, complete] : names) {
        const ComPtr<workbench::Standard> standard = make<workbench::Standard>();
        const Bstr a(alpha.toStdU16String());
        const Bstr c(complete.toStdU16String());
        // A constructor cannot return a result code, so a failure is thrown.
        THROW_IF_FAILED(standard->Initialize(a.get(), c.get(), 0));
        THROW_IF_FAILED(m_standards->Add(standard.get()));
    }
}

HRESULT StandardsSetup::get_Instruments(IMtiList** pVal)
{
    // Clears the answer before failing, so the caller does not read an old pointer.
    if (pVal) *pVal = nullptr;
    return E_NOTIMPL;
}

HRESULT StandardsSetup::get_SelectedStandards(IStandardCollection** pVal)
{
    return m_standards.copy_to(pVal);
}

HRESULT StandardsSetup::CanRun(ITestElement*, VARIANT_BOOL* pVal)
{
    *pVal = VARIANT_TRUE;
    return S_OK;
}

HRESULT WidgetControl::get_CallBack(ICallBack** pVal)
{
    *pVal = nullptr;
    return S_OK;
}

HRESULT WidgetControl::get_hWnd(LONG* pVal)
{
    *pVal = windowing::handleOf(m_widget.data());
    return S_OK;
}

HRESULT WidgetControl::get_Visible(VARIANT_BOOL* pVal)
{
    *pVal = m_widget && m_widget->isVisible() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT WidgetControl::put_Visible(VARIANT_BOOL fVis)
{
    // The guarded pointer is null once the owner has destroyed the widget; the call then does
    // nothing and succeeds.
    if (m_widget) m_widget->setVisible(fVis != VARIANT_FALSE);
    return S_OK;
}

HRESULT WidgetControl::get_Locked(VARIANT_BOOL* pVal)
{
    *pVal = VARIANT_FALSE;
    return S_OK;
}

QString savePicture(QWidget* widget, const QString& name)
{
    QString folder = qEnvironmentVariable("VELMO_TEST_PICTURES");
    if (folder.isEmpty()) folder = QDir::current().filePath(QStringLiteral("pictures"));
    // Creates missing parent folders, as saving does not.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}

} // namespace controls_test
