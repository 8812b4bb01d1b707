// The run button and the toolbar's next command read differently in every language the workbench
// ships, once a result is shown: the run button accepts the result, the toolbar's Next goes on.
#include "ScopedEnvironment.h"

#include "workbench/controls/CommandBar.h"
#include "workbench/services/common/HostServiceInstances.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace workbench;

namespace {

struct CaptionCase {
    const char* language;
    const char* next;
    const char* accept;
    const char* stopped;
};

void PrintTo(const CaptionCase& captionCase, std::ostream* out)
{
    *out << captionCase.language;
}

class CaptionsTest : public ::testing::TestWithParam<CaptionCase> {
protected:
    void SetUp() override
    {
        m_environment.set("VELMO_LANGUAGE", GetParam().language);
        // The language service is made anew in the language set.
        HostServiceInstances::releaseAll();
    }
    void TearDown() override { HostServiceInstances::releaseAll(); }

    ScopedEnvironment m_environment;
};

TEST_P(CaptionsTest, TheRunButtonAndTheToolbarsNextNeverReadTheSame)
{
    CommandBar bar;
    bar.setupButtons(CommandBar::kMaskNavigation, 3);
    bar.setRunState(2);
    bar.setStatus(1);
    const auto* run = bar.findChild<QPushButton*>(QStringLiteral("cmd202"));
    const auto* next = bar.findChild<QPushButton*>(QStringLiteral("cmd103"));
    ASSERT_TRUE(run && next);
    ASSERT_TRUE(bar.runActsAsNext());
    EXPECT_EQ(run->text(), QString::fromUtf8(GetParam().accept));
    EXPECT_EQ(next->text(), QString::fromUtf8(GetParam().next));
    const auto plain = [](QString text) { return text.remove(u'&').toCaseFolded(); };
    EXPECT_NE(plain(run->text()), plain(next->text()));
    EXPECT_NE(run->toolTip(), next->toolTip());

    // A stop asked for during the run: the word says so when it ended, until the next run begins.
    bar.setRunState(1);
    bar.setStatus(0);
    QPushButton* stop = bar.findChild<QPushButton*>(QStringLiteral("cmd201"));
    ASSERT_TRUE(stop);
    stop->click();
    bar.setRunState(0);
    const auto* word = bar.findChild<QWidget*>(QStringLiteral("lblStatusWord"));
    ASSERT_TRUE(word);
    EXPECT_FALSE(word->isHidden());
    EXPECT_EQ(word->property("text").toString(), QString::fromUtf8(GetParam().stopped));
    bar.setRunState(1);
    bar.setRunState(2);
    bar.setStatus(1);
    EXPECT_NE(word->property("text").toString(), QString::fromUtf8(GetParam().stopped)) << "a new run starts without it";
}

constexpr CaptionCase kCaptionCases[] = {
    {"en", "Ne&xt", "Accep&t", "Stopped"},
    {"de", "&Weiter", "&Fertig", "Gestoppt"},
};

INSTANTIATE_TEST_SUITE_P(Languages, CaptionsTest, ::testing::ValuesIn(kCaptionCases),
                         [](const ::testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.language); });

} // namespace
