// The widget of the host's toolbar (XTgToolbar): the command bar along the bottom edge of the test
// guide. It keeps its own place: whenever its parent is resized it lies across the parent's full
// width at the bottom edge, and it tells (heightChanged) when its height changes.
//
// Commands and their rules:
//   101 abort, 102 previous, 103 next, 201 stop, 202 run, 301 not applicable, 302 skip, 501 help,
//   and the carrying window's own commands (addCommand), shown before stop and run.
//   Offered by the option mask of setupButtons: bit 1 skip, bit 2 not applicable, bit 4 previous
//   and next; abort, stop, run, help and the window's own commands are always offered. The mask
//   applied (the given one limited to these three bits) is answered.
//   The style of setupButtons: bit 1 shows captions, bit 2 pictures (3 both; 0 counts as 3).
//   Run state 1 (a run in progress): only stop and abort can be used. Run states 0 and 2 (idle):
//   every offered command but stop. In run state 2 the status panel shows the status word.
//   Run as next: in run state 2 with status 1 (passed) or 2 (failed) shown, the run command reads
//   "Accept" (never the toolbar's "Next", in any language) and its click carries the flag True; every other click carries False. The window then
//   moves on instead of running the test again. The flag is never True in run state 1, because
//   run cannot be used there.
//   A command the window disabled (setCommandEnabled) or hid (setCommandVisible) stays so in every
//   run state.
//   setCommandLayout(id, width, gap): the command's minimum width and the space before it, both in
//   pixels of a 96 DPI screen (15 twips each, scaled to the screen); the test guide gives its
//   calibrate command (76, 8).
// The bar's minimum width is what its commands need; a window that carries it should be no
// narrower (below that the commands would overlap).
// Keys, anywhere in the carrying window: Enter or Return presses run (or next, as the button reads),
// F5 runs (flag False even when a result is shown), Esc stops; each only while that command can be
// used. The tooltips name them.
// The context menu (showContextMenu) lists the same visible commands, enabled alike; choosing one
// is a click of its button.
// The status word: 1 "Passed" (green), 2 "Failed" (red), 3 "Not applicable" (grey-blue),
// 4 "Aborted" (orange); 0 or another code shows no word. A run that ended after stop was clicked
// shows "Stopped" (brown) instead, in any run state but running, until the next run begins.
// The context (setContext), before the status word: the run's device and the test's place in it,
// as the toolbar's AttachTest finds them; hidden while empty.
// The activity indicator is a bar that fills in steps while active: visible and active switch
// apart.
// The status text ends in an ellipsis when it is longer than its place (whole in the tooltip).
// The standard choice lists the run's selected standards (first name shown, the complete name in
// the tooltip, both kept); it is hidden while there are none, and choosing one raises standardChosen.
#pragma once

#include "velmoVORN/host/ContractValues.h"

#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QShortcut;
class QTimer;

namespace workbench {

class CommandBar : public QFrame {
    Q_OBJECT

public:
    static constexpr int kAbort = contractValue(ToolbarCommand::Abort);
    static constexpr int kPrevious = contractValue(ToolbarCommand::Previous);
    static constexpr int kNext = contractValue(ToolbarCommand::Next);
    static constexpr int kStop = contractValue(ToolbarCommand::Stop);
    static constexpr int kRun = contractValue(ToolbarCommand::Run);
    static constexpr int kNotApplicable = contractValue(ToolbarCommand::NotApplicable);
    static constexpr int kSkip = contractValue(ToolbarCommand::Skip);
    static constexpr int kHelp = contractValue(ToolbarCommand::Help);

    static constexpr int kMaskSkip = 1;
    static constexpr int kMaskNotApplicable = 2;
    static constexpr int kMaskNavigation = 4;

    explicit CommandBar(QWidget* parent = nullptr);
    ~CommandBar() override;

    // Offers the commands of the mask and answers the mask applied.
    int setupButtons(int mask, int style);
    // Adds (or renames) one of the window's own commands.
    void addCommand(int id, const QString& caption);
    bool setCommandLayout(int id, int minimumWidthPoints, int gapPoints);
    bool hasCommand(int id) const;
    bool setCommandEnabled(int id, bool enabled);
    bool setCommandVisible(int id, bool visible);
    // Whether the command can be clicked now (offered, visible, enabled, allowed by the run state).
    bool isCommandUsable(int id) const;

    void setRunState(int state);
    int runState() const noexcept { return m_runState; }
    void setStatus(int status);
    int status() const noexcept { return m_status; }
    void setStatusText(const QString& text);
    QString statusText() const;
    void setContext(const QString& text);
    void setIndicatorVisible(bool visible);
    void setIndicatorActive(bool active);
    bool isIndicatorActive() const;

    struct StandardName {
        QString alphaName;
        QString completeName;
    };
    void setStandards(const std::vector<StandardName>& standards);
    std::optional<StandardName> chosenStandard() const;

    // Whether a click of run now carries the flag True (see the rules above).
    bool runActsAsNext() const noexcept;
    // Pops the context menu up at the global position and answers it (it deletes itself when closed).
    QMenu* showContextMenu(const QPoint& globalPosition);

signals:
    void commandClicked(int id, bool flag);
    void heightChanged();
    void standardChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Command {
        int id = 0;
        QPushButton* button = nullptr;
        QString caption;
        // The style's picture of the command; SP_CustomBase for none.
        QStyle::StandardPixmap picture = QStyle::SP_CustomBase;
        bool offered = true;
        bool enabled = true;
        bool visible = true;

        bool shown() const noexcept { return offered && visible; }
    };

    Command* find(int id);
    const Command* find(int id) const;
    Command& addBuiltIn(int id, const char* captionKey, const char* toolTipKey);
    void refresh();
    void applyLook(Command& command);
    // The style's picture, made once: reading a style's picture files is most of making the bar.
    const QIcon& picture(QStyle::StandardPixmap name);
    void refreshRunCaption();
    void refreshStatusWord();
    void showStatusText();
    void stepIndicator();
    void click(int id);
    void watchParent();
    void place();
    QString text(const char* key) const;

    std::vector<Command> m_commands;
    QHBoxLayout* m_commandRow = nullptr;
    QLabel* m_context = nullptr;
    QLabel* m_statusWord = nullptr;
    QLabel* m_statusText = nullptr;
    QProgressBar* m_indicator = nullptr;
    QTimer* m_activity = nullptr;
    QLabel* m_standardLabel = nullptr;
    QComboBox* m_standards = nullptr;
    QShortcut* m_runKey = nullptr;
    QShortcut* m_enterKey = nullptr;
    QShortcut* m_returnKey = nullptr;
    QShortcut* m_stopKey = nullptr;
    QString m_fullStatusText;
    QPointer<QWidget> m_watched;
    int m_runState = 0;
    // Stop was clicked during the run under way; the run that ended so was stopped.
    bool m_stopAsked = false;
    bool m_stopped = false;
    int m_status = 0;
    int m_style = 3;
    std::map<QStyle::StandardPixmap, QIcon> m_pictures;
    int m_reportedHeight = -1;
};

} // namespace workbench
