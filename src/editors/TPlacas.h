// TPlacas: the boards dialog. One drop-down list per board slot of the exchange's model, offering the
// board types that slot may hold; Ok writes the choice into the image in memory (BoardSlots holds the
// lists, the checks and the write) and the trunks the boards cannot carry are switched off. While the
// E1-capable slot holds a digital board, the E1 button writes the same way and opens the digital trunk
// dialog for its one or two E1 interfaces. However it closes, the board picture is redrawn. Made by the
// main window's menu command for one run, modal, user-interface thread.
#pragma once

#include "editors/BoardSlots.h"
#include "editors/EditorContext.h"

#include <QDialog>

#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace rudavi {

class TPlacas : public QDialog {
    Q_OBJECT
public:
    TPlacas(QWidget* owner, EditorContext& context);
    ~TPlacas() override;

    // What the lists show now: per slot the type at its selected entry, none without a selection.
    board_slots::BoardChoices Choices() const;

    // The controls, for the tests (slot s is ComboBox s + 1).
    QComboBox* SlotList(int slot) const { return lists_.at(static_cast<size_t>(slot)); }
    QLabel* SlotLabel(int slot) const { return labels_.at(static_cast<size_t>(slot)); }
    QPushButton* OkButton() const { return button2_; }
    QPushButton* CancelButton() const { return button1_; }
    QPushButton* E1Button() const { return button3_; }
    // The property of the digital trunk dialog that carries its E1 interfaces (1 or 2).
    static constexpr const char* kE1InterfacesProperty = "e1Interfaces";

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillBoardCombos();
    void SelectStoredTypes();
    void UpdateE1Button();
    // Writes the lists into the image unless it was replaced while the dialog was open.
    void ApplyBoardTypes();
    void Button2Click();
    void Button3Click();

    EditorContext& context_;
    OpenedImage opened_;
    ImageSnapshot snapshot_;
    std::array<std::vector<uint8_t>, board_slots::kSlotCount> allowed_{};
    std::array<QComboBox*, board_slots::kSlotCount> lists_{};
    std::array<QLabel*, board_slots::kSlotCount> labels_{};
    QGroupBox* groupBox1_ = nullptr;
    QPushButton* button2_ = nullptr; // Ok
    QPushButton* button1_ = nullptr; // Cancel
    QPushButton* button3_ = nullptr; // the E1 interfaces
};

} // namespace rudavi
