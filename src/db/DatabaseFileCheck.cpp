/*
 * Sorts a database file by its first bytes and refuses, with an EDatabaseFileError naming the
 * file, one that is not an SQLite database of the program. ProbeDatabaseFile only reads the
 * header, and RequireSqliteDatabaseFile turns each kind into a return or a refusal.
 * RequireIntactDatabaseFile runs that check first and then has SQLite check every page.
 */
#include "db/DatabaseFileCheck.h"

#include "db/EDatabaseError.h"
#include "db/SqliteConnection.h"
#include "db/SqliteStatement.h"

#include <QFile>

namespace rudavi {

DatabaseFileKind ProbeDatabaseFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.exists()) return DatabaseFileKind::Missing;
    // A file that exists but cannot be opened for reading, for example for lack of permission,
    // counts as Other.
    if (!file.open(QIODevice::ReadOnly)) return DatabaseFileKind::Other;
    const QByteArray head = file.read(32);
    // The literal keeps its trailing zero byte, so all 16 bytes of SQLite's header text must
    // match. An empty or shorter file matches nothing here and ends as Other.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return DatabaseFileKind::Sqlite;
    // An Access file names its engine at offset 4: "Standard Jet DB" or "Standard ACE DB".
    if (head.size() >= 19 && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
        return DatabaseFileKind::Jet;
    return DatabaseFileKind::Other;
}

void RequireSqliteDatabaseFile(const QString& fileName) {
    switch (ProbeDatabaseFile(fileName)) {
    case DatabaseFileKind::Sqlite:
        return;
    case DatabaseFileKind::Missing:
        throw EDatabaseFileError(QStringLiteral("Cannot find Database:\r\n%1").arg(fileName), QString());
    case DatabaseFileKind::Jet:
        throw EDatabaseFileError(
            QStringLiteral("The file \"%1\" is a Microsoft Access database of an older "
                           "installation; this program opens only its own database files")
                .arg(fileName),
            QString());
    case DatabaseFileKind::Other:
        throw EDatabaseFileError(QStringLiteral("The file \"%1\" is not a database of this program (it is "
                                                "empty, damaged or of another kind)")
                                     .arg(fileName),
                                 QString());
    }
}

void RequireIntactDatabaseFile(const QString& fileName) {
    // The header check comes first, so a file of another kind gets the refusal naming the file
    // rather than the engine's own error from opening it.
    RequireSqliteDatabaseFile(fileName);
    QStringList problems;
    try {
        const auto connection = SqliteConnection::Open(fileName, SqliteConnection::OpenMode::ReadOnly);
        SqliteStatement check(connection, QStringLiteral("PRAGMA quick_check"));
        while (check.Step()) problems << check.Text(0);
    } catch (const EDatabaseError& error) {
        // A failure to open the file or to run the check becomes the single problem reported,
        // carrying the engine's message.
        problems = QStringList{error.Message()};
    }
    // quick_check returns a single row "ok" for an intact file; any other result lists problems.
    if (problems == QStringList{QStringLiteral("ok")}) return;
    // At most the first three problems are kept, joined as "a; b; c", both in the message and as
    // EngineText.
    const QString engineText = problems.mid(0, 3).join(QStringLiteral("; "));
    throw EDatabaseFileError(QStringLiteral("The database \"%1\" is damaged: %2").arg(fileName, engineText),
                             engineText);
}

} // namespace rudavi
