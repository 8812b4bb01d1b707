#include "WindowHandles.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <unordered_map>

namespace windowing {
namespace {

// The runtime's table of handles, like the platform's window manager: one per process, used on
// the user-interface thread only.
class HandleTable {
public:
    static HandleTable& instance()
    {
        static HandleTable table;
        return table;
    }

    Handle handleOf(QWidget* widget)
    {
        if (!widget) return 0;
        auto found = byWidget_.find(widget);
        if (found != byWidget_.end()) return found->second;
        const Handle handle = next_++;
        byWidget_.emplace(widget, handle);
        byHandle_.emplace(handle, widget);
        QObject::connect(widget, &QObject::destroyed, widget, [this, widget, handle] { forget(widget, handle); });
        return handle;
    }

    QWidget* widgetOf(Handle handle) const
    {
        auto found = byHandle_.find(handle);
        return found == byHandle_.end() ? nullptr : found->second.data();
    }

private:
    void forget(QObject* widget, Handle handle)
    {
        byWidget_.erase(widget);
        byHandle_.erase(handle);
    }

    // Handles start well above 0 and are never reused, so that an old handle cannot name a new window.
    Handle next_ = 0x10000;
    std::unordered_map<const QObject*, Handle> byWidget_;
    std::unordered_map<Handle, QPointer<QWidget>> byHandle_;
};

} // namespace

Handle handleOf(QWidget* widget) { return HandleTable::instance().handleOf(widget); }

QWidget* widgetOf(Handle handle) { return HandleTable::instance().widgetOf(handle); }

} // namespace windowing
