/*
 * A plain widget that starts at its design size, can take the focus and reports each focus gain to
 * one optional callback.
 */
#include "velmoVORN/testdata/ElementSetupWindow.h"

#include "platform/windowing/Twips.h"

#include <QFocusEvent>

namespace {

// Design client area, twips.
constexpr int kClientWidth = 4305;
constexpr int kClientHeight = 2460;

} // namespace

ElementSetupWindow::ElementSetupWindow()
{
    setObjectName(QStringLiteral("FElementSetup"));
    setWindowTitle(QStringLiteral("(never displayed)"));
    setFocusPolicy(Qt::StrongFocus);
    resize(windowing::twipsSize(kClientWidth, kClientHeight, this));
}

void ElementSetupWindow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Calling an empty std::function would throw, hence the test.
    if (m_focused) m_focused();
}
