// TPrgTd: the digital trunk dialog. One tab per E1 interface of the board (the second only on a two-E1
// board): line and register signalling per direction, the interface's own trunk group, the three
// Argentine R2 variant options (shown only while the machine-wide setting "Argent" is on, read again at
// every show), the DDR digit count, caller identification and DDR. Ok writes the image in memory
// (DigitalTrunkSettings holds the load and the store); Cancel writes nothing here, but the base dialogs
// and the direct-dial table it opens write on their own Ok.
//
// The boards dialog's E1 button makes it for one run with the number of E1 interfaces, and runs it, and
// it runs its own dialogs, through the editors' modal runner. User-interface thread.
#pragma once

#include "editors/DigitalTrunkSettings.h"
#include "editors/EditorContext.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace rudavi {

// A yes/no (or this/that) pair of radio buttons in their own box; either or neither may be checked.
struct ChoicePair {
    QGroupBox* box = nullptr;
    QRadioButton* first = nullptr;
    QRadioButton* second = nullptr;
    std::optional<bool> Value() const;        // true first, false second, nullopt neither
    void SetValue(std::optional<bool> value); // nullopt clears both
    void SetEnabled(bool enabled);
};

class TPrgTd : public QDialog {
    Q_OBJECT
public:
    TPrgTd(QWidget* owner, EditorContext& context);
    ~TPrgTd() override;

    // The number of E1 interfaces (1 or 2), set by the boards dialog before the show.
    void SetE1Count(int count);
    int E1Count() const { return e1Count_; }
    bool VariantMode() const { return variantMode_; }

    // The controls of interface b, for the tests.
    struct Page {
        QWidget* tab = nullptr;
        QGroupBox* lineBox = nullptr;
        QGroupBox* registerBox = nullptr;
        ChoicePair lineIncoming; // R2 digital, R2 analogue
        ChoicePair lineOutgoing;
        ChoicePair registerIncoming; // MFC, DTMF
        ChoicePair registerOutgoing;
        QGroupBox* ownGroupBox = nullptr;
        QCheckBox* ownGroup = nullptr;
        QLabel* groupLabel = nullptr;
        QComboBox* group = nullptr;
        QWidget* variantArea = nullptr;
        std::array<ChoicePair, digital_trunks::kVariantFlags> variant; // yes, no
        ChoicePair digits;                                             // 3, 4
        ChoicePair callerId;                                           // yes, no
        ChoicePair ddr;                                                // yes, no
        std::array<QPushButton*, digital_trunks::kBases> bases{};
    };
    const Page& InterfacePage(int b) const { return pages_.at(static_cast<size_t>(b)); }
    QTabWidget* Tabs() const { return pageControl1_; }
    QPushButton* OkButton() const { return button5_; }
    QPushButton* CancelButton() const { return button6_; }
    QPushButton* DdrTableButton() const { return button7_; }

    // What the controls say now.
    digital_trunks::Choices Choices() const;

    // Any close but Ok puts back what this dialog and its sub-dialogs wrote at once.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildPage(int b);
    void SetCaptions();
    void ShowChoices(const digital_trunks::Choices& choices);
    void UpdateOwnGroupControls(int b);
    void OwnGroupClick(int b);
    void OpenBase(int b, int k);
    void Button5Click();
    void Button7Click();

    EditorContext& context_;
    OpenedImage opened_;
    ImageSnapshot snapshot_;
    int e1Count_ = 1;
    bool variantMode_ = false;
    std::array<Page, digital_trunks::kInterfaces> pages_{};
    QTabWidget* pageControl1_ = nullptr;
    QPushButton* button5_ = nullptr; // Ok
    QPushButton* button6_ = nullptr; // Cancel
    QPushButton* button7_ = nullptr; // the direct-dial table
};

} // namespace rudavi
