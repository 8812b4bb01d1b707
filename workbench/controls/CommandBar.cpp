/*
 * A tool bar that keeps itself along the bottom edge of its parent and turns buttons, keys and
 * menu entries into commandClicked signals. It runs nothing itself: the owner reacts to the signal
 * and reports back through setRunState and setStatus. Those two values, with each command's own
 * flags, decide which commands can be used, whether Run acts as Accept and which status word is
 * shown. The setters that change them end in refresh() or its parts, which derive the look anew
 * from that state.
 */
#include "workbench/controls/CommandBar.h"

#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/language/Language.h"

#include "platform/windowing/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace workbench {

namespace {

const QString kToolbarSection = QStringLiteral("TGCL");

// The bar's design height (the test guide's layout of the toolbar) and its indicator's width.
constexpr int kDesignHeightTwips = 645;
constexpr int kIndicatorWidthTwips = 1200;
// The window's command layouts are given in pixels of a 96 DPI screen.
constexpr int kTwipsPerLayoutUnit = 15;
constexpr int kStandardWidthTwips = 2400;
// The activity bar: ten steps of a tenth of a second each.
constexpr int kActivitySteps = 10;
// Added to the indicator at each tick; the maximum is this times kActivitySteps, so 100.
constexpr int kActivityStep = 10;
constexpr int kActivityIntervalMs = 100;

// Ties a status number to the caption key and background colour of its word. A number without a
// row shows no word.
struct StatusLook {
    int status;
    const char* key;
    const char* colour;
};

constexpr StatusLook kStatusLooks[] = {
    {1, "1001::Passed", "#1e7d32"},
    {2, "1002::Failed", "#c62828"},
    {3, "1003::Not applicable", "#546e7a"},
    {4, "1004::Aborted", "#e65100"},
};
// The word after a run the operator stopped, whatever status the test was left with.
constexpr StatusLook kStoppedLook = {0, "1005::Stopped", "#6d4c41"};

// SP_CustomBase stands for "no picture"; applyLook tests for it and then keeps the caption.
QStyle::StandardPixmap pictureOf(int id)
{
    switch (id) {
    case CommandBar::kAbort: return QStyle::SP_DialogCancelButton;
    case CommandBar::kPrevious: return QStyle::SP_ArrowBack;
    case CommandBar::kNext: return QStyle::SP_ArrowForward;
    case CommandBar::kStop: return QStyle::SP_MediaStop;
    case CommandBar::kRun: return QStyle::SP_MediaPlay;
    case CommandBar::kNotApplicable: return QStyle::SP_DialogDiscardButton;
    case CommandBar::kSkip: return QStyle::SP_MediaSkipForward;
    case CommandBar::kHelp: return QStyle::SP_DialogHelpButton;
    default: return QStyle::SP_CustomBase;
    }
}

} // namespace

// The order matters: the command row must exist before addBuiltIn fills it, and the built-in
// commands before refresh(), which looks up Run without a null test. watchParent() comes last
// because it places the bar by the size hint of the finished content.
CommandBar::CommandBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("XTgToolbar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* rows = new QVBoxLayout(this);
    const int gap = windowing::twipsToPixels(90, this);
    rows->setContentsMargins(gap, gap / 2, gap, gap / 2);
    rows->setSpacing(gap / 2);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(gap);
    m_context = new QLabel(this);
    m_context->setObjectName(QStringLiteral("lblRunContext"));
    // Markup in the text is shown as typed rather than interpreted.
    m_context->setTextFormat(Qt::PlainText);
    m_context->hide();
    m_statusWord = new QLabel(this);
    m_statusWord->setObjectName(QStringLiteral("lblStatusWord"));
    m_statusWord->hide();
    m_statusText = new QLabel(this);
    m_statusText->setObjectName(QStringLiteral("lblStatusText"));
    m_statusText->setTextFormat(Qt::PlainText);
    // The label's width must not depend on its text. Otherwise a long text would widen the bar,
    // and shortening the text to the width would change that width again.
    m_statusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Lets eventFilter shorten the text anew when the label gets another width.
    m_statusText->installEventFilter(this);
    m_indicator = new QProgressBar(this);
    m_indicator->setObjectName(QStringLiteral("pgbActivity"));
    m_indicator->setTextVisible(false);
    m_indicator->setRange(0, kActivitySteps * kActivityStep);
    m_indicator->setValue(0);
    m_activity = new QTimer(this);
    m_activity->setInterval(kActivityIntervalMs);
    connect(m_activity, &QTimer::timeout, this, [this] { stepIndicator(); });
    m_indicator->setFixedWidth(windowing::twipsToPixels(kIndicatorWidthTwips, this));
    m_indicator->hide();
    m_standardLabel = new QLabel(text("3001::Standard:"), this);
    m_standardLabel->setObjectName(QStringLiteral("lblStandard"));
    m_standards = new QComboBox(this);
    m_standards->setObjectName(QStringLiteral("cboStandard"));
    m_standards->setToolTip(text("3003::The standard whose limits the results list shows"));
    // The box is sized for a few characters instead of its longest entry, so long standard names
    // do not push the row wider.
    m_standards->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_standards->setMinimumContentsLength(8);
    m_standards->setMaximumWidth(windowing::twipsToPixels(kStandardWidthTwips, this));
    m_standardLabel->setBuddy(m_standards);
    m_standardLabel->hide();
    m_standards->hide();
    statusRow->addWidget(m_context);
    statusRow->addWidget(m_statusWord);
    statusRow->addWidget(m_statusText, 1);
    statusRow->addWidget(m_indicator);
    statusRow->addWidget(m_standardLabel);
    statusRow->addWidget(m_standards);
    rows->addLayout(statusRow);

    m_commandRow = new QHBoxLayout;
    m_commandRow->setSpacing(gap / 2);
    rows->addLayout(m_commandRow);

    addBuiltIn(kAbort, "101::&Abort", "2101::End the test and discard its results");
    addBuiltIn(kPrevious, "102::&Previous", "2102::Go back to the previous test");
    addBuiltIn(kNext, "103::Ne&xt", "2103::Go on to the next test");
    m_commandRow->addSpacing(gap);
    addBuiltIn(kNotApplicable, "301::Not appli&cable", "2301::Mark the test not applicable and go on");
    addBuiltIn(kSkip, "302::S&kip", "2302::Skip the test without a result and go on");
    addBuiltIn(kHelp, "501::&Help", "2501::Help on the test guide");
    // The stretch takes up the free width, which moves Stop and Run to the right end.
    m_commandRow->addStretch(1);
    addBuiltIn(kStop, "201::&Stop", "2201::Stop the running test (Esc)");
    addBuiltIn(kRun, "202::&Run", "2202::Run the test (Enter, F5)");
    QFont primary = find(kRun)->button->font();
    primary.setBold(true);
    find(kRun)->button->setFont(primary);

    // The activated signal comes only from a choice by the user, so refilling the list in
    // setStandards does not emit standardChosen.
    connect(m_standards, &QComboBox::activated, this, [this] { emit standardChosen(); });

    const auto key = [this](const QKeySequence& sequence) {
        auto* shortcut = new QShortcut(sequence, this);
        // The keys work wherever the focus is inside the bar's window.
        shortcut->setContext(Qt::WindowShortcut);
        return shortcut;
    };
    m_runKey = key(QKeySequence(Qt::Key_F5));
    // Key_Enter is the key of the number pad and Key_Return the one of the main block, so both are
    // needed.
    m_enterKey = key(QKeySequence(Qt::Key_Enter));
    m_returnKey = key(QKeySequence(Qt::Key_Return));
    m_stopKey = key(QKeySequence(Qt::Key_Escape));
    // F5 emits the signal directly with false instead of going through click(), so it repeats the
    // test even while the button says Accept.
    connect(m_runKey, &QShortcut::activated, this, [this] {
        if (isCommandUsable(kRun)) emit commandClicked(kRun, false);
    });
    // Enter goes through click(), so after a passed or failed test it accepts the result instead
    // of running again.
    const auto runOrNext = [this] {
        if (isCommandUsable(kRun)) click(kRun);
    };
    connect(m_enterKey, &QShortcut::activated, this, runOrNext);
    connect(m_returnKey, &QShortcut::activated, this, runOrNext);
    connect(m_stopKey, &QShortcut::activated, this, [this] {
        // Uses click() so that the stop is remembered and setRunState can show the word for it.
        if (isCommandUsable(kStop)) click(kStop);
    });

    refresh();
    watchParent();
}

CommandBar::~CommandBar() = default;

QString CommandBar::text(const char* key) const
{
    return HostServiceInstances::instance<Language>()->catalog().text(kToolbarSection, QString::fromUtf8(key));
}

CommandBar::Command& CommandBar::addBuiltIn(int id, const char* captionKey, const char* toolTipKey)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("cmd%1").arg(id));
    button->setToolTip(text(toolTipKey));
    // In a dialog an auto-default button with the focus would also be pressed by Enter, which the
    // shortcuts above already handle.
    button->setAutoDefault(false);
    // The id is captured rather than the command entry, because entries may move when more are
    // added.
    connect(button, &QPushButton::clicked, this, [this, id] { click(id); });
    m_commandRow->addWidget(button);
    Command command;
    command.id = id;
    command.button = button;
    command.caption = text(captionKey);
    command.picture = pictureOf(id);
    m_commands.push_back(command);
    return m_commands.back();
}

// Null for an unknown id. The built-in ids are added in the constructor and no method here removes
// them, so code that looks up Run or Stop uses the result untested.
CommandBar::Command* CommandBar::find(int id)
{
    const auto at = std::find_if(m_commands.begin(), m_commands.end(), [id](const Command& c) { return c.id == id; });
    return at == m_commands.end() ? nullptr : &*at;
}

const CommandBar::Command* CommandBar::find(int id) const
{
    return const_cast<CommandBar*>(this)->find(id);
}

// Returns the part of the mask that was applied; other bits are dropped. In the style, bit 1 asks
// for captions and bit 2 for pictures. A style with neither becomes both: 4 & 3 is 0, so 3 is
// used.
int CommandBar::setupButtons(int mask, int style)
{
    const int applied = mask & (kMaskSkip | kMaskNotApplicable | kMaskNavigation);
    m_style = (style & 3) ? (style & 3) : 3;
    find(kSkip)->offered = (applied & kMaskSkip) != 0;
    find(kNotApplicable)->offered = (applied & kMaskNotApplicable) != 0;
    find(kPrevious)->offered = (applied & kMaskNavigation) != 0;
    find(kNext)->offered = (applied & kMaskNavigation) != 0;
    refresh();
    return applied;
}

// An id that is already there only gets the new caption; its button, place and flags stay.
void CommandBar::addCommand(int id, const QString& caption)
{
    if (Command* existing = find(id)) {
        existing->caption = caption;
        applyLook(*existing);
        return;
    }
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("cmd%1").arg(id));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, id] { click(id); });
    // The window's own commands stand before stop and run.
    const int before = m_commandRow->indexOf(find(kStop)->button);
    m_commandRow->insertWidget(before, button);
    Command command;
    command.id = id;
    command.button = button;
    command.caption = caption;
    m_commands.push_back(command);
    refresh();
}

// Refuses an unknown id or a negative size without changing anything. A width of 80 becomes 1200
// twips, which is 80 pixels at 96 DPI and more on a denser screen. Set a gap only once for a
// command, as each call inserts a further spacer.
bool CommandBar::setCommandLayout(int id, int minimumWidthPoints, int gapPoints)
{
    Command* command = find(id);
    if (!command || minimumWidthPoints < 0 || gapPoints < 0) return false;
    command->button->setMinimumWidth(windowing::twipsToPixels(minimumWidthPoints * kTwipsPerLayoutUnit, this));
    const int at = m_commandRow->indexOf(command->button);
    if (gapPoints > 0)
        m_commandRow->insertSpacing(at, windowing::twipsToPixels(gapPoints * kTwipsPerLayoutUnit, this));
    return true;
}

bool CommandBar::hasCommand(int id) const { return find(id) != nullptr; }

bool CommandBar::setCommandEnabled(int id, bool enabled)
{
    Command* command = find(id);
    if (!command) return false;
    // Only the wish is stored; the button's real state also depends on the run state and is worked
    // out in refresh().
    command->enabled = enabled;
    refresh();
    return true;
}

bool CommandBar::setCommandVisible(int id, bool visible)
{
    Command* command = find(id);
    if (!command) return false;
    command->visible = visible;
    refresh();
    return true;
}

// The one rule for buttons, keys and menu entries. In run state 1 only Stop and Abort can be used,
// in any other state everything except Stop, and in both cases only if the command is offered,
// visible and enabled.
bool CommandBar::isCommandUsable(int id) const
{
    const Command* command = find(id);
    if (!command || !command->offered || !command->visible || !command->enabled) return false;
    if (m_runState == 1) return id == kStop || id == kAbort;
    return id != kStop;
}

void CommandBar::setRunState(int state)
{
    // A run that ends after a stop was asked for was stopped; a new run starts without the word.
    if (state == 1) m_stopAsked = false;
    // Must be worked out before m_runState is overwritten, because it needs the old state. Stop
    // clicked in state 1 followed by state 2 gives true; a further change to state 0 keeps it;
    // state 1 clears it.
    m_stopped = state != 1 && (m_runState == 1 ? m_stopAsked : m_stopped);
    m_runState = state;
    refresh();
}

// The caption of Run depends on the status as well, so both are renewed. Which commands can be
// used does not, so a full refresh is not needed.
void CommandBar::setStatus(int status)
{
    m_status = status;
    refreshRunCaption();
    refreshStatusWord();
}

void CommandBar::setStatusText(const QString& text)
{
    // The whole text is kept because the label holds only the shortened one, and a wider bar may
    // have room for more of it.
    m_fullStatusText = text;
    showStatusText();
}

QString CommandBar::statusText() const { return m_fullStatusText; }

void CommandBar::showStatusText()
{
    // A text longer than its place ends in an ellipsis and is shown whole in the tooltip.
    const QString shown =
        m_statusText->fontMetrics().elidedText(m_fullStatusText, Qt::ElideRight, m_statusText->width());
    m_statusText->setText(shown);
    m_statusText->setToolTip(shown == m_fullStatusText ? QString() : m_fullStatusText);
}

void CommandBar::setIndicatorVisible(bool visible) { m_indicator->setVisible(visible); }

void CommandBar::setIndicatorActive(bool active)
{
    // The bar fills in steps a few times a second: the style's own busy animation repaints at
    // the screen's rate, which costs a waiting run several per cent of a core.
    m_indicator->setValue(0);
    // The value is reset in both cases, so the bar starts from empty and does not stand half
    // filled after stopping.
    if (active) m_activity->start();
    else m_activity->stop();
}

bool CommandBar::isIndicatorActive() const { return m_activity->isActive(); }

// Runs through 0, 10, up to 100; the next value, 110, lies above the maximum and starts again at
// 0. That makes eleven ticks, or 1.1 seconds, for a round.
void CommandBar::stepIndicator()
{
    const int next = m_indicator->value() + kActivityStep;
    m_indicator->setValue(next > m_indicator->maximum() ? 0 : next);
}

// Replaces the whole list. Filling an empty combo box selects its first entry, so chosenStandard()
// answers with the first standard until the user picks another. An empty list hides the box and
// its label.
void CommandBar::setStandards(const std::vector<StandardName>& standards)
{
    m_standards->clear();
    for (const StandardName& standard : standards) {
        const QString shown = standard.alphaName.isEmpty() ? standard.completeName : standard.alphaName;
        // Both names travel with the entry, as the shown text alone does not tell which of the two
        // it is.
        m_standards->addItem(shown, QStringList{standard.alphaName, standard.completeName});
        m_standards->setItemData(m_standards->count() - 1, standard.completeName, Qt::ToolTipRole);
    }
    const bool any = !standards.empty();
    m_standardLabel->setVisible(any);
    m_standards->setVisible(any);
}

std::optional<CommandBar::StandardName> CommandBar::chosenStandard() const
{
    // The index is -1 while the list is empty.
    if (m_standards->currentIndex() < 0) return std::nullopt;
    const QStringList names = m_standards->currentData().toStringList();
    if (names.size() != 2) return std::nullopt;
    return StandardName{names.at(0), names.at(1)};
}

// True in run state 2 with status 1 or 2, the rows for passed and failed. With status 3 or 4 the
// button keeps offering Run.
bool CommandBar::runActsAsNext() const noexcept { return m_runState == 2 && (m_status == 1 || m_status == 2); }

// popup() returns at once, and the menu deletes itself when it closes, so the returned pointer is
// good only while the menu is open.
QMenu* CommandBar::showContextMenu(const QPoint& globalPosition)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuToolbar"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const Command& command : m_commands) {
        if (!command.shown()) continue;
        QAction* action = menu->addAction(picture(command.picture), command.caption);
        action->setObjectName(QStringLiteral("mnu%1").arg(command.id));
        action->setEnabled(isCommandUsable(command.id));
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] {
            // Tested again on the choice, since the run state may have changed while the menu was
            // open.
            if (isCommandUsable(id)) click(id);
        });
    }
    menu->popup(globalPosition);
    return menu;
}

void CommandBar::click(int id)
{
    // Noted before the signal, because a receiver may call setRunState from within it, and that
    // reads the flag.
    if (id == kStop && m_runState == 1) m_stopAsked = true;
    // The second argument is true only for Run while it means Accept, so the receiver can tell the
    // two apart under one id.
    emit commandClicked(id, id == kRun && runActsAsNext());
}

void CommandBar::setContext(const QString& text)
{
    m_context->setText(text);
    m_context->setVisible(!text.isEmpty());
}

void CommandBar::refresh()
{
    // Comes first because it sets the caption and picture of Run that the loop then applies.
    refreshRunCaption();
    for (Command& command : m_commands) {
        command.button->setVisible(command.shown());
        command.button->setEnabled(isCommandUsable(command.id));
        applyLook(command);
    }
    refreshStatusWord();
}

void CommandBar::applyLook(Command& command)
{
    // A command without a picture keeps its caption whatever the style. A hidden one gets its
    // picture once it is shown.
    const bool shown = command.shown();
    // For a hidden command the test stops at `!shown`, so its icon is not loaded yet. A shown one
    // whose style supplies no icon counts as having no picture and falls back to its caption.
    const bool pictured = command.picture != QStyle::SP_CustomBase && (!shown || !picture(command.picture).isNull());
    const bool caption = (m_style & 1) != 0 || !pictured;
    command.button->setText(caption ? command.caption : QString());
    command.button->setIcon((m_style & 2) != 0 && shown && pictured ? picture(command.picture) : QIcon());
    // A button with only a picture has no text for a screen reader, so it gets the caption without
    // its mnemonic sign: "&Stop" becomes "Stop".
    if (!caption) command.button->setAccessibleName(QString(command.caption).remove(QLatin1Char('&')));
}

// Icons are fetched from the style once and kept, as refresh() asks for them often. The reference
// is good until a style change empties the store.
const QIcon& CommandBar::picture(QStyle::StandardPixmap name)
{
    const auto known = m_pictures.find(name);
    if (known != m_pictures.end()) return known->second;
    return m_pictures.emplace(name, style()->standardIcon(name, nullptr, this)).first->second;
}

void CommandBar::refreshRunCaption()
{
    Command& run = *find(kRun);
    if (runActsAsNext()) {
        run.caption = text("203::Accep&t");
        run.picture = QStyle::SP_ArrowForward;
        run.button->setToolTip(text("2203::Accept the result and go on to the next test (Enter); F5 runs the test again"));
    } else {
        run.caption = text("202::&Run");
        run.picture = QStyle::SP_MediaPlay;
        run.button->setToolTip(text("2202::Run the test (Enter, F5)"));
    }
    applyLook(run);
}

void CommandBar::refreshStatusWord()
{
    const auto found = std::find_if(std::begin(kStatusLooks), std::end(kStatusLooks),
                                    [this](const StatusLook& l) { return l.status == m_status; });
    // A stop by the operator goes before the status: a test left with status 1 after a stop shows
    // "Stopped", not "Passed".
    const StatusLook* look = m_stopped ? &kStoppedLook : found == std::end(kStatusLooks) ? nullptr : &*found;
    // Outside run state 2 the word appears only for a stopped run, so an old result does not stay
    // visible during the next run.
    if ((m_runState != 2 && !m_stopped) || !look) {
        m_statusWord->hide();
        m_statusWord->clear();
        return;
    }
    m_statusWord->setText(text(look->key));
    const QString sheet = QStringLiteral("QLabel { color: white; background: %1; font-weight: bold; padding: 0.1em 0.6em;"
                                         " border-radius: 0.3em; }")
                              .arg(QLatin1String(look->colour));
    // A new style sheet styles the word anew, the same one as well: only a changed look is set.
    if (m_statusWord->styleSheet() != sheet) m_statusWord->setStyleSheet(sheet);
    m_statusWord->show();
}

// Moves the event filter from the former parent to the present one, so that only the present one's
// resizing moves the bar.
void CommandBar::watchParent()
{
    if (m_watched) m_watched->removeEventFilter(this);
    m_watched = parentWidget();
    if (m_watched) m_watched->installEventFilter(this);
    place();
}

void CommandBar::place()
{
    QWidget* parent = parentWidget();
    if (!parent) return;
    // The design height is a lower bound, 43 pixels at 96 DPI; larger fonts raise the size hint
    // and with it the bar. In a parent 600 pixels high, a bar of 43 starts at 557.
    const int height = std::max(sizeHint().height(), windowing::twipsToPixels(kDesignHeightTwips, this));
    setGeometry(0, parent->height() - height, parent->width(), height);
}

bool CommandBar::eventFilter(QObject* watched, QEvent* event)
{
    // The parent already has its new size when the event arrives, so place() can read it. The
    // events are only observed here and go on to their receivers.
    if (watched == m_watched && event->type() == QEvent::Resize) place();
    if (watched == m_statusText && event->type() == QEvent::Resize) showStatusText();
    return QFrame::eventFilter(watched, event);
}

bool CommandBar::event(QEvent* event)
{
    // The base class handles the event first, so the layout is up to date when the bar is placed.
    const bool handled = QFrame::event(event);
    switch (event->type()) {
    case QEvent::ParentChange: watchParent(); break;
    // Sent when the content's size needs change, for example when a button appears, which may call
    // for another height.
    case QEvent::LayoutRequest:
    case QEvent::FontChange: place(); break;
    case QEvent::StyleChange:
        // The stored icons belong to the former style and would otherwise be handed out again.
        m_pictures.clear();
        place();
        break;
    default: break;
    }
    return handled;
}

void CommandBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // A change of width alone is not reported. The new height is stored before the signal, so a
    // resize caused by a receiver is compared with the current value.
    if (event->size().height() == m_reportedHeight) return;
    m_reportedHeight = event->size().height();
    emit heightChanged();
}

} // namespace workbench
