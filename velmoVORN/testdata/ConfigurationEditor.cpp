/*
 * Builds and runs what the test and sequence editors share: a caption and a settings tree inside
 * one widget. createEditor makes the derived editor, lays out its controls and translates them.
 * Later a click on a node passes through nodeChecked into the owner configuration's option bits,
 * or to the derived class for nodes other than the two buttons, and notifyChange then tells the
 * registered callback. Owner has to be called before that, or button changes are reported without
 * being stored.
 */
#include "velmoVORN/testdata/ConfigurationEditor.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/common/ControlWidget.h"
#include "velmoVORN/common/QtText.h"
#include "velmoVORN/testdata/XVORNSeqConfiguration.h"
#include "velmoVORN/testdata/XVORNTestConfiguration.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>

namespace {

using vorn::toQString;

constexpr std::u16string_view kNAKey = u"NA key";
constexpr std::u16string_view kSkipKey = u"Skip key";
constexpr std::u16string_view kChangeEvent = u"Change";
// Stands for "no name given": GetControl then returns null without searching.
constexpr std::u16string_view kNoName = u"-1";

} // namespace

template <class Derived>
PlugInControl ConfigurationEditor<Derived>::createEditor(QWidget* parent, const char* objectName)
{
    ComPtr<Derived> editor = make<Derived>();
    // build comes first because it sets m_widget; fitting comes last because the widths depend on
    // the translated texts.
    editor->build(parent, objectName);
    translateCaptions(editor->m_widget);
    editor->fitCaptions();
    QWidget* widget = editor->m_widget;
    return {ComPtr<IUnknown>(editor->identity()), widget};
}

template <class Derived>
void ConfigurationEditor<Derived>::build(QWidget* parent, const char* objectName)
{
    auto* widget = new ControlWidget(parent, this->identity());
    widget->setObjectName(QString::fromLatin1(objectName));
    widget->resize(windowing::twipsSize(Derived::kDesignWidth, Derived::kDesignHeight, widget));

    auto* caption = new QLabel(QStringLiteral("20790::General Test Settings"), widget);
    caption->setObjectName(QStringLiteral("lblGeneralSettings"));
    caption->setGeometry(windowing::twipsRect(0, 0, 2070, 195, widget));
    addControl(caption);

    auto* tree = new QTreeWidget(widget);
    tree->setObjectName(QStringLiteral("tvwSettings"));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    // A node's text is never cut short: the tree widens to its nodes (fitTree), and should it
    // still be narrower than a text, it scrolls sideways.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->setGeometry(windowing::twipsRect(0, 240, 3015, Derived::kTreeHeight, widget));
    addControl(tree);

    m_widget = widget;
    tvwSettings = tree;
    // The derived class has its turn once both members are set but before the tree's signals are
    // connected, so changes it makes to the tree here do not reach the handlers.
    static_cast<Derived*>(this)->buildMore(widget);

    // The handlers hold no reference: the widget already holds one, and the tree's connection
    // goes with the tree.
    QObject::connect(tree, &QTreeWidget::itemChanged, tree, [this](QTreeWidgetItem* item, int column) {
        // itemChanged also fires for changes made by code; while m_changingChecks is true, they
        // are kept from being handled as clicks.
        if (column == 0 && !m_changingChecks) nodeChecked(item);
    });
    // The configuration fills the tree after the editor is built, so the width is checked again
    // whenever nodes arrive.
    QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted, tree, [this] { fitTree(); });
    widget->setResizeHandler([this](QSize inner) { layOut(inner); });
    widget->setFocusHandler([this] { ignore_failure(SetFocus()); });
}

template <class Derived>
void ConfigurationEditor<Derived>::fitTree()
{
    if (!tvwSettings || !m_widget) return;
    // Texts of the system's font may need more room than the design gave them: the tree widens to
    // its longest node, and the controls to its right keep their distance from it.
    QHeaderView* column = tvwSettings->header();
    column->resizeSections(QHeaderView::ResizeToContents);
    // Room for the text, both frame edges and a vertical scroll bar. A column of 180 with a frame
    // of 1 and a bar of 17 needs 199; a tree 190 wide then grows by 9, and controls right of it
    // move by 9. The tree never shrinks.
    const int needed = column->sectionSize(0) + 2 * tvwSettings->frameWidth() +
                       tvwSettings->verticalScrollBar()->sizeHint().width();
    const int growth = needed - tvwSettings->width();
    if (growth <= 0) return;
    // The old right edge must be read before the resize, as it decides which controls lie beside
    // the tree and have to move.
    const int right = tvwSettings->geometry().right();
    for (const QPointer<QWidget>& control : m_controls)
        if (control && control->x() > right) control->move(control->x() + growth, control->y());
    tvwSettings->resize(needed, tvwSettings->height());
    growToControls();
}

template <class Derived>
void ConfigurationEditor<Derived>::growToControls()
{
    const QRect used = m_widget->childrenRect();
    // QRect::right() is left + width - 1, hence the + 1. expandedTo takes the larger value in each
    // direction, so the editor only grows.
    m_widget->resize(m_widget->size().expandedTo(QSize(used.right() + 1, used.bottom() + 1)));
}

template <class Derived>
void ConfigurationEditor<Derived>::fitCaptions()
{
    // A translated caption longer than its design keeps its whole text; the editor grows with it.
    for (const QPointer<QWidget>& control : m_controls) {
        auto* caption = qobject_cast<QLabel*>(control.data());
        if (caption) caption->resize(std::max(caption->width(), caption->sizeHint().width()), caption->height());
    }
    if (m_widget) growToControls();
}

template <class Derived>
void ConfigurationEditor<Derived>::layOut(QSize inner)
{
    if (!tvwSettings) return;
    // The tree reaches down to the widget's lower edge: an inner height of 300 with the tree at y
    // 16 gives 284. Its width is left to fitTree. If the widget ends above the tree, the old
    // height stays.
    const int height = inner.height() - tvwSettings->y();
    if (height < 0) return;
    tvwSettings->resize(tvwSettings->width(), height);
}

template <class Derived>
void ConfigurationEditor<Derived>::Owner(CVORNTestConfiguration* owner)
{
    m_owner.reset(owner);
}

template <class Derived>
QWidget* ConfigurationEditor<Derived>::GetControl(int iControlIndex, std::u16string_view sControlName) const
{
    // With two controls, indexes 0 and 1 give a control and 2 gives null at once. Just a negative
    // index or one above the count leads to the search by name, which is why callers pass -1 with
    // a name.
    const int count = static_cast<int>(m_controls.size());
    if (iControlIndex >= 0 && iControlIndex <= count)
        return iControlIndex < count ? m_controls[static_cast<std::size_t>(iControlIndex)].data() : nullptr;
    if (sControlName == kNoName) return nullptr;
    const QString name = toQString(sControlName);
    for (const QPointer<QWidget>& control : m_controls)
        if (control && control->objectName() == name) return control.data();
    return nullptr;
}

template <class Derived>
QWidget* ConfigurationEditor<Derived>::widget() const noexcept
{
    return m_widget.data();
}

template <class Derived>
std::u16string ConfigurationEditor<Derived>::nodeKey(const QTreeWidgetItem* node)
{
    return node->data(0, CVORNTestConfiguration::NodeKeyRole).toString().toStdU16String();
}

template <class Derived>
QTreeWidgetItem* ConfigurationEditor<Derived>::node(std::u16string_view key) const
{
    // A node without a key yields an empty text, so an empty key must not match. Searching the top
    // level is enough for the nodes FillSettingsTree adds.
    if (key.empty() || !tvwSettings) return nullptr;
    for (int index = 0; index < tvwSettings->topLevelItemCount(); ++index) {
        QTreeWidgetItem* item = tvwSettings->topLevelItem(index);
        if (nodeKey(item) == key) return item;
    }
    return nullptr;
}

template <class Derived>
void ConfigurationEditor<Derived>::nodeChecked(QTreeWidgetItem* node)
{
    // The handlers may drop the host's last reference to the editor.
    const ComPtr<Derived> self = this->selfRef();
    const std::u16string key = nodeKey(node);
    const bool checked = node->checkState(0) == Qt::Checked;
    if (key == kNAKey || key == kSkipKey) {
        const LONG bit = key == kNAKey ? CVORNTestConfiguration::NAButton : CVORNTestConfiguration::SkipButton;
        // With options 3, unchecking the skip node gives 3 & ~2 = 1 and leaves the other bits
        // alone. The value is stored before notifyChange, so the callback can already read it.
        if (m_owner) m_owner->SetOptions(checked ? (m_owner->Options() | bit) : (m_owner->Options() & ~bit));
    } else {
        static_cast<Derived*>(this)->otherNodeChecked(node);
    }
    notifyChange();
}

template <class Derived>
void ConfigurationEditor<Derived>::notifyChange()
{
    if (!m_callBack) return;
    // The local reference keeps the callback alive during Notify, even if the called code replaces
    // or clears it through putref_CallBack.
    const ComPtr<ICallBack> callBack = m_callBack;
    Variant noArguments;
    ignore_failure(callBack->Notify(Bstr(kChangeEvent).get(), noArguments.get()));
}

// The copy's own reference is detached and passes to the caller, who has to release it.
template <class Derived>
HRESULT ConfigurationEditor<Derived>::get_CallBack(ICallBack** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = ComPtr<ICallBack>(m_callBack).detach();
    return S_OK;
}

template <class Derived>
HRESULT ConfigurationEditor<Derived>::putref_CallBack(ICallBack* icb)
{
    m_callBack.reset(icb);
    return S_OK;
}

template <class Derived>
HRESULT ConfigurationEditor<Derived>::get_hWnd(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = windowing::handleOf(m_widget.data());
    return S_OK;
}

template <class Derived>
HRESULT ConfigurationEditor<Derived>::get_Visible(VARIANT_BOOL* pVal)
{
    // isHidden, unlike isVisible, does not depend on the parent being on screen, so an editor in a
    // dialog not yet shown can still report itself visible.
    if (!pVal) return E_POINTER;
    *pVal = (m_widget && !m_widget->isHidden()) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

template <class Derived>
HRESULT ConfigurationEditor<Derived>::put_Visible(VARIANT_BOOL fVis)
{
    if (m_widget) m_widget->setVisible(fVis != VARIANT_FALSE);
    return S_OK;
}

template <class Derived>
HRESULT ConfigurationEditor<Derived>::get_Locked(VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = m_locked ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

template <class Derived>
HRESULT ConfigurationEditor<Derived>::put_Locked(VARIANT_BOOL fLock)
{
    const bool lock = fLock != VARIANT_FALSE;
    // Repeating the present state ends here, so lockMore runs only on a real change.
    if (lock == m_locked) return S_OK;
    m_locked = lock;
    if (tvwSettings) tvwSettings->setEnabled(!lock);
    static_cast<Derived*>(this)->lockMore(lock);
    return S_OK;
}

template <class Derived>
HRESULT ConfigurationEditor<Derived>::Initialize(VARIANT)
{
    return S_OK;
}

template <class Derived>
HRESULT ConfigurationEditor<Derived>::Refresh()
{
    // repaint draws at once, where update would merely queue the drawing.
    if (m_widget) m_widget->repaint();
    return S_OK;
}

template <class Derived>
HRESULT ConfigurationEditor<Derived>::SetFocus()
{
    if (tvwSettings) tvwSettings->setFocus(Qt::OtherFocusReason);
    return S_OK;
}

// The template bodies are in a source file, so each editor class must be instantiated here; a
// further one without its own line would fail to link.
template class ConfigurationEditor<XVORNTestConfiguration>;
template class ConfigurationEditor<XVORNSeqConfiguration>;
