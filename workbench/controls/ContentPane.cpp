/*
 * Builds a header of two labels over a tab widget and gives borrowed widgets a place in its pages.
 * A widget comes in through borrow, which notes its parent before moving it into a holder, and
 * leaves through giveBack, which hides it and returns it to that parent. Tab 0 is the results page
 * and m_pages[i] sits at tab i + 1. The destructor relies on clear to hand the widgets back before
 * the pane's children are deleted.
 */
#include "workbench/controls/ContentPane.h"

#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/language/Language.h"

#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowCalls.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace workbench {

namespace {

QVBoxLayout* holderLayout(QWidget* holder)
{
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

ContentPane::ContentPane(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("XTgContentPane"));
    auto* layout = new QVBoxLayout(this);
    // 120 twips are 8 pixels at 96 DPI, which gives 8 at the sides and top, and 4 at the bottom
    // and between the parts.
    const int gap = windowing::twipsToPixels(120, this);
    layout->setContentsMargins(gap, gap, gap, gap / 2);
    layout->setSpacing(gap / 2);

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lblTestName"));
    m_name->setTextFormat(Qt::PlainText);
    QFont heading = m_name->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    m_name->setFont(heading);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("lblTestDescription"));
    m_description->setTextFormat(Qt::PlainText);
    m_description->setForegroundRole(QPalette::PlaceholderText);
    setHeading(QString(), QString());

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabPages"));
    m_tabs->setDocumentMode(true);
    m_tabs->setIconSize(windowing::twipsSize(480, 510, this));
    m_resultsHolder = new QWidget;
    m_resultsHolder->setObjectName(QStringLiteral("pagResults"));
    holderLayout(m_resultsHolder);
    const QString results = HostServiceInstances::instance<Language>()->catalog().text(
        QStringLiteral("TGCL"), QStringLiteral("3002::Results"));
    m_tabs->addTab(m_resultsHolder, results);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { showChosenPictures(); });

    layout->addWidget(m_name);
    layout->addWidget(m_description);
    layout->addWidget(m_tabs, 1);
}

ContentPane::~ContentPane() { clear(); }

void ContentPane::setHeading(const QString& name, const QString& description)
{
    m_name->setText(name);
    // An empty label is hidden so that it takes no room in the layout.
    m_name->setVisible(!name.isEmpty());
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
}

ContentPane::Borrowed ContentPane::borrow(QWidget* widget, QWidget* holder)
{
    Borrowed borrowed{widget, widget ? widget->parentWidget() : nullptr};
    if (!widget) return borrowed;
    // Through the window-system call, as any window handed over by its handle.
    SetParent(windowing::handleOf(widget), windowing::handleOf(holder));
    holder->layout()->addWidget(widget);
    widget->show();
    return borrowed;
}

void ContentPane::giveBack(Borrowed& borrowed)
{
    if (borrowed.widget) {
        borrowed.widget->hide();
        // The owner pointer is null if that parent was destroyed meanwhile; the widget then stays
        // hidden without a parent.
        borrowed.widget->setParent(borrowed.owner.data());
    }
    // Emptying the record makes a second giveBack do nothing.
    borrowed = {};
}

void ContentPane::setResultView(QWidget* view)
{
    // Handing in the view already shown must not hide and re-parent it.
    if (view == m_resultView.widget) return;
    giveBack(m_resultView);
    m_resultView = borrow(view, m_resultsHolder);
}

int ContentPane::addPage(QWidget* control, const QString& caption, const QPixmap& picture,
                         const QPixmap& selectedPicture)
{
    Page page;
    page.holder = new QWidget;
    page.holder->setObjectName(QStringLiteral("pag%1").arg(m_pages.size() + 1));
    holderLayout(page.holder);
    page.control = borrow(control, page.holder);
    page.picture = picture;
    page.selectedPicture = selectedPicture.isNull() ? picture : selectedPicture;
    m_tabs->addTab(page.holder, QIcon(picture), caption);
    m_pages.push_back(page);
    showChosenPictures();
    // The first page answers 0 though its tab index is 1.
    return static_cast<int>(m_pages.size()) - 1;
}

void ContentPane::showChosenPictures()
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const int tab = static_cast<int>(i) + 1;
        const Page& page = m_pages[i];
        m_tabs->setTabIcon(tab, QIcon(m_tabs->currentIndex() == tab ? page.selectedPicture : page.picture));
    }
}

void ContentPane::clear()
{
    giveBack(m_resultView);
    for (Page& page : m_pages) {
        giveBack(page.control);
        // The control must have left the holder by now, or it would be deleted with it. Deleting
        // the holder also removes its tab, which can run showChosenPictures while m_pages still
        // has the entry; that method reads pictures and never the holder.
        delete page.holder;
    }
    m_pages.clear();
    setHeading(QString(), QString());
}

} // namespace workbench
