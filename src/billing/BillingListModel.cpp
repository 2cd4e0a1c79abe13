#include "billing/BillingListModel.h"

#include "billing/CallRecordLine.h"

namespace rudavi {

namespace {

// The FLAG text of a row's bits: FlagBits gives them back, and the line reads nothing else of FLAG.
QString FlagText(uint8_t flags) {
    QString text(8, u'-');
    for (int n = 0; n < 8; ++n)
        if (flags & (0x80 >> n)) text[n] = u'X';
    return text;
}

} // namespace

void BillingListModel::Begin(const QString& label) {
    nextLabel_ = label;
    next_.clear();
    nextTexts_.clear();
}

QString BillingListModel::Shared(const QString& text) {
    const auto found = nextTexts_.constFind(text);
    if (found != nextTexts_.constEnd()) return *found;
    nextTexts_.insert(text);
    return text;
}

void BillingListModel::Append(const TConvBilhete& record, const QString& name) {
    Row row;
    row.ramal = Shared(record.RAMAL);
    row.tronco = Shared(record.TRONCO);
    row.conta = Shared(record.CONTA);
    row.named = !name.isEmpty();
    row.numero = row.named ? name : record.NUMERO;
    row.date = record.DATA.date();
    row.time = record.DATA.time();
    row.duration = record.DURACAO.time();
    row.flags = FlagBits(record.FLAG);
    row.tempo = record.TEMPO;
    next_.push_back(std::move(row));
}

void BillingListModel::End() {
    beginResetModel();
    label_ = std::move(nextLabel_);
    rows_.swap(next_);
    texts_.swap(nextTexts_);
    // The list is kept as long as the window is open, without the room it grew to while it was read.
    rows_.shrink_to_fit();
    std::vector<Row>().swap(next_);
    nextTexts_.clear();
    endResetModel();
}

int BillingListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant BillingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return Line(index.row());
}

QString BillingListModel::Line(int row) const {
    const Row& r = rows_[static_cast<size_t>(row)];
    TConvBilhete record;
    record.Label = label_;
    record.FLAG = FlagText(r.flags);
    record.RAMAL = r.ramal;
    record.TRONCO = r.tronco;
    record.CONTA = r.conta;
    // The line reads the date and the minute, and the duration's time of day: kept as they were read.
    record.DATA = QDateTime(r.date, r.time, Qt::UTC);
    record.DURACAO = QDateTime(QDate(1899, 12, 30), r.duration, Qt::UTC);
    record.TEMPO = r.tempo;
    if (!r.named) {
        record.NUMERO = r.numero;
        return FormatCallRecordLine(record, QString());
    }
    // A call was named only when it shows a number: any number that shows stands for it.
    record.NUMERO = QStringLiteral("0");
    return FormatCallRecordLine(record, r.numero);
}

QStringList BillingListModel::Lines() const {
    QStringList lines;
    lines.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) lines << Line(row);
    return lines;
}

} // namespace rudavi
