// Reads the system's font list on a thread of its own while the run prepares: the first window
// of the run then finds it read (the font configuration takes milliseconds to read) instead of
// reading it itself while the tester waits for its first command.
#pragma once

#include <memory>

class QThread;

namespace workbench {

class FontPreload {
public:
    // Starts reading; without a graphical application there is nothing to read for.
    FontPreload();
    // Waits for the reading to end.
    ~FontPreload();
    FontPreload(const FontPreload&) = delete;
    FontPreload& operator=(const FontPreload&) = delete;

private:
    std::unique_ptr<QThread> m_thread;
};

} // namespace workbench
