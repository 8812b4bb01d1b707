#include "velmoVORN/execution/FYesNoPrompt.h"

#include "velmoVORN/common/QtText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

using vorn::toQString;

constexpr int AcceptLeft = 1560;
constexpr int DeclineLeft = 3000;
// The question-mark icon, 32 x 33 pixels at 96 DPI.
constexpr QSize QuestionIconTwips(480, 495);

} // namespace

FYesNoPrompt::FYesNoPrompt(QWidget* parent) : FPromptBase(QStringLiteral("FYesNoPrompt"), u"MBOX:QUESTION", QuestionIconTwips, parent)
{

    m_accept = new QPushButton(toQString(defaultText(YesKey)), this);
    m_accept->setObjectName(QStringLiteral("cmdAccept"));
    place(m_accept, AcceptLeft, ButtonTop, ButtonWidth, ButtonHeight);
    m_decline = new QPushButton(toQString(defaultText(NoKey)), this);
    m_decline->setObjectName(QStringLiteral("cmdDecline"));
    place(m_decline, DeclineLeft, ButtonTop, ButtonWidth, ButtonHeight);
    m_accept->setDefault(true);

    connect(m_accept, &QPushButton::clicked, this, [this] { answer(ChoiceYes); });
    connect(m_decline, &QPushButton::clicked, this, [this] { answer(ChoiceNo); });
    // The window sees key presses before its controls.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

FYesNoPrompt::~FYesNoPrompt()
{
    Unload();
}

void FYesNoPrompt::SetQuestion(std::u16string_view sKey)
{
    Load();
    setTranslated(promptLabel(), sKey);
}

void FYesNoPrompt::loaded()
{
    setTranslatedTitle(CaptionKey);
    setTranslated(promptLabel(), DefaultQuestionKey);
    setTranslated(m_accept, YesKey);
    setTranslated(m_decline, NoKey);
}

void FYesNoPrompt::statusChanged(long status)
{
    emit YesNoStatusChanged(this, status);
}

void FYesNoPrompt::answer(long choice)
{
    emit YesNoOption(choice);
    hide();
}

bool FYesNoPrompt::answerKey(int key)
{
    if (key == Qt::Key_Y) answer(ChoiceYes);
    else if (key == Qt::Key_N) answer(ChoiceNo);
    else return false;
    return true;
}

bool FYesNoPrompt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && answerKey(static_cast<QKeyEvent*>(event)->key())) return true;
    return FPromptBase::eventFilter(watched, event);
}

void FYesNoPrompt::keyPressEvent(QKeyEvent* event)
{
    if (answerKey(event->key())) return;
    FPromptBase::keyPressEvent(event);
}
