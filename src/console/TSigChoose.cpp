/*
 * Asks whether the follow-me is internal or external. Its two radio buttons share one parent, so
 * Qt keeps exactly one checked. Ok only accepts, and the caller reads InternalChosen afterwards.
 * The captions are fetched through `texts_` at every showing.
 */
#include "console/TSigChoose.h"
#include "widgets/ButtonRow.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// lang-texts: Facilidades 84..86, GMss 1

namespace rudavi {

TSigChoose::TSigChoose(Texts texts, QWidget* parent) : QDialog(parent), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("SigChoose"));
    RadioButton1 = new QRadioButton(this);
    // Only construction checks the first button, and showEvent does not reset it, so a later
    // showing of the same object starts at the previous choice.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(this);
    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { accept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    auto* buttons = ButtonRow({Button1});
    layout->addLayout(buttons);
}

// With the two buttons exclusive, false here means the external button is the one checked.
bool TSigChoose::InternalChosen() const {
    return RadioButton1->isChecked();
}

void TSigChoose::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setWindowTitle(texts_(84, LangSection::Facilidades));
    RadioButton1->setText(texts_(85, LangSection::Facilidades));
    RadioButton2->setText(texts_(86, LangSection::Facilidades));
    Button1->setText(texts_(1, LangSection::GMss));
    // Sized after the captions are set, so the dialog fits the texts of the current language.
    adjustSize();
}

} // namespace rudavi
