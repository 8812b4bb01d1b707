#include "workbench/services/report/ReportDocument.h"

#include "workbench/services/files/DurableFile.h"
#include "workbench/services/files/InputFile.h"

#include <QFile>
#include <QStringList>

#include <pugixml.hpp>

#include <sstream>

namespace workbench {

namespace {

std::optional<std::int32_t> parseInteger(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QString settingsText(const std::vector<ReportDocument::Setting>& settings)
{
    QStringList pieces;
    for (const auto& setting : settings) pieces.append(QStringLiteral("%1=%2").arg(setting.operation).arg(setting.value));
    return pieces.join(u' ');
}

std::optional<std::vector<ReportDocument::Setting>> parseSettings(const QString& text)
{
    std::vector<ReportDocument::Setting> settings;
    for (const QString& piece : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = piece.split(u'=');
        if (parts.size() != 2) return std::nullopt;
        const auto operation = parseInteger(parts[0]);
        const auto value = parseInteger(parts[1]);
        if (!operation || !value) return std::nullopt;
        settings.push_back({*operation, *value});
    }
    return settings;
}

QString optionsText(const std::array<std::int32_t, 3>& options)
{
    return QStringLiteral("%1 %2 %3").arg(options[0]).arg(options[1]).arg(options[2]);
}

std::optional<std::array<std::int32_t, 3>> parseOptions(const QString& text)
{
    std::array<std::int32_t, 3> options{};
    if (text.isEmpty()) return options;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 3) return std::nullopt;
    for (int i = 0; i < 3; ++i) {
        const auto value = parseInteger(parts[i]);
        if (!value) return std::nullopt;
        options[i] = *value;
    }
    return options;
}

QString attribute(const pugi::xml_node& node, const char* name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

void setAttribute(pugi::xml_node& node, const char* name, const QString& value)
{
    node.append_attribute(name).set_value(value.toUtf8().constData());
}

} // namespace

std::optional<std::int32_t> ReportDocument::width(std::int32_t query) const
{
    if (query != pageWidthQuery) return std::nullopt;
    return pageWidth_;
}

void ReportDocument::applySetting(std::int32_t operation, std::int32_t value)
{
    pending_.push_back({operation, value});
}

void ReportDocument::addTable(const QString& specification, const QString& header, const QString& rows,
                              const std::array<std::int32_t, 3>& options)
{
    tables_.push_back({std::move(pending_), options, specification, header, rows});
    pending_.clear();
}

QByteArray ReportDocument::toXml() const
{
    pugi::xml_document document;
    pugi::xml_node report = document.append_child("Report");
    report.append_attribute("width").set_value(pageWidth_);
    for (const Table& table : tables_) {
        pugi::xml_node node = report.append_child("Table");
        setAttribute(node, "settings", settingsText(table.settings));
        setAttribute(node, "options", optionsText(table.options));
        setAttribute(node, "spec", table.specification);
        setAttribute(node, "header", table.header);
        setAttribute(node, "rows", table.rows);
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

std::optional<ReportDocument> ReportDocument::fromXml(const QByteArray& xml, QString& error)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(xml.constData(), static_cast<size_t>(xml.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        error = QStringLiteral("not well-formed XML at byte %1: %2").arg(parsed.offset).arg(parsed.description());
        return std::nullopt;
    }
    const pugi::xml_node report = document.document_element();
    if (std::string_view(report.name()) != "Report") {
        error = QStringLiteral("the root element is <%1>, not <Report>").arg(QString::fromUtf8(report.name()));
        return std::nullopt;
    }
    const auto pageWidth = parseInteger(attribute(report, "width"));
    if (!pageWidth || *pageWidth <= 0) {
        error = QStringLiteral("<Report> needs a positive width, not \"%1\"").arg(attribute(report, "width"));
        return std::nullopt;
    }
    ReportDocument result(*pageWidth);
    int index = 0;
    for (const pugi::xml_node& node : report.children("Table")) {
        ++index;
        const auto settings = parseSettings(attribute(node, "settings"));
        const auto options = parseOptions(attribute(node, "options"));
        if (!settings || !options) {
            error = QStringLiteral("table %1: malformed settings or options").arg(index);
            return std::nullopt;
        }
        result.tables_.push_back(
            {*settings, *options, attribute(node, "spec"), attribute(node, "header"), attribute(node, "rows")});
    }
    return result;
}

bool ReportDocument::save(const QString& path, QString& error) const
{
    return DurableFile::write(path, toXml(), error);
}

std::optional<ReportDocument> ReportDocument::load(const QString& path, QString& error)
{
    const std::optional<QByteArray> bytes = InputFile::read(path, error);
    if (!bytes) return std::nullopt;
    QString problem;
    auto document = fromXml(*bytes, problem);
    if (!document) error = QStringLiteral("%1: %2").arg(path, problem);
    return document;
}

} // namespace workbench
