/*
 * Looks at and operates live widgets: a window is grabbed into a PNG, the rectangles of named
 * controls are mapped into window coordinates and compared pair by pair, and a table cell is
 * edited through simulated mouse and key events. Controls are found by object name, so the names
 * passed in must match those set on the widgets.
 */
#include "WindowChecks.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>

bool savePicture(QWidget* widget, const QString& name)
{
    const QString chosen = qEnvironmentVariable("VELMO_PICTURES_DIR");
    const QDir folder(chosen.isEmpty() ? QStringLiteral(VELMO_TEST_PICTURES) : chosen);
    // mkpath(".") creates the folder itself with its missing parents, and succeeds as well when it
    // is already there.
    if (!folder.mkpath(QStringLiteral("."))) return false;
    return widget->grab().save(folder.filePath(name + QStringLiteral(".png")), "PNG");
}

QRect rectIn(const QWidget* control, const QWidget* window)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

void expectLaidOut(QWidget* window, const QStringList& names, const std::vector<std::pair<QString, QString>>& allowedOverlaps)
{
    std::vector<std::pair<QString, QRect>> placed;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QWidget* control = window->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << "no control of that name";
        // isVisibleTo tells whether the control would show once window is shown, so the check also
        // holds for a window not yet on screen.
        EXPECT_TRUE(control->isVisibleTo(window));
        const QRect rect = rectIn(control, window);
        EXPECT_FALSE(rect.isEmpty());
        EXPECT_TRUE(window->rect().contains(rect)) << "outside the window " << testing::PrintToString(window->rect());
        placed.emplace_back(name, rect);
    }
    const auto allowed = [&](const QString& a, const QString& b) {
        return std::any_of(allowedOverlaps.begin(), allowedOverlaps.end(), [&](const auto& pair) {
            return (pair.first == a && pair.second == b) || (pair.first == b && pair.second == a);
        });
    };
    // j starts behind i, so each pair is compared once: three controls give 0-1, 0-2 and 1-2.
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const auto& [a, ra] = placed[i];
            const auto& [b, rb] = placed[j];
            // A control inside another (a list inside its pane) is no overlap.
            const QWidget* ca = window->findChild<QWidget*>(a);
            const QWidget* cb = window->findChild<QWidget*>(b);
            if (ca->isAncestorOf(cb) || cb->isAncestorOf(ca) || allowed(a, b)) continue;
            // Controls that merely touch pass: two 10 pixel wide rectangles at x 0 and x 10 share
            // no pixel.
            EXPECT_FALSE(ra.intersects(rb)) << a.toStdString() << " " << testing::PrintToString(ra) << " overlaps "
                                            << b.toStdString() << " " << testing::PrintToString(rb);
        }
}

void typeIntoCell(QTableWidget* table, int row, int column, const QString& text)
{
    ASSERT_NE(table->item(row, column), nullptr);
    // Scrolling comes first because visualItemRect answers for the current scroll position, in the
    // viewport coordinates the clicks use.
    table->scrollToItem(table->item(row, column));
    const QRect cell = table->visualItemRect(table->item(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QLineEdit* editor = nullptr;
    // The table's editors are children of its viewport; the visibility test passes over one that
    // is closed but not yet deleted.
    for (QLineEdit* open : table->viewport()->findChildren<QLineEdit*>())
        if (open->isVisible()) editor = open;
    ASSERT_NE(editor, nullptr) << "the cell opens no editor";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}
