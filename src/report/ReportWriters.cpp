#include "report/ReportWriters.h"

#include "report/ReportCell.h"

#include <algorithm>

namespace rudavi {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The exchange's tables are indexed by a byte: no table of the report has more than 255 entries.
int ByteCount(int count) {
    return std::clamp(count, 0, 255);
}

QString ThreeDigits(int n) {
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The cell of one dialled number: the value of the extension that carries its code, or "------".
QString ExtensionCell(const ReportContext& window, ReportFieldId fieldId, int code) {
    const PabxConfig& config = window.Config();
    const int slot = config.SlotOfCode(code);
    if (slot >= config.ExtensionCount()) return ReportCell(QStringLiteral("------"));
    return ReportCell(FormatReportField(window, fieldId, slot));
}

// A label, its separator, the value and the line end.
void WriteLabelledLine(const ReportContext& window, ReportSink& file, const QString& label,
                       const QString& separator, ReportFieldId fieldId, int index) {
    WriteReportText(file, label + separator + FormatReportField(window, fieldId, index) + kLineEnd);
}

QString Blanks(int n) {
    return QString(n, u' ');
}

} // namespace

void WriteReportText(ReportSink& file, const QString& text) {
    file.Write(text);
}

void WriteTable10(const ReportContext& window, ReportSink& file, bool oneBased, const QString& title,
                  int count, ReportFieldId fieldId) {
    count = ByteCount(count);
    WriteReportText(file, title + kLineEnd);
    WriteReportText(file, QString::fromLatin1(oneBased ? kReportHeaderOneBased : kReportHeaderZeroBased));
    for (int rowStart = 0; rowStart < count; rowStart += 10) {
        QString row = QStringLiteral("  ") + ThreeDigits(rowStart) + u' ';
        for (int i = rowStart; i < count && i < rowStart + 10; ++i)
            row += ReportCell(FormatReportField(window, fieldId, i));
        WriteReportText(file, row + kLineEnd);
    }
    WriteReportText(file, kLineEnd);
}

void WriteExtensionTable(const ReportContext& window, ReportSink& file, const QString& title, int count,
                         ReportFieldId fieldId) {
    count = ByteCount(count);
    WriteReportText(file, title + kLineEnd);
    WriteReportText(file, QString::fromLatin1(kReportHeaderZeroBased));
    // Number 9, the operator position, is the only number below 200: it stands alone in its row, in
    // the column of its digit.
    WriteReportText(file,
                    QStringLiteral("  000") + Blanks(64) + ExtensionCell(window, fieldId, 0) + kLineEnd);
    // Code c is dialled as c + 199: the rows run 200, 210, ... and code c stands in the column of the
    // last digit of its number. The labels show the numbers as the user dials them.
    for (int rowCode = 1; rowCode < count; rowCode += 10) {
        const int rowNumber = rowCode / 10 * 10 + 200;
        QString row =
            QStringLiteral("  ") + window.Config().RenumberFirstDigit(ThreeDigits(rowNumber) + u' ');
        for (int code = rowCode; code < count && code < rowCode + 10; ++code)
            row += ExtensionCell(window, fieldId, code);
        WriteReportText(file, row + kLineEnd);
    }
    WriteReportText(file, kLineEnd);
}

void WriteNumberedList(const ReportContext& window, ReportSink& file, const QString& title, int /*count*/,
                       ReportFieldId fieldId) {
    WriteReportText(file, title + kLineEnd);
    // Entry i is numbered i, as the groups editor lists it.
    for (int i = 0; i < 10; ++i)
        WriteReportText(file, QStringLiteral("  ") + TwoDigits(i) + QStringLiteral("-  ") +
                                  FormatReportField(window, fieldId, i) + u' ' + kLineEnd);
    WriteReportText(file, kLineEnd);
}

void WriteEmptyList(const ReportContext& /*window*/, ReportSink& /*file*/, const QString& /*title*/,
                    int /*value*/) {}

void WriteGroupCodesTable(const ReportContext& window, ReportSink& file, const QString& title, int /*count*/,
                          int group) {
    const PabxConfig& config = window.Config();
    if (IsModel72(config.Model())) return;
    WriteReportText(file, title + kLineEnd);

    // A group whose call-distribution record is unused (mode byte 255) has nothing to show: every value
    // is then read at the index 255, out of range, and shows its getter's text for "none" rather than
    // the leftovers of the record.
    int index = group * 16;
    const QString probe = FormatReportField(window, kFieldDacGroupMode, index);
    if (probe.isEmpty() || probe.startsWith(u'-')) index = 255;

    const QString colon = QStringLiteral(": ");
    WriteLabelledLine(window, file, window.GetLangText(12, LangSection::PrgCfgOp), colon, kFieldDacGroupMode,
                      index);
    WriteLabelledLine(window, file, window.GetLangText(42, LangSection::Relat), QStringLiteral(" "),
                      kFieldDacSupervisor, index);
    WriteLabelledLine(window, file, window.GetLangText(8, LangSection::PrgCfgSp), colon, kFieldDacMessage,
                      index);
    WriteLabelledLine(window, file, window.GetLangText(9, LangSection::PrgCfgSp), colon,
                      kFieldDacNightMessage, index);
    WriteLabelledLine(window, file, window.GetLangText(10, LangSection::PrgCfgSp), colon,
                      kFieldDacPreAnswerMessage, index);
    if (config.Limits().institutionalMessage)
        WriteLabelledLine(window, file, window.GetLangText(11, LangSection::PrgCfgSp), colon,
                          kFieldDacInstitutionalMessage, index);
    WriteLabelledLine(window, file, window.GetLangText(12, LangSection::PrgCfgSp), colon, kFieldDacGeneralKey,
                      index);
    WriteLabelledLine(window, file, window.GetLangText(2, LangSection::PrgCfgSp), colon, kFieldDacPriority,
                      index);
    WriteLabelledLine(window, file, window.GetLangText(15, LangSection::PrgCfgSp), colon, kFieldDacWaitTime,
                      index);
    WriteLabelledLine(window, file, window.GetLangText(3, LangSection::PrgCfgSp), colon, kFieldDacDefaultPa,
                      index);
    WriteLabelledLine(window, file, window.GetLangText(6, LangSection::PrgCfgSp), colon,
                      kFieldDacFaxDetection, index);

    // The four services, each in two columns: the left part is cut (or padded) to its width so that
    // the second column starts 35 characters into the line.
    const QString serviceLabel = window.GetLangText(124, LangSection::Relat);
    const QString numberLabel = window.GetLangText(17, LangSection::PrgCfgSp) + colon;
    const QString messageLabel = window.GetLangText(20, LangSection::PrgCfgSp) + colon;
    const QString digitsLabel = QStringLiteral(u"D\u00edgito de C\u00f3digo: ");
    const QString priorityLabel = window.GetLangText(18, LangSection::PrgCfgSp) + colon;
    for (int service = 0; service < 4; ++service) {
        index = (index & ~0x0F) | service;
        WriteReportText(file, serviceLabel + u' ' + TwoDigits(service + 1) + u':' + kLineEnd);
        const QString number =
            numberLabel + FormatReportField(window, kFieldDacServiceNumber, index) + Blanks(6);
        WriteReportText(file, ReportTextLeft(number, 20) + Blanks(15) + messageLabel +
                                  FormatReportField(window, kFieldDacServiceMessage, index) + kLineEnd);
        const QString digits =
            digitsLabel + FormatReportField(window, kFieldDacServiceDigits, index) + Blanks(6);
        WriteReportText(file, ReportTextLeft(digits, 22) + Blanks(13) + priorityLabel +
                                  FormatReportField(window, kFieldDacServicePriority, index) + kLineEnd);
    }
    WriteReportText(file, kLineEnd);
}

} // namespace rudavi
