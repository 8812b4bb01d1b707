/*
 * Plays the operator in the modal windows of a run. Window and button events queue a check(),
 * which picks a handler by the active modal window's object name, and the handler queues button
 * presses through press(). The script's current action decides what is pressed; once the script is
 * through, guides are run and left automatically. m_index is the action and m_phase the step
 * within it, so an action that goes on in a second window is taken up there by a later check.
 * Unexpected windows and failed expectations are gathered in m_problems.
 */
#include "workbench/run/Operator.h"

#include "workbench/inspection/InspectionWindow.h"
#include "workbench/run/GuideControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QRadioButton>
#include <QWidget>

namespace workbench {

namespace {

using Kind = OperatorAction::Kind;

// Nothing polls the windows, so a change that raises none of these events goes unnoticed until the
// next one. EnabledChange is what tells that a button can be pressed again.
bool startsOrEndsSomething(QEvent::Type type)
{
    switch (type) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        return true;
    default:
        return false;
    }
}

} // namespace

Operator::Operator(OperatorScript script, StatusReader status, QObject* parent)
    : QObject(parent), m_script(std::move(script)), m_status(std::move(status))
{
    m_wait.setSingleShot(true);
    m_wait.setTimerType(Qt::PreciseTimer);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        // Cleared before moving on, so that a wait right after this one starts the timer again.
        m_waiting = false;
        advance();
    });
}

Operator::~Operator()
{
    stop();
}

void Operator::start()
{
    if (m_watching) return;
    m_watching = true;
    // On the application object the filter sees the events of windows that are opened later, too.
    qApp->installEventFilter(this);
    schedule();
}

void Operator::stop()
{
    if (!m_watching) return;
    m_watching = false;
    qApp->removeEventFilter(this);
    m_wait.stop();
}

bool Operator::eventFilter(QObject* watched, QEvent* event)
{
    // Only takes note: the event goes on to its receiver, and the check runs from the event loop
    // when the change is done.
    if (startsOrEndsSomething(event->type())) schedule();
    return QObject::eventFilter(watched, event);
}

void Operator::schedule()
{
    // A burst of events leads to one check, as the flag stays set until check() starts.
    if (!m_watching || m_checkScheduled) return;
    m_checkScheduled = true;
    QTimer::singleShot(0, this, &Operator::check);
}

const OperatorAction* Operator::currentAction() const
{
    const auto& actions = m_script.actions();
    return m_index < actions.size() ? &actions[m_index] : nullptr;
}

void Operator::advance()
{
    ++m_index;
    m_phase = 0;
    // The next action may be due at once (after an expectation, nothing else would call for a look).
    schedule();
}

// True means that the click is queued, not that it has happened. Only one press can be pending,
// and check() does nothing until it is delivered, so no decision rests on a window that is about
// to change. The click is queued so that check() has returned before it runs; the QPointer covers
// a button deleted in between.
bool Operator::press(QAbstractButton* button)
{
    if (m_pressPending || !button || !button->isVisibleTo(button->window()) || !button->isEnabled()) return false;
    m_pressPending = true;
    const QPointer<QAbstractButton> target(button);
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            // Cleared before the click, which may open a modal window and return only when that
            // closes: the checks have to go on inside it.
            m_pressPending = false;
            if (target) target->click();
            schedule();
        },
        Qt::QueuedConnection);
    return true;
}

void Operator::check()
{
    m_checkScheduled = false;
    if (!m_watching || m_pressPending) return;
    const OperatorAction* action = currentAction();
    if (action && action->kind == Kind::Wait) {
        // Checks that come during the wait must not restart the timer. No window is acted on until
        // it runs out, not even an unexpected one.
        if (!m_waiting) {
            m_waiting = true;
            m_wait.start(action->milliseconds);
        }
        return;
    }
    QWidget* window = QApplication::activeModalWidget();
    if (!window || !window->isVisible()) return;
    const QString name = window->objectName();
    if (name == u"FPretestPrompt") press(GuideControls::button(window, QStringLiteral("cmdOK")));
    else if (name == u"FYesNoPrompt") answerQuestion(window);
    else if (name == u"FCalibrateLeads") calibrate(window);
    else if (name == u"FTestGuide") actOnGuide(window);
    else if (name == u"FInspection") inspect(window);
    else closeUnexpected(window);
}

void Operator::closeUnexpected(QWidget* window)
{
    // Nobody would ever answer it: the run would wait for ever.
    if (auto* box = qobject_cast<QMessageBox*>(window))
        m_problems.append(QStringLiteral("a message was shown and closed: %1").arg(box->text()));
    else
        m_problems.append(QStringLiteral("an unexpected window was shown and closed: %1").arg(window->windowTitle()));
    if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->done(QDialog::Rejected);
    else window->close();
}

// Only a question that follows the script's own Abort (m_phase 1) gets the script's answer and
// ends the action. Any other question is declined and the script stays where it is.
void Operator::answerQuestion(QWidget* prompt)
{
    const OperatorAction* action = currentAction();
    const bool asked = action && action->kind == Kind::Abort && m_phase == 1;
    const bool yes = asked && action->yes;
    if (press(GuideControls::button(prompt, yes ? QStringLiteral("cmdAccept") : QStringLiteral("cmdDecline"))) && asked)
        advance();
}

// In phase 0 the script did not open this window, so it is cancelled. actOnScript() sets phase 1
// when it presses Calibrate in the guide, and the press of cmdCalibrate here makes it 2.
void Operator::calibrate(QWidget* window)
{
    const OperatorAction* action = currentAction();
    if (!action || action->kind != Kind::Calibrate || m_phase == 0) {
        press(GuideControls::button(window, QStringLiteral("cmdCancel")));
        return;
    }
    if (m_phase == 1) {
        if (press(GuideControls::button(window, QStringLiteral("cmdCalibrate")))) m_phase = 2;
        return;
    }
    // Phase 2: the calibration is over once Calibrate is offered again.
    if (!GuideControls::buttonReady(window, QStringLiteral("cmdCalibrate"))) return;
    if (QLineEdit* serial = window->findChild<QLineEdit*>(QStringLiteral("txtSerial")))
        if (serial->isEnabled() && !serial->isReadOnly() && serial->text() != action->text) serial->setText(action->text);
    const bool saved = press(GuideControls::button(window, QStringLiteral("cmdSave")));
    // A refused press leaves nothing pending, so Cancel can still be queued. The script moves on
    // either way.
    if (!saved) {
        m_problems.append(QStringLiteral("operator script line %1: the calibration could not be saved").arg(action->line));
        press(GuideControls::button(window, QStringLiteral("cmdCancel")));
    }
    advance();
}

void Operator::answerItem(QWidget* window, const OperatorAction& action)
{
    const std::optional<CheckAnswer> answer = Checklist::answerNamed(action.answer);
    auto* choice = answer ? window->findChild<QRadioButton*>(InspectionWindow::choiceName(*answer, action.item)) : nullptr;
    auto* remark = window->findChild<QLineEdit*>(InspectionWindow::remarkName(action.item));
    if (!choice || !remark) {
        m_problems.append(QStringLiteral("operator script line %1: the inspection has no item %2").arg(action.line).arg(action.item));
        return;
    }
    choice->click();
    remark->setText(action.text);
}

void Operator::inspect(QWidget* window)
{
    const OperatorAction* action = currentAction();
    if (action && action->kind == Kind::Check) {
        // Moves on even if the item was not found: the problem is noted, and the script does not
        // hang on that line.
        answerItem(window, *action);
        advance();
        return;
    }
    // Abort asks nothing in this window: "abort yes" ends the inspection, and the run with it.
    if (action && action->kind == Kind::Abort && action->yes) {
        if (press(GuideControls::button(window, QStringLiteral("cmdAbort")))) advance();
        return;
    }
    // The script has said what it had to say about the inspection: the rest is answered as auto.
    for (int number = 1;; ++number) {
        auto* passed = window->findChild<QRadioButton*>(InspectionWindow::choiceName(CheckAnswer::Passed, number));
        if (!passed) break;
        if (!passed->group() || !passed->group()->checkedButton()) passed->click();
    }
    if (!press(GuideControls::button(window, QStringLiteral("cmdOK")))) {
        m_problems.append(QStringLiteral("the inspection window offers no OK: it was aborted"));
        press(GuideControls::button(window, QStringLiteral("cmdAbort")));
    }
}

void Operator::takePicture(QWidget* guide)
{
    // One picture for each guide, taken when its test has run and come to rest. actOnGuide() calls
    // this before it acts, so the result is still shown and Next has not been pressed.
    if (m_pictures.isEmpty() || m_ranIn != guide || m_pictured == guide || GuideControls::running(guide)) return;
    m_pictured = guide;
    const QString path = QDir(m_pictures).filePath(QStringLiteral("guide-%1.png").arg(++m_pictureCount));
    if (!guide->grab().save(path)) m_problems.append(QStringLiteral("the picture %1 could not be saved").arg(path));
}

void Operator::actOnGuide(QWidget* guide)
{
    takePicture(guide);
    const OperatorAction* action = currentAction();
    if (!action) {
        actAutomatically(guide);
        return;
    }
    // Run or Next leave m_phase at 0 and are done with the press. Abort and Calibrate set it to 1
    // and stay current, until answerQuestion() or calibrate() finishes them in the window they
    // open.
    if (actOnScript(guide, *action) && m_phase == 0) advance();
}

void Operator::actAutomatically(QWidget* guide)
{
    if (GuideControls::running(guide)) return;
    // The first idle look at a guide presses Run, a later one Next. A Run by the script sets
    // m_ranIn as well, so a guide it has run is not run again.
    if (m_ranIn != guide) {
        if (press(GuideControls::command(guide, ToolbarCommand::Run))) m_ranIn = guide;
        return;
    }
    press(GuideControls::command(guide, ToolbarCommand::Next));
}

// False keeps the action current, to be tried again at the next check, for instance while a test
// is running. Stop and Abort do not wait for an idle guide, as they are meant for a running test.
bool Operator::actOnScript(QWidget* guide, const OperatorAction& action)
{
    const bool idle = !GuideControls::running(guide);
    const auto pressCommand = [&](ToolbarCommand id) { return press(GuideControls::command(guide, id)); };
    switch (action.kind) {
    case Kind::Run:
        if (!idle || !pressCommand(ToolbarCommand::Run)) return false;
        m_ranIn = guide;
        return true;
    case Kind::Stop: return pressCommand(ToolbarCommand::Stop);
    case Kind::Next: return idle && pressCommand(ToolbarCommand::Next);
    case Kind::Previous: return idle && pressCommand(ToolbarCommand::Previous);
    case Kind::Skip: return idle && pressCommand(ToolbarCommand::Skip);
    case Kind::NotApplicable: return idle && pressCommand(ToolbarCommand::NotApplicable);
    case Kind::Abort:
        // Phase 1 means that Abort was pressed and its question is awaited; a further check must
        // not press it again.
        if (m_phase != 0 || !pressCommand(ToolbarCommand::Abort)) return false;
        m_phase = 1;
        return true;
    case Kind::Calibrate:
        if (m_phase != 0 || !idle || !pressCommand(ToolbarCommand::Calibrate)) return false;
        m_phase = 1;
        return true;
    case Kind::Expect: {
        // Waits for the test to end, so that its outcome is compared. No outcome at all counts as
        // a mismatch, and a failed expectation is reported without stopping the script.
        if (!idle) return false;
        const std::optional<Outcome> shown = m_status ? m_status() : std::nullopt;
        if (shown != action.expected) {
            m_problems.append(QStringLiteral("operator script line %1: expected %2, the element is %3")
                                  .arg(action.line)
                                  .arg(outcomeName(action.expected), shown ? outcomeName(*shown) : QStringLiteral("(none)")));
            if (m_expectationFailed) m_expectationFailed(m_problems.back());
        }
        return true;
    }
    case Kind::Check:
        // It answers an inspection: no test guide takes it.
        m_problems.append(QStringLiteral("operator script line %1: \"check\" answers an inspection, but the test guide is shown")
                              .arg(action.line));
        return true;
    // check() handles a wait before it looks at any window, so none arrives here.
    case Kind::Wait: break;
    }
    return false;
}

} // namespace workbench
