// The main window in the language of its language file, on the shipped files: Qt's own texts (the
// standard buttons) and the serial port's messages in Portuguese whatever the system's locale, and back
// in English for a language that has no locale; every menu with access keys of its own; every status
// panel wide enough for the longest text it can show.
#include "MainWindowFixture.h"

#include "billing/BillingChooser.h"
#include "billing/BillingFiles.h"
#include "billing/BillingMonthNames.h"
#include "billing/CallAccountingService.h"
#include "billing/TChBilhet.h"
#include "db/SqliteConnection.h"
#include "db/TDaoDatabase.h"
#include "shell/FileDialogs.h"
#include "support/CLocaleMessages.h"
#include "support/FaultyFileSteps.h"
#include "support/Wait.h"

#include "link/ESerialPort.h"
#include "link/SerialPortCatalogue.h"
#include "settings/StationSettings.h"
#include "settings/TIniFile.h"
#include "shell/MainMenuItems.h"
#include "shell/QtPrompts.h"
#include "shell/TCfg_Ini.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

#include <cerrno>
#include <cstring>
#include <map>

using namespace rudavi;
using namespace rudavi::test;

namespace {

class ProgramLanguageTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        fileSteps_ = &disk_;
        // The system's locale says nothing of the language: the C locale is Qt's default here.
        QLocale::setDefault(QLocale::c());
        BindSerialPortCatalogue(QStringLiteral(RUDAVI_BIN_DIR "/locale"));
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        FollowSystemSerialPortLanguage();
    }

    // The disk the window writes its files on: it fails nothing until a test says so.
    FaultyFileSteps disk_;

    // A second language whose file has no locale: the list offers it as number 1.
    void AddEnglish() {
        QFile list(Path("ini/lang.ini"));
        ASSERT_TRUE(list.open(QIODevice::Append));
        list.write("\n[Langs]\n1=English\n[LangFile]\n1=lang_eng.ini\n");
        list.close();
        WriteFile("ini/lang_eng.ini", "[Net]\n0=Client\n1=Server\n8=No network at all, stand-alone\n");
    }

    static QString ButtonText(QDialogButtonBox::StandardButton which) {
        QDialogButtonBox box(which);
        return box.button(which)->text().remove(u'&');
    }
};

TEST_F(ProgramLanguageTest, QtsOwnButtonsSpeakTheLanguageOfTheLanguageFile) {
    ASSERT_EQ(ButtonText(QDialogButtonBox::Cancel), "Cancel"); // before: Qt's English
    SetUpStation();
    TMainForm& form = Start();
    EXPECT_EQ(form.Lang().LocaleName(), "pt_BR");

    struct Case {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } cases[] = {
        {QDialogButtonBox::Cancel, "Cancelar"}, {QDialogButtonBox::Yes, "Sim"},
        {QDialogButtonBox::No, "Não"},          {QDialogButtonBox::Close, "Fechar"},
        {QDialogButtonBox::Save, "Salvar"},
    };
    for (const Case& c : cases) EXPECT_EQ(ButtonText(c.button), QString::fromUtf8(c.text)) << c.text;

    // The question box of the program's prompts has the same buttons.
    QMessageBox question(QMessageBox::Question, "Rudavi", "?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text().remove(u'&'), "Sim");
    EXPECT_EQ(question.button(QMessageBox::No)->text().remove(u'&'), QString::fromUtf8("Não"));

    // The translation goes with the window that installed it.
    form_.reset();
    EXPECT_EQ(ButtonText(QDialogButtonBox::Cancel), "Cancel");
}

// The question before "Novo" or "Abre" replaces a changed image, as the program's prompts show it: Sim,
// Não and Cancelar, each its own answer, and Escape cancels.
TEST_F(ProgramLanguageTest, TheSaveQuestionBeforeNewHasYesNoAndCancel) {
    SetUpStation();
    TMainForm& form = Start();
    const QString text = form.Lang().GetLangText(64, LangSection::GMss);
    QtPrompts prompts;
    struct Row {
        const char* press; // a button's text, or "Escape"
        Prompts::Answer answer;
    };
    for (const Row& row :
         {Row{"Sim", Prompts::Answer::Yes}, Row{"Não", Prompts::Answer::No},
          Row{"Cancelar", Prompts::Answer::Cancel}, Row{"Escape", Prompts::Answer::Cancel}}) {
        SCOPED_TRACE(row.press);
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* button : box->buttons()) buttons << button->text().remove(u'&');
            // RUDAVI_GRAB_DIR=/some/folder saves the box's picture there, to look at.
            if (const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR"); !dir.isEmpty())
                EXPECT_TRUE(box->grab().save(dir + QStringLiteral("/save-question-before-new.png")));
            const QString press = QString::fromUtf8(row.press);
            if (press == "Escape") {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &escape);
                return;
            }
            for (QAbstractButton* button : box->buttons())
                if (button->text().remove(u'&') == press) button->click();
        });
        EXPECT_EQ(prompts.QuestionOrCancel(text, "Rudavi"), row.answer);
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Cancelar", "Não", "Sim"}));
    }
}

TEST_F(ProgramLanguageTest, ALanguageWithoutALocaleLeavesQtsTextsAndTheSerialPortsInEnglish) {
    AddEnglish();
    SetUpStation("[CFG]\nPabx=130\nLanguage=1\nrede=0\n");
    TMainForm& form = Start();
    EXPECT_EQ(form.Lang().LocaleName(), "");
    EXPECT_EQ(ButtonText(QDialogButtonBox::Cancel), "Cancel");
    EXPECT_EQ(ESerialPort(1).Message(), "Unable to open com port");

    // The settings dialog's language choice brings Portuguese, and a buttons box already on the
    // screen follows (Qt posts the language change to every window).
    QDialogButtonBox shown(QDialogButtonBox::Cancel);
    form.OpenLanguageFile(0);
    QApplication::processEvents();
    EXPECT_EQ(shown.button(QDialogButtonBox::Cancel)->text(), "Cancelar");
    EXPECT_EQ(ESerialPort(1).Message(), QString::fromUtf8("Não foi possível abrir a porta serial"));

    form.OpenLanguageFile(1);
    QApplication::processEvents();
    EXPECT_EQ(shown.button(QDialogButtonBox::Cancel)->text(), "Cancel");
    EXPECT_EQ(ESerialPort(1).Message(), "Unable to open com port");
}

TEST_F(ProgramLanguageTest, TheSerialPortsMessagesArePortugueseUnderTheCLocale) {
    const test::CLocaleMessages cLocale;
    SetUpStation();
    Start();
    // Whatever LANG says (the tests run under C or C.UTF-8), the chosen language decides.
    EXPECT_EQ(ESerialPort(1).Message(), QString::fromUtf8("Não foi possível abrir a porta serial"));
    EXPECT_EQ(ESerialPort(14).Message(),
              QString::fromUtf8("Não é possível mudar esta propriedade com a porta aberta"));
}

// The serial port's error gives the system's reason in the language of the texts too: the C library
// would give it in English under the C locale.
TEST_F(ProgramLanguageTest, TheSerialPortsSystemReasonsArePortugueseUnderTheCLocale) {
    const test::CLocaleMessages cLocale;
    SetUpStation();
    Start();
    const struct {
        int error;
        const char* reason;
    } cases[] = {
        {ENOENT, "Arquivo ou diretório inexistente"},
        {EACCES, "Permissão negada"},
        {EBUSY, "Dispositivo ou recurso ocupado"},
        {EIO, "Erro de entrada/saída"},
    };
    for (const auto& c : cases) {
        const QString message = ESerialPort(1, c.error, QStringLiteral("/dev/ttyUSB7")).Message();
        EXPECT_EQ(message, QString::fromUtf8("Não foi possível abrir a porta serial: /dev/ttyUSB7 (erro do "
                                             "sistema %1: %2)")
                               .arg(c.error)
                               .arg(QString::fromUtf8(c.reason)))
            << c.reason;
        EXPECT_FALSE(message.contains(QString::fromLocal8Bit(std::strerror(c.error)))) << c.reason;
    }
}

// Whatever locale the program was started under (the C locale's English, or a Brazilian desktop's own),
// the file dialog speaks the language of the texts: the names of a folder and of a file's type, its sizes
// and its dates. So do the billing tables' month names: a new month is named in the program's language,
// never in the locale of this start, and the chooser shows a month stored under another naming (an
// older run's English) in the program's language too. The suite runs under both locales.
TEST_F(ProgramLanguageTest, TheFileDialogAndTheBillingMonthsArePortugueseWhateverTheLocale) {
    SetUpStation();
    TMainForm& form = Start();
    ASSERT_TRUE(QDir(Path("")).mkpath("escolha/pasta"));
    WriteFile("escolha/central.e2p", QByteArray(3, '\0'));
    const QDateTime modified(QDate(2026, 12, 13), QTime(9, 30));
    {
        QFile file(Path("escolha/central.e2p"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    const auto dialog = QtFileDialogs::MakeDialog(nullptr, "Abre", Path("escolha"),
                                                  QString::fromUtf8("Config. do Pabx (*.e2p)|*.e2p"),
                                                  QFileDialog::AcceptOpen);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->resize(640, 360);
    dialog->show();
    auto* view = dialog->findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* model = view->model();
    // The folder is listed by a thread of Qt's file model.
    ASSERT_TRUE(WaitUntil([&] { return model->rowCount(view->rootIndex()) == 2; }));
    std::map<QString, QStringList> rows;
    for (int r = 0; r < 2; ++r) {
        QStringList cells;
        for (int c = 1; c < 4; ++c) cells << model->index(r, c, view->rootIndex()).data().toString();
        rows[model->index(r, 0, view->rootIndex()).data().toString()] = cells;
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows["pasta"].at(1), "Pasta");
    EXPECT_EQ(rows["central.e2p"].at(0), "3 bytes");
    EXPECT_EQ(rows["central.e2p"].at(1), "Desconhecido");
    EXPECT_EQ(rows["central.e2p"].at(2), "13/12/2026 09:30");
    // Each column is as wide as what it shows: nothing is cut ("Des…ido", "13/12/…").
    QHeaderView* header = view->header();
    const auto fits = [&](int column) {
        return header->sectionSize(column) >=
               static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column);
    };
    for (int c = 1; c < 4; ++c) EXPECT_TRUE(WaitUntil([&] { return fits(c); })) << "column " << c;
    const QFontMetrics metrics(view->font());
    EXPECT_GE(header->sectionSize(2), metrics.horizontalAdvance("Desconhecido"));
    EXPECT_GE(header->sectionSize(3), metrics.horizontalAdvance("13/12/2026 09:30"));
    // The name gives way: the date stays in sight in a dialog of this width.
    EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), view->viewport()->width());
    // The filter shows its patterns once.
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Config. do Pabx (*.e2p)"});
    // RUDAVI_GRAB_DIR=/some/folder saves the dialog's picture there, to look at.
    if (const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(dialog->grab().save(dir + QStringLiteral("/file-dialog-c-locale.png")));
    }

    EXPECT_EQ(BillingTableName(QDate(2026, 12, 13), false, 0, {}), "dezembro");
    EXPECT_EQ(LanguageMonthName(form.Lang().LocaleName(), 12), "dezembro");

    {
        TDaoDatabase year;
        year.CreateMdbFile(Path("B2026.mdb"));
        year.SetDatabase(Path("B2026.mdb"));
        year.SetConnected(true);
        year.CoreDatabase()->Exec("CREATE TABLE November (DATA DATETIME); CREATE TABLE \"março\" (DATA "
                                  "DATETIME); CREATE TABLE M01D12 (DATA DATETIME)");
    }
    TChBilhet& chooser = form.Accounting().BillingChooser();
    chooser.ClearAndClose();
    for (const QString& entry : form.Accounting().ListBillingFiles()) chooser.ParseBillingChoice(entry);
    chooser.show();
    std::map<QString, QString> shown; // text shown, table stored
    for (int i = 0; i < chooser.ListBox1->count(); ++i)
        shown[chooser.ListBox1->item(i)->text()] = chooser.ListBox1->item(i)->data(Qt::UserRole).toString();
    const std::map<QString, QString> expected{{"novembro", "November"},
                                              {QString::fromUtf8("março"), QString::fromUtf8("março")},
                                              {"M01D12", "M01D12"}};
    EXPECT_EQ(shown, expected);
    if (const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(chooser.grab().save(dir + QStringLiteral("/billing-chooser-c-locale.png")));
    }
    chooser.reject();
}

// Every caption of the settings dialog is a text of the language file: none is built in, in English or
// in Portuguese.
TEST_F(ProgramLanguageTest, TheSettingsDialogShowsOnlyTextsOfTheLanguageFile) {
    SetUpStation();
    TMainForm& form = Start();
    TCfg_Ini& dialog = *form.SettingsDialog();
    const LangText& texts = form.Lang();
    EXPECT_EQ(dialog.Label3->text(), texts.GetLangText(4, LangSection::Net)); // "Port:" before
    EXPECT_EQ(dialog.Label3->text(), "Porta:");
    EXPECT_EQ(dialog.Button1->text(), texts.GetLangText(1, LangSection::GMss));
    EXPECT_EQ(dialog.Button2->text(), "&Cancelar"); // "&Cancel" before
    EXPECT_EQ(dialog.GroupBox1->title(), texts.GetLangText(41, LangSection::IniCfg));
    EXPECT_EQ(dialog.Label2->text(), texts.GetLangText(42, LangSection::IniCfg));
    EXPECT_EQ(dialog.GroupBox2->title(), texts.GetLangText(43, LangSection::IniCfg));
    EXPECT_EQ(dialog.Label4->text(), texts.GetLangText(44, LangSection::IniCfg));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Rudavi - Configurações"));

    QSet<QString> values;
    const TIniFile por(Path("ini/lang_por.ini"));
    for (const QString& section : por.ReadSections())
        for (const QString& key : por.ReadSection(section)) values.insert(por.ReadString(section, key, ""));
    QStringList foreign;
    auto check = [&](const QWidget* widget, const QString& text) {
        if (!text.isEmpty() && !values.contains(text))
            foreign.append(widget->objectName() + ": \"" + text + "\"");
    };
    for (const QLabel* label : dialog.findChildren<QLabel*>()) check(label, label->text());
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        check(button, button->text());
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) check(group, group->title());
    EXPECT_TRUE(foreign.isEmpty()) << foreign.join(u'\n').toStdString();
}

// A file the program cannot write is reported in the language of the texts, with its name and the
// system's reason: the settings file at the settings dialog's OK, the configuration file at "Salva".
TEST_F(ProgramLanguageTest, AFileThatCannotBeWrittenIsReportedInTheLanguageOfTheTexts) {
    SetUpStation();
    TMainForm& form = Start();
    const QString reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
    disk_.Fail(FaultyFileSteps::Step::Rename);
    form.SettingsDialog()->Button1Click();
    EXPECT_EQ(disk_.Hits(), 1);
    disk_.Heal();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(prompts_.boxes[0].text, QString::fromUtf8("Não foi possível gravar o arquivo \"") +
                                          StationSettings::FileName(Folder()) + "\".\n" + reason);

    form.State().cfgFileName = QStringLiteral("central.e2p");
    disk_.Fail(FaultyFileSteps::Step::Write, 100);
    EXPECT_FALSE(form.CfgFiles().Salva1Click());
    EXPECT_EQ(disk_.Hits(), 1);
    disk_.Heal();
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[1].text, QString::fromUtf8("Não foi possível gravar o arquivo \"") +
                                          Path("central.e2p") + "\".\n" + reason);
    EXPECT_FALSE(QFile::exists(Path("central.e2p")));
}

// The access key of a caption: the character after a single "&", in lower case; none without one.
QString AccessKey(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i; // "&&" is a plain "&"
            continue;
        }
        return caption.mid(i + 1, 1).toLower();
    }
    return {};
}

TEST(AccessKeyTest, TheCharacterAfterASingleAmpersand) {
    EXPECT_EQ(AccessKey("Sa&ir"), "i");
    EXPECT_EQ(AccessKey("&Abre"), "a");
    EXPECT_EQ(AccessKey("Ramais && Grupos"), "");
    EXPECT_EQ(AccessKey("A && &B"), "b");
    EXPECT_EQ(AccessKey("Fim&"), "");
    EXPECT_EQ(AccessKey("Mú&sica"), "s");
}

// Walks one menu: within it no two items share an access key, and every item captioned by the
// language file has one. Hidden items count too: the model decides which show.
void CheckMenu(const QString& where, const QList<QAction*>& actions, QStringList* problems) {
    std::map<QString, QString> owners;
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        const QString caption = action->text();
        const QString key = AccessKey(caption);
        // The group-number items keep their numbers as captions.
        const bool groupNumber = action->objectName().contains(u'_');
        if (key.isEmpty() && !groupNumber) problems->append(where + ": no access key in \"" + caption + "\"");
        if (!key.isEmpty()) {
            const auto [it, added] = owners.emplace(key, caption);
            if (!added)
                problems->append(where + ": \"" + it->second + "\" and \"" + caption + "\" share the key " +
                                 key);
        }
        if (QMenu* sub = action->menu()) CheckMenu(where + " > " + caption, sub->actions(), problems);
    }
}

TEST_F(ProgramLanguageTest, EveryMenuOfTheShippedLanguageHasAccessKeysOfItsOwn) {
    SetUpStation();
    TMainForm& form = Start();
    const QList<QAction*> bar = form.menuBar()->actions();
    // The whole tree is walked: every item of the table is in it.
    int items = 0;
    std::function<void(const QList<QAction*>&)> count = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (!action->objectName().contains(u'_')) ++items;
            if (action->menu()) count(action->menu()->actions());
        }
    };
    count(bar);
    EXPECT_EQ(items, static_cast<int>(MainMenuTable().size()));
    QStringList problems;
    CheckMenu("menu bar", bar, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

    // The checker itself finds a clash.
    QMenu probe;
    probe.addAction("&Importar");
    probe.addAction("Sa&ir");
    QStringList found;
    CheckMenu("probe", probe.actions(), &found);
    EXPECT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
}

// A panel shows a text whole when the text, after the label's indent, fits inside its frame.
void ExpectFits(const QLabel& panel, const QString& text) {
    const QFontMetrics metrics(panel.font());
    const int indent = panel.indent() >= 0 ? panel.indent() : metrics.horizontalAdvance(u'x') / 2;
    EXPECT_LE(metrics.horizontalAdvance(text) + indent, panel.contentsRect().width())
        << panel.objectName().toStdString() << " cuts \"" << text.toStdString() << "\"";
    EXPECT_LE(metrics.horizontalAdvance(text), panel.width()) << panel.objectName().toStdString();
}

TEST_F(ProgramLanguageTest, EachStatusPanelFitsTheLongestTextItCanShow) {
    AddEnglish();
    SetUpStation("[CFG]\nPabx=200\nLanguage=0\nrede=1\nServer=0\nHost=central.example.org\nPort=1024\n");
    TMainForm& form = Start();
    form.resize(1200, 700);
    form.show();
    QApplication::processEvents();
    auto panel = [&](int n) {
        return form.statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(n));
    };

    const auto check = [&] {
        for (const QString& model : StationSettings::ModelNames()) ExpectFits(*panel(0), model);
        for (const char* digits : {"000", "111", "444", "888", "999"})
            ExpectFits(*panel(1), QString("R. ") + digits);
        for (const int number : {0, 1, 8})
            ExpectFits(*panel(2), form.Lang().GetLangText(number, LangSection::Net));
        ExpectFits(*panel(3), form.StatusPanelText(3));
        for (const char* time : {"00:00:00", "11:11:11", "23:59:59", "88:88:88"}) ExpectFits(*panel(5), time);
        ExpectFits(*panel(5), form.StatusPanelText(5));
    };
    form.RelogioTimer();
    ExpectFits(*panel(2), QString::fromUtf8("Sem rede"));
    ExpectFits(*panel(3), "Host central.example.org:1024");
    check();
    // Another language's words for the network role are longer; the panel follows the language.
    form.OpenLanguageFile(1);
    ExpectFits(*panel(2), "No network at all, stand-alone");
    check();
    // So does a larger font.
    QFont large = form.font();
    large.setPointSize(large.pointSize() * 2);
    form.setFont(large);
    QApplication::processEvents();
    check();
    // The configuration file's panel keeps its own rule.
    EXPECT_EQ(form.StatusPanelWidth(4), 400);
}

} // namespace
