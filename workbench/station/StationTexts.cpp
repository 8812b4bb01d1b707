/*
 * Looks keys up in the current language's catalog, always under the station's own section, so that
 * callers give just the key and the arguments for its places.
 */
#include "workbench/station/StationTexts.h"

#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/language/Language.h"

namespace workbench::station {

QString StationTexts::text(const char* key, const QStringList& arguments)
{
    return HostServiceInstances::instance<Language>()->catalog().text(QString::fromLatin1(kSection), QString::fromUtf8(key), arguments);
}

void StationTexts::translate(QWidget* window)
{
    HostServiceInstances::instance<Language>()->catalog().translateWidgets(QString::fromLatin1(kSection), window);
}

} // namespace workbench::station
