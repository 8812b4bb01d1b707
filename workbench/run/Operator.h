// The workbench's operator: drives the windows of a run as a person would, through their widgets.
//
// It watches the application's events; after any window is shown, hidden, activated or a control
// enabled or disabled, it looks at the active modal window from a zero-length timer, knows it by
// its object name (GuideControls.h) and acts on it:
//     FPretestPrompt   acknowledged (cmdOK), always
//     FYesNoPrompt     answered as the script's "abort yes|no" says; any other question is
//                      declined (an unattended run never confirms an abort)
//     FCalibrateLeads  driven by the script's "calibrate SERIAL"; cancelled otherwise
//     FInspection      the script's "check" actions answer its items; then OK is pressed, once
//                      every item is answered (without a script action left, as auto, the open
//                      items are answered passed first); items left open while the script goes
//                      on with another action are a problem, and the inspection is aborted
//     FTestGuide       the script's next action (OperatorScript.h), or, without one (--operator
//                      auto, or after the script's last line): Run once, and Next after the run
//     any other        closed, its text (a message box's) or title recorded as a problem; a
//                      calibration that could not be stored is then cancelled
// A press is delivered from the event loop, never inside the operator's own call, so a whole test
// may run inside it while the operator keeps watching (Stop and Abort act during a run).
#pragma once

#include "workbench/run/OperatorScript.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace workbench {

class Operator : public QObject {
    Q_OBJECT
public:
    // The status of the element whose guide is shown; nothing when there is none.
    using StatusReader = std::function<std::optional<Outcome>()>;

    Operator(OperatorScript script, StatusReader status, QObject* parent = nullptr);
    ~Operator() override;

    // Begins to watch the application's windows.
    void start();
    // Stops acting (the run ends): windows shown afterwards are left alone.
    void stop();

    // Failed expectations and actions that could not be carried out, one message each.
    const QStringList& problems() const noexcept { return m_problems; }
    // Saves a picture of each test guide window, once its run has ended, as FOLDER/guide-N.png.
    void setPictureFolder(const QString& folder) { m_pictures = folder; }
    // Called with the message of each expectation that failed (also one of problems()), while the
    // element it was about is still the one shown.
    void onExpectationFailed(std::function<void(const QString&)> handler) { m_expectationFailed = std::move(handler); }
    // The script's actions done so far.
    std::size_t actionsDone() const noexcept { return m_index; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void check();
    void actOnGuide(QWidget* guide);
    void actAutomatically(QWidget* guide);
    bool actOnScript(QWidget* guide, const OperatorAction& action);
    void answerQuestion(QWidget* prompt);
    void calibrate(QWidget* window);
    void inspect(QWidget* window);
    void answerItem(QWidget* window, const OperatorAction& action);
    void closeUnexpected(QWidget* window);
    // Presses from the event loop; false when the button is not offered now.
    bool press(QAbstractButton* button);
    const OperatorAction* currentAction() const;
    void advance();
    // The picture of a guide whose run has ended, once per guide.
    void takePicture(QWidget* guide);

    OperatorScript m_script;
    StatusReader m_status;
    std::function<void(const QString&)> m_expectationFailed;
    std::size_t m_index = 0;
    // The step of the current action that waits for a second window (abort, calibrate).
    int m_phase = 0;
    bool m_watching = false;
    bool m_checkScheduled = false;
    bool m_pressPending = false;
    QTimer m_wait;
    bool m_waiting = false;
    // The guide in which the operator pressed Run last.
    QPointer<QWidget> m_ranIn;
    QStringList m_problems;
    QString m_pictures;
    QPointer<QWidget> m_pictured;
    int m_pictureCount = 0;
};

} // namespace workbench
