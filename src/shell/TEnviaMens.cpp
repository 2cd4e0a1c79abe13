/*
 * Lets the user pick a voice-message file and choose which of its messages go to the sending
 * window. Each show by the program runs FormShow, which resets the captions and list and asks for
 * a file. It checks the file's suffix, size and completeness, then lists one checkable item per
 * message that VoiceMessageListingLine accepts, with all of them ticked. OK reads the file again
 * from disk and matches each ticked item to a message by the two-digit number its caption starts
 * with. The matched bytes are queued in TEnviaMensagens in file order, and fileName_ carries the
 * chosen file between the two steps.
 */
#include "shell/TEnviaMens.h"

#include "config/VoiceMessageFile.h"
#include "settings/ProgramName.h"
#include "shell/TEnviaMensagens.h"
#include "widgets/ButtonRow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rudavi {

namespace {

// lang-texts: GMss 1, 2, 22, LeGrava 15, 17, 18, 26, Men 0..47

// The two-digit number an item's caption starts with, or -1.
int ItemNumber(const QListWidgetItem& item) {
    // For example, the caption "05 (70.00 s) - name" gives "05" and so 5, while a caption not
    // starting with digits gives -1.
    bool ok = false;
    const int number = item.text().left(2).toInt(&ok);
    return ok ? number : -1;
}

} // namespace

TEnviaMens::TEnviaMens(VoiceMessageServices services, TEnviaMensagens& sending, QWidget* parent)
    : QDialog(parent), s_(std::move(services)), sending_(sending), label1_(new QLabel(this)),
      listView1_(new QListWidget(this)), addAll_(new QPushButton(QStringLiteral("+"), this)),
      clear_(new QPushButton(QStringLiteral("-"), this)), button1_(new QPushButton(this)),
      button2_(new QPushButton(this)) {
    setObjectName(QStringLiteral("EnviaMens"));
    label1_->setObjectName(QStringLiteral("Label1"));
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setMinimumSize(420, 220);
    addAll_->setObjectName(QStringLiteral("AddAll"));
    clear_->setObjectName(QStringLiteral("Clear"));
    for (QPushButton* small : {addAll_, clear_}) small->setFixedWidth(32);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setDefault(true);
    button2_->setObjectName(QStringLiteral("Button2"));
    connect(addAll_, &QPushButton::clicked, this, &TEnviaMens::AddAllClick);
    connect(clear_, &QPushButton::clicked, this, &TEnviaMens::ClearClick);
    connect(button1_, &QPushButton::clicked, this, &TEnviaMens::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    layout->addWidget(listView1_, 1);
    // The marks' buttons under the list; Ok and Cancel below them.
    layout->addLayout(ButtonRow({addAll_, clear_}, {}));
    layout->addLayout(ButtonRow({button1_, button2_}));
}

TEnviaMens::~TEnviaMens() = default;

void TEnviaMens::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // so the file choice runs only when the program shows the dialog.
    if (!event->spontaneous()) FormShow();
}

void TEnviaMens::FormShow() {
    button1_->setText(s_.Text(1, LangSection::GMss));
    button2_->setText(s_.Text(2, LangSection::GMss));
    setWindowTitle(s_.Text(18, LangSection::LeGrava));
    label1_->setText(s_.Text(15, LangSection::LeGrava));
    listView1_->clear();
    // The list and name are cleared first, so a cancelled or refused choice leaves nothing for OK
    // to send.
    fileName_.clear();

    const QString chosen =
        s_.files.OpenFileName(s_.Text(17, LangSection::LeGrava), kVoiceMessageFilter, s_.programDir);
    // A cancelled file dialog ends quietly with an empty list and no box.
    if (chosen.isEmpty()) return;
    const QFileInfo info(chosen);
    QFile file(chosen);
    // The file is opened only when it is a regular file with the suffix "msg" in any case, so
    // "A.MSG" passes.
    if (!info.isFile() || info.suffix().toLower() != QLatin1String("msg") ||
        !file.open(QIODevice::ReadOnly)) {
        InvalidFile();
        return;
    }
    // No exchange holds more: the file is refused before it is read, as a console's is.
    if (VoiceFileTooBig(info.size())) {
        TooBig();
        return;
    }
    // The name is kept before the contents are parsed so that TailCut can show it in its box.
    fileName_ = chosen;
    const VoiceMessageFile messages = VoiceMessageFile::Read(file.readAll());
    if (messages.tailCut) {
        TailCut();
        return;
    }
    const int model = s_.config.Model();
    for (const VoiceMessage& message : messages.messages) {
        const auto line = VoiceMessageListingLine(message, model, [this](int key) {
            return s_.texts.GetLangText(key, static_cast<int>(LangSection::Men));
        });
        // Messages without a listing line for this model are never listed and so can never be
        // sent.
        if (!line) continue;
        auto* item = new QListWidgetItem(*line, listView1_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // A cut file is reported after its messages are listed and returns before AddAllClick, so its
    // items stay unticked.
    if (messages.cut) {
        InvalidFile();
        return;
    }
    AddAllClick();
}

void TEnviaMens::InvalidFile() {
    s_.prompts.Error(s_.Text(22, LangSection::GMss), kProgramCaption);
}

void TEnviaMens::TooBig() {
    // With the name and list emptied, a later OK finds nothing and closes as cancelled.
    fileName_.clear();
    listView1_->clear();
    s_.prompts.Error(s_.Text(26, LangSection::LeGrava), kProgramCaption);
}

// lang-texts: GMss 160
void TEnviaMens::TailCut() {
    // Its last message is not whole: nothing of the file is offered, rather than leaving it out unsaid.
    const QString name = QDir::toNativeSeparators(fileName_);
    fileName_.clear();
    listView1_->clear();
    s_.prompts.Error(s_.Text(160, LangSection::GMss).arg(name), kProgramCaption);
}

void TEnviaMens::SetAllTicks(bool ticked) {
    for (int i = 0; i < listView1_->count(); ++i)
        listView1_->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TEnviaMens::AddAllClick() {
    SetAllTicks(true);
}

void TEnviaMens::ClearClick() {
    SetAllTicks(false);
}

void TEnviaMens::Button1Click() {
    bool anyTicked = false;
    for (int i = 0; i < listView1_->count(); ++i)
        anyTicked = anyTicked || listView1_->item(i)->checkState() == Qt::Checked;
    if (!anyTicked || fileName_.isEmpty()) {
        reject();
        return;
    }
    // The file is read again as it is now; only its whole messages are taken.
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) {
        InvalidFile();
        reject();
        return;
    }
    // The size check is repeated because the file may have changed since it was listed.
    if (VoiceFileTooBig(file.size())) {
        TooBig();
        reject();
        return;
    }
    const QByteArray bytes = file.readAll();
    const VoiceMessageFile messages = VoiceMessageFile::Read(bytes);
    if (messages.tailCut) {
        TailCut();
        reject();
        return;
    }
    // The outer loop over the file keeps file order. Each message takes the first ticked item with
    // its number, which is then unticked, so two messages numbered 05 need two ticked "05" items
    // to be queued.
    for (const VoiceMessage& message : messages.messages) {
        for (int i = 0; i < listView1_->count(); ++i) {
            QListWidgetItem* item = listView1_->item(i);
            if (item->checkState() != Qt::Checked || ItemNumber(*item) != message.number) continue;
            // Offset and length index the bytes just read, not the file as it was when listed.
            sending_.QueueMessageForSending(item->text(), bytes.mid(message.offset, message.length));
            item->setCheckState(Qt::Unchecked);
            break;
        }
    }
    accept();
}

} // namespace rudavi
