// Checks of a rendered window: every named control is inside it, and named controls that the
// design places apart do not overlap. The picture is written as PNG into $VELMO_PICTURES_DIR
// (when set) so that a person can look at it.
#pragma once

#include "QtPrinters.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace layout_check {

// Object names of controls that every check expects inside root, its visible descendants.
// Answers the failures as texts (empty when all is well).
QStringList outsideOrMissing(QWidget* root, const QStringList& names);
// Pairs of the named controls whose rectangles (in root's coordinates) overlap.
QStringList overlapping(QWidget* root, const QStringList& names);
// Grabs root and saves it as <name>.png in $VELMO_PICTURES_DIR; answers whether the picture
// is not empty (and could be saved when a folder is set).
bool savePicture(QWidget* root, const QString& name);

} // namespace layout_check
