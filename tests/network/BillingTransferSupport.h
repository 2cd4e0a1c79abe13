#pragma once
// The billing copy between the stations for its tests: the billing side of the main window on either
// station (the program folder's real billing files and a log of what reaches the
// chooser, the queries and the boxes), and a yearly billing file with calls of a few extensions.
#include "billing/BillingChooser.h"
#include "billing/BillingFileCheck.h"
#include "db/SqliteStatement.h"
#include "db/TDaoDatabase.h"
#include "network/BillingTransferHost.h"
#include "support/BillingTable.h"
#include "support/Bytes.h"
#include "support/LinkTestHost.h"

#include <QDateTime>
#include <QDir>
#include <map>
#include <optional>

namespace rudavi::test {

class FakeBillingHost : public BillingTransferHost {
public:
    explicit FakeBillingHost(QString folder) : folder_(std::move(folder)) {}

    // Each listing opens every billing file of the folder.
    QStringList ListBillingFiles() override {
        ++listings;
        return rudavi::ListBillingFiles(folder_, checks);
    }
    QString ExtensionOfStation(uint8_t station) const override {
        // Slot s dials 199 + s, as the fake number plan has it.
        return station < 201 ? QString::number(199 + station) : QString();
    }
    QString ProgramFile(const QString& name) const override { return QDir(folder_).filePath(name); }

    void ParseBillingChoice(const QString& entry) override { entries << entry; }
    void OpenBillingQuery() override { log.push_back("billing query"); }
    void OpenCallsQuery() override { log.push_back("calls query"); }
    void CloseClientCopy() override { log.push_back("copy closed"); }
    void AcceptBillingCopy(bool full) override { accepted = full; }
    void CloseServerWait() override { log.push_back("wait window closed"); }
    void ShowError(const QString& text) override { log.push_back("error box: " + text.toStdString()); }
    QString LangText(int number, int section) const override {
        return QString("text %1.%2").arg(section).arg(number);
    }

    QStringList entries;
    std::optional<bool> accepted;
    EventLog log;
    int listings = 0;
    // What is known of the folder's billing files, as the program keeps it for the run.
    BillingFileChecks checks;

private:
    QString folder_;
};

// A yearly billing file in `folder` whose table `month` holds `perExtension` calls of each extension.
inline void WriteBillingFile(const QString& folder, const QString& name, const QString& month,
                             const QStringList& extensions, int perExtension) {
    TDaoDatabase db;
    const QString path = QDir(folder).filePath(name);
    if (!QFile::exists(path)) db.CreateMdbFile(path);
    db.SetDatabase(path);
    db.SetConnected(true);
    if (!db.TableExists(month)) CreateBillingTable(db, month);
    for (const QString& ext : extensions)
        for (int i = 0; i < perExtension; ++i)
            db.Execute(
                QStringLiteral("insert into [%1] (FLAG, RAMAL, TRONCO, DATA, DURACAO, TEMPO, NUMERO, CONTA) "
                               "values ('--------', :r, '1', :d, :t, 6, '3214', '---')")
                    .arg(month),
                {{QStringLiteral("r"), ext},
                 {QStringLiteral("d"), QDateTime(QDate(2009, 1, 1 + i % 28), QTime(9, i % 60))},
                 {QStringLiteral("t"), QDateTime(QDate(1899, 12, 30), QTime(0, 1, i % 60))}});
    db.SetConnected(false);
}

// The RAMAL of every row of table TBL in the copy at `path`, in stored order.
inline QStringList CopyExtensions(const QString& path) {
    TDaoDatabase db;
    db.SetDatabase(path);
    db.SetConnected(true);
    QStringList rows;
    SqliteStatement select = db.PrepareSql(QStringLiteral("select RAMAL from TBL"));
    while (select.Step()) rows << select.Text(0);
    db.SetConnected(false);
    return rows;
}

} // namespace rudavi::test
