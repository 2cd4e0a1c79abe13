// TSplash: the splash window shown while the program starts, and the about box. A borderless window
// centred on the desktop with the program's picture, its title and the loading text of the chosen
// language (GMss 7, read from the settings and language files because nothing else exists yet). As
// the about box its label shows the version and its Ok button is visible. User-interface thread.
#pragma once

#include "settings/ProgramFolder.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace rudavi {

class TSplash : public QDialog {
    Q_OBJECT
public:
    // The version the about box shows.
    static constexpr const char* kVersionText = "v9.0.2";

    // `pictureFile` is the JPEG shown in Image2; a picture that cannot be decoded leaves the space
    // empty (and is logged): the splash is never a reason not to start.
    TSplash(const ProgramFolder& folder, const QString& pictureFile, QWidget* owner = nullptr);

    // Turns the splash into the about box: Label1 plain, size 8, the version; Button1 visible, with
    // the language's caption of the OK button.
    void MakeAboutBox(const QString& buttonCaption);

    // The splash picture shipped beside the program ("pictures/splash.jpg").
    static QString ShippedPictureFile();

    QLabel* Image1;
    QLabel* Image2;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Button1;
};

} // namespace rudavi
