// The widget of the host's content pane (XTgContentPane): above the toolbar of the test guide, a
// header with the test's name and description, and the pages as tabs: first the results (the
// result view handed to the pane), then the pages added, each with its picture and caption.
//
// The pane borrows the widgets it shows: the result view and the page controls are re-parented
// into it and handed back to the parent they had (hidden) when they are replaced, when the pane is
// cleared and when it is destroyed, so that their owners delete them, never the pane.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPointer>

#include <vector>

class QLabel;
class QTabWidget;
class QVBoxLayout;

namespace workbench {

class ContentPane : public QFrame {
    Q_OBJECT

public:
    explicit ContentPane(QWidget* parent = nullptr);
    ~ContentPane() override;

    void setHeading(const QString& name, const QString& description);
    // Shows the widget as the results page; null shows an empty results page.
    void setResultView(QWidget* view);
    QWidget* resultView() const { return m_resultView.widget; }
    // Adds a page and answers its index among the added pages (0 for the first).
    int addPage(QWidget* control, const QString& caption, const QPixmap& picture, const QPixmap& selectedPicture);
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    // Hands every borrowed widget back and empties the header and the pages.
    void clear();

private:
    struct Borrowed {
        QPointer<QWidget> widget;
        QPointer<QWidget> owner;
    };
    struct Page {
        Borrowed control;
        QWidget* holder = nullptr;
        QPixmap picture;
        QPixmap selectedPicture;
    };

    static Borrowed borrow(QWidget* widget, QWidget* holder);
    static void giveBack(Borrowed& borrowed);
    void showChosenPictures();

    QLabel* m_name = nullptr;
    QLabel* m_description = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_resultsHolder = nullptr;
    Borrowed m_resultView;
    std::vector<Page> m_pages;
};

} // namespace workbench
