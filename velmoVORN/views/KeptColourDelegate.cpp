/*
 * Adjusts a selected cell's palette just before it is drawn. The base class fills the option
 * first, because its state and palette are what the checks and the blend read; cells that are
 * unselected or in another colour leave with the base result.
 */
#include "velmoVORN/views/KeptColourDelegate.h"

#include <QBrush>
#include <QPalette>

namespace {

// How much of the highlight the tint keeps: enough to show the selection, little enough that the
// kept colour reads on it.
constexpr double kHighlightShare = 0.3;

int blended(int highlight, int base)
{
    // Adding 0.5 makes the cast round to nearest: 48 over 255 gives 14.4 + 178.5 + 0.5 = 193.4, so
    // 193 rather than 192.
    return static_cast<int>(highlight * kHighlightShare + base * (1.0 - kHighlightShare) + 0.5);
}

} // namespace

KeptColourDelegate::KeptColourDelegate(const QColor& kept, QObject* parent) : QStyledItemDelegate(parent), m_kept(kept)
{
}

QColor KeptColourDelegate::paleHighlight(const QPalette& palette, QPalette::ColorGroup group)
{
    const QColor highlight = palette.color(group, QPalette::Highlight);
    const QColor base = palette.color(group, QPalette::Base);
    return QColor(blended(highlight.red(), base.red()), blended(highlight.green(), base.green()),
                  blended(highlight.blue(), base.blue()));
}

void KeptColourDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected)) return;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (!foreground.canConvert<QBrush>() || foreground.value<QBrush>().color() != m_kept) return;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The blend reads this group's original highlight, so it must run once per group, before
        // the overwrite.
        option->palette.setColor(group, QPalette::Highlight, paleHighlight(option->palette, group));
        option->palette.setColor(group, QPalette::HighlightedText, m_kept);
    }
}
