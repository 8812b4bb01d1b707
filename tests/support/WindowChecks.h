// What the window tests share: a picture of a window saved for a person to look at, and the
// geometry of the named controls inside a window.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>
#include <vector>

class QTableWidget;

// Types text into a table cell as a person does: a click, a double click, the text (replacing the
// cell's), Enter; then lets the table commit the edit from its event queue.
void typeIntoCell(QTableWidget* table, int row, int column, const QString& text);

// Saves widget->grab() as NAME.png in $VELMO_PICTURES_DIR, else in the build's test pictures
// folder; false when it cannot be written.
bool savePicture(QWidget* widget, const QString& name);

// The rectangle of a control in the coordinates of window.
QRect rectIn(const QWidget* control, const QWidget* window);

// Checks that every control named in names is found in window, is shown, and lies inside the
// window, and that no two of them overlap unless the pair is listed in allowedOverlaps.
void expectLaidOut(QWidget* window, const QStringList& names,
                   const std::vector<std::pair<QString, QString>>& allowedOverlaps = {});
