/*
 * Finds layout faults in a window by looking its controls up by object name. The two checks
 * compare rectangles in the root's coordinates and collect a text for each fault instead of
 * stopping at the first. The picture function renders the same root, so a layout can also be
 * judged by eye.
 */
#include "LayoutCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace layout_check {

namespace {

QRect rectInRoot(QWidget* root, QWidget* widget)
{
    return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}

} // namespace

QStringList outsideOrMissing(QWidget* root, const QStringList& names)
{
    QStringList failures;
    for (const QString& name : names) {
        // findChild looks at descendants only, so root's own name has to be matched separately.
        auto* widget = root->objectName() == name ? root : root->findChild<QWidget*>(name);
        if (!widget) {
            failures << name + QStringLiteral(" is missing");
            continue;
        }
        if (widget == root) continue;
        // Visibility is asked relative to root, so the check also works while root itself is not
        // shown.
        if (!widget->isVisibleTo(root)) failures << name + QStringLiteral(" is hidden");
        if (!root->rect().contains(rectInRoot(root, widget)))
            failures << name + QStringLiteral(" is not inside the window");
    }
    return failures;
}

QStringList overlapping(QWidget* root, const QStringList& names)
{
    QStringList failures;
    for (int i = 0; i < names.size(); ++i) {
        auto* a = root->findChild<QWidget*>(names[i]);
        // Starting at i + 1 takes each pair once. Edges that merely touch pass: x 0 with width 10
        // covers 0 to 9, so a neighbour at x 10 does not intersect.
        for (int j = i + 1; a && j < names.size(); ++j) {
            auto* b = root->findChild<QWidget*>(names[j]);
            if (b && rectInRoot(root, a).intersects(rectInRoot(root, b)))
                failures << names[i] + QStringLiteral(" overlaps ") + names[j];
        }
    }
    return failures;
}

bool savePicture(QWidget* root, const QString& name)
{
    // Pending layouts (scroll bars, column sizes) first.
    QCoreApplication::processEvents();
    const QPixmap picture = root->grab();
    if (picture.isNull() || picture.width() == 0) return false;
    const QString folder = qEnvironmentVariable("VELMO_PICTURES_DIR");
    if (folder.isEmpty()) return true;
    QDir().mkpath(folder);
    return picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace layout_check
