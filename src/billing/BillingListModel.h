// BillingListModel: the billing list's calls as a list model, one row per call, in the query's order.
// A month can hold a hundred thousand calls and the window shows about thirty: each row keeps what its
// line shows (the flags, the date and minute, the duration, the answer time and four short texts, or the
// phone-book name looked up as the call was read), and the line is made only when the view asks for it
// or the print-out and the saved file take every line. The short texts that repeat from call to call
// (an extension, a trunk, an account code, a name) are kept once each and a row names them by number;
// the numbers dialled are kept one after the other in one buffer, a byte a character (a number with a
// character beyond Latin-1 is kept as a shared text). A row is a few dozen bytes, in storage
// taken once for the count of calls the reader expects, so that a month is written into memory once and
// given back whole when the list goes.
//
// The calls of one list are gathered in a Calls, which a reader fills on its own thread (a long month) or
// on the user-interface thread, and the model shows once handed over. Owned by the billing list window;
// the model itself is used on the user-interface thread.
#pragma once

#include "billing/BillingList.h"
#include "billing/TConvBilhete.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace rudavi {

class BillingListModel : public QAbstractListModel {
    Q_OBJECT

    // The list's large buffers are mapped from the kernel on their own and unmapped when freed: the C
    // library would serve them from its heap once it has seen other large blocks come and go, and keep
    // them there after the window closes.
    template <typename T> struct MappedAllocator {
        using value_type = T;
        MappedAllocator() = default;
        template <typename U> MappedAllocator(const MappedAllocator<U>&) noexcept {}
        T* allocate(size_t count) { return static_cast<T*>(MapBytes(count * sizeof(T))); }
        void deallocate(T* data, size_t count) noexcept { UnmapBytes(data, count * sizeof(T)); }
        template <typename U> bool operator==(const MappedAllocator<U>&) const noexcept { return true; }
    };
    // Blocks of less than this come from the heap as usual.
    static constexpr size_t kSmallestMappedBlock = 64 * 1024;
    static void* MapBytes(size_t bytes);
    static void UnmapBytes(void* data, size_t bytes) noexcept;

public:
    // The calls of one list, in the order read: filled by one thread, then handed to the model.
    class Calls {
    public:
        // expectedCalls, when known, is how many calls the reader expects (an estimate: fewer or more may
        // come): their storage is taken at once.
        explicit Calls(QString label = QString(), qint64 expectedCalls = 0);
        // One call read, with the name its line shows in place of the number (empty: the number).
        void Append(const BillingListRow& row, const QString& name);
        void Append(const TConvBilhete& record, const QString& name);
        qsizetype size() const { return static_cast<qsizetype>(rows_.size()); }
        // The first `count` calls, with the texts they name: a long month's first screen, shown while the
        // rest is read.
        Calls Head(qsizetype count) const;
        // The line of call `row` (0 <= row < size()).
        QString Line(qsizetype row) const;

    private:
        // Where a row's number (or name) is kept.
        enum class Numero : uint8_t {
            InBuffer, // the number's Latin-1 characters in `numbers_`
            InTexts,  // a number that is not Latin-1 or too long for the length field, in `texts_`
            Named,    // the phone-book name shown in its place, in `texts_`
        };
        struct Row {
            qint64 day = 0;          // the date's Julian day
            int32_t time = -1;       // the time of day in milliseconds; -1: none
            int32_t duration = -1;   // the duration's time of day in milliseconds; -1: none
            uint32_t ramal = 0;      // in `texts_`
            uint32_t tronco = 0;     // in `texts_`
            uint32_t conta = 0;      // in `texts_`
            uint32_t numero = 0;     // the offset in `numbers_`, or the index in `texts_`
            uint16_t numeroSize = 0; // characters in `numbers_`
            uint8_t flags = 0;
            uint8_t tempo = 0;
            Numero kind = Numero::InBuffer;
            bool dated = false; // the date is valid
        };
        // A text of at most four UTF-16 units (an extension, a trunk, an account code) and its index
        // among the shared texts, found again without hashing the string: the units side by side in one
        // number.
        static constexpr int kShortTextUnits = 4;
        struct ShortText {
            uint64_t units = 0;
            uint32_t index = 0;
            int8_t size = -1; // -1: no text here yet
        };
        uint32_t Shared(const QString& text);
        uint32_t SharedByHash(const QString& text);
        void Add(Row row, const Calls& from);

        std::vector<Row, MappedAllocator<Row>> rows_;
        std::vector<QString> texts_;
        QHash<QString, uint32_t> textIndex_;
        // The short texts met last, one per place of a small table picked by the text's number.
        std::array<ShortText, 256> recent_{};
        std::vector<char, MappedAllocator<char>> numbers_;
        QString label_;
    };

    explicit BillingListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // Shows `calls` in place of the list shown, whose storage is given back.
    void Show(Calls calls);

    // A list read on this thread: the calls read since Begin are gathered apart and shown by End, so
    // that the view shows the old list until the new one is whole.
    void Begin(const QString& label, qint64 expectedCalls = 0);
    void Append(const TConvBilhete& record, const QString& name);
    void Append(const BillingListRow& row, const QString& name);
    void End();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The line of row `row` (0 <= row < rowCount()).
    QString Line(int row) const { return shown_.Line(row); }
    // Every line, in order (the print-out and the saved file).
    QStringList Lines() const;

    // The most calls a reader's estimate takes storage for at once; past it the storage grows as read.
    static constexpr qint64 kLargestExpectation = qint64{1} << 22;

private:
    Calls shown_;
    Calls next_;
};

} // namespace rudavi
