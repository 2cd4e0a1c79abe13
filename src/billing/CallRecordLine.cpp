/*
 * Builds the fixed-column text of one call record from a TConvBilhete. FormatCallRecordLine reads
 * the flags back with FlagBits, then appends each field padded or cut to its width, so the columns
 * stay in place whatever a field holds. NameToShow looks up the phone-book name beforehand, and
 * the line shows it in place of the number.
 */
#include "billing/CallRecordLine.h"

#include "billing/PhoneBookNames.h"

namespace rudavi {

namespace {

constexpr uint8_t kNotAnswered = 255;

// k blanks and the text, of which the last k characters remain.
QString RightAligned(const QString& text, int k) {
    // For "1234" and k 3 this gives "234"; for "5" it gives "  5".
    return (QString(k, u' ') + text).right(k);
}

QString OrDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// A field that starts with '-' means "none": its columns stay blank.
QString FieldColumns(const QString& text, int k) {
    // A CONTA of "---" gives three blanks.
    return text.startsWith(u'-') ? QString(k, u' ') : RightAligned(text, k);
}

QChar Marker(uint8_t flags) {
    const bool privateLine = flags & callflag::kPrivateLine;
    if (flags & callflag::kTransferred) return privateLine ? u'&' : u'*';
    if (flags & callflag::kTrunkTransfer) return privateLine ? u'$' : u'#';
    return privateLine ? u'+' : u' ';
}

// Pads to two digits. A value of 100 or more keeps all its digits and shifts every column after
// it.
QString Two(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString DateText(const QDateTime& when) {
    const QDate d = when.date();
    return QStringLiteral("%1/%2/%3")
        .arg(Two(d.day()), Two(d.month()))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString MinuteText(const QDateTime& when) {
    return Two(when.time().hour()) + u':' + Two(when.time().minute());
}

} // namespace

QString NameToShow(const TConvBilhete& record, bool withNames, PhoneBookNames* names) {
    // Night-service records show no number, so no name is looked up for them.
    if (!withNames || !names || (FlagBits(record.FLAG) & callflag::kNightService)) return {};
    const QString number = OrDash(record.NUMERO);
    if (number.startsWith(u'-')) return {};
    return names->NameOfNumber(number);
}

QString FormatCallRecordLine(const TConvBilhete& record, bool withNames, PhoneBookNames* names) {
    return FormatCallRecordLine(record, NameToShow(record, withNames, names));
}

QString FormatCallRecordLine(const TConvBilhete& record, const QString& name) {
    const uint8_t flags = FlagBits(record.FLAG);
    const QString ramal = FieldColumns(OrDash(record.RAMAL), 3);
    QString line;
    if (flags & callflag::kNightService) {
        // Night service: the widths add up to 45, so the label starts at column 46, where a call's
        // number would.
        line = u' ' + ramal + QString(8, u' ') + DateText(record.DATA) + u' ' + MinuteText(record.DATA) +
               QString(17, u' ') + record.Label;
        return line;
    }
    line += Marker(flags);
    line += ramal;
    line += (flags & callflag::kIncoming) ? u'<' : u' ';
    line += RightAligned(record.TRONCO, 2);
    line += u' ';
    line += FieldColumns(OrDash(record.CONTA), 3);
    line += u' ';
    line += DateText(record.DATA);
    line += u' ' + MinuteText(record.DATA) + u' ';
    const QTime duration = record.DURACAO.time();
    line += Two(duration.hour()) + u':' + Two(duration.minute()) + u':' + Two(duration.second()) + u' ';
    // The answer time takes six columns either way. Outgoing calls get blanks, and a TEMPO of 7
    // gives " 07s " padded to " 07s  ", so the number still starts at column 46.
    if (!(flags & callflag::kIncoming))
        line += QString(6, u' ');
    else if (record.TEMPO == kNotAnswered)
        line += QStringLiteral("nAtend");
    else
        line += QStringLiteral(" %1s ").arg(Two(record.TEMPO)).leftJustified(6, u' ');
    line += u' ';
    const QString number = OrDash(record.NUMERO);
    // With no number, the line ends with its blank at column 45.
    if (number.startsWith(u'-')) return line;
    return line + (name.isEmpty() ? number : name);
}

} // namespace rudavi
