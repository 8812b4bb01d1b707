/*
 * Builds a window around one element by asking its configuration, limits and result objects for a
 * dialog and docking each one it gets in a titled box. The docked dialogs share a single callback
 * object, whose "Change" event sets the status label. Saving runs the other way: the element
 * serialises itself into a fresh XML document, which then replaces the file. The callback and the
 * dialogs are released in the destructor, before Qt deletes the child widgets that hold them.
 */
#include "workbench/app_support/SetupWindow.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "workbench/app_support/CommandFailure.h"
#include "workbench/app_support/DockArea.h"
#include "workbench/app_support/SetupCallBack.h"
#include "workbench/framework/ElementCore.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/language/Language.h"
#include "workbench/services/xml/XmlDocument.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace workbench {

namespace {

constexpr char16_t kSection[] = u"Velmo";

// One row for each Pane value. The enum is used as the index, so the rows must stay in the enum's
// order.
struct PaneText {
    // Must start with a three-letter prefix, because addPane cuts off exactly three characters to
    // name the box.
    const char* objectName;
    const char* caption;
};
constexpr PaneText pane_texts[] = {
    {"pnlConfiguration", "30111::Configuration"},
    {"pnlLimits", "30112::Limits"},
    {"pnlResult", "30113::Result"},
};

// The dialog of a data object whose HasDialog answers true; null otherwise.
template <class Data>
ComPtr<IDialog> dialogOf(const ComPtr<Data>& data)
{
    if (!data) return {};
    VARIANT_BOOL has = VARIANT_FALSE;
    if (FAILED(data->get_HasDialog(&has)) || has == VARIANT_FALSE) return {};
    ComPtr<IDialog> dialog;
    // Whatever a failed call left behind is dropped, so that callers need to test only for null.
    if (FAILED(data->CreateDialog(dialog.put()))) dialog.reset();
    return dialog;
}

} // namespace

// The area list gets its full length at once, filled with null, so a pane without a dialog can
// still be looked up by its index.
SetupWindow::SetupWindow(ITestElement* element, QString path, bool storesResult)
    : m_element(element), m_path(std::move(path)), m_storesResult(storesResult), m_areas(std::size(pane_texts), nullptr)
{
    setObjectName(QStringLiteral("SetupWindow"));
    m_callBack = make<SetupCallBack>([this](std::u16string_view event) {
        // The label is created after the panes, so an event raised while a dialog is being docked
        // finds m_status null and is ignored.
        if (event == u"Change" && m_status) m_status->setText(text("30118::Changed; not saved yet."));
    });
    setWindowTitle(text("30110::Element setup: %%1", {QFileInfo(m_path).fileName()}));

    auto* layout = new QVBoxLayout(this);
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("pnlDialogs"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row, 1);

    ComPtr<IConfigData> configuration;
    ComPtr<ILimitData> limits;
    ComPtr<IResultData> result;
    // Without an element, or when a getter fails, the pointer stays null, dialogOf passes the null
    // on and the pane is left out.
    if (m_element) {
        ignore_failure(m_element->get_Configuration(configuration.put()));
        ignore_failure(m_element->get_Limits(limits.put()));
        ignore_failure(m_element->get_Result(result.put()));
    }
    addPane(row, ConfigurationPane, dialogOf(configuration));
    addPane(row, LimitsPane, dialogOf(limits));
    addPane(row, ResultPane, dialogOf(result));

    auto* buttons = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    buttons->addWidget(m_status, 1);
    auto* saveButton = new QPushButton(text("30114::&Save"), this);
    saveButton->setObjectName(QStringLiteral("cmdSave"));
    auto* closeButton = new QPushButton(text("30115::&Close"), this);
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

SetupWindow::~SetupWindow()
{
    // Comes before the unloading, so that an event raised by a dialog in Unload does not reach a
    // window that is being destroyed.
    m_callBack->disconnect();
    // The dialogs take their controls back out of this window before it goes.
    for (DockArea* area : m_areas)
        if (area && area->dialog()) ignore_failure(area->dialog()->Unload());
}

void SetupWindow::addPane(QWidget* row, Pane pane, ComPtr<IDialog> dialog)
{
    if (!dialog) return;
    const PaneText& texts = pane_texts[pane];
    // The smart pointer deletes the area on the early return below.
    auto area = std::make_unique<DockArea>();
    area->setObjectName(QString::fromLatin1(texts.objectName));
    if (!area->dock(dialog.get())) {
        // A dialog that cannot be docked shows nothing: it has no pane.
        ignore_failure(dialog->Unload());
        return;
    }
    auto* box = new QGroupBox(text(texts.caption), row);
    // For example "pnlLimits" without its first three characters gives the box name "fraLimits".
    box->setObjectName(QStringLiteral("fra%1").arg(QString::fromLatin1(texts.objectName + 3)));
    auto* boxLayout = new QVBoxLayout(box);
    ignore_failure(dialog->putref_CallBack(m_callBack.get()));
    // A plain pointer that does not own the area. It is still good in the destructor, since child
    // widgets are deleted only after the destructor's body has run.
    m_areas[pane] = area.get();
    boxLayout->addWidget(area.release()); // the box owns the area from here
    row->layout()->addWidget(box);
}

DockArea* SetupWindow::dockArea(Pane pane) const { return m_areas[pane]; }

// The box is the area's parent because adding the area to the box's layout reparented it.
QWidget* SetupWindow::paneBox(Pane pane) const { return m_areas[pane] ? m_areas[pane]->parentWidget() : nullptr; }

QString SetupWindow::text(const char* key, const QStringList& arguments) const
{
    return HostServiceInstances::instance<Language>()->catalog().text(QString::fromUtf16(kSection),
                                                                      QString::fromUtf8(key), arguments);
}

bool SetupWindow::save()
{
    // Returns false so that each failing step can report its reason and leave save in one
    // statement.
    const auto fail = [this](const QString& reason) {
        m_status->setText(text("30117::Not saved: %%1", {reason}));
        return false;
    };
    if (!m_element) return fail(QStringLiteral("no element"));
    const ComPtr<XmlDocument> document = make<XmlDocument>();
    ComPtr<IXmlElement> stored;
    // The results flag is added to the template flag only when the window was told to store the
    // result.
    const LONG mode = contractValue(SaveMode::Template) | (m_storesResult ? contractValue(SaveMode::ResultsOnly) : 0);
    HRESULT hr = m_element->Save(document.get(), mode, stored.put());
    // A call that succeeds but hands back no element counts as a failure too.
    if (FAILED(hr) || !stored) return fail(failureText(hr));
    hr = document->setDocumentElement(stored.get());
    // The file is first touched here, so a failure in the steps above leaves its old content as it
    // was.
    if (SUCCEEDED(hr)) hr = document->saveFile(m_path);
    if (FAILED(hr)) return fail(failureText(hr));
    m_status->setText(text("30116::Saved to %%1.", {QFileInfo(m_path).fileName()}));
    return true;
}

} // namespace workbench
