// TSigChoose: asks which follow-me the operator means - internal (to an extension or a hunt group of
// the exchange, `RadioButton1`, checked at the start) or external (`RadioButton2`). The follow-me key
// reads the choice after Ok (FollowMeChooser) and opens the dialog it names.
#pragma once

#include "console/FollowMeChooser.h"
#include "settings/LangSection.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QRadioButton;

namespace rudavi {

class TSigChoose : public QDialog, public FollowMeChooser {
public:
    using Texts = std::function<QString(int number, LangSection section)>;
    explicit TSigChoose(Texts texts, QWidget* parent = nullptr);

    bool InternalChosen() const override;

    QRadioButton *RadioButton1, *RadioButton2;
    QPushButton* Button1; // Ok

protected:
    void showEvent(QShowEvent* event) override;

private:
    Texts texts_;
};

} // namespace rudavi
