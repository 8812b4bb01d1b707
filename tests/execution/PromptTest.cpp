// The two prompts, shown modally offscreen and driven through their widgets: texts in English and
// German, the Y and N keys, the order of the status events, the pretest text shown as given, the
// topmost flag and the fixed layout. Pictures of both go to the test picture folder.
#include "ModalScript.h"
#include "RunFixture.h"

#include "platform/windowing/Twips.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "velmoVORN/execution/FPretestPrompt.h"
#include "velmoVORN/execution/FYesNoPrompt.h"
#include "workbench/services/common/HostServiceInstances.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The picture of window as NAME.png in $VELMO_PICTURES_DIR, else in the build's test pictures.
void saveGrab(QWidget* window, const QString& name)
{
    // An unset variable and one set to an empty string both read as empty here, so either way the
    // pictures go to the build's folder.
    const QString chosen = qEnvironmentVariable("VELMO_PICTURES_DIR");
    const QDir folder(chosen.isEmpty() ? QStringLiteral(VELMO_TEST_PICTURES) : chosen);
    // mkpath with "." creates the folder itself along with missing parents and succeeds when it
    // already exists. A failed assertion leaves just this function: the calling action goes on and
    // still closes its window.
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(window->grab().save(folder.filePath(name + QStringLiteral(".png")), "PNG"));
}

// The language service of the process speaks code from now on, until the scope ends.
class ScopedLanguage {
public:
    // The old value is read in the initialiser, before the body overwrites the variable.
    explicit ScopedLanguage(const char* code) : m_previous(qgetenv("VELMO_LANGUAGE"))
    {
        qputenv("VELMO_LANGUAGE", code);
        // The services are released after the variable is set. In the other order, one created in
        // between could still pick up the old code.
        workbench::HostServiceInstances::releaseAll();
    }
    // Runs at the end of the scope, also when a failed assertion leaves a test early. Prompts
    // declared after this object are destroyed first, so they are gone before the services are
    // released again.
    ~ScopedLanguage()
    {
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so both
        // end up unset.
        if (m_previous.isEmpty()) qunsetenv("VELMO_LANGUAGE");
        else qputenv("VELMO_LANGUAGE", m_previous);
        workbench::HostServiceInstances::releaseAll();
    }

private:
    QByteArray m_previous;
};

// What a yes/no prompt raised, in order: "status N" and "option N".
QStringList runYesNo(const ModalScript::Action& action, const std::function<void(FYesNoPrompt&)>& prepare = {})
{
    // Declared outside the inner block because the prompt can still raise a status while it is
    // destroyed, and the handlers append through a reference.
    QStringList events;
    ModalScript person;
    // The action has to be registered before exec, which does not return until the prompt is
    // closed. An action must therefore end the prompt itself.
    person.then(QStringLiteral("FYesNoPrompt"), action);
    {
        // The block ends the prompt's life before the events are handed back. After an answer,
        // "status 3" arrives at this point, behind "returned"; without the block it would be
        // missing from the list.
        FYesNoPrompt prompt;
        QObject::connect(&prompt, &FYesNoPrompt::YesNoOption,
                         [&](long choice) { events.append(QStringLiteral("option %1").arg(choice)); });
        QObject::connect(&prompt, &FYesNoPrompt::YesNoStatusChanged, [&](FYesNoPrompt* form, long status) {
            EXPECT_EQ(form, &prompt);
            events.append(QStringLiteral("status %1").arg(status));
        });
        // An empty std::function tests false and would throw if called. Preparation comes after
        // the connections, so events it raised would be recorded too.
        if (prepare) prepare(prompt);
        prompt.exec();
        events.append(QStringLiteral("returned"));
    }
    // Proves that the action ran, and for one window. Expectations inside an action that was never
    // called would otherwise pass unnoticed.
    EXPECT_EQ(person.seen(), QStringList{QStringLiteral("FYesNoPrompt")});
    return events;
}

// One key press with the answer expected from it. The name becomes the end of the test's name, so
// it must be unique and made of letters, digits and underscores.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The control the key goes to: the window itself or a button with the focus.
    const char* target;
    long choice;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const KeyCase& keyCase, std::ostream* out)
{
    *out << keyCase.name;
}

class YesNoKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(YesNoKeyTest, AnswersWhateverTheShiftStateAndTheFocus)
{
    const KeyCase& keyCase = GetParam();
    const QStringList events = runYesNo([&](QWidget* window) {
        // An empty target has the terminating zero as its first character and selects the window.
        // Otherwise the child is looked up by name, and a misspelt name gives null.
        QWidget* target = *keyCase.target ? window->findChild<QWidget*>(keyCase.target) : window;
        ASSERT_NE(target, nullptr);
        // The focus is set before the key is sent, so a focused button gets the chance to take the
        // key for itself.
        target->setFocus();
        QTest::keyClick(target, keyCase.key, keyCase.modifiers);
    });
    const QString option = QStringLiteral("option %1").arg(keyCase.choice);
    // The full list is compared, so a second option or a repeated status fails as well. For
    // lower_y the third entry is the "option" text with the value of kChoiceYes.
    EXPECT_EQ(events, (QStringList{"status 1", "status 2", option, "returned", "status 3"}));
}

// The last two rows cross key and button: Y goes to the focused No button and must still answer
// Yes, which shows that the key decides and not the focus.
constexpr KeyCase keyCases[] = {
    {"lower_y", Qt::Key_Y, Qt::NoModifier, "", FYesNoPrompt::kChoiceYes},
    {"shift_Y", Qt::Key_Y, Qt::ShiftModifier, "", FYesNoPrompt::kChoiceYes},
    {"lower_n", Qt::Key_N, Qt::NoModifier, "", FYesNoPrompt::kChoiceNo},
    {"shift_N", Qt::Key_N, Qt::ShiftModifier, "", FYesNoPrompt::kChoiceNo},
    {"y_on_the_focused_No_button", Qt::Key_Y, Qt::NoModifier, "cmdDecline", FYesNoPrompt::kChoiceYes},
    {"n_on_the_focused_Yes_button", Qt::Key_N, Qt::NoModifier, "cmdAccept", FYesNoPrompt::kChoiceNo},
};

INSTANTIATE_TEST_SUITE_P(Keys, YesNoKeyTest, ::testing::ValuesIn(keyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(YesNoPromptTest, ButtonsAnswerAndOtherKeysOrClosingGiveNoAnswer)
{
    // An answer leaves the last status until the prompt is destroyed, after "returned". Closing
    // without an answer, as further down, raises it before exec returns and gives no option.
    EXPECT_EQ(runYesNo([](QWidget* window) { ModalScript::click(window, "cmdAccept"); }),
              (QStringList{"status 1", "status 2", "option 1", "returned", "status 3"}));
    EXPECT_EQ(runYesNo([](QWidget* window) { ModalScript::click(window, "cmdDecline"); }),
              (QStringList{"status 1", "status 2", "option 2", "returned", "status 3"}));

    // A key that is neither Y nor N does nothing; the window is then closed without an answer.
    EXPECT_EQ(runYesNo([](QWidget* window) {
                  QTest::keyClick(window, Qt::Key_X);
                  EXPECT_TRUE(window->isVisible());
                  window->close();
              }),
              (QStringList{"status 1", "status 2", "status 3", "returned"}));
    // Escape has to act like closing the window: no option is raised, and the statuses come in the
    // same order.
    EXPECT_EQ(runYesNo([](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); }),
              (QStringList{"status 1", "status 2", "status 3", "returned"}));
}

TEST(YesNoPromptTest, StaysOnTopWhenAnotherWindowIsActivated)
{
    // Lives outside the run, so this window stays open during the whole modal display of the
    // prompt.
    QWidget guideWindow;
    guideWindow.setObjectName(QStringLiteral("guide"));
    guideWindow.show();
    bool topmost = false;
    bool visible = false;
    const QStringList events = runYesNo([&](QWidget* window) {
        guideWindow.activateWindow();
        // Lets pending events of the activation be handled before the prompt's state is read.
        QCoreApplication::processEvents();
        // Flag and visibility are copied out here because the prompt no longer exists once
        // runYesNo returns.
        topmost = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        visible = window->isVisible();
        ModalScript::click(window, "cmdAccept");
    });
    EXPECT_TRUE(topmost);
    EXPECT_TRUE(visible) << "the modal display went on";
    EXPECT_EQ(events.filter("option"), QStringList{"option 1"});
    EXPECT_EQ(events.last(), "status 3");
}

TEST(YesNoPromptTest, TheCallersQuestionReplacesTheDefaultOne)
{
    QString shown;
    runYesNo(
        [&](QWidget* window) {
            shown = ModalScript::textOf(window, "lblPrompt");
            ModalScript::click(window, "cmdAccept");
        },
        [](FYesNoPrompt& prompt) { prompt.SetQuestion(u"20450::velmo VORN plug-in"); });
    // The digits and the two colons in front of the question are not shown: "20450::velmo VORN
    // plug-in" appears as "velmo VORN plug-in".
    EXPECT_EQ(shown, "velmo VORN plug-in");
}

// The texts expected in one language, held as UTF-8. The language code serves three purposes:
// value of VELMO_LANGUAGE, end of the test name and part of the picture names.
struct TextCase {
    const char* language;
    const char* caption;
    const char* question;
    const char* yes;
    const char* no;
    const char* pretestCaption;
    const char* ok;
    // The message of a run without a serial port for the tester.
    const char* noPort;
};

void PrintTo(const TextCase& texts, std::ostream* out)
{
    *out << texts.language;
}

class PromptTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PromptTextTest, TextsComeFromTheLanguageService)
{
    const TextCase& texts = GetParam();
    // Must come before any prompt is created, so that the prompts take their texts in this
    // language.
    const ScopedLanguage language(texts.language);

    runYesNo([&](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(texts.caption));
        EXPECT_EQ(ModalScript::textOf(window, "lblPrompt"), QString::fromUtf8(texts.question));
        EXPECT_EQ(ModalScript::textOf(window, "cmdAccept"), QString::fromUtf8(texts.yes));
        EXPECT_EQ(ModalScript::textOf(window, "cmdDecline"), QString::fromUtf8(texts.no));
        saveGrab(window, QStringLiteral("FYesNoPrompt-%1").arg(texts.language));
        ModalScript::click(window, "cmdDecline");
    });

    ModalScript person;
    person.then(QStringLiteral("FPretestPrompt"), [&](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(texts.pretestCaption));
        EXPECT_EQ(ModalScript::textOf(window, "cmdOK"), QString::fromUtf8(texts.ok));
        saveGrab(window, QStringLiteral("FPretestPrompt-%1").arg(texts.language));
        ModalScript::click(window, "cmdOK");
    });
    FPretestPrompt prompt;
    // The same German message is used in both languages. It is not compared with anything here and
    // just fills the picture; the caption and the button are what must follow the language.
    prompt.SetMessage(u"Es wurde kein an dieses System angeschlossenes VORN gefunden. Prüfen Sie, ob das Kabel richtig "
                      u"angeschlossen und das Gerät eingeschaltet ist.",
                      u"CommsError");
    prompt.exec();
    EXPECT_EQ(person.seen().size(), 1);
}

// The ampersands belong to the expected button texts, since the comparison is made with the text
// as set, including its shortcut mark.
constexpr TextCase textCases[] = {
    {"en", "velmo VORN plug-in", "Do you want to end this test and discard all previous test results?", "&Yes", "&No",
     "velmo VORN(IN) plug-in", "&OK",
     "No serial port is assigned to the VORN. Assign the tester's port to the device VORN(IN), then run the test again."},
    {"de", "velmo-Plug-in VORN", "Möchten Sie diesen Test beenden und alle bisherigen Testergebnisse verwerfen?", "&Ja",
     "&Nein", "velmo-Plug-in VORN(IN)", "&OK",
     "Dem VORN ist keine serielle Schnittstelle zugewiesen. Weisen Sie die Schnittstelle des Prüfgeräts dem Gerät "
     "VORN(IN) zu und starten Sie die Prüfung erneut."},
};

// The messages a run shows in the pretest prompt are read whole: none is cut off by the prompt's
// fixed size.
TEST_P(PromptTextTest, TheMessagesOfARunFitThePretestPrompt)
{
    const TextCase& texts = GetParam();
    const ScopedLanguage language(texts.language);
    for (const std::u16string_view key :
         {CVORNTestElement::kNoTesterKey, CVORNTestElement::kNoPortKey, CVORNTestElement::kNotSupportedKey}) {
        const std::u16string text = testdata::languageText(key);
        SCOPED_TRACE(QString::fromStdU16String(text).toStdString());
        FPretestPrompt prompt;
        prompt.SetMessage(text, CVORNTestElement::kCommsErrorTag);
        // show returns at once, unlike exec, so the messages can be measured in a loop without an
        // action to close the prompt.
        prompt.show();
        const auto* label = prompt.findChild<QLabel*>("lblPrompt");
        ASSERT_NE(label, nullptr);
        // Without word wrap a long message would run out of the label sideways, which the height
        // check below could not reveal.
        EXPECT_TRUE(label->wordWrap());
        // The height the wrapped text needs at the label's width must not exceed the label's
        // height. At 15 twips a pixel, 3855 by 1455 twips give 257 by 97 pixels for the text.
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
        // The table holds an expected wording for this message alone; the other two are checked
        // for their fit.
        if (key == CVORNTestElement::kNoPortKey) {
            EXPECT_EQ(label->text(), QString::fromUtf8(texts.noPort));
            saveGrab(&prompt, QStringLiteral("FPretestPrompt-noport-%1").arg(texts.language));
        }
        prompt.hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PromptTextTest, ::testing::ValuesIn(textCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.language); });

TEST(PretestPromptTest, ShowsItsTextAsGivenKeepsTheTagAndUnloadsOnOk)
{
    QStringList events;
    QString shown;
    bool topmost = false;
    ModalScript person;
    person.then(QStringLiteral("FPretestPrompt"), [&](QWidget* window) {
        shown = ModalScript::textOf(window, "lblPrompt");
        topmost = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        ModalScript::click(window, "cmdOK");
    });
    {
        FPretestPrompt prompt;
        QObject::connect(&prompt, &FPretestPrompt::PromptStatus,
                         [&](long status) { events.append(QStringLiteral("status %1").arg(status)); });
        // The double space, the doubled percent sign, the tags and the ampersand would each change
        // if the text were trimmed, filled in or escaped on its way to the label.
        prompt.SetMessage(u"The connected VORN does not support the test  %%1 <b>x</b> & y.", u"CommsError");
        EXPECT_EQ(prompt.Tag(), u"CommsError");
        prompt.exec();
        events.append(QStringLiteral("returned"));
        // OK unloaded the window already: the caller's unload changes nothing.
        prompt.Unload();
    }
    EXPECT_EQ(shown, "The connected VORN does not support the test  %%1 <b>x</b> & y.");
    EXPECT_TRUE(topmost);
    // OK raises the last status before exec returns, whereas an answered yes/no prompt raises it
    // on destruction. It appears once, although Unload and the destructor still follow.
    EXPECT_EQ(events, (QStringList{"status 1", "status 2", "status 3", "returned"}));
}

TEST(PromptLayoutTest, BothPromptsKeepTheirFixedTwipsLayout)
{
    FYesNoPrompt yesNo;
    FPretestPrompt pretest;
    // Neither prompt is shown in this test: the layout must be complete after Load for one and
    // after SetMessage for the other.
    yesNo.Load();
    pretest.SetMessage(u"text", u"");
    for (QWidget* window : {static_cast<QWidget*>(&yesNo), static_cast<QWidget*>(&pretest)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        // Expected values go through the same twips conversion for the same window, so these
        // comparisons do not depend on a particular screen resolution.
        const auto rect = [&](int left, int top, int width, int height) {
            return windowing::twipsRect(left, top, width, height, window);
        };
        EXPECT_EQ(window->size(), windowing::twipsSize(5115, 1995, window));
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        auto* margin = window->findChild<QWidget*>("pboLeftMargin");
        ASSERT_NE(margin, nullptr);
        EXPECT_EQ(margin->geometry(), rect(0, 0, 855, 1995));
        // Searched below the margin and not below the window, so the icon must be a descendant of
        // the margin.
        auto* icon = margin->findChild<QLabel*>("imgMBoxIcon");
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->pixmap().isNull());
        auto* label = window->findChild<QLabel*>("lblPrompt");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->geometry(), rect(1080, 120, 3855, 1455));
        // family gives the name that was requested, not the font found for it, so this holds on a
        // machine without that font.
        EXPECT_EQ(label->font().family(), "MS Sans Serif");
    }
    EXPECT_EQ(yesNo.findChild<QLabel*>("imgMBoxIcon")->geometry(), windowing::twipsRect(150, 120, 480, 495, &yesNo));
    // The picture fills its label without scaling at 96 DPI: 480 / 15 = 32 and 495 / 15 = 33. The
    // pretest icon is one pixel smaller each way, 465 / 15 = 31 and 480 / 15 = 32.
    EXPECT_EQ(yesNo.findChild<QLabel*>("imgMBoxIcon")->pixmap().size(), QSize(32, 33));
    EXPECT_EQ(pretest.findChild<QLabel*>("imgMBoxIcon")->geometry(),
              windowing::twipsRect(150, 120, 465, 480, &pretest));
    EXPECT_EQ(pretest.findChild<QLabel*>("imgMBoxIcon")->pixmap().size(), QSize(31, 32));
    // The buttons share the top edge 1560. Yes ends at 1560 + 1215 = 2775, which leaves 225 twips,
    // or 15 pixels, before No at 3000.
    EXPECT_EQ(yesNo.findChild<QPushButton*>("cmdAccept")->geometry(), windowing::twipsRect(1560, 1560, 1215, 375, &yesNo));
    EXPECT_EQ(yesNo.findChild<QPushButton*>("cmdDecline")->geometry(),
              windowing::twipsRect(3000, 1560, 1215, 375, &yesNo));
    EXPECT_EQ(pretest.findChild<QPushButton*>("cmdOK")->geometry(), windowing::twipsRect(2160, 1560, 1215, 375, &pretest));
    // Ties the conversion itself to pixels: 5115 / 15 = 341 and 1995 / 15 = 133. Unlike the
    // comparisons made through twipsRect, this one needs a 96 DPI screen.
    EXPECT_EQ(windowing::twipsSize(5115, 1995, &yesNo), QSize(341, 133)) << "15 twips a pixel at 96 DPI";
}

} // namespace
