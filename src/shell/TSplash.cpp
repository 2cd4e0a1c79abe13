/*
 * Builds the 216×116 borderless splash with fixed geometries. It shows the JPEG picture scaled
 * into Image2, a standard computer icon, the bold program caption and the italic loading text, and
 * places the window on the primary screen. The Ok button is made but hidden; MakeAboutBox turns
 * the same window into the about box by swapping Label1's text and font and showing the button,
 * which closes the dialog with result 1.
 */
#include "shell/TSplash.h"

#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "shell/JpegImage.h"
#include "shell/StandardIcons.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace rudavi {

TSplash::TSplash(const ProgramFolder& folder, const QString& pictureFile, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Splash"));
    setFixedSize(216, 116);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(8, 4, 200, 76);
    Image2->setAlignment(Qt::AlignCenter);
    QString error;
    const QImage picture = LoadJpegFile(pictureFile, &error);
    // A picture that fails to load leaves Image2 empty, and the loader's error text goes to the
    // log.
    if (picture.isNull())
        qWarning().noquote() << "Splash picture:" << error;
    else
        Image2->setPixmap(
            QPixmap::fromImage(picture.scaled(200, 76, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 82, 32, 32);
    Image1->setPixmap(StandardIconWhenShown(*style(), QStyle::SP_ComputerIcon).pixmap(32, 32));

    Label2 = new QLabel(kProgramCaption, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(46, 82, 82, 16);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);

    Label1 = new QLabel(ReadSplashText(folder), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(46, 98, 82, 16);
    QFont italic = Label1->font();
    italic.setItalic(true);
    Label1->setFont(italic);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As wide as the style's least push button, beside the labels.
    Button1->setGeometry(130, 86, 80, 24);
    Button1->setDefault(true);
    Button1->setVisible(false);
    // Result 1 is QDialog::Accepted, so exec() reports acceptance.
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });

    // The top-left is chosen so that both centres coincide. For example, available geometry
    // (0,0,1920,1040) has centre (959,519) and rect() (0,0,216,116) has centre (107,57), so the
    // window moves to (852,462). Without a primary screen the window keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplash::MakeAboutBox(const QString& buttonCaption) {
    // The font starts from Label1's italic font; every style attribute is cleared and the size is
    // set to 8 points.
    QFont plain = Label1->font();
    plain.setItalic(false);
    plain.setBold(false);
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    plain.setPointSize(8);
    Label1->setFont(plain);
    Label1->setText(QString::fromLatin1(kVersionText));
    Button1->setText(buttonCaption);
    Button1->setVisible(true);
}

QString TSplash::ShippedPictureFile() {
    // The picture is looked up in the executable's own directory, not the working directory.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/pictures/splash.jpg");
}

} // namespace rudavi
