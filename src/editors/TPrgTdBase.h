// TPrgTdBase and TPrgTdCanais: one base of an E1 interface. Each interface's 30 channels are shared by
// two bases, each answering to its own public exchange number and area code. The base dialog holds the
// number of channels of the base (taken as channels 1..n), its public number and its area code; its
// channels button opens TPrgTdCanais, which picks the base's channels one by one. Both write the image
// in memory on their own Ok, and what they wrote stays when the dialog that opened them is cancelled:
// the channels button stores an edited count before it opens the channel dialog.
//
// The digital trunk dialog makes the base dialog for one run and runs it through the editors' modal
// runner; the base dialog runs the channel dialog the same way. User-interface thread.
#pragma once

#include "editors/EditorContext.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace rudavi {

class TPrgTdBase : public QDialog {
    Q_OBJECT
public:
    TPrgTdBase(QWidget* owner, EditorContext& context);

    // Interface b (0 or 1) and base k (0 or 1), set before the show.
    void SetBase(int b, int k);
    int Interface() const { return interface_; }
    int Base() const { return base_; }

    // The count field to a mask of channels 1..n, stored at once (a count above 30 takes all 30).
    void SetChannelsFromCount();
    // The stored mask's channel count to the count field; the count-edited flag stays as it was.
    void ShowChannelCount();
    bool CountEdited() const { return countEdited_; }

    QLineEdit* CountEdit() const { return edit1_; }
    QLineEdit* PublicNumberEdit() const { return edit2_; }
    QLineEdit* AreaCodeEdit() const { return edit5_; }
    QPushButton* ChannelsButton() const { return button1_; }
    QPushButton* OkButton() const { return button2_; }
    QPushButton* CancelButton() const { return button3_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();
    void Button2Click();

    EditorContext& context_;
    OpenedImage opened_;
    int interface_ = 0;
    int base_ = 0;
    // Set when the installer types in the count field; cleared once the count became a mask.
    bool countEdited_ = false;
    QGroupBox* groupBox1_ = nullptr;
    QGroupBox* groupBox2_ = nullptr;
    QGroupBox* groupBox5_ = nullptr;
    QLineEdit* edit1_ = nullptr;     // trunk count
    QLineEdit* edit2_ = nullptr;     // public number
    QLineEdit* edit5_ = nullptr;     // area code
    QPushButton* button1_ = nullptr; // channels
    QPushButton* button2_ = nullptr; // Ok
    QPushButton* button3_ = nullptr; // Cancel
};

class TPrgTdCanais : public QDialog {
    Q_OBJECT
public:
    static constexpr int kChannels = 30;

    TPrgTdCanais(QWidget* owner, EditorContext& context);

    void SetBase(int b, int k);

    // Channel n's box (1..30).
    QCheckBox* Channel(int n) const { return boxes_.at(static_cast<size_t>(n - 1)); }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();

    EditorContext& context_;
    OpenedImage opened_;
    int interface_ = 0;
    int base_ = 0;
    std::array<QCheckBox*, kChannels> boxes_{};
    QPushButton* button1_ = nullptr; // Ok
    QPushButton* button2_ = nullptr; // Cancel
};

} // namespace rudavi
