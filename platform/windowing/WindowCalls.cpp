#include "WindowCalls.h"

#include <QWidget>

namespace {

bool isInside(const QWidget* widget, const QWidget* ancestor)
{
    for (const QWidget* at = widget; at; at = at->parentWidget())
        if (at == ancestor) return true;
    return false;
}

void setStaysOnTop(QWidget* window, bool onTop)
{
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing a window flag hides the window; show it again as it was.
    if (visible) window->show();
}

} // namespace

extern "C" HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    QWidget* child = windowing::widgetOf(hWndChild);
    QWidget* parent = hWndNewParent ? windowing::widgetOf(hWndNewParent) : nullptr;
    if (!child || (hWndNewParent && !parent) || (parent && isInside(parent, child))) return 0;
    QWidget* previous = child->parentWidget();
    // A window keeps its own visible flag across the move (a child of a hidden window is shown
    // by its new visible parent), as the platform keeps a window's visible style.
    const bool visible = child->isWindow() ? child->isVisible() : !child->isHidden();
    child->setParent(parent, parent ? Qt::Widget : Qt::Window);
    if (visible) child->show();
    // A top-level window has no parent handle: the platform answers the desktop; 0 is ours.
    return windowing::handleOf(previous);
}

extern "C" BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, unsigned uFlags)
{
    QWidget* widget = windowing::widgetOf(hWnd);
    if (!widget) return 0;
    if (hWndInsertAfter == HWND_TOPMOST) setStaysOnTop(widget->window(), true);
    if (hWndInsertAfter == HWND_NOTOPMOST) setStaysOnTop(widget->window(), false);
    if (!(uFlags & SWP_NOMOVE)) widget->move(x, y);
    if (!(uFlags & SWP_NOSIZE)) widget->resize(cx, cy);
    if (uFlags & SWP_SHOWWINDOW) widget->show();
    if (hWndInsertAfter == HWND_TOP || hWndInsertAfter == HWND_TOPMOST) widget->raise();
    return 1;
}

extern "C" BOOL IsWindow(HWND hWnd) { return windowing::widgetOf(hWnd) != nullptr; }
