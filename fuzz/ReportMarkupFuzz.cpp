// The report mark-up through the host's report builder and its HTML and text renderers. The input
// is a saved report ("<Report ...><Table spec=... header=... rows=.../></Report>") or, when it is
// none, the column specification, header and rows of one table separated by NUL bytes. Every report
// renders, and its saved form reads back as the same report.
#include "workbench/services/report/ReportDocument.h"
#include "workbench/services/report/ReportRenderer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

QString nextPart(std::string_view& rest)
{
    const std::size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
}

workbench::ReportDocument reportOf(std::string_view input)
{
    QString error;
    if (auto saved = workbench::ReportDocument::fromXml(QByteArray(input.data(), static_cast<qsizetype>(input.size())), error))
        return *saved;
    workbench::ReportDocument report;
    const QString specification = nextPart(input);
    const QString header = nextPart(input);
    report.addTable(specification, header, nextPart(input));
    return report;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const workbench::ReportDocument report = reportOf({reinterpret_cast<const char*>(data), size});
    (void)workbench::ReportRenderer::toHtml(report);
    (void)workbench::ReportRenderer::toText(report);
    QString error;
    const auto again = workbench::ReportDocument::fromXml(report.toXml(), error);
    if (!again || !(*again == report)) {
        std::fprintf(stderr, "report: the saved form does not read back as the same report: %s\n",
                     qPrintable(error));
        std::abort();
    }
    return 0;
}
