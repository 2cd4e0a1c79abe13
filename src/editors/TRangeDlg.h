// TRangeDlg: the multi-selection dialog. One toggle button per object on a fixed grid of 201 (B9 above
// the last column, B200..B399 in 10 rows of 20); the dialog sizes itself to the part of the grid that
// the kind of object needs. In extension mode it also opens the renumbering dialog. It reads the image
// only to label and enable its buttons and writes nothing; the selection logic is RangeSelection.
#pragma once

#include "editors/EditorContext.h"
#include "editors/RangeSelection.h"

#include <QDialog>
#include <QToolButton>

#include <array>

class QPushButton;
class QFrame;

namespace rudavi {

// A grid button that tells the dialog whether Shift is held when the mouse goes down on it.
class RangeButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

signals:
    void pressedWith(bool shift);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class TRangeDlg : public QDialog {
    Q_OBJECT
public:
    TRangeDlg(QWidget* owner, EditorContext& context);

    // Prepares the buttons for extensions (0), hunt groups (1), trunks (2) or trunk groups (3).
    void SetupRangeMode(int mode);
    void RefreshExtensionButtons();
    // The result, valid after the dialog returned 1: 1 = selected.
    const std::array<uint8_t, RangeSelection::kButtons>& Selection() const { return range_.Selection(); }

    // The controls, for the tests.
    RangeButton* GridButton(int i) const { return buttons_[i]; }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }
    QPushButton* RenumberButton() const { return button3_; }
    QPushButton* AllButton() const { return button4_; }
    const RangeSelection& Range() const { return range_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void GridClicked(int i, bool checked);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void SyncButtons();
    void ApplyWindowSize();

    EditorContext& context_;
    RangeSelection range_;
    std::array<RangeButton*, RangeSelection::kButtons> buttons_{};
    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* button3_;
    QPushButton* button4_;
    QFrame* bevel1_;
};

} // namespace rudavi
