/*
 * Builds the three tab pages of TFacilidades as group boxes holding buttons, radio pairs and
 * edits, then puts the language captions on them. Each builder stores every widget it creates in a
 * member, places its boxes on its TabSheet, and connects the user-driven signals to Mark with the
 * ChangeMarks field of the setting that changed. SetCaptions reads those same members, so it needs
 * all three builders to have run first; it can run again and keeps the wake-up choice. Defaults
 * such as the overflow digit are set before the connections are made, so they mark nothing.
 */
#include "console/TFacilidades.h"

#include "widgets/ButtonRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// The facilities window's three pages, built once, and their captions from the language file.
// lang-texts: Facilidades 0..3, 5..74, 82, 83, GMss 1..3

namespace rudavi {

namespace {

// An untitled box parented to the page. SetCaptions gives it its title, and the page's grid or
// column gives it its place.
QGroupBox* Box(QWidget* page) {
    return new QGroupBox(page);
}

// A group box holding `widgets` in one row.
void Row(QGroupBox* box, std::initializer_list<QWidget*> widgets) {
    auto* layout = new QHBoxLayout(box);
    // The widgets arrive without a parent from the call site's new expressions. Parenting them to
    // the box ties their lifetime to it. Because Qt radio buttons are exclusive among siblings, it
    // also makes each box's radio buttons a choice of their own, apart from other boxes' pairs.
    for (QWidget* w : widgets) {
        w->setParent(box);
        layout->addWidget(w);
    }
}

} // namespace

void TFacilidades::BuildOperatorPage() {
    QWidget* page = TabSheet1;
    GBreset = Box(page);
    // The assignment inside the list both stores the member and hands that same new widget to Row.
    Row(GBreset, {Breset = new QPushButton});
    GBmendef = Box(page);
    Row(GBmendef, {Bmendef = new QPushButton});
    GBdata = Box(page);
    Row(GBdata, {Bdata = new QPushButton});
    GBservico = Box(page);
    Row(GBservico, {RBdiurno = new QRadioButton, RBnoturno = new QRadioButton});
    GBmodo = Box(page);
    Row(GBmodo, {RBautomatico = new QRadioButton, RBmanual = new QRadioButton});
    GBsenhamodem = Box(page);
    Row(GBsenhamodem, {Bsenhamodem = new QPushButton});
    GBcadeado = Box(page);
    Row(GBcadeado, {Bcadeado = new QPushButton});
    GBsenha = Box(page);
    Row(GBsenha, {Bativa = new QPushButton, Bdesativa = new QPushButton, Baltera = new QPushButton});
    GBmensagens = Box(page);
    Row(GBmensagens, {Btelefone = new QPushButton, Bintmus = new QPushButton});
    GBtrex = Box(page);
    Row(GBtrex, {RBativa = new QRadioButton, RBdesativa = new QRadioButton});
    GBatcomp = Box(page);
    Row(GBatcomp, {RBcom = new QRadioButton, RBsem = new QRadioButton});
    GBhorario = Box(page);
    Ldpn = new QLabel;
    Lnpd = new QLabel;
    // Hours and minutes, each position a digit or a blank shown as "_".
    EBdpn = new QLineEdit;
    EBdpn->setInputMask(QStringLiteral("99:99;_"));
    EBnpd = new QLineEdit;
    EBnpd->setInputMask(QStringLiteral("99:99;_"));
    auto* times = new QGridLayout(GBhorario);
    // The casts give the braced list one element type, which the QLabel and QLineEdit pointers
    // would not deduce to on their own.
    for (QWidget* w : {static_cast<QWidget*>(Ldpn), static_cast<QWidget*>(EBdpn), static_cast<QWidget*>(Lnpd),
                       static_cast<QWidget*>(EBnpd)})
        w->setParent(GBhorario);
    // Row 0 pairs Ldpn with EBdpn and row 1 pairs Lnpd with EBnpd. SetCaptions labels them with
    // the service captions 11 -> 12 and 12 -> 11.
    times->addWidget(Ldpn, 0, 0);
    times->addWidget(EBdpn, 0, 1);
    times->addWidget(Lnpd, 1, 0);
    times->addWidget(EBnpd, 1, 1);
    GBteste = Box(page);
    Row(GBteste, {Bteste = new QPushButton});

    auto* grid = new QGridLayout(page);
    QGroupBox* const order[] = {GBreset, GBmendef,    GBdata, GBservico, GBmodo,    GBsenhamodem, GBcadeado,
                                GBsenha, GBmensagens, GBtrex, GBatcomp,  GBhorario, GBteste};
    int i = 0;
    for (QGroupBox* box : order) {
        // The thirteen boxes fill the grid three per row: index 4 (GBmodo) goes to row 1, column
        // 1, and index 12 (GBteste) goes alone to row 4, column 0.
        grid->addWidget(box, i / 3, i % 3);
        ++i;
    }
    // After the loop i is 13, so row 5, just below the last used row 4, takes the spare height and
    // keeps the boxes at the top.
    grid->setRowStretch(i / 3 + 1, 1);

    // Every mark hangs on clicked, which Qt emits for a user's click but not for setChecked, so
    // loading settings into the radio buttons marks nothing.
    connect(RBautomatico, &QRadioButton::clicked, this, [this] {
        // Automatic passes the operator_ flag to EnableSwitchTimes, while manual always passes
        // false. Both mark the mode.
        EnableSwitchTimes(operator_);
        Mark(&ChangeMarks::mode);
    });
    connect(RBmanual, &QRadioButton::clicked, this, [this] {
        EnableSwitchTimes(false);
        Mark(&ChangeMarks::mode);
    });
    for (QRadioButton* rb : {RBdiurno, RBnoturno})
        connect(rb, &QRadioButton::clicked, this, [this] { Mark(&ChangeMarks::service); });
    for (QRadioButton* rb : {RBativa, RBdesativa})
        connect(rb, &QRadioButton::clicked, this, [this] { Mark(&ChangeMarks::trexec); });
    for (QRadioButton* rb : {RBcom, RBsem})
        connect(rb, &QRadioButton::clicked, this, [this] { Mark(&ChangeMarks::attendance); });
    // textEdited, unlike textChanged, is not emitted by setText, so only typing in a time marks
    // times.
    for (QLineEdit* edit : {EBdpn, EBnpd})
        connect(edit, &QLineEdit::textEdited, this, [this] { Mark(&ChangeMarks::times); });
}

void TFacilidades::BuildExtensionPage() {
    QWidget* page = TabSheet2;
    GBdespertador = Box(page);
    CBdespertador = new QComboBox;
    // The wake-up time's hours and minutes: every position a digit.
    EBdespertador = new QLineEdit;
    EBdespertador->setInputMask(QStringLiteral("00:00;_"));
    Row(GBdespertador, {CBdespertador, EBdespertador});
    GBsenhacad = Box(page);
    Row(GBsenhacad, {Bscliga = new QPushButton, Bscdesliga = new QPushButton, Bscaltera = new QPushButton});
    GBdesvio = Box(page);
    EBdesvio = new QComboBox;
    EBdesvio->setEditable(true);
    Row(GBdesvio, {RBdramal = new QRadioButton, RBdgrupo = new QRadioButton, EBdesvio});
    GBsigame = Box(page);
    EBsigame = new QComboBox;
    EBsigame->setEditable(true);
    Row(GBsigame, {RBsramal = new QRadioButton, RBsgrupo = new QRadioButton, EBsigame});
    GBtransb = Box(page);
    EBtransb = new QComboBox;
    EBtransb->setEditable(true);
    // Index 0 is "----", and indexes 1..10 are the digits 0..9.
    EBtransb->addItem(QStringLiteral("----"));
    for (int d = 0; d <= 9; ++d) EBtransb->addItem(QString::number(d));
    EBtransb->lineEdit()->setMaxLength(1);
    // Sets only the shown text, not the current index. The editTextChanged connection comes later,
    // so this default marks no overflow.
    EBtransb->setEditText(QStringLiteral("6"));
    Row(GBtransb, {EBtransb});
    GBhora = Box(page);
    Row(GBhora, {Bhora = new QPushButton});
    GBrechamada = Box(page);
    Row(GBrechamada, {Brechama = new QPushButton});
    GBrammovel = Box(page);
    Row(GBrammovel, {Brammovel = new QPushButton});
    GBsigameex = Box(page);
    Row(GBsigameex, {Bsigameex = new QPushButton});
    GBguarda = Box(page);
    Row(GBguarda, {Bguarda = new QPushButton});
    GBramal = Box(page);
    Row(GBramal, {RBpresente = new QRadioButton, RBausente = new QRadioButton});
    GBocupado = Box(page);
    Row(GBocupado, {RBcxp = new QRadioButton, RBesp = new QRadioButton});
    GBauxilio = Box(page);
    Row(GBauxilio, {RBmens = new QRadioButton, RBtom = new QRadioButton});

    auto* grid = new QGridLayout(page);
    QGroupBox* const order[] = {GBdespertador, GBsenhacad,  GBdesvio,   GBsigame,   GBtransb,
                                GBhora,        GBrechamada, GBrammovel, GBsigameex, GBguarda,
                                GBramal,       GBocupado,   GBauxilio};
    int i = 0;
    for (QGroupBox* box : order) {
        grid->addWidget(box, i / 3, i % 3);
        ++i;
    }
    // Both pages hold thirteen boxes, so this stretch also lands on row 5.
    grid->setRowStretch(i / 3 + 1, 1);

    // SetCaptions fills this combo with captions 35..38 as indexes 0..3, so the time edit is live
    // only for captions 36 and 37. Its clear and refill emit this signal too, so re-captioning
    // recomputes the enable state and marks wakeUp.
    connect(CBdespertador, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Only the wake-up kinds 1 and 2 take a time.
        EBdespertador->setEnabled(index == 1 || index == 2);
        Mark(&ChangeMarks::wakeUp);
    });
    // textChanged also fires on setText, so a time written from code marks wakeUp just as a typed
    // one does.
    connect(EBdespertador, &QLineEdit::textChanged, this, [this] { Mark(&ChangeMarks::wakeUp); });
    // toggled fires both for the button turning on and for the one turning off. The on test
    // refills the target list once, for the newly chosen kind, and it also runs for checks made
    // from code.
    connect(RBdramal, &QRadioButton::toggled, this, [this](bool on) {
        if (on) FillExtensionTargets(EBdesvio);
    });
    connect(RBdgrupo, &QRadioButton::toggled, this, [this](bool on) {
        if (on) FillGroupTargets(EBdesvio);
    });
    connect(RBsramal, &QRadioButton::toggled, this, [this](bool on) {
        if (on) FillExtensionTargets(EBsigame);
    });
    connect(RBsgrupo, &QRadioButton::toggled, this, [this](bool on) {
        if (on) FillGroupTargets(EBsigame);
    });
    // These pairs mark through clicked, so a kind switched from code refills the list through
    // toggled but marks nothing.
    for (QRadioButton* rb : {RBdramal, RBdgrupo})
        connect(rb, &QRadioButton::clicked, this, [this] { Mark(&ChangeMarks::divert); });
    for (QRadioButton* rb : {RBsramal, RBsgrupo})
        connect(rb, &QRadioButton::clicked, this, [this] { Mark(&ChangeMarks::followMe); });
    for (QRadioButton* rb : {RBpresente, RBausente})
        connect(rb, &QRadioButton::clicked, this, [this] { Mark(&ChangeMarks::presence); });
    for (QRadioButton* rb : {RBcxp, RBesp})
        connect(rb, &QRadioButton::clicked, this, [this] { Mark(&ChangeMarks::busy); });
    for (QRadioButton* rb : {RBmens, RBtom})
        connect(rb, &QRadioButton::clicked, this, [this] { Mark(&ChangeMarks::help); });
    // editTextChanged fires both for typing and for picking a list entry, so either change filters
    // the text and marks the setting.
    connect(EBdesvio, &QComboBox::editTextChanged, this, [this] {
        FilterComboDigits(EBdesvio);
        Mark(&ChangeMarks::divert);
    });
    connect(EBsigame, &QComboBox::editTextChanged, this, [this] {
        FilterComboDigits(EBsigame);
        Mark(&ChangeMarks::followMe);
    });
    connect(EBtransb, &QComboBox::editTextChanged, this, [this] {
        FilterComboDigits(EBtransb);
        Mark(&ChangeMarks::overflow);
    });
}

void TFacilidades::BuildMailboxPage() {
    QWidget* page = TabSheet3;
    GBcp = Box(page);
    Row(GBcp, {Bouve = new QPushButton, Bremove = new QPushButton, Bgancho = new QPushButton});
    GBsaudacao = Box(page);
    Row(GBsaudacao, {Bouvesaud = new QPushButton, Bremovesaud = new QPushButton, Bgravasaud = new QPushButton,
                     Bsogancho = new QPushButton, Bsggancho = new QPushButton});
    // The hook buttons show only while a mailbox or greeting call holds the line.
    for (QPushButton* b : {Bgancho, Bsogancho, Bsggancho}) b->setVisible(false);
    // Only two boxes here, so they stack in one column, and the stretch keeps them at the top.
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GBcp);
    layout->addWidget(GBsaudacao);
    layout->addStretch(1);
}

void TFacilidades::SetCaptions() {
    setWindowTitle(texts_(0, LangSection::Facilidades));
    PageControl1->setTabText(kOperatorPage, texts_(1, LangSection::Facilidades));
    PageControl1->setTabText(kExtensionPage, texts_(2, LangSection::Facilidades));
    PageControl1->setTabText(kMailboxPage, texts_(3, LangSection::Facilidades));
    // Pairs a control with its key in LangSection::Facilidades. A key can serve several controls,
    // as 8 does for Bmendef, Bdata and Bgravasaud.
    struct Caption {
        QWidget* control;
        int key;
    };
    const Caption captions[] = {
        {GBreset, 5},       {Breset, 6},       {GBmendef, 7},       {Bmendef, 8},      {GBdata, 9},
        {Bdata, 8},         {GBservico, 10},   {RBdiurno, 11},      {RBnoturno, 12},   {GBmodo, 13},
        {RBautomatico, 14}, {RBmanual, 15},    {GBsenhamodem, 16},  {Bsenhamodem, 17}, {GBcadeado, 18},
        {Bcadeado, 19},     {GBsenha, 20},     {Bativa, 21},        {Bdesativa, 22},   {Baltera, 23},
        {GBmensagens, 24},  {Btelefone, 25},   {Bintmus, 26},       {GBtrex, 27},      {RBativa, 28},
        {RBdesativa, 29},   {GBatcomp, 30},    {RBcom, 31},         {RBsem, 32},       {GBhorario, 33},
        {GBteste, 82},      {Bteste, 83},      {GBdespertador, 34}, {GBsenhacad, 39},  {Bscliga, 40},
        {Bscdesliga, 41},   {Bscaltera, 42},   {GBdesvio, 43},      {RBdramal, 44},    {RBdgrupo, 45},
        {GBsigame, 46},     {RBsramal, 44},    {RBsgrupo, 45},      {GBtransb, 47},    {GBhora, 48},
        {Bhora, 49},        {GBrechamada, 50}, {Brechama, 51},      {GBrammovel, 52},  {Brammovel, 53},
        {GBsigameex, 54},   {Bsigameex, 55},   {GBguarda, 56},      {Bguarda, 57},     {GBramal, 62},
        {RBpresente, 63},   {RBausente, 64},   {GBocupado, 65},     {RBcxp, 66},       {RBesp, 67},
        {GBauxilio, 68},    {RBmens, 69},      {RBtom, 70},         {GBcp, 58},        {Bouve, 59},
        {Bremove, 60},      {Bgancho, 74},     {GBsaudacao, 61},    {Bouvesaud, 59},   {Bremovesaud, 60},
        {Bgravasaud, 8},    {Bsogancho, 74},   {Bsggancho, 74},
    };
    for (const Caption& c : captions) {
        const QString text = texts_(c.key, LangSection::Facilidades);
        // A group box takes the text as its title and any button, push or radio, as its label. A
        // control of any other type is skipped.
        if (auto* box = qobject_cast<QGroupBox*>(c.control))
            box->setTitle(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(c.control))
            button->setText(text);
    }
    Ldpn->setText(texts_(11, LangSection::Facilidades) + QStringLiteral(" -> ") +
                  texts_(12, LangSection::Facilidades));
    Lnpd->setText(texts_(12, LangSection::Facilidades) + QStringLiteral(" -> ") +
                  texts_(11, LangSection::Facilidades));
    // The refill drops the selection, so the index is kept across it. The -1 of an empty combo, as
    // on the first run, becomes 0, while an index of 2 is restored as 2.
    const int wakeUp = CBdespertador->currentIndex();
    CBdespertador->clear();
    for (int key = 35; key <= 38; ++key) CBdespertador->addItem(texts_(key, LangSection::Facilidades));
    CBdespertador->setCurrentIndex(wakeUp < 0 ? 0 : wakeUp);
    Button1->setText(texts_(1, LangSection::GMss));
    Button2->setText(texts_(2, LangSection::GMss));
    Button3->setText(texts_(3, LangSection::GMss));
    // The captions came after the first layout: grow to fit them (a size the operator chose larger is
    // kept).
    resize(size().expandedTo(sizeHint()));
}

} // namespace rudavi
