// The date-and-time picker offscreen: the moment it returns, and the entries it refuses.
#include "console/TDataHora.h"
#include "config/ScriptedPrompts.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

class TDataHoraTest : public ::testing::Test {
protected:
    // Each looked-up text comes back as its section's number, a space and its own number, so a
    // check can tell which text a control got: section 29, text 0 gives "29 0".
    static QString Text(int number, LangSection section) {
        return QStringLiteral("%1 %2").arg(int(section)).arg(number);
    }
    // The seconds and milliseconds are not zero, so a result with both at zero shows the typed
    // time replaced the whole time of day.
    const QDateTime start{QDate(2026, 3, 14), QTime(21, 45, 10, 500)};
    ScriptedPrompts prompts;
    TDataHora dialog{&TDataHoraTest::Text, prompts};
};

TEST_F(TDataHoraTest, ShowingFillsTheCalendarAndTheTimeFromTheValue) {
    dialog.Value = start;
    dialog.show();
    EXPECT_EQ(dialog.Calendar1->selectedDate(), start.date());
    // Only hours and minutes reach the field: the 10 s and 500 ms of start are not shown.
    EXPECT_EQ(dialog.EBhora->displayText(), QStringLiteral("21:45"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("29 0"));
    dialog.reject();
}

TEST_F(TDataHoraTest, OkGivesTheChosenDayAtTheTypedTime) {
    dialog.Value = start;
    dialog.show();
    dialog.Calendar1->setSelectedDate(QDate(2026, 4, 2));
    dialog.EBhora->setText(QStringLiteral("08:15"));
    dialog.Button1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Seconds and milliseconds come out as 0, not start's 10 and 500: Ok builds the value from the
    // chosen day and the typed hours and minutes alone.
    EXPECT_EQ(dialog.Value, QDateTime(QDate(2026, 4, 2), QTime(8, 15, 0, 0)));
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(TDataHoraTest, ABadTimeIsRefusedAndTheValueKept) {
    // The entries are an hour out of range, a lone digit, a minute out of range and nothing at
    // all; each must raise exactly one box.
    for (const char* entry : {"25:00", "1", "12:60", ""}) {
        prompts.boxes.clear();
        // Each pass resets Value and shows the dialog again, because the previous pass ended with
        // reject.
        dialog.Value = start;
        dialog.show();
        dialog.EBhora->setText(QString::fromLatin1(entry));
        dialog.Button1->click();
        ASSERT_EQ(prompts.boxes.size(), 1u) << entry;
        EXPECT_EQ(prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("29 3"));
        EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Rudavi"));
        EXPECT_EQ(dialog.Value, start) << entry;
        // A refusal leaves the dialog open, so the entry can be corrected in place.
        EXPECT_TRUE(dialog.isVisible()) << entry;
        dialog.reject();
    }
}

TEST_F(TDataHoraTest, AHalfTypedHourIsRefused) {
    dialog.Value = start;
    dialog.show();
    // "1_:30": the second hour position left blank.
    dialog.EBhora->setText(QStringLiteral("1"));
    // Position 3 is past the colon, so "30" lands in the minutes while the second hour position
    // stays blank.
    dialog.EBhora->setCursorPosition(3);
    dialog.EBhora->insert(QStringLiteral("30"));
    // The blank hour position shows as '_', so the field's input mask is in force and the text is
    // not simply "130".
    EXPECT_EQ(dialog.EBhora->displayText(), QStringLiteral("1_:30"));
    dialog.Button1->click();
    EXPECT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(dialog.Value, start);
    dialog.reject();
}

} // namespace
} // namespace rudavi::test
