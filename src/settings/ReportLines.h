// ReportLines: the lines of the post and messages windows as the exchange's text fills them. The list
// starts with a single blank and an empty line and always ends with one empty line; incoming text is
// appended to the line before it until a carriage return ends that line. The line feed that follows a
// carriage return is dropped, whether it comes in the same piece of text or at the start of the next;
// any other character after a carriage return is kept. QtCore only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rudavi {

class ReportLines {
public:
    ReportLines() { Clear(); }

    void Clear();
    // Appends a piece of the exchange's text (bytes in the exchange's Windows-1252 character set).
    void Append(const QByteArray& text);

    const QStringList& Lines() const { return lines_; }

private:
    QStringList lines_;
    bool afterCarriageReturn_ = false;
};

} // namespace rudavi
