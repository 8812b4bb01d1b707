/*
 * Passes a device text through the line check of StoredText and turns a fault into a message;
 * `problem` is left untouched when the text passes.
 */
#include "workbench/run/DeviceText.h"

#include "workbench/services/xml/StoredText.h"

namespace workbench {

bool DeviceText::check(const QString& text, QString& problem)
{
    const std::optional<StoredText::Fault> fault =
        StoredText::lineFault(text.toStdU16String());
    if (!fault) return true;
    problem = QStringLiteral("the device text holds %1: it cannot be stored")
                  .arg(QString::fromStdString(StoredText::describe(*fault)));
    return false;
}

} // namespace workbench
