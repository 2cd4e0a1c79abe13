// TAcessoDedicado: the dedicated-access dialog - the access number the exchange dials in place of a
// carrier code, the access password after it, and the two pauses. Opened by the carrier routing dialog
// when a carrier code becomes "#". The exchange reads the password from the image, so it is kept
// there, but it is shown masked and never logged. Ok checks the pauses, then writes; Cancel writes
// nothing. A number or password left as it was shown is not written back from its text. User-interface
// thread.
#pragma once

#include "editors/CarrierRouting.h"
#include "editors/EditorContext.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rudavi {

class TAcessoDedicado : public QDialog {
    Q_OBJECT
public:
    TAcessoDedicado(QWidget* owner, EditorContext& context);

    QLineEdit* NumberEdit() const { return edit1_; }
    QLineEdit* PasswordEdit() const { return edit2_; }
    QComboBox* Pause(int p) const { return pauses_[p]; }
    QPushButton* OkButton() const { return button1_; }
    QPushButton* CancelButton() const { return button2_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetCaptions();
    void FormShow();
    void FilterEdit(QLineEdit* edit, bool allowStarHash);
    void Button1Click();

    EditorContext& context_;
    // The fields as the dialog showed them: what the installer did not change stays as it is stored.
    DedicatedAccessForm loaded_;
    std::array<QLabel*, 4> labels_{};
    QLineEdit* edit1_;
    QLineEdit* edit2_;
    std::array<QComboBox*, 2> pauses_{};
    QPushButton* button1_;
    QPushButton* button2_;
};

} // namespace rudavi
