// BillingListModel: the billing list's calls as a list model, one row per call, in the query's order.
// A month can hold a hundred thousand calls and the window shows about thirty: each row keeps what its
// line shows (the flags, the date and minute, the duration, the answer time and four short texts, or the
// phone-book name looked up as the call was read), and the line is made only when the view asks for it
// or the print-out and the saved file take every line. The short texts that repeat from call to call
// (an extension, a trunk, an account code) are kept once each. Owned by the billing list window; built by
// its fill on the user-interface thread.
#pragma once

#include "billing/TConvBilhete.h"

#include <QAbstractListModel>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <vector>

namespace rudavi {

class BillingListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit BillingListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // A new list: the calls read since the last Begin are gathered apart and shown by End, so that the
    // view shows the old list until the new one is whole (or as far as it was read, after an error).
    void Begin(const QString& label);
    // One call read, with the name its line shows in place of the number (empty: the number).
    void Append(const TConvBilhete& record, const QString& name);
    void End();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The line of row `row` (0 <= row < rowCount()).
    QString Line(int row) const;
    // Every line, in order (the print-out and the saved file).
    QStringList Lines() const;

private:
    struct Row {
        QString ramal;
        QString tronco;
        QString conta;
        QString numero; // or the phone-book name, when `named`
        QDate date;
        QTime time;
        QTime duration;
        uint8_t flags = 0;
        uint8_t tempo = 0;
        bool named = false;
    };
    QString Shared(const QString& text);

    QString label_;
    std::vector<Row> rows_;
    QString nextLabel_;
    std::vector<Row> next_;
    QSet<QString> texts_;
    QSet<QString> nextTexts_;
};

} // namespace rudavi
