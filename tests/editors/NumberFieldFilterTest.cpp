// The number filters bound to line edits offscreen: typed keys, a paste and texts set by code are
// cleaned with the caret kept, and each change that leaves a new text is reported exactly once.
#include "editors/NumberFieldFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>

#include <gtest/gtest.h>

namespace rudavi {
namespace {

// Types `keys` into the field as the keyboard would, one key press each.
void Type(QLineEdit& edit, const QString& keys) {
    for (QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &press);
    }
}

struct Field {
    explicit Field(NumberFilter filter, const QString& start = QString()) : edit(start) {
        new NumberFieldFilter(&edit, filter, [this](const QString& text) { reports << text; });
    }
    QLineEdit edit;
    QStringList reports;
};

TEST(NumberFieldFilter, TypedKeysAreCleanedWhereTheCaretIs) {
    const struct {
        const char* name;
        NumberFilter filter;
        QString start;
        int caret;
        QString keys;
        QString text;
        int caretAfter;
        QStringList reports;
    } cases[] = {
        {"a letter in a number", NumberFilter::Digits, "205", 1, "x", "205", 1, {}},
        {"a digit in the middle", NumberFilter::Digits, "25", 1, "0", "205", 2, {"205"}},
        {"a dash in a number", NumberFilter::Digits, "25", 1, "-", "25", 1, {}},
        {"none typed", NumberFilter::DigitsOrNone, "", 0, "-", "-", 1, {"-"}},
        {"a dial string", NumberFilter::DialDigits, "0", 1, "*1#a", "0*1#", 4, {"0*", "0*1", "0*1#"}},
        {"hash replaces star", NumberFilter::StarOrHash, "*", 1, "#", "#", 1, {"#"}},
        {"star before hash", NumberFilter::StarOrHash, "#", 0, "*", "*", 1, {"*"}},
        {"a digit for star or hash", NumberFilter::StarOrHash, "", 0, "5", "", 0, {}},
    };
    for (const auto& c : cases) {
        Field field(c.filter, c.start);
        field.edit.setCursorPosition(c.caret);
        Type(field.edit, c.keys);
        EXPECT_EQ(field.edit.text(), c.text) << c.name;
        EXPECT_EQ(field.edit.cursorPosition(), c.caretAfter) << c.name;
        EXPECT_EQ(field.reports, c.reports) << c.name;
    }
}

TEST(NumberFieldFilter, APasteAndTextsSetByCodeAreCleanedAndReportedOnce) {
    Field field(NumberFilter::Digits);
    field.edit.insert("2a0b5");
    EXPECT_EQ(field.edit.text(), "205");
    EXPECT_EQ(field.edit.cursorPosition(), 3);
    EXPECT_EQ(field.reports, QStringList({"205"}));

    // A load sets the text: the field's handler runs, as the editors' loads rely on.
    field.edit.setText("2-5");
    EXPECT_EQ(field.edit.text(), "25");
    EXPECT_EQ(field.reports, QStringList({"205", "25"}));
    // A text that cleans to what is shown reports nothing.
    field.edit.setText("2x5");
    EXPECT_EQ(field.edit.text(), "25");
    EXPECT_EQ(field.reports, QStringList({"205", "25"}));
    field.edit.clear();
    EXPECT_EQ(field.reports, QStringList({"205", "25", ""}));
}

TEST(NumberFieldFilter, TheStartingTextIsCleanedWithoutAReport) {
    Field field(NumberFilter::DialDigits, "0-*1x");
    EXPECT_EQ(field.edit.text(), "0*1");
    EXPECT_TRUE(field.reports.isEmpty());
}

TEST(NumberFieldFilter, AHandlerThatWritesTheFieldDoesNotRunTheFilterAgain) {
    QLineEdit edit;
    int reports = 0;
    new NumberFieldFilter(&edit, NumberFilter::Digits, [&](const QString&) {
        ++reports;
        edit.setText("77"); // the handler's own write is not a change of the installer's
    });
    Type(edit, "1");
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(edit.text(), "77");
}

} // namespace
} // namespace rudavi
