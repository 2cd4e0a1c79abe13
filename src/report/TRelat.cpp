#include "report/TRelat.h"

#include "config/Prompts.h"
#include "report/ReportWindowHost.h"
#include "settings/AtomicFileWriter.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace rudavi {

namespace {

Q_LOGGING_CATEGORY(lcReport, "rudavi.report")

// The buttons in the order they stand in the tool bar, with their image numbers, hints (Menu) and the
// report each one builds.
struct ButtonRow {
    int button;
    int image;
    int hint;
    void (TRelat::*driver)();
};
constexpr ButtonRow kButtons[] = {
    {7, 18, 105, &TRelat::BuildFullReport},       {1, 21, 10, &TRelat::BuildTrunksReport},
    {2, 26, 11, &TRelat::BuildTrunkGroupsReport}, {3, 22, 12, &TRelat::BuildExtensionsReport},
    {4, 25, 13, &TRelat::BuildGroupsReport},      {5, 23, 14, &TRelat::BuildGeneralReport},
    {6, 24, 15, &TRelat::BuildCarrierReport},
};
// lang-texts: Menu 10..15, 105

constexpr int kPanelHeight = 28;
constexpr int kButtonWidth = 26;
constexpr int kFontPixels = 13;
constexpr int kClientWidth = 645;
constexpr int kClientHeight = 390;

// The box of a report file that could not be written: the language's sentence, the file's name and
// the system's own reason, which the system words in its locale (the writer's English reason goes to
// the log).
QString WriteErrorText(const QString& sentence, const QString& path, int systemError) {
    QString text = sentence + u'\n' + path;
    if (systemError != 0) {
        char reason[256];
        text += u'\n' + QString::fromLocal8Bit(strerror_r(systemError, reason, sizeof reason));
    }
    return text;
}

// The menu's caption without its access-key mark, as a hint.
QString HintText(QString caption) {
    return caption.remove(u'&');
}

} // namespace

QIcon ReportButtonPicture(int imageNumber) {
    // A sheet of ruled paper with a coloured tab that tells the reports apart: the whole
    // configuration a dark tab across, each section a tab of its own colour and letter.
    struct Look {
        int image;
        QColor tab;
        char letter;
    };
    static const Look kLooks[] = {
        {18, QColor(0x20, 0x30, 0x80), 'C'}, {21, QColor(0x00, 0x80, 0x00), 'T'},
        {26, QColor(0x80, 0x60, 0x00), 'F'}, {22, QColor(0x00, 0x60, 0xA0), 'R'},
        {25, QColor(0x80, 0x00, 0x80), 'G'}, {23, QColor(0x60, 0x60, 0x60), 'P'},
        {24, QColor(0xB0, 0x30, 0x00), 'O'},
    };
    Look look{imageNumber, Qt::black, '?'};
    for (const Look& l : kLooks)
        if (l.image == imageNumber) look = l;
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter paint(&picture);
    paint.setPen(Qt::black);
    paint.setBrush(Qt::white);
    paint.drawRect(2, 0, 11, 15);
    paint.setPen(QColor(0x90, 0x90, 0x90));
    for (int y = 3; y < 15; y += 2) paint.drawLine(4, y, 11, y);
    paint.fillRect(QRect(5, 6, 10, 9), look.tab);
    QFont font = paint.font();
    font.setPixelSize(9);
    font.setBold(true);
    paint.setFont(font);
    paint.setPen(Qt::white);
    paint.drawText(QRect(5, 6, 10, 9), Qt::AlignCenter, QString(QLatin1Char(look.letter)));
    paint.end();
    return QIcon(picture);
}

QSize TRelat::sizeHint() const {
    return {kClientWidth, kClientHeight};
}

TRelat::TRelat(ReportWindowHost& host, QWidget* parent, FileSteps& steps)
    : QWidget(parent), host_(host), steps_(steps) {
    setObjectName(QStringLiteral("Relat"));
    resize(kClientWidth, kClientHeight);

    panel1_ = new QFrame(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setFixedHeight(kPanelHeight);
    panel1_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    toolBar1_ = new QToolBar(panel1_);
    toolBar1_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar1_->setIconSize(QSize(16, 16));
    auto* panelLayout = new QVBoxLayout(panel1_);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->addWidget(toolBar1_);

    buttons_ = new QButtonGroup(this);
    buttons_->setExclusive(true);
    for (const ButtonRow& row : kButtons) {
        auto* button = new QToolButton(toolBar1_);
        button->setObjectName(QStringLiteral("ToolButton%1").arg(row.button));
        button->setCheckable(true);
        button->setIcon(ReportButtonPicture(row.image));
        button->setFixedWidth(kButtonWidth);
        button->setAutoRaise(true);
        toolBar1_->addWidget(button);
        buttons_->addButton(button, row.button);
        toolButtons_[row.button] = button;
        connect(button, &QToolButton::clicked, this, [this, n = row.button] { ToolButtonClick(n); });
    }

    listBox1_ = new QPlainTextEdit(this);
    listBox1_->setObjectName(QStringLiteral("ListBox1"));
    listBox1_->setReadOnly(true);
    listBox1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    listBox1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listBox1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Liberation Mono has the metrics of Courier New: the report's columns line up as written.
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(kFontPixels);
    listBox1_->setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel1_);
    layout->addWidget(listBox1_);
}

QToolButton* TRelat::ToolButton(int button) const {
    return button >= 1 && button <= 7 ? toolButtons_[button] : nullptr;
}

void TRelat::PressReportButton(int button) {
    if (ToolButton(button)) ToolButtonClick(button);
}

void TRelat::FormShow() {
    for (const ButtonRow& row : kButtons)
        toolButtons_[row.button]->setToolTip(HintText(host_.LangText(row.hint, LangSection::Menu)));
}

void TRelat::ToolButtonClick(int button) {
    QToolButton* pressed = ToolButton(button);
    if (!pressed) return;
    // A press that came from the menu also shows its button down in the group.
    if (!pressed->isChecked()) pressed->setChecked(true);
    toolBar1_->update();
    for (const ButtonRow& row : kButtons)
        if (row.button == button) (this->*row.driver)();
}

void TRelat::BuildFullReport() {
    BuildReport(ReportKind::Full);
}
void TRelat::BuildTrunksReport() {
    BuildReport(ReportKind::Trunks);
}
void TRelat::BuildTrunkGroupsReport() {
    BuildReport(ReportKind::TrunkGroups);
}
void TRelat::BuildExtensionsReport() {
    BuildReport(ReportKind::Extensions);
}
void TRelat::BuildGroupsReport() {
    BuildReport(ReportKind::Groups);
}
void TRelat::BuildGeneralReport() {
    BuildReport(ReportKind::General);
}
void TRelat::BuildCarrierReport() {
    BuildReport(ReportKind::Carrier);
}

void TRelat::BuildReport(ReportKind kind) {
    const WaitCursor hourglass;
    const ReportDefinition& report = ReportDefinitionOf(kind);
    listBox1_->clear();
    setWindowTitle(host_.LangText(report.titleNumber, LangSection::Relat));

    ReportContext window(host_.Config(),
                         [this](int number, LangSection section) { return host_.LangText(number, section); });
    window.SetReportedBoardTypes(host_.ReportedBoardTypes());
    text_ = BuildReportText(window, kind);

    // The file takes the whole report or keeps what it held; the window shows the report built now
    // either way, never an older file of that name.
    const QString path = host_.ReportFilePath(QString::fromLatin1(report.fileName));
    QString error;
    int systemError = 0;
    const bool saved = AtomicFileWriter::WriteWhole(path, text_, &error, AtomicFileWriter::kOrdinaryFileMode,
                                                    &systemError, steps_);
    if (!saved) qCWarning(lcReport).noquote() << "report not written:" << error;

    QString shown = QString::fromUtf8(text_);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(u'\n')) shown.chop(1);
    listBox1_->setPlainText(shown);

    if (!saved) {
        QApplication::restoreOverrideCursor(); // the box is read with the ordinary cursor
        host_.Boxes().Error(WriteErrorText(host_.LangText(137, LangSection::Relat), path, systemError),
                            windowTitle());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void TRelat::showEvent(QShowEvent* event) {
    FormShow();
    QWidget::showEvent(event);
}

void TRelat::closeEvent(QCloseEvent* event) {
    // The window is freed on close; the report menu is offered again.
    if (!closed_) {
        closed_ = true;
        host_.ReportWindowClosed();
    }
    QWidget::closeEvent(event);
}

void TRelat::keyPressEvent(QKeyEvent* event) {
    // A typed character is the host's (it dials it); taken here, it does not travel on to the main
    // window, which would dial it a second time.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        host_.ReportKeyPress(event->text());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace rudavi
