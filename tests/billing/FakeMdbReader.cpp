// fake-mdb-reader: a reader program that plays a damaged file's reader for the import's tests. It answers
// as rudavi-mdb-reader does, from a script that stands in the place of the Access file: one line per
// table, "<name> <rows> [<then> <after>] [wait]". After <after> rows it
//   crash    raises SIGSEGV, as libmdb did on a damaged ACE file
//   stall    says nothing more and never ends, as libmdb looping on a damaged page chain
//   flood    sends rows of 64 KiB texts without end
//   garbage  sends a frame of no known kind
//   exit     ends with status 3 before its answer is complete
//   endless  goes on sending rows without end, one every 2 ms (a long table)
// "wait" first waits until a file "go" exists beside the script, so that a test can act at that row;
// "states=<n>" makes the table state n rows in its definition (its own count otherwise). A script whose
// first line is "stall" stalls before it lists the tables. Bytes of value 0 after the script are padding
// (ReaderScript.h), there to give the file a size that can hold the rows.
#include "mdbreader/OlderDatabaseFrames.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <unistd.h>

namespace {

using namespace rudavi;

void Put(const QByteArray& frame) {
    qsizetype done = 0;
    while (done < frame.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, frame.constData() + done, size_t(frame.size() - done));
        if (n <= 0) ::_exit(1);
        done += n;
    }
}

struct Table {
    QString name;
    qint64 rows = 0;
    QString then;
    qint64 after = -1;
    bool wait = false;
    qint64 states = -1;
};

QList<Table> Script(const QString& path) {
    QList<Table> tables;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return tables;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype padding = line.indexOf('\0');
        QStringList w =
            QString::fromUtf8(padding < 0 ? line : line.left(padding)).split(u' ', Qt::SkipEmptyParts);
        Table t;
        t.wait = w.removeAll(QStringLiteral("wait")) > 0;
        for (qsizetype i = w.size() - 1; i >= 0; --i)
            if (w[i].startsWith(QLatin1String("states="))) t.states = w.takeAt(i).mid(7).toLongLong();
        if (w.size() < 2) continue;
        t.name = w[0];
        t.rows = w[1].toLongLong();
        if (w.size() >= 4) t.then = w[2], t.after = w[3].toLongLong();
        if (t.states < 0) t.states = t.rows;
        tables << t;
    }
    return tables;
}

QVariantList Row(qint64 i, const QString& numero = QStringLiteral("33224455")) {
    const double day = QDate(1899, 12, 30).daysTo(QDate(2009, 3, 1)) + double(i % 1440) / 1440;
    return {qlonglong(0x82),
            QString::number(200 + i % 50),
            QStringLiteral("01"),
            day,
            1.0 / 1440,
            QStringLiteral("12s"),
            numero,
            QString()};
}

void Then(const Table& t, const QString& script) {
    if (t.wait)
        while (!QFileInfo::exists(QFileInfo(script).dir().filePath(QStringLiteral("go")))) ::usleep(5000);
    if (t.then == QLatin1String("crash")) std::raise(SIGSEGV);
    if (t.then == QLatin1String("stall"))
        for (;;) ::pause();
    if (t.then == QLatin1String("flood"))
        for (qint64 i = 0;; ++i) Put(OlderRowFrame(Row(i, QString(65536, u'9'))));
    if (t.then == QLatin1String("garbage")) Put(QByteArray("Z\0\0\0\0", 5));
    if (t.then == QLatin1String("exit")) ::_exit(3);
    if (t.then == QLatin1String("endless"))
        for (qint64 i = t.after;; ++i) {
            Put(OlderRowFrame(Row(i)));
            ::usleep(2000);
        }
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (args.size() >= 2 && args[0] == QLatin1String("--library")) args.remove(0, 2);
    if (args.isEmpty()) return 2;
    const QString what = args.takeFirst();
    if (what == QLatin1String("check")) {
        Put(OlderEndFrame());
        return 0;
    }
    if (args.isEmpty()) return 2;
    const QString script = args.takeFirst();
    const QList<Table> tables = Script(script);
    if (tables.isEmpty()) {
        Put(OlderRefusalFrame(OlderReadRefusal::NotAccess, script + QStringLiteral(": no script")));
        Put(OlderEndFrame());
        return 0;
    }
    auto find = [&](const QString& name) -> const Table* {
        for (const Table& t : tables)
            if (t.name == name) return &t;
        return nullptr;
    };
    if (what == QLatin1String("tables") && tables[0].name == QLatin1String("stall"))
        for (;;) ::pause();
    if (what == QLatin1String("tables")) {
        for (const Table& t : tables) Put(OlderTableFrame(t.name));
    } else if (what == QLatin1String("count")) {
        for (const QString& name : args) {
            const Table* t = find(name);
            if (!t) {
                Put(OlderRefusalFrame(OlderReadRefusal::Table, name));
                break;
            }
            Put(OlderCountFrame(t->states));
        }
    } else if (what == QLatin1String("rows") && !args.isEmpty()) {
        const Table* t = find(args[0]);
        if (!t) {
            Put(OlderRefusalFrame(OlderReadRefusal::Table, args[0]));
        } else {
            Put(OlderCountFrame(t->states));
            Put(OlderColumnsFrame(
                {"FLAG", "RAMAL", "TRONCO", "DATA", "DURACAO", "TEMPO", "NUMERO", "CONTA"}));
            for (qint64 i = 0; i < t->rows; ++i) {
                if (i == t->after) Then(*t, script);
                Put(OlderRowFrame(Row(i)));
            }
            if (t->after >= t->rows) Then(*t, script);
        }
    }
    Put(OlderEndFrame());
    return 0;
}
