#include "billing/TGeraLig.h"

#include "billing/PhoneBookNames.h"
#include "db/TDaoDatabase.h"
#include "db/TDaoTable.h"
#include "db/TField.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace rudavi {

namespace {

constexpr uint32_t kAccountKey = 0x80000000u;
constexpr int kNightServicePosition = 5; // FLAG position 6, from 0

uint64_t Seconds(const CallTotal& t) {
    return uint64_t{t.hours} * 3600 + t.minutes * 60 + t.seconds;
}

// Connected here, disconnected again on every way out: a database the caller had connected stays so.
class ConnectedWhile {
public:
    explicit ConnectedWhile(TDaoDatabase& database) : database_(database), was_(database.Connected()) {
        database_.SetConnected(true);
    }
    ~ConnectedWhile() {
        if (was_) return;
        try {
            database_.SetConnected(false);
        } catch (...) {
        }
    }
    ConnectedWhile(const ConnectedWhile&) = delete;
    ConnectedWhile& operator=(const ConnectedWhile&) = delete;

private:
    TDaoDatabase& database_;
    bool was_;
};

} // namespace

void TGeraLig::AddDuration(CallTotal& total, const QDateTime& duration) {
    if (!duration.isValid()) return;
    const QTime time = duration.time();
    const qint64 days = std::max<qint64>(0, QDate(1899, 12, 30).daysTo(duration.date()));
    uint64_t seconds = uint64_t(total.seconds) + time.second();
    uint64_t minutes = uint64_t(total.minutes) + time.minute() + seconds / 60;
    total.seconds = static_cast<uint32_t>(seconds % 60);
    total.hours += static_cast<uint32_t>(time.hour() + days * 24 + minutes / 60);
    total.minutes = static_cast<uint32_t>(minutes % 60);
}

QString TGeraLig::FormatTotal(uint32_t hours, uint32_t minutes, uint32_t seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 4, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

CallStatistics TGeraLig::Build(CallTotal* total) {
    CallStatistics rows;
    {
        ConnectedWhile working(cDatabase_);
        cQuery_.Open();
        ConnectedWhile main(database_);
        PhoneBookNames names(database_, PhoneBookNames::Entries::Internal);
        std::unordered_map<uint32_t, ligacao_t*> byKey;
        TField& flag = cQuery_.FieldByName(QStringLiteral("FLAG"));
        TField& ramal = cQuery_.FieldByName(QStringLiteral("RAMAL"));
        TField& duracao = cQuery_.FieldByName(QStringLiteral("DURACAO"));
        TField& conta = cQuery_.FieldByName(QStringLiteral("CONTA"));
        for (cQuery_.First(); !cQuery_.Eof(); cQuery_.Next()) {
            const QString flagText = flag.AsString();
            if (flagText.size() > kNightServicePosition &&
                flagText.at(kNightServicePosition).toUpper() == u'X')
                continue;
            const QString extension = ramal.AsString();
            if (extension.isEmpty() || extension.startsWith(u'T')) continue;
            const QDateTime duration = duracao.AsDateTime();
            if (total) AddDuration(*total, duration);
            bool ok = false;
            const uint32_t number = extension.toUInt(&ok);
            if (!ok) continue;
            const QString code = conta.AsString();
            uint32_t key = number;
            QString label = extension;
            const bool account = !code.isEmpty() && !code.startsWith(u'-');
            if (account) {
                const uint32_t value = code.toUInt(&ok);
                if (!ok || value >= kAccountKey) continue;
                key = value | kAccountKey;
                label = u'C' + code;
            }
            auto found = byKey.find(key);
            if (found != byKey.end()) {
                AddDuration(*found->second, duration);
                continue;
            }
            auto row = std::make_unique<ligacao_t>();
            AddDuration(*row, duration);
            row->key = key;
            const QString name = account ? names.NameOfAccount(code) : names.NameOfNumber(label);
            row->label = name.isEmpty() ? label : label + QStringLiteral(" (") + name + u')';
            if (!rows.empty()) rows.back()->next = row.get();
            byKey.emplace(key, row.get());
            rows.push_back(std::move(row));
        }
        cQuery_.Close();
    }
    // First-met numbers, then the ranking: ascending by (total, first-met number).
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->rank = static_cast<uint32_t>(i);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const uint64_t sa = Seconds(*a), sb = Seconds(*b);
        return sa != sb ? sa > sb : a->rank > b->rank;
    });
    const uint32_t count = static_cast<uint32_t>(rows.size());
    for (uint32_t i = 0; i < count; ++i) {
        rows[i]->rank = count - 1 - i;
        rows[i]->nextByRank = i + 1 < count ? rows[i + 1].get() : nullptr;
    }
    return rows;
}

} // namespace rudavi
