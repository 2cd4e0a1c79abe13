// TTblDDR: the direct-dial table. One row per extension number, one column per base of each E1
// interface (two columns with one E1, four with two), each cell the extension's DDR number on that base
// in the interface's 3 or 4 digits. A cell takes only digits, no more than its interface dials; a
// number committed in a cell is taken away from any other extension of the same column that had it, as
// the exchange can ring only one extension for it. Ok writes the numbers into PabxConfig's DDR map and
// the image's DDR arrays from it; Cancel touches neither. A number stored with more digits than its
// interface dials now shows its last digits and is written back whole unless its cell was changed.
//
// The digital trunk dialog makes it for one run with its E1 count and the digit counts it shows, and
// runs it through the editors' modal runner. User-interface thread.
#pragma once

#include "editors/EditorContext.h"

#include <QDialog>

#include <array>

class QPushButton;
class QTableWidget;

namespace rudavi {

class TTblDDR : public QDialog {
    Q_OBJECT
public:
    TTblDDR(QWidget* owner, EditorContext& context);

    // Set before the show: the E1 count (1 or 2) and each interface's DDR digit count (3 or 4).
    void SetE1Count(int count) { e1Count_ = count == 2 ? 2 : 1; }
    void SetDigitCount(int b, int digits);
    int DigitCount(int b) const { return digits_.at(static_cast<size_t>(b)); }

    // A cell's text for `value` on interface b, and a cell's value.
    QString FormatDdrCell(uint16_t value, int b) const;
    static uint16_t ParseDdrCell(const QString& text);

    QTableWidget* Grid() const { return stringGrid1_; }
    QPushButton* OkButton() const { return button2_; }
    QPushButton* CancelButton() const { return button1_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class DdrCellDelegate;
    // The digit count of the interface a number column belongs to.
    int ColumnDigits(int column) const;
    // A number committed in (row, column): the other rows of the column holding the same number lose it.
    void CellCommitted(int row, int column);
    void Button2Click();

    EditorContext& context_;
    OpenedImage opened_;
    int e1Count_ = 1;
    std::array<int, 2> digits_{3, 3};
    QTableWidget* stringGrid1_ = nullptr;
    QPushButton* button2_ = nullptr; // Ok
    QPushButton* button1_ = nullptr; // Cancel
};

} // namespace rudavi
