/*
 * Once the run has ended, draws the report's pages and saves them as numbered pictures,
 * remembering any failure for complete().
 */
#include "workbench/run/PicturesOutput.h"

#include "workbench/run/TerminalText.h"

#include <QDir>

namespace workbench {

namespace {

constexpr int kPictureDpi = 110;

} // namespace

PicturesOutput::PicturesOutput(const ReportContents& contents, QString folder, QTextStream& error)
    : m_contents(contents), m_folder(std::move(folder)), m_error(error)
{
}

void PicturesOutput::ended(const RunRecord&)
{
    const RecordReport* report = m_contents.record();
    // Without a report there is nothing to draw, and that is no failure.
    if (!report) return;
    const std::vector<QImage> pages = report->pageImages(kPictureDpi);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const QString path = QDir(m_folder).filePath(QStringLiteral("report-%1.png").arg(index + 1));
        // A page that cannot be saved does not keep the others from being tried.
        if (pages[index].save(path)) continue;
        m_failed = true;
        m_error << "velmo run: the picture " << TerminalText::shown(path) << " could not be saved" << Qt::endl;
    }
}

} // namespace workbench
