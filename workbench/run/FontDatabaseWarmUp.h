// The font database (the system's font configuration, its caches and the list of fonts) loaded on a
// thread of its own while the run checks its outputs and starts the simulator, instead of by the
// guide window when it first measures a text. The toolkit guards the database: a window that
// needs it first waits only for what is not loaded yet.
//
// Only in a graphical application (a QGuiApplication); nothing otherwise. The destructor waits
// for the thread.
#pragma once

#include <thread>

namespace workbench {

class FontDatabaseWarmUp {
public:
    FontDatabaseWarmUp();
    ~FontDatabaseWarmUp();
    FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

private:
    std::thread m_thread;
};

} // namespace workbench
