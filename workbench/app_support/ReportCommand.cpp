#include "workbench/app_support/ReportCommand.h"

#include "workbench/services/files/DurableFile.h"
#include "workbench/services/report/ReportDocument.h"
#include "workbench/services/report/ReportRenderer.h"

#include <QGuiApplication>

namespace workbench {

QString ReportCommand::usageText()
{
    return QStringLiteral("usage: velmo report render FILE --html OUT | --pdf OUT | --text");
}

int ReportCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    const bool toText = arguments.size() == 3 && arguments[2] == u"--text";
    const bool toFile = arguments.size() == 4 && (arguments[2] == u"--html" || arguments[2] == u"--pdf");
    if (arguments.value(0) != u"render" || !(toText || toFile)) {
        error << usageText() << Qt::endl;
        return usage;
    }
    if (arguments[2] == u"--pdf" && !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        error << "velmo report: PDF output needs the graphical application" << Qt::endl;
        return failure;
    }

    QString problem;
    const auto report = ReportDocument::load(arguments[1], problem);
    if (!report) {
        error << "velmo report: " << problem << Qt::endl;
        return failure;
    }
    if (toText) {
        output << ReportRenderer::toText(*report);
        output.flush();
        return success;
    }
    const QByteArray bytes =
        arguments[2] == u"--pdf" ? ReportRenderer::toPdf(*report) : ReportRenderer::toHtml(*report).toUtf8();
    if (!DurableFile::write(arguments[3], bytes, problem)) {
        error << "velmo report: " << problem << Qt::endl;
        return failure;
    }
    return success;
}

} // namespace workbench
