#include "workbench/run/FontPreload.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QThread>

namespace workbench {

FontPreload::FontPreload()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // The font database reads the system's fonts on its first use, under its own lock.
    m_thread.reset(QThread::create([] { [[maybe_unused]] const QStringList families = QFontDatabase::families(); }));
    m_thread->setObjectName(QStringLiteral("FontPreload"));
    m_thread->start();
}

FontPreload::~FontPreload()
{
    if (m_thread) m_thread->wait();
}

} // namespace workbench
