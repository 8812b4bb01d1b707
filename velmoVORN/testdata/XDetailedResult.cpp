/*
 * Shows a result's comment in a read-only field under a title, as a panel the host drives through
 * ICustomControl. create builds the object and its widgets; Initialize later fills the field and
 * may be called again with other data. The widgets are held by QPointer, which turns null when Qt
 * deletes them, so the object can outlive its window. The handle and visibility calls then fail
 * with error information, while the others have no effect.
 */
#include "velmoVORN/testdata/XDetailedResult.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/common/ControlWidget.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>

namespace {

constexpr char16_t kSource[] = u"XDetailedResult";

// Design geometry, twips.
constexpr int kPanelWidth = 3450;
constexpr int kPanelHeight = 2130;
constexpr int kIndent = 120;

QString toQString(const std::u16string& text) { return QString::fromStdU16String(text); }

} // namespace

PlugInControl XDetailedResult::create(QWidget* parent)
{
    ComPtr<XDetailedResult> panel = make<XDetailedResult>();
    panel->build(parent);
    translateCaptions(panel->m_widget);
    QWidget* widget = panel->m_widget;
    return {ComPtr<IUnknown>(panel->identity()), widget};
}

void XDetailedResult::build(QWidget* parent)
{
    auto* widget = new ControlWidget(parent, identity());
    widget->setObjectName(QStringLiteral("XDetailedResult"));
    // A twip is 1/1440 inch: at 96 dpi 15 twips make one pixel, so the panel starts at 230 by 142
    // pixels.
    widget->resize(windowing::twipsSize(kPanelWidth, kPanelHeight, widget));

    auto* title = new QLabel(QStringLiteral("1708::Comment"), widget);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    font.setItalic(true);
    title->setFont(font);
    title->setGeometry(windowing::twipsRect(0, 0, 3255, 255, widget));

    auto* comment = new QPlainTextEdit(widget);
    comment->setObjectName(QStringLiteral("txtComment"));
    comment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    comment->setGeometry(windowing::twipsRect(0, 240, 3375, 1455, widget));

    // Set before the first layout, since layOut returns at once while the title or the comment
    // field is null.
    m_widget = widget;
    m_title = title;
    m_comment = comment;
    // The handlers hold no reference: the widget already holds one.
    widget->setResizeHandler([this](QSize inner) { layOut(inner); });
    widget->setFocusHandler([this] { ignore_failure(SetFocus()); });
    layOut(widget->size());
}

// Indents both controls and gives the comment the height below the title. At 96 dpi a 230 by 142
// panel has an indent of 8 and a title 17 high, so the comment gets 222 by 125 pixels at (8, 17).
void XDetailedResult::layOut(QSize inner)
{
    if (!m_title || !m_comment) return;
    const int indent = windowing::twipsToPixels(kIndent, m_widget.data());
    const int width = inner.width() - indent;
    const int titleHeight = m_title->height();
    const int commentHeight = inner.height() - titleHeight;
    // A panel too small for the rule keeps the sizes that cannot be set.
    m_title->move(indent, 0);
    if (width >= 0) m_title->resize(width, titleHeight);
    m_comment->move(indent, titleHeight);
    m_comment->resize(width >= 0 ? width : m_comment->width(), commentHeight >= 0 ? commentHeight : m_comment->height());
}

HRESULT XDetailedResult::windowGone() const
{
    ignore_failure(automation::setErrorInfo(kSource, u"The panel's window no longer exists."));
    return E_FAIL;
}

// No callback is kept: putref_CallBack accepts one and drops it, so reading yields null with S_OK.
HRESULT XDetailedResult::get_CallBack(ICallBack** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return S_OK;
}

HRESULT XDetailedResult::putref_CallBack(ICallBack*) { return S_OK; }

HRESULT XDetailedResult::get_hWnd(LONG* pVal)
{
    // The output is cleared before the window is tested, so a failed call leaves 0 and not an old
    // value.
    if (!pVal) return E_POINTER;
    *pVal = 0;
    if (!m_widget) return windowGone();
    *pVal = windowing::handleOf(m_widget);
    return S_OK;
}

HRESULT XDetailedResult::get_Visible(VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = VARIANT_FALSE;
    if (!m_widget) return windowGone();
    *pVal = m_widget->isHidden() ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

HRESULT XDetailedResult::put_Visible(VARIANT_BOOL fVis)
{
    if (!m_widget) return windowGone();
    // Compared with VARIANT_FALSE, so a nonzero value other than VARIANT_TRUE, such as 1, also
    // shows the panel.
    m_widget->setVisible(fVis != VARIANT_FALSE);
    return S_OK;
}

HRESULT XDetailedResult::get_Locked(VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = VARIANT_FALSE;
    return S_OK;
}

HRESULT XDetailedResult::put_Locked(VARIANT_BOOL) { return S_OK; }

HRESULT XDetailedResult::Initialize(VARIANT vInData)
{
    return guarded([&] {
        if (!m_comment) return;
        ComPtr<IResultData> result;
        // One union member serves both types, because IDispatch derives from IUnknown and the two
        // pointers share their storage.
        if ((vInData.vt == VT_DISPATCH || vInData.vt == VT_UNKNOWN) && vInData.punkVal)
            ignore_failure(vInData.punkVal->QueryInterface(IResultData::iid, result.put_void()));
        Bstr comment;
        if (result) ignore_failure(result->get_Comment(comment.put()));
        // Runs without a result too: the empty text then replaces the comment of an earlier call.
        m_comment->setPlainText(toQString(comment.str()));
        m_comment->setReadOnly(true);
        // The system's button face (0x8000000F) behind the read-only text.
        QPalette palette = m_comment->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        m_comment->setPalette(palette);
    });
}

HRESULT XDetailedResult::Refresh()
{
    if (m_widget) m_widget->repaint();
    return S_OK;
}

HRESULT XDetailedResult::SetFocus()
{
    if (m_comment) m_comment->setFocus(Qt::OtherFocusReason);
    return S_OK;
}
