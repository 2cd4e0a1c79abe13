#include "editors/TPrgSupDac.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rudavi {

TPrgSupDac::TPrgSupDac(QWidget* owner, EditorContext& context) : QDialog(owner), context_(context) {
    setObjectName(QStringLiteral("PrgSupDac"));
    setWindowTitle(context_.GetLangText(0, LangSection::PrgCfgSp));
    group_ = new QLabel(this);
    button1_ = new QPushButton(context_.GetLangText(1, LangSection::GMss), this);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, [this] { done(1); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button1_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group_);
    layout->addLayout(buttons);
}

void TPrgSupDac::showEvent(QShowEvent* event) {
    // The hunt group is set after construction, so its name is written when the dialog shows.
    group_->setText(context_.GetLangText(35, LangSection::PrgCfgRg) + QStringLiteral(" %1").arg(HuntGroup));
    QDialog::showEvent(event);
}

} // namespace rudavi
