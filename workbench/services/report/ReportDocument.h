// A report as the report builder collects it: the page width that the width query answers, and the
// tables in the order they were added, each with the settings made just before it.
//
// Report units are twips (1/1440 inch) of the printable page width. The standard page is A4
// (11906 twips wide) with margins of 1073 twips, so W = 9760 and the plug-in's variable columns get
// w = (9760 - 3360) / 4 = 1600.
//
// Saved form, UTF-8 XML, written and read by save() and load():
//     <Report width="9760">
//       <Table settings="5=7 16=0 20=1" options="0 0 0" spec="..." header="..." rows="..."/>
//     </Report>
// "settings" lists the table settings (operation=value, space-separated, in the order made);
// "options" the three numbers passed with the table. Unknown elements and attributes are ignored.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace workbench {

class ReportDocument {
public:
    static constexpr int standardPageWidth = 9760;
    // The argument of the width query that asks for the page width.
    static constexpr std::int32_t pageWidthQuery = 10;

    struct Setting {
        std::int32_t operation = 0;
        std::int32_t value = 0;
        friend bool operator==(const Setting&, const Setting&) = default;
    };

    struct Table {
        std::vector<Setting> settings;
        std::array<std::int32_t, 3> options{};
        QString specification;
        QString header;
        QString rows;
        friend bool operator==(const Table&, const Table&) = default;
    };

    explicit ReportDocument(int pageWidth = standardPageWidth) : pageWidth_(pageWidth) {}

    int pageWidth() const { return pageWidth_; }
    // The width query: the page width for pageWidthQuery, nothing for any other question.
    std::optional<std::int32_t> width(std::int32_t query) const;

    // A table setting; it belongs to the next table added.
    void applySetting(std::int32_t operation, std::int32_t value);
    void addTable(const QString& specification, const QString& header, const QString& rows,
                  const std::array<std::int32_t, 3>& options = {});
    const std::vector<Table>& tables() const { return tables_; }
    // Settings made since the last table; they are not part of the saved form.
    const std::vector<Setting>& pendingSettings() const { return pending_; }

    QByteArray toXml() const;
    static std::optional<ReportDocument> fromXml(const QByteArray& xml, QString& error);
    // Writes the file as a whole or not at all; false with `error` set when it fails.
    bool save(const QString& path, QString& error) const;
    static std::optional<ReportDocument> load(const QString& path, QString& error);

    friend bool operator==(const ReportDocument&, const ReportDocument&) = default;

private:
    int pageWidth_;
    std::vector<Table> tables_;
    std::vector<Setting> pending_;
};

} // namespace workbench
