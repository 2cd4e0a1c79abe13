#include "billing/BillingListModel.h"

#include "billing/CallRecordLine.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <limits>
#include <new>
#include <sys/mman.h>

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

void BillingListModel::Begin(const QString& label, qint64 expectedCalls) {
    // A list begun while the last was still being read: the part of it shown stays until this one shows.
    published_ = false;
    next_ = List();
    next_.label = label;
    // Taken as address space only: what the month does not fill is never touched, and what it does is
    // written once, with no copy as the list grows and none when it is done.
    const auto calls = static_cast<size_t>(std::clamp<qint64>(expectedCalls, 0, kLargestExpectation));
    next_.rows.reserve(calls);
    next_.numbers.reserve(calls * kNumberCharacters);
}

uint32_t BillingListModel::Shared(List& list, const QString& text) {
    // Most texts of a month are a few hundred extensions, trunks and account codes of a few characters,
    // met again on every row: those are found by their units, the rest through the hash.
    const qsizetype size = text.size();
    if (size > kShortTextUnits) return SharedByHash(list, text);
    uint64_t units = 0;
    const ushort* const p = text.utf16();
    for (qsizetype i = 0; i < size; ++i) units |= uint64_t(p[i]) << (16 * i);
    ShortText& recent = list.recent[((units + uint64_t(size)) * 0x9E3779B97F4A7C15ull) >> 56];
    if (recent.size == size && recent.units == units) return recent.index;
    const uint32_t index = SharedByHash(list, text);
    recent = {units, index, static_cast<int8_t>(size)};
    return index;
}

uint32_t BillingListModel::SharedByHash(List& list, const QString& text) {
    const auto found = list.textIndex.constFind(text);
    if (found != list.textIndex.constEnd()) return *found;
    const auto index = static_cast<uint32_t>(list.texts.size());
    list.texts.push_back(text);
    list.textIndex.insert(text, index);
    return index;
}

void BillingListModel::Append(const TConvBilhete& record, const QString& name) {
    List& list = Reading();
    Row row;
    row.ramal = Shared(list, record.RAMAL);
    row.tronco = Shared(list, record.TRONCO);
    row.conta = Shared(list, record.CONTA);
    if (!name.isEmpty()) {
        row.kind = Numero::Named;
        row.numero = Shared(list, name);
    } else if (record.NUMERO.size() <= std::numeric_limits<uint16_t>::max() &&
               list.numbers.size() + static_cast<size_t>(record.NUMERO.size()) <=
                   std::numeric_limits<uint32_t>::max()) {
        row.numero = static_cast<uint32_t>(list.numbers.size());
        row.numeroSize = static_cast<uint16_t>(record.NUMERO.size());
        list.numbers.insert(list.numbers.end(), record.NUMERO.cbegin(), record.NUMERO.cend());
    } else {
        row.kind = Numero::InTexts;
        row.numero = Shared(list, record.NUMERO);
    }
    const QDate date = record.DATA.date();
    row.dated = date.isValid();
    row.day = row.dated ? date.toJulianDay() : 0;
    row.time = TimeOfDay(record.DATA.time());
    row.duration = TimeOfDay(record.DURACAO.time());
    row.flags = FlagBits(record.FLAG);
    row.tempo = record.TEMPO;
    list.rows.push_back(row);
}

void BillingListModel::Publish() {
    if (!published_) {
        beginResetModel();
        // The list shown before goes whole, its storage given back.
        std::swap(shown_, next_);
        next_ = List();
        visible_ = shown_.rows.size();
        published_ = true;
        endResetModel();
        return;
    }
    if (shown_.rows.size() == visible_) return;
    beginInsertRows(QModelIndex(), static_cast<int>(visible_), static_cast<int>(shown_.rows.size()) - 1);
    visible_ = shown_.rows.size();
    endInsertRows();
}

void BillingListModel::End() {
    if (published_) {
        Publish();
        published_ = false;
        return;
    }
    beginResetModel();
    // The list shown before goes whole, its storage given back.
    std::swap(shown_, next_);
    next_ = List();
    visible_ = shown_.rows.size();
    endResetModel();
}

int BillingListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(visible_);
}

QVariant BillingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return Line(index.row());
}

QString BillingListModel::Line(int row) const {
    const Row& r = shown_.rows[static_cast<size_t>(row)];
    TConvBilhete record;
    record.Label = shown_.label;
    record.FLAG = FlagText(r.flags);
    record.RAMAL = shown_.texts[r.ramal];
    record.TRONCO = shown_.texts[r.tronco];
    record.CONTA = shown_.texts[r.conta];
    // The line reads the date and the minute, and the duration's time of day: kept as they were read.
    record.DATA = QDateTime(r.dated ? QDate::fromJulianDay(r.day) : QDate(), TimeOfDay(r.time), Qt::UTC);
    record.DURACAO = QDateTime(QDate(1899, 12, 30), TimeOfDay(r.duration), Qt::UTC);
    record.TEMPO = r.tempo;
    switch (r.kind) {
    case Numero::InBuffer:
        record.NUMERO = QString(shown_.numbers.data() + r.numero, r.numeroSize);
        return FormatCallRecordLine(record, QString());
    case Numero::InTexts:
        record.NUMERO = shown_.texts[r.numero];
        return FormatCallRecordLine(record, QString());
    case Numero::Named:
        break;
    }
    // A call was named only when it shows a number: any number that shows stands for it.
    record.NUMERO = QStringLiteral("0");
    return FormatCallRecordLine(record, shown_.texts[r.numero]);
}

QStringList BillingListModel::Lines() const {
    QStringList lines;
    lines.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) lines << Line(row);
    return lines;
}

} // namespace rudavi
