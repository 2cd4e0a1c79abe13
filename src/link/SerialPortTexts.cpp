/*
 * Converts serial settings to and from their display and stored texts. Each list holds its texts
 * in the order of its enumeration, so a value's number is its index. The ToStr functions look that
 * index up, and the StrTo functions search the list ignoring case and cast the index they find
 * back to the enumeration, or return a fallback when nothing matches. The lists are function-local
 * statics, built once on first use.
 */
#include "link/SerialPortTexts.h"

namespace rudavi {

namespace {

const QStringList& BaudRateList() {
    // There are sixteen entries, with brCustom first, matching TBaudRate one to one. Inserting or
    // reordering an entry shifts the meaning of every stored setting after it.
    static const QStringList texts = {
        QStringLiteral("Custom"), QStringLiteral("110"),    QStringLiteral("300"),
        QStringLiteral("600"),    QStringLiteral("1200"),   QStringLiteral("2400"),
        QStringLiteral("4800"),   QStringLiteral("9600"),   QStringLiteral("14400"),
        QStringLiteral("19200"),  QStringLiteral("38400"),  QStringLiteral("56000"),
        QStringLiteral("57600"),  QStringLiteral("115200"), QStringLiteral("128000"),
        QStringLiteral("256000")};
    return texts;
}
const QStringList& StopBitsList() {
    static const QStringList texts = {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")};
    return texts;
}
const QStringList& DataBitsList() {
    static const QStringList texts = {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                      QStringLiteral("8")};
    return texts;
}
const QStringList& ParityList() {
    static const QStringList texts = {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"),
                                      QStringLiteral("Mark"), QStringLiteral("Space")};
    return texts;
}
const QStringList& FlowControlList() {
    // Matches TFlowControl, so "Custom" is index 3. That is the same value StrToFlowControl falls
    // back to, so an unknown text reads the same as "custom".
    static const QStringList texts = {QStringLiteral("Hardware"), QStringLiteral("Software"),
                                      QStringLiteral("None"), QStringLiteral("Custom")};
    return texts;
}
const QStringList& DTRList() {
    static const QStringList texts = {QStringLiteral("Disable"), QStringLiteral("Enable"),
                                      QStringLiteral("Handshake")};
    return texts;
}
const QStringList& RTSList() {
    static const QStringList texts = {QStringLiteral("Disable"), QStringLiteral("Enable"),
                                      QStringLiteral("Handshake"), QStringLiteral("Toggle")};
    return texts;
}

QString TextAt(const QStringList& texts, int index) {
    // An out-of-range value, such as a number cast from bad stored data, gives an empty string
    // instead of reading past the list.
    return index >= 0 && index < texts.size() ? texts[index] : QString();
}

int IndexOf(const QStringList& texts, const QString& text) {
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

template <typename E> E Parse(const QStringList& texts, const QString& text, E fallback) {
    const int index = IndexOf(texts, text);
    return index < 0 ? fallback : static_cast<E>(index);
}

} // namespace

QStringList BaudRateTexts() {
    return BaudRateList();
}
QString BaudRateToStr(TBaudRate value) {
    return TextAt(BaudRateList(), value);
}
TBaudRate StrToBaudRate(const QString& text) {
    return Parse(BaudRateList(), text, br9600);
}

QStringList StopBitsTexts() {
    return StopBitsList();
}
QString StopBitsToStr(TStopBits value) {
    return TextAt(StopBitsList(), value);
}
TStopBits StrToStopBits(const QString& text) {
    return Parse(StopBitsList(), text, sbOneStopBit);
}

QStringList DataBitsTexts() {
    return DataBitsList();
}
QString DataBitsToStr(TDataBits value) {
    return TextAt(DataBitsList(), value);
}
TDataBits StrToDataBits(const QString& text) {
    return Parse(DataBitsList(), text, dbEight);
}

QStringList ParityTexts() {
    return ParityList();
}
QString ParityToStr(TParityBits value) {
    return TextAt(ParityList(), value);
}
TParityBits StrToParity(const QString& text) {
    return Parse(ParityList(), text, prNone);
}

QStringList FlowControlTexts() {
    return FlowControlList();
}
QString FlowControlToStr(TFlowControl value) {
    return TextAt(FlowControlList(), value);
}
TFlowControl StrToFlowControl(const QString& text) {
    return Parse(FlowControlList(), text, fcCustom);
}

QString DTRToStr(TDTRFlowControl value) {
    return TextAt(DTRList(), value);
}
TDTRFlowControl StrToDTR(const QString& text) {
    return Parse(DTRList(), text, dtrDisable);
}

QString RTSToStr(TRTSFlowControl value) {
    return TextAt(RTSList(), value);
}
TRTSFlowControl StrToRTS(const QString& text) {
    return Parse(RTSList(), text, rtsDisable);
}

QString BoolToStr(bool value) {
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}
bool StrToBool(const QString& text) {
    // Nothing but "yes" is true: "1", "true" and "Y" all read as false.
    return text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
}

QString CharToStr(char value) {
    const int code = static_cast<unsigned char>(value);
    // Space (32) and control codes fall outside this range, so a space is written as "#32" and a
    // tab as "#9", while code 127 is written as itself.
    if (code >= 33 && code <= 127) return QString(QChar(code));
    return QStringLiteral("#%1").arg(code);
}

char StrToChar(const QString& text) {
    if (text.isEmpty()) return 0;
    // The length check lets a lone "#" read back as the character '#', which is how CharToStr
    // writes code 35.
    if (text.size() > 1 && text[0] == QLatin1Char('#')) {
        bool ok = false;
        const int code = text.mid(1).toInt(&ok);
        // Out-of-range numbers are clamped, so "#300" gives 255 and "#-4" gives 0. A text such as
        // "#x" does not parse and falls through to its first character, '#'.
        if (ok) return static_cast<char>(code < 0 ? 0 : code > 255 ? 255 : code);
    }
    // Any other text gives its first UTF-16 unit cut to its low 8 bits, so "AB" reads as 'A' and
    // the characters after the first are ignored.
    return static_cast<char>(text[0].unicode() & 0xFF);
}

} // namespace rudavi
