// The editors' context with the program's own Portuguese texts, for tests that look at a dialog as the
// installer sees it, and the picture of a widget (RUDAVI_GRAB_DIR=/some/folder saves it there, to look
// at).
#pragma once

#include "FakeEditorContext.h"
#include "settings/LangSection.h"
#include "settings/TIniFile.h"

#include <QPixmap>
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

} // namespace rudavi::test
