/*
 * Checks that a failure passed to ignore_failure reaches the Qt log under velmo.ignored with its
 * code, file and line when that category is on, and that nothing arrives when it is off or the log
 * has been removed. MessageCapture swaps in keepMessage as the message handler, which appends to
 * one list shared by the process; a test makes its calls while the capture lives and then filters
 * the list by category.
 */
#include "platform/automation/Errors.h"
#include "workbench/services/errors/IgnoredFailureLog.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct LoggedMessage {
    QString category;
    QString file;
    int line = 0;
    QString text;
};

std::vector<LoggedMessage>& loggedMessages()
{
    static std::vector<LoggedMessage> messages;
    return messages;
}

void keepMessage(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    // Qt may leave category and file null when a message carries none; the record then holds empty
    // text.
    loggedMessages().push_back({QString::fromLatin1(context.category ? context.category : ""),
                                QString::fromUtf8(context.file ? context.file : ""), context.line, text});
}

// Collects the messages of the process while it lives, with the rules of the logging categories
// given; the toolkit's own handler and rules come back afterwards.
class MessageCapture {
public:
    // Installing the handler first yields the previous one for the destructor; the clear then
    // drops what an earlier capture left, since the list outlives the captures.
    explicit MessageCapture(const QString& rules) : m_previous(qInstallMessageHandler(&keepMessage))
    {
        loggedMessages().clear();
        workbench::IgnoredFailureLog::install();
        QLoggingCategory::setFilterRules(rules);
    }
    ~MessageCapture()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<LoggedMessage> ofCategory(const char* name) const
    {
        std::vector<LoggedMessage> found;
        for (const LoggedMessage& message : loggedMessages())
            if (message.category == QLatin1String(name)) found.push_back(message);
        return found;
    }

private:
    QtMessageHandler m_previous;
};

} // namespace

TEST(IgnoredFailureLogTest, WithTheCategoryOnEachIgnoredFailureIsLoggedWithItsSite)
{
    MessageCapture capture(QStringLiteral("velmo.ignored=true"));
    ignore_failure(S_OK);
    ignore_failure(S_FALSE);
    // Must stay directly above the call it measures: a line put between them makes the expected
    // number wrong.
    const int line = __LINE__ + 1;
    ignore_failure(E_ACCESSDENIED);

    const std::vector<LoggedMessage> logged = capture.ofCategory("velmo.ignored");
    ASSERT_EQ(logged.size(), 1u) << "only a failure is logged, not S_OK or S_FALSE";
    EXPECT_TRUE(logged[0].file.endsWith(QStringLiteral("IgnoredFailureLogTest.cpp"))) << logged[0].file.toStdString();
    EXPECT_EQ(logged[0].line, line);
    EXPECT_TRUE(logged[0].text.contains(QStringLiteral("0x80070005"))) << logged[0].text.toStdString();
    EXPECT_TRUE(logged[0].text.contains(QStringLiteral("IgnoredFailureLogTest.cpp:%1").arg(line))) << logged[0].text.toStdString();
}

TEST(IgnoredFailureLogTest, TheCategoryIsOffByDefaultAndNothingIsLoggedAfterRemove)
{
    {
        // Braces, because MessageCapture capture(QString()) would declare a function and capture
        // nothing.
        MessageCapture capture{QString()};
        ignore_failure(E_FAIL);
        EXPECT_TRUE(capture.ofCategory("velmo.ignored").empty());
    }
    {
        MessageCapture capture(QStringLiteral("velmo.ignored=true"));
        workbench::IgnoredFailureLog::remove();
        ignore_failure(E_FAIL);
        EXPECT_TRUE(capture.ofCategory("velmo.ignored").empty());
        workbench::IgnoredFailureLog::install();
    }
}
