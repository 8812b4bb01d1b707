/*
 * Shows the checklist as a modal dialog and returns what the operator entered. The constructor
 * builds a grid row for each item, filled with the earlier answer and remark, then translates all
 * captions and sets the OK button's state. Each row adds one button group and one remark field to
 * two parallel lists, and these lists are what updateOk and answers read. The window stores
 * nothing itself: ask runs it and passes back the entries together with whether they were
 * confirmed.
 */
#include "workbench/inspection/InspectionWindow.h"

#include "workbench/services/language/LanguageCatalog.h"

#include "platform/windowing/Twips.h"

#include <QButtonGroup>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace workbench {

namespace {

constexpr const char* kWindowSection = "Velmo";
// The design's narrowest remark field and the width the prompt wraps at, in twips.
constexpr int kWindowRemarkWidth = 3600;
// A twip is 1/1440 inch, so 9000 are 6.25 inches, or 600 pixels at 96 dots per inch.
constexpr int kPromptWidth = 9000;

struct Choice {
    CheckAnswer answer;
    const char* name;
    const char* caption;
};

// The order here is the order of the columns in each row, from column 1 on.
constexpr Choice kChoices[] = {
    {CheckAnswer::Passed, "optPassed", "30402::Passed"},
    {CheckAnswer::Failed, "optFailed", "30403::Failed"},
    {CheckAnswer::NotApplicable, "optNotApplicable", "30404::Not applicable"},
};

QString numberedName(const char* stem, int number)
{
    return QString::fromLatin1(stem) + QString::number(number);
}

} // namespace

InspectionWindow::InspectionWindow(const QString& title, const std::vector<CheckItem>& items, QWidget* parent)
    : QDialog(parent), m_items(items)
{
    setObjectName(QStringLiteral("FInspection"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("30400::Visual inspection and functional check") : title);
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QLabel(windowTitle(), this);
    heading->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    heading->setWordWrap(true);
    layout->addWidget(heading);

    auto* prompt = new QLabel(
        QStringLiteral("30401::Look at each item and answer it: passed, failed or not applicable. A remark says what you found."),
        this);
    prompt->setObjectName(QStringLiteral("lblPrompt"));
    prompt->setWordWrap(true);
    prompt->setMinimumWidth(windowing::twipsToPixels(kPromptWidth, this));
    layout->addWidget(prompt);

    auto* rows = new QWidget(this);
    // addRow finds this widget by its name and expects its layout to be a grid, so the name and
    // the layout must be set before the first row is added.
    rows->setObjectName(QStringLiteral("fraItems"));
    auto* grid = new QGridLayout(rows);
    // Extra width goes to the remark column; the item and the three choices keep to what they
    // need.
    grid->setColumnStretch(4, 1);
    const QString headers[] = {QStringLiteral("30411::Item"), QString(), QString(), QString(), QStringLiteral("30412::Remark")};
    for (int column = 0; column < 5; ++column) {
        if (headers[column].isEmpty()) continue;
        auto* header = new QLabel(headers[column], rows);
        header->setObjectName(column == 0 ? QStringLiteral("lblItemHeader") : QStringLiteral("lblRemarkHeader"));
        QFont font = header->font();
        font.setBold(true);
        header->setFont(font);
        grid->addWidget(header, 0, column);
    }
    // Numbers start at 1 because grid row 0 holds the headers, so an item's number is also its
    // row.
    for (std::size_t index = 0; index < m_items.size(); ++index) addRow(static_cast<int>(index + 1), m_items[index]);
    layout->addWidget(rows);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* abort = new QPushButton(QStringLiteral("30410::&Abort"), this);
    abort->setObjectName(QStringLiteral("cmdAbort"));
    // Keeps the Enter key from pressing Abort while the focus is in another field; OK is the
    // default button.
    abort->setAutoDefault(false);
    // Closing the window or pressing Escape also ends in reject, so both count as an abort.
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
    m_ok = new QPushButton(QStringLiteral("30409::&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(abort);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);

    // Runs after all widgets exist, because their captions are still number and text pairs such as
    // "30402::Passed" until then.
    LanguageCatalog::current().translateWidgets(QString::fromLatin1(kWindowSection), this);
    updateOk();
}

InspectionWindow::~InspectionWindow() = default;

QString InspectionWindow::choiceName(CheckAnswer answer, int number)
{
    for (const Choice& choice : kChoices)
        if (choice.answer == answer) return numberedName(choice.name, number);
    return {};
}

QString InspectionWindow::remarkName(int number) { return numberedName("txtRemark", number); }

void InspectionWindow::addRow(int number, const CheckItem& item)
{
    QWidget* rows = findChild<QWidget*>(QStringLiteral("fraItems"));
    auto* grid = static_cast<QGridLayout*>(rows->layout());
    auto* text = new QLabel(QStringLiteral("%1. %2").arg(number).arg(item.text), rows);
    text->setObjectName(numberedName("lblItem", number));
    // Shows the item's text as written; otherwise the label might take something that looks like
    // markup for rich text.
    text->setTextFormat(Qt::PlainText);
    grid->addWidget(text, number, 0);
    // All radio buttons share one parent, where they would exclude each other across rows. A group
    // for each row limits that to the row's own three.
    auto* group = new QButtonGroup(this);
    group->setObjectName(numberedName("grpItem", number));
    int column = 1;
    for (const Choice& choice : kChoices) {
        auto* option = new QRadioButton(QString::fromUtf8(choice.caption), rows);
        option->setObjectName(choiceName(choice.answer, number));
        option->setChecked(item.answer == choice.answer);
        // The answer's enum value serves as the button's id, which lets answers cast it back. None
        // is 0 and gets no button, and an unanswered group reports -1.
        group->addButton(option, static_cast<int>(choice.answer));
        grid->addWidget(option, number, column++);
    }
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool) { updateOk(); });
    auto* remark = new QLineEdit(item.remark, rows);
    remark->setObjectName(remarkName(number));
    remark->setPlaceholderText(QStringLiteral("30408::what you found"));
    remark->setMinimumWidth(windowing::twipsToPixels(kWindowRemarkWidth, this));
    grid->addWidget(remark, number, column);
    m_choices.push_back(group);
    m_remarks.push_back(remark);
}

// Enables OK when every group has a checked button. A choice can be changed but not taken back, so
// OK stays enabled from then on. With no rows at all it is enabled from the start.
void InspectionWindow::updateOk()
{
    if (!m_ok) return;
    bool answered = true;
    for (const QButtonGroup* group : m_choices) answered = answered && group->checkedId() >= 0;
    m_ok->setEnabled(answered);
}

std::vector<CheckItem> InspectionWindow::answers() const
{
    // Starting from a copy of the given items keeps their texts; only the answer and the remark
    // are read from the widgets.
    std::vector<CheckItem> answered = m_items;
    for (std::size_t index = 0; index < answered.size() && index < m_choices.size(); ++index) {
        const int id = m_choices[index]->checkedId();
        answered[index].answer = id < 0 ? CheckAnswer::None : static_cast<CheckAnswer>(id);
        answered[index].remark = m_remarks[index]->text();
    }
    return answered;
}

InspectionWindow::Answered InspectionWindow::ask(const QString& title, const std::vector<CheckItem>& items)
{
    // Without an owner, deleted by its creator once the modal display has ended.
    const auto window = std::make_unique<InspectionWindow>(title, items);
    const bool confirmed = window->exec() == QDialog::Accepted;
    // The entries are read after an abort too: the dialog is then only hidden, and its widgets
    // live until window is destroyed on return.
    return {confirmed, window->answers()};
}

} // namespace workbench
