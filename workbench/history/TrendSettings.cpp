/*
 * Reads the warning thresholds from the attributes of the standards file's root element, starting
 * from the defaults in TrendSettings and replacing only those the file sets.
 */
#include "workbench/history/TrendSettings.h"

#include "workbench/history/HistoryError.h"

#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>

#include <cmath>

namespace workbench::history {

namespace {

void readSetting(const QXmlStreamAttributes& attributes, const QString& file, QLatin1String name, double& setting)
{
    if (!attributes.hasAttribute(name)) return;
    const QString text = attributes.value(name).toString();
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The finite check refuses inf and nan; a nan would slip past the comparison with 0.
    if (!ok || !std::isfinite(value) || value <= 0)
        refuse(QStringLiteral("the standards file %1 sets %2=\"%3\", which is not a number greater than 0").arg(file, name, text.left(40)));
    setting = value;
}

} // namespace

TrendSettings TrendSettings::read(const QString& standardsFile)
{
    TrendSettings settings;
    QFile file(standardsFile);
    if (!file.open(QIODevice::ReadOnly)) return settings;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        // Passes over the declaration, comments and other tokens before the root element; a parse
        // error there ends the loop through atEnd() and leaves the defaults.
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        readSetting(attributes, standardsFile, QLatin1String("TrendHighPercent"), settings.highPercent);
        readSetting(attributes, standardsFile, QLatin1String("TrendLowPercent"), settings.lowPercent);
        readSetting(attributes, standardsFile, QLatin1String("TrendLeakagePercent"), settings.leakagePercent);
        readSetting(attributes, standardsFile, QLatin1String("TrendLeakageMicroamps"), settings.leakageMicroamps);
        // The first start element is the root, so nothing after it is read.
        break;
    }
    return settings;
}

} // namespace workbench::history
