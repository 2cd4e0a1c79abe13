/*
 * Builds the modem settings dialog in code and ties its controls to section [Modem] of the station
 * settings file. Each showing sets the captions, reloads the saved values and re-runs the enabling
 * rules, so edits left by a cancelled showing are discarded. The number and rings boxes drop
 * disallowed characters as they are typed. Connect first writes the entries back to the file, then
 * turns them into a ModemCall for the modem connection, and accepts only if both steps succeed.
 * The static CallToArmAgain reads the same file without needing a dialog.
 */
#include "shell/TModemDlg.h"

#include "link/ESerialPort.h"
#include "settings/ProgramName.h"
#include "settings/StationSettings.h"
#include "settings/TIniFile.h"
#include "shell/FileErrorText.h"
#include "widgets/ButtonRow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rudavi {

namespace {

// Copies the characters that pass `keep`, in order; empty text gives an empty result.
QString KeepOnly(const QString& text, const std::function<bool(QChar)>& keep) {
    QString kept;
    for (QChar c : text)
        if (keep(c)) kept.append(c);
    return kept;
}

// setText is only called when something was dropped. Because setText does not emit textEdited, the
// filter does not re-enter itself. The cursor goes to the end, so typing "12a3" leaves "123" with
// the cursor at 3.
void Filter(QLineEdit* edit, const std::function<bool(QChar)>& keep) {
    const QString kept = KeepOnly(edit->text(), keep);
    if (kept != edit->text()) edit->setText(kept);
    edit->setCursorPosition(kept.size());
}

} // namespace

// Every widget gets a Qt parent (the dialog or its group box), so Qt deletes them with the dialog.
// Captions are applied at the end and again on each show.
TModemDlg::TModemDlg(const ProgramFolder& folder, const LangText& texts, Prompts& prompts,
                     ModemConnection& modem, QWidget* parent)
    : QDialog(parent), folder_(folder), texts_(texts), prompts_(prompts), modem_(modem) {
    setObjectName(QStringLiteral("ModemDlg"));
    auto* layout = new QVBoxLayout(this);
    // Returns the same pointer with its own type, so a field can be assigned and named in one
    // expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    GroupBox1 = named(new QGroupBox(this), "GroupBox1");
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    (new QVBoxLayout(GroupBox1))->addWidget(Edit1);
    layout->addWidget(GroupBox1);

    auto* pair = new QHBoxLayout;
    GroupBox2 = named(new QGroupBox(this), "GroupBox2");
    RadioButton1 = named(new QRadioButton(GroupBox2), "RadioButton1");
    RadioButton2 = named(new QRadioButton(GroupBox2), "RadioButton2");
    auto* box2 = new QVBoxLayout(GroupBox2);
    box2->addWidget(RadioButton1);
    box2->addWidget(RadioButton2);
    pair->addWidget(GroupBox2);
    GroupBox3 = named(new QGroupBox(this), "GroupBox3");
    RadioButton3 = named(new QRadioButton(GroupBox3), "RadioButton3");
    RadioButton4 = named(new QRadioButton(GroupBox3), "RadioButton4");
    auto* box3 = new QVBoxLayout(GroupBox3);
    box3->addWidget(RadioButton3);
    box3->addWidget(RadioButton4);
    pair->addWidget(GroupBox3);
    layout->addLayout(pair);

    GroupBox4 = named(new QGroupBox(this), "GroupBox4");
    Edit2 = named(new QLineEdit(GroupBox4), "Edit2");
    Edit2->setMaxLength(kNumberLength);
    (new QVBoxLayout(GroupBox4))->addWidget(Edit2);
    layout->addWidget(GroupBox4);

    GroupBox5 = named(new QGroupBox(this), "GroupBox5");
    RadioButton5 = named(new QRadioButton(GroupBox5), "RadioButton5");
    RadioButton6 = named(new QRadioButton(GroupBox5), "RadioButton6");
    Label1 = named(new QLabel(GroupBox5), "Label1");
    Edit3 = named(new QLineEdit(GroupBox5), "Edit3");
    // Two characters, together with a filter that drops every '0', allow the ring counts 1 to 9
    // and 11 to 99 without a zero digit. Typing "10", for example, leaves "1".
    Edit3->setMaxLength(kRingsLength);
    auto* box5 = new QGridLayout(GroupBox5);
    box5->addWidget(RadioButton5, 0, 0);
    box5->addWidget(RadioButton6, 1, 0);
    box5->addWidget(Label1, 0, 1);
    box5->addWidget(Edit3, 0, 2);
    layout->addWidget(GroupBox5);

    Button1 = named(new QPushButton(this), "Button1");
    // As the default button, Connect is what Enter presses.
    Button1->setDefault(true);
    Button2 = named(new QPushButton(this), "Button2");
    layout->addLayout(ButtonRow({Button1, Button2}));

    connect(Button1, &QPushButton::clicked, this, &TModemDlg::ConnectModem);
    // Cancel closes the dialog without writing anything.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit2, &QLineEdit::textEdited, this, &TModemDlg::Edit2Change);
    connect(Edit3, &QLineEdit::textEdited, this, &TModemDlg::Edit3Change);
    // Auto-exclusive radio buttons are exclusive among siblings with the same parent, so each pair
    // sits in its own group box. A switch emits toggled twice, once off and once on; acting only
    // on the checked signal runs the rules once per change.
    for (QRadioButton* radio :
         {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6})
        connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked) ApplyRules();
        });
    SetCaptions();
}

// Titles and labels come from the Modem language section by number. Only Cancel's text comes from
// the GMss section.
void TModemDlg::SetCaptions() {
    // lang-texts: Modem 0..13, GMss 2
    const int modem = static_cast<int>(LangSection::Modem);
    setWindowTitle(texts_.GetLangText(0, modem));
    const std::pair<QGroupBox*, int> groups[] = {
        {GroupBox1, 1}, {GroupBox2, 2}, {GroupBox3, 5}, {GroupBox4, 8}, {GroupBox5, 9}};
    for (const auto& [group, number] : groups) group->setTitle(texts_.GetLangText(number, modem));
    const std::pair<QAbstractButton*, int> buttons[] = {
        {RadioButton1, 3},  {RadioButton2, 4},  {RadioButton3, 6}, {RadioButton4, 7},
        {RadioButton5, 10}, {RadioButton6, 11}, {Button1, 13}};
    for (const auto& [button, number] : buttons) button->setText(texts_.GetLangText(number, modem));
    Label1->setText(texts_.GetLangText(12, modem));
    Button2->setText(texts_.GetLangText(2, static_cast<int>(LangSection::GMss)));
    // The dialog's size follows its captions: a size fixed before the language file's texts were in
    // would squeeze every row of the options to the height of an empty one.
    layout()->activate();
    // After the layout is activated, the size is fixed to its hint but made at least 360 pixels
    // wide.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void TModemDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SetCaptions();
    LoadModemSettings();
}

// The settings are read from the station settings file under the program folder.
void TModemDlg::LoadModemSettings() {
    const ModemSettings settings = ModemSettings::Load(TIniFile(StationSettings::FileName(folder_)));
    Edit1->setText(settings.Ini);
    (settings.ToneDialling() ? RadioButton2 : RadioButton1)->setChecked(true);
    (settings.AutomaticCall() ? RadioButton4 : RadioButton3)->setChecked(true);
    Edit2->setText(settings.Nro);
    (settings.AnswersCalls() ? RadioButton5 : RadioButton6)->setChecked(true);
    Edit3->setText(settings.Rings);
    // Checking a button that is already checked emits no toggled signal, so the rules are run
    // explicitly here.
    ApplyRules();
}

// With answering on, only the rings label and box are enabled and the dialling controls are off.
// With answering off and automatic calling on, pulse/tone and the number are enabled. With
// answering off and manual calling on, only the manual/automatic pair is enabled.
void TModemDlg::ApplyRules() {
    const bool answering = RadioButton5->isChecked();
    const bool dialling = !answering && RadioButton4->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, Edit2})
        w->setEnabled(dialling);
    RadioButton3->setEnabled(!answering);
    RadioButton4->setEnabled(!answering);
    Label1->setEnabled(answering);
    Edit3->setEnabled(answering);
}

void TModemDlg::Edit2Change() {
    Filter(Edit2, [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'*' || c == u'#' || c == u','; });
}

void TModemDlg::Edit3Change() {
    // No modem answers after zero rings: every '0' goes.
    Filter(Edit3, [](QChar c) { return c >= u'1' && c <= u'9'; });
}

// Each pair is read from its first button: checked gives 0, otherwise 1. So Recep is 0 when
// answering is on, which is the value CallToArmAgain looks for.
ModemSettings TModemDlg::Entry() const {
    ModemSettings settings;
    settings.Ini = Edit1->text();
    settings.Tipo = RadioButton1->isChecked() ? 0 : 1;
    settings.Trans = RadioButton3->isChecked() ? 0 : 1;
    settings.Nro = Edit2->text();
    settings.Recep = RadioButton5->isChecked() ? 0 : 1;
    settings.Rings = Edit3->text();
    return settings;
}

ModemCall TModemDlg::CallFromSettings(const ModemSettings& settings) {
    ModemCall call;
    call.init = settings.Ini;
    call.tone = settings.ToneDialling();
    call.automatic = settings.AutomaticCall();
    call.number = settings.Nro;
    call.answering = settings.AnswersCalls();
    call.rings = settings.Rings;
    return call;
}

// Any Recep other than 0 yields nothing. Otherwise the whole section is loaded from the same file.
std::optional<ModemCall> TModemDlg::CallToArmAgain(const ProgramFolder& folder) {
    const TIniFile file(StationSettings::FileName(folder));
    if (ModemSettings::ReadRecep(file) != 0) return std::nullopt;
    return CallFromSettings(ModemSettings::Load(file));
}

// The settings are stored before the call starts, so they stay saved even if the port then fails.
// A write failure stops before any call. Either error is shown and returns without accept, leaving
// the dialog open.
void TModemDlg::ConnectModem() {
    const ModemSettings settings = Entry();
    try {
        TIniFile file(StationSettings::FileName(folder_));
        settings.Store(file);
    } catch (const EIniFileException& error) {
        prompts_.Error(FileWriteErrorText(texts_, error.FileName(), error.SystemError()), kProgramCaption);
        return;
    }
    try {
        modem_.ConnectModem(CallFromSettings(settings));
    } catch (const ESerialPort& error) {
        prompts_.Error(error.Message(), kProgramCaption);
        return;
    }
    accept();
}

} // namespace rudavi
