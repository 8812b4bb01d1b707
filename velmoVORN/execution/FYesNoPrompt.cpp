/*
 * Asks a yes/no question and emits the choice. Buttons and the Y and N keys meet in answer, while
 * closing and Escape go through the base's Unload and emit no choice. An answer only hides the
 * window: status 3 follows when the owner calls Unload or destroys the prompt.
 */
#include "velmoVORN/execution/FYesNoPrompt.h"

#include "velmoVORN/common/QtText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

using vorn::toQString;

constexpr int kAcceptLeft = 1560;
constexpr int kDeclineLeft = 3000;
// The question-mark icon, 32 x 33 pixels at 96 DPI.
constexpr QSize QuestionIconTwips(480, 495);

} // namespace

FYesNoPrompt::FYesNoPrompt(QWidget* parent) : FPromptBase(QStringLiteral("FYesNoPrompt"), u"MBOX:QUESTION", QuestionIconTwips, parent)
{

    m_accept = new QPushButton(toQString(defaultText(kYesKey)), this);
    m_accept->setObjectName(QStringLiteral("cmdAccept"));
    place(m_accept, kAcceptLeft, kButtonTop, kButtonWidth, kButtonHeight);
    m_decline = new QPushButton(toQString(defaultText(kNoKey)), this);
    m_decline->setObjectName(QStringLiteral("cmdDecline"));
    place(m_decline, kDeclineLeft, kButtonTop, kButtonWidth, kButtonHeight);
    m_accept->setDefault(true);

    connect(m_accept, &QPushButton::clicked, this, [this] { answer(kChoiceYes); });
    connect(m_decline, &QPushButton::clicked, this, [this] { answer(kChoiceNo); });
    // The window sees key presses before its controls.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

FYesNoPrompt::~FYesNoPrompt()
{
    Unload();
}

void FYesNoPrompt::SetQuestion(std::u16string_view sKey)
{
    // loaded() writes the default question, so it has to run first; a later load at show time
    // would overwrite the text of sKey. When sKey has no language text, the question already shown
    // stays.
    Load();
    setTranslated(promptLabel(), sKey);
}

void FYesNoPrompt::loaded()
{
    setTranslatedTitle(kCaptionKey);
    setTranslated(promptLabel(), kDefaultQuestionKey);
    setTranslated(m_accept, kYesKey);
    setTranslated(m_decline, kNoKey);
}

void FYesNoPrompt::statusChanged(long status)
{
    emit YesNoStatusChanged(this, status);
}

void FYesNoPrompt::answer(long choice)
{
    // Emitted before hide, so that a directly connected receiver has stored the choice by the time
    // exec returns to the caller.
    emit YesNoOption(choice);
    hide();
}

bool FYesNoPrompt::answerKey(int key)
{
    if (key == Qt::Key_Y) answer(kChoiceYes);
    else if (key == Qt::Key_N) answer(kChoiceNo);
    else return false;
    return true;
}

bool FYesNoPrompt::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key, so the focused button never sees Y or N. Other keys pass on
    // and keep their usual effect. The filter sits only on the children that existed at
    // construction; one added later needs its own.
    if (event->type() == QEvent::KeyPress && answerKey(static_cast<QKeyEvent*>(event)->key())) return true;
    return FPromptBase::eventFilter(watched, event);
}

void FYesNoPrompt::keyPressEvent(QKeyEvent* event)
{
    if (answerKey(event->key())) return;
    FPromptBase::keyPressEvent(event);
}
