#include "billing/BillingListModel.h"

#include "billing/CallRecordLine.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace rudavi {

namespace {

// The FLAG text of a row's bits: FlagBits gives them back, and the line reads nothing else of FLAG.
QString FlagText(uint8_t flags) {
    QString text(8, u'-');
    for (int n = 0; n < 8; ++n)
        if (flags & (0x80 >> n)) text[n] = u'X';
    return text;
}

// Characters a number dialled takes, as the buffer of numbers is first sized: a public number with its
// area code and the digit that takes the line, with room to spare.
constexpr qint64 kNumberCharacters = 14;

int32_t TimeOfDay(const QTime& time) {
    return time.isValid() ? time.msecsSinceStartOfDay() : -1;
}

QTime TimeOfDay(int32_t msecs) {
    return msecs < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(msecs);
}

} // namespace

void* BillingListModel::MapBytes(size_t bytes) {
    if (bytes < kSmallestMappedBlock) return ::operator new(bytes);
    // Address space only until written: the part of a reserve the list does not fill is never touched.
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) throw std::bad_alloc();
    return data;
}

void BillingListModel::UnmapBytes(void* data, size_t bytes) noexcept {
    if (bytes < kSmallestMappedBlock)
        ::operator delete(data);
    else
        munmap(data, bytes);
}

BillingListModel::Calls::Calls(QString label, qint64 expectedCalls) : label_(std::move(label)) {
    // Taken as address space only: what the month does not fill is never touched, and what it does is
    // written once, with no copy as the list grows and none when it is done.
    const auto calls = static_cast<size_t>(std::clamp<qint64>(expectedCalls, 0, kLargestExpectation));
    rows_.reserve(calls);
    numbers_.reserve(calls * kNumberCharacters);
}

uint32_t BillingListModel::Calls::Shared(const QString& text) {
    // Most texts of a month are a few hundred extensions, trunks and account codes of a few characters,
    // met again on every row: those are found by their units, the rest through the hash.
    const qsizetype size = text.size();
    if (size > kShortTextUnits) return SharedByHash(text);
    uint64_t units = 0;
    const ushort* const p = text.utf16();
    for (qsizetype i = 0; i < size; ++i) units |= uint64_t(p[i]) << (16 * i);
    ShortText& recent = recent_[((units + uint64_t(size)) * 0x9E3779B97F4A7C15ull) >> 56];
    if (recent.size == size && recent.units == units) return recent.index;
    const uint32_t index = SharedByHash(text);
    recent = {units, index, static_cast<int8_t>(size)};
    return index;
}

uint32_t BillingListModel::Calls::SharedByHash(const QString& text) {
    const auto found = textIndex_.constFind(text);
    if (found != textIndex_.constEnd()) return *found;
    const auto index = static_cast<uint32_t>(texts_.size());
    texts_.push_back(text);
    textIndex_.insert(text, index);
    return index;
}

void BillingListModel::Calls::Append(const TConvBilhete& record, const QString& name) {
    Append(BillingListRow{record, record.DATA.date(), record.DATA.time(), record.DURACAO.time()}, name);
}

void BillingListModel::Calls::Append(const BillingListRow& call, const QString& name) {
    const TConvBilhete& record = call.record;
    Row row;
    row.ramal = Shared(record.RAMAL);
    row.tronco = Shared(record.TRONCO);
    row.conta = Shared(record.CONTA);
    const qsizetype size = record.NUMERO.size();
    const QChar* number = record.NUMERO.constData();
    const bool latin1 = std::all_of(number, number + size, [](QChar c) { return c.unicode() < 0x100; });
    if (!name.isEmpty()) {
        row.kind = Numero::Named;
        row.numero = Shared(name);
    } else if (latin1 && size <= std::numeric_limits<uint16_t>::max() &&
               numbers_.size() + static_cast<size_t>(size) <= std::numeric_limits<uint32_t>::max()) {
        row.numero = static_cast<uint32_t>(numbers_.size());
        row.numeroSize = static_cast<uint16_t>(size);
        const size_t at = numbers_.size();
        numbers_.resize(at + static_cast<size_t>(size));
        char* out = numbers_.data() + at;
        for (qsizetype i = 0; i < size; ++i) out[i] = static_cast<char>(number[i].unicode());
    } else {
        row.kind = Numero::InTexts;
        row.numero = Shared(record.NUMERO);
    }
    row.dated = call.date.isValid();
    row.day = row.dated ? call.date.toJulianDay() : 0;
    row.time = TimeOfDay(call.time);
    row.duration = TimeOfDay(call.duration);
    row.flags = FlagBits(record.FLAG);
    row.tempo = record.TEMPO;
    rows_.push_back(row);
}

void BillingListModel::Calls::Add(Row row, const Calls& from) {
    row.ramal = Shared(from.texts_[row.ramal]);
    row.tronco = Shared(from.texts_[row.tronco]);
    row.conta = Shared(from.texts_[row.conta]);
    if (row.kind == Numero::InBuffer) {
        const auto at = static_cast<uint32_t>(numbers_.size());
        numbers_.insert(numbers_.end(), from.numbers_.begin() + row.numero,
                        from.numbers_.begin() + row.numero + row.numeroSize);
        row.numero = at;
    } else {
        row.numero = Shared(from.texts_[row.numero]);
    }
    rows_.push_back(row);
}

BillingListModel::Calls BillingListModel::Calls::Head(qsizetype count) const {
    Calls head(label_);
    for (qsizetype i = 0; i < std::min(count, size()); ++i) head.Add(rows_[static_cast<size_t>(i)], *this);
    return head;
}

QString BillingListModel::Calls::Line(qsizetype index) const {
    const Row& r = rows_[static_cast<size_t>(index)];
    TConvBilhete record;
    record.Label = label_;
    record.FLAG = FlagText(r.flags);
    record.RAMAL = texts_[r.ramal];
    record.TRONCO = texts_[r.tronco];
    record.CONTA = texts_[r.conta];
    // The line reads the date and the minute, and the duration's time of day: kept as they were read.
    record.DATA = QDateTime(r.dated ? QDate::fromJulianDay(r.day) : QDate(), TimeOfDay(r.time), Qt::UTC);
    record.DURACAO = QDateTime(QDate(1899, 12, 30), TimeOfDay(r.duration), Qt::UTC);
    record.TEMPO = r.tempo;
    switch (r.kind) {
    case Numero::InBuffer:
        record.NUMERO = QString::fromLatin1(numbers_.data() + r.numero, r.numeroSize);
        return FormatCallRecordLine(record, QString());
    case Numero::InTexts:
        record.NUMERO = texts_[r.numero];
        return FormatCallRecordLine(record, QString());
    case Numero::Named:
        break;
    }
    // A call was named only when it shows a number: any number that shows stands for it.
    record.NUMERO = QStringLiteral("0");
    return FormatCallRecordLine(record, texts_[r.numero]);
}

void BillingListModel::Show(Calls calls) {
    beginResetModel();
    // The list shown before goes whole, its storage given back.
    shown_ = std::move(calls);
    endResetModel();
}

void BillingListModel::Begin(const QString& label, qint64 expectedCalls) {
    next_ = Calls(label, expectedCalls);
}

void BillingListModel::Append(const TConvBilhete& record, const QString& name) {
    next_.Append(record, name);
}

void BillingListModel::Append(const BillingListRow& row, const QString& name) {
    next_.Append(row, name);
}

void BillingListModel::End() {
    Show(std::exchange(next_, Calls()));
}

int BillingListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant BillingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return Line(index.row());
}

QStringList BillingListModel::Lines() const {
    QStringList lines;
    lines.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) lines << Line(row);
    return lines;
}

} // namespace rudavi
