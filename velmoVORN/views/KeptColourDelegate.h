// Draws the cells of a list so that a row in one colour keeps it when selected: the selection
// highlight would otherwise paint its text in the highlighted-text colour and hide what the colour
// says (a failed result's red, in a list whose last result is always the selected row). Such a row,
// selected, shows its own colour on a pale tint of the highlight, so that the selection still shows.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class KeptColourDelegate : public QStyledItemDelegate {
public:
    KeptColourDelegate(const QColor& kept, QObject* parent);

    // The highlight of a selected row in the kept colour: the list's highlight over its base.
    static QColor paleHighlight(const QPalette& palette, QPalette::ColorGroup group);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QColor m_kept;
};
