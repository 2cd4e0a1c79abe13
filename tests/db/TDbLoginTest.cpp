/*
 * Checks the login dialog's caption, the text of every label except the database name display, the
 * echo modes of the three entry boxes, that OK is the default button, and that clicking OK and
 * then Cancel sets the dialog result to 1 and then 2.
 */
#include "db/TDbLogin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace rudavi {
namespace {

TEST(TDbLogin, CaptionsBoxesAndResults) {
    TDbLogin dialog;
    EXPECT_EQ(dialog.windowTitle(), "Database Login");
    QStringList labels;
    // DatabaseName is itself a QLabel, so it would be among the children; it is skipped because
    // its text is not a fixed caption.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label != dialog.DatabaseName) labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Database ................:", "&User Name .............:",
                                   "&Password ...............:", "&Database Password:"}));
    EXPECT_EQ(dialog.Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.DbPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.Username->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(dialog.OkButton->isDefault());
    dialog.OkButton->click();
    EXPECT_EQ(dialog.result(), 1);
    dialog.CancelButton->click();
    EXPECT_EQ(dialog.result(), 2);
}

} // namespace
} // namespace rudavi
