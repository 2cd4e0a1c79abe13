#include "editors/TPlacas.h"
#include "config/PabxConfig.h"

#include "editors/TPrgTd.h"
#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace rudavi {

namespace {

namespace bs = board_slots;

QString Text(const EditorContext& context, int key) {
    return context.GetLangText(key, LangSection::PrgCfgPl);
}

} // namespace

// lang-texts: PrgCfgPl 0..14, 315..322, 325, GMss 1, 2

TPlacas::TPlacas(QWidget* owner, EditorContext& context)
    : QDialog(owner), context_(context), opened_(context.Config()), snapshot_(context.Config()) {
    groupBox1_ = new QGroupBox(this);
    auto* grid = new QGridLayout(groupBox1_);
    for (int s = 0; s < bs::kSlotCount; ++s) {
        labels_[s] = new QLabel(groupBox1_);
        lists_[s] = new QComboBox(groupBox1_);
        lists_[s]->setMinimumContentsLength(12);
        lists_[s]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        labels_[s]->setBuddy(lists_[s]);
        grid->addWidget(labels_[s], s, 0);
        grid->addWidget(lists_[s], s, 1);
        labels_[s]->hide();
        lists_[s]->hide();
    }
    grid->setColumnStretch(1, 1);
    const int e1Slot = bs::E1Slot(context_.Config().Model());
    connect(lists_[e1Slot], &QComboBox::currentIndexChanged, this, &TPlacas::UpdateE1Button);

    button2_ = new QPushButton(this);
    button1_ = new QPushButton(this);
    button3_ = new QPushButton(this);
    button2_->setDefault(true);
    button3_->hide();
    connect(button2_, &QPushButton::clicked, this, &TPlacas::Button2Click);
    connect(button1_, &QPushButton::clicked, this, &TPlacas::reject);
    connect(button3_, &QPushButton::clicked, this, &TPlacas::Button3Click);
    auto* buttons = ButtonRow({button2_, button1_, button3_}, {});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupBox1_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TPlacas::~TPlacas() = default;

void TPlacas::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    FillBoardCombos();
    SelectStoredTypes();
    UpdateE1Button();
    // The lists shown depend on the model: the dialog takes the size of what it now shows.
    layout()->activate();
    // A main board fixed in slot 0 cannot change: the focus goes to the first slot that can.
    lists_[context_.Config().Limits().fixedMainBoardLines > 0 ? 1 : 0]->setFocus();
}

void TPlacas::FillBoardCombos() {
    const PabxConfig& config = context_.Config();
    const int model = config.Model();
    const EditorLinkView link = context_.Link();
    setWindowTitle(Text(context_, bs::text::kCaption));

    for (int s = 0; s < bs::kSlotCount; ++s) {
        QSignalBlocker block(lists_[s]);
        lists_[s]->hide();
        lists_[s]->clear();
        allowed_[s].clear();
        if (s >= config.BoardSlotCount()) continue;
        allowed_[s] = bs::AllowedTypes(model, s, link);
        for (const uint8_t type : allowed_[s]) lists_[s]->addItem(Text(context_, type + 1));
        lists_[s]->setCurrentIndex(-1);
        lists_[s]->setEnabled(true);
        lists_[s]->show();
    }

    const QString prefix = Text(context_, bs::text::kSlotPrefix) + QLatin1Char(' ');
    const auto numbered = [&](int n) { return prefix + QString::number(n) + QLatin1Char(':'); };
    if (config.Limits().fixedMainBoardLines > 0) {
        // The main board is always there: its list shows it and cannot change.
        lists_[0]->setEnabled(false);
        lists_[0]->setCurrentIndex(0);
        labels_[0]->setText(Text(context_, bs::text::kMainBoardLabel));
        for (int s = 1; s <= 5; ++s) labels_[s]->setText(numbered(s));
        labels_[6]->setText(Text(context_, bs::text::kLastSlotLabel));
    } else if (!IsModel72(model)) {
        for (int s = 0; s < 15; ++s) labels_[s]->setText(numbered(s + 1));
        labels_[15]->setText(Text(context_, bs::text::kLastSlotLabel));
    } else if (IsModel72(model)) {
        labels_[0]->setText(Text(context_, bs::text::kMainBoardLabel));
    }
    for (int s = 0; s < bs::kSlotCount; ++s) labels_[s]->setVisible(!lists_[s]->isHidden());

    button2_->setText(context_.GetLangText(1, LangSection::GMss));
    button1_->setText(context_.GetLangText(2, LangSection::GMss));
    button3_->setText(Text(context_, bs::text::kE1Button));
}

void TPlacas::SelectStoredTypes() {
    const PabxConfig& config = context_.Config();
    for (int s = 0; s < bs::kSlotCount; ++s) {
        if (s >= config.BoardSlotCount()) break;
        if (s == 0 && config.Limits().fixedMainBoardLines > 0)
            continue; // shows the main board whatever is stored
        QSignalBlocker block(lists_[s]);
        const auto entry = bs::EntryOf(allowed_[s], config.BoardType(s));
        lists_[s]->setCurrentIndex(entry ? *entry : -1);
    }
}

board_slots::BoardChoices TPlacas::Choices() const {
    bs::BoardChoices choices{};
    for (int s = 0; s < bs::kSlotCount; ++s) {
        const int entry = lists_[s]->currentIndex();
        if (entry >= 0 && entry < static_cast<int>(allowed_[s].size())) choices[s] = allowed_[s][entry];
    }
    return choices;
}

void TPlacas::UpdateE1Button() {
    const auto choice = Choices()[bs::E1Slot(context_.Config().Model())];
    button3_->setVisible(bs::ShowsE1Button(choice));
    if (isVisible()) layout()->activate();
}

void TPlacas::ApplyBoardTypes() {
    if (!opened_.StillCurrent()) {
        // A read from the exchange or an opened file replaced the image: its boards are not these.
        context_.EditorPrompts().Error(Text(context_, bs::text::kImageReplaced),
                                       Text(context_, bs::text::kCaption));
        return;
    }
    bs::ApplyBoardTypes(context_, Choices());
}

void TPlacas::Button2Click() {
    // Ok closes even after a refusal: the box shown is the installer's notice.
    ApplyBoardTypes();
    accept();
}

void TPlacas::Button3Click() {
    ApplyBoardTypes();
    const int interfaces = bs::E1InterfaceCount(Choices()[bs::E1Slot(context_.Config().Model())]);
    TPrgTd digitalTrunks(this, context_);
    digitalTrunks.SetE1Count(interfaces);
    digitalTrunks.setProperty(kE1InterfacesProperty, interfaces);
    context_.RunModal(digitalTrunks);
}

void TPlacas::done(int result) {
    // Cancel leaves the boards, the trunks they switched off and the E1 settings as they were.
    if (result != Accepted) snapshot_.Restore();
    QDialog::done(result);
    // However the dialog closes, the board picture shows the boards as they now stand.
    context_.DrawBoardsPicture();
}

} // namespace rudavi
