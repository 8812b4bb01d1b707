/*
 * Builds a small window with a label beside a progress bar and passes the host's settings on to
 * them. The window has two possible destroyers, this object and a Qt parent it is placed on, and
 * the destroyed signal settles which of them deletes it. Once the window is gone, the setters
 * change nothing on screen but still succeed.
 */
#include "workbench/controls/TgProgressBar.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowHandles.h"
#include "workbench/services/comms/CommsText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace workbench {

namespace {

// Design size of the control, twips.
constexpr int kProgressBarWidth = 4815;
constexpr int kProgressBarHeight = 375;
constexpr int kBarWidth = 1800;

} // namespace

TgProgressBar::TgProgressBar() : m_owned(std::make_unique<QWidget>())
{
    QWidget* widget = m_owned.get();
    widget->setObjectName(QStringLiteral("XTgProgressBar"));
    widget->resize(windowing::twipsSize(kProgressBarWidth, kProgressBarHeight, widget));
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(widget);
    text->setObjectName(QStringLiteral("lblProgressText"));
    auto* bar = new QProgressBar(widget);
    bar->setObjectName(QStringLiteral("pbrProgress"));
    bar->setTextVisible(false);
    // The idle state, the same range that put_Busy sets when the bar stops.
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setFixedWidth(windowing::twipsToPixels(kBarWidth, widget));
    // Only the label stretches, so it takes the width that the fixed bar leaves over.
    layout->addWidget(text, 1);
    layout->addWidget(bar);

    m_widget = widget;
    m_text = text;
    m_bar = bar;
    // When a parent deletes the window, the unique_ptr gives up its pointer here, otherwise it
    // would delete the same widget again.
    m_destroyedConnection = QObject::connect(widget, &QObject::destroyed, [this] { (void)m_owned.release(); });
}

TgProgressBar::~TgProgressBar()
{
    // Members are destroyed after this body, and m_owned then deletes the window. Without the
    // disconnect, that deletion would call the handler on an object already being torn down.
    QObject::disconnect(m_destroyedConnection);
}

QWidget* TgProgressBar::widget() const noexcept { return m_widget.data(); }
QLabel* TgProgressBar::textLabel() const noexcept { return m_text.data(); }
QProgressBar* TgProgressBar::bar() const noexcept { return m_bar.data(); }

HRESULT TgProgressBar::put_Text(BSTR sText)
{
    return guarded([&] {
        if (m_text) m_text->setText(comms_text::toQString(sText));
    });
}

HRESULT TgProgressBar::put_Visible(VARIANT_BOOL fVisible)
{
    if (m_widget) m_widget->setVisible(fVisible != VARIANT_FALSE);
    return S_OK;
}

HRESULT TgProgressBar::put_Busy(VARIANT_BOOL fBusy)
{
    // Busy sets the range 0 to 0, which Qt draws as a running indicator, and idle sets 0 to 1.
    m_busy = fBusy != VARIANT_FALSE;
    // A busy bar runs without an end; an idle one stands still.
    if (m_bar) m_bar->setRange(0, m_busy ? 0 : 1);
    return S_OK;
}

HRESULT TgProgressBar::Refresh()
{
    // Paints at once without waiting for the event loop, so a new text can show while the caller
    // is still working.
    if (m_widget) m_widget->repaint();
    return S_OK;
}

HRESULT TgProgressBar::get_hWnd(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = windowing::handleOf(m_widget.data());
    return S_OK;
}

} // namespace workbench
