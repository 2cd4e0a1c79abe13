#include "console/TTransf.h"

#include "config/PabxConfig.h"
#include "config/Prompts.h"
#include "console/TransferHost.h"
#include "link/PabxCommands.h"
#include "link/PabxLink.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// lang-texts: Menu 52, Facilidades 44, 45, 78, GMss 1, 2, Senha 5

namespace rudavi {

namespace {
constexpr int kTargetLength = 3;
// The number code of a slot without a number.
constexpr uint8_t kNoNumber = 255;
} // namespace

TTransf::TTransf(TransferHost& host, Texts texts, Prompts& prompts, QWidget* parent)
    : QDialog(parent), host_(host), texts_(std::move(texts)), prompts_(prompts) {
    setObjectName(QStringLiteral("Transf"));
    RadioButton1 = new QRadioButton(this);
    RadioButton2 = new QRadioButton(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->lineEdit()->setMaxLength(kTargetLength);
    Button2 = new QPushButton(this);
    Button2->setDefault(true);
    Button3 = new QPushButton(this);
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { reject(); });

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(RadioButton1);
    kinds->addWidget(RadioButton2);
    auto* buttons = ButtonRow({Button2, Button3});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addWidget(ComboBox1);
    layout->addLayout(buttons);
}

TTransf::~TTransf() = default;

void TTransf::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TTransf::FormShow() {
    setWindowTitle(texts_(52, LangSection::Menu).remove(QLatin1Char('&')));
    RadioButton1->setText(texts_(44, LangSection::Facilidades));
    RadioButton2->setText(texts_(45, LangSection::Facilidades));
    Button2->setText(texts_(1, LangSection::GMss));
    Button3->setText(texts_(2, LangSection::GMss));
    adjustSize();
    RadioButton1->setChecked(true);
    RadioButton1Click();
}

void TTransf::RadioButton1Click() {
    const PabxConfig& config = host_.Config();
    const PabxLink* link = host_.CurrentLink();
    ComboBox1->clear();
    for (int slot = 0; slot < config.ExtensionCount(); ++slot) {
        // The operator does not transfer a call to the own extension.
        if (link && slot == link->OwnAddress()) continue;
        if (config.ExtensionCode(slot) == kNoNumber) continue;
        ComboBox1->addItem(config.ExtensionNumberText(slot));
    }
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setFocus();
}

void TTransf::RadioButton2Click() {
    ComboBox1->clear();
    for (int group = 0; group < host_.Config().GroupCount(); ++group)
        ComboBox1->addItem(QString::number(group));
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setFocus();
}

void TTransf::Button2Click() {
    QString target = ComboBox1->currentText();
    // The extension list shows the numbers already through the first-digit table, as they are dialled,
    // so an extension goes out as chosen; the group number is the exchange's own 730 + g and is dialled
    // through the table like any number the console builds itself.
    bool renumber = false;
    if (RadioButton2->isChecked()) {
        bool number = false;
        const int group = target.toInt(&number);
        if (!number || group < 0 || group >= host_.Config().GroupCount()) {
            prompts_.Error(texts_(78, LangSection::Facilidades), texts_(5, LangSection::Senha));
            ComboBox1->setFocus();
            return;
        }
        target = QString::number(group + kHuntGroupBase);
        renumber = true;
    }
    // The end mark tells the exchange the number is complete.
    SendToPabx(host_.CurrentLink(), kCmdDial, host_.Config().PackDigits(target + QLatin1Char('E'), renumber));
    accept();
}

} // namespace rudavi
