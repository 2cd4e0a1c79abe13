/*
 * Builds every button row and column from one helper that adds the first group, a stretch, then
 * the second group to a new layout. The stretch pushes the two groups to opposite edges.
 */
#include "widgets/ButtonRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace rudavi {

namespace {

template <typename Layout>
Layout* Split(std::initializer_list<QWidget*> before, std::initializer_list<QWidget*> after) {
    auto* layout = new Layout;
    for (QWidget* widget : before) layout->addWidget(widget);
    layout->addStretch();
    for (QWidget* widget : after) layout->addWidget(widget);
    return layout;
}

} // namespace

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> trailing) {
    return Split<QHBoxLayout>({}, trailing);
}

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> leading, std::initializer_list<QWidget*> trailing) {
    return Split<QHBoxLayout>(leading, trailing);
}

QHBoxLayout* CentredButtonRow(std::initializer_list<QWidget*> centred) {
    QHBoxLayout* row = Split<QHBoxLayout>({}, centred);
    // A second stretch after the buttons balances the first, which leaves them centred.
    row->addStretch();
    return row;
}

QVBoxLayout* ButtonColumn(std::initializer_list<QWidget*> top, std::initializer_list<QWidget*> bottom) {
    return Split<QVBoxLayout>(top, bottom);
}

} // namespace rudavi
