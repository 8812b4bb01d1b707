// The station's own texts, as language keys of the host's section "Station" translated by the
// current language (examples/lang/*.lang); a window's captions written as keys are translated
// once it is built (translate).
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace workbench::station {

class StationTexts {
public:
    static constexpr const char* kSection = "Station";

    static QString text(const char* key, const QStringList& arguments = {});
    static void translate(QWidget* window);
};

} // namespace workbench::station
