/*
 * Builds the open-link wait window and tracks whether closing it should finish the link-up.
 * showEvent arms it. The cancel button disarms it before running OnCancel and closing. done, which
 * every way of closing passes through, calls FormClose, and FormClose runs OnArmedClose only while
 * the window is still armed.
 */
#include "shell/TAbreCom.h"

#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/ButtonRow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rudavi {

TAbreCom::TAbreCom(const LangText& texts, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AbreCom"));
    setWindowTitle(kProgramCaption);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(texts.GetLangText(8, LangSection::GMss), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);
    Button1 = new QPushButton(texts.GetLangText(2, LangSection::GMss), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addLayout(CentredButtonRow({Button1}));
    connect(Button1, &QPushButton::clicked, this, &TAbreCom::Button1Click);
}

void TAbreCom::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    armed_ = true;
}

void TAbreCom::Button1Click() {
    armed_ = false;
    if (OnCancel) OnCancel();
    close();
}

void TAbreCom::done(int result) {
    QDialog::done(result);
    FormClose();
}

void TAbreCom::FormClose() {
    if (!armed_) return;
    // The window is disarmed before the handler runs, so a second done on the same showing cannot
    // run OnArmedClose again.
    armed_ = false;
    if (OnArmedClose) OnArmedClose();
}

} // namespace rudavi
