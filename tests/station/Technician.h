// A technician at the run's windows, from a timer, as a person answers them: each test guide is
// run, and its result accepted with the run button; at the guide given to stopAt, the running test
// is stopped once and then run again; the pretest prompt is acknowledged and any question
// declined; every item of an inspection is passed; the summary window is handed to the test (onSummary). Every press is delivered from the
// event loop, never inside the timer's own call, so that a whole test may run meanwhile.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QAbstractButton;

class Technician : public QObject {
    Q_OBJECT

public:
    explicit Technician(int stopAt = 0);

    // What the guides showed: the context of each (lblRunContext), the status word after the stop,
    // the run button's and the toolbar's next command's captions while a result was shown.
    QStringList contexts;
    QString stoppedWord;
    QStringList acceptCaptions;
    QStringList nextCaptions;
    int guides() const { return static_cast<int>(contexts.size()); }

    std::function<void(QWidget*)> onSummary;
    // Called with a guide when its run ended with a result, before it is accepted (pictures).
    std::function<void(QWidget*, int)> onResult;

private:
    void look();
    void guide(QWidget* window);
    void press(QAbstractButton* button);

    QTimer m_timer;
    int m_stopAt;
    QPointer<QWidget> m_guide;
    bool m_stopPressed = false;
    bool m_stopSeen = false;
    bool m_pressing = false;
};
