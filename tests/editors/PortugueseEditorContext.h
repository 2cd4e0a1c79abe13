// The editors' context with the program's own Portuguese texts, for tests that look at a dialog as the
// installer sees it; the picture of a widget (RUDAVI_GRAB_DIR=/some/folder saves it there, to look at);
// and the check that every caption of a dialog is there and whole.
#pragma once

#include "FakeEditorContext.h"
#include "settings/LangSection.h"
#include "settings/TIniFile.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace rudavi::test {

class PortugueseContext : public FakeEditorContext {
public:
    using FakeEditorContext::FakeEditorContext;
    QString GetLangText(int number, LangSection section) const override {
        return texts_.ReadString(LangSectionName(static_cast<int>(section)), QString::number(number),
                                 QString());
    }

private:
    TIniFile texts_{QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/lang_por.ini")};
};

inline void Grab(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("RUDAVI_GRAB_DIR");
    const QPixmap picture = widget.grab();
    EXPECT_FALSE(picture.isNull());
    if (!dir.isEmpty()) EXPECT_TRUE(picture.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// Every caption the dialog shows is there and whole.
inline void ExpectWholeCaptions(QDialog& dialog) {
    EXPECT_FALSE(dialog.windowTitle().isEmpty());
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->text().isEmpty());
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        EXPECT_FALSE(box->title().isEmpty());
        EXPECT_GE(box->width(), box->minimumSizeHint().width()) << box->title().toStdString();
    }
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
}

} // namespace rudavi::test
