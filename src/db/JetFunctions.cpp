/*
 * Provides Jet's UCASE, LCASE, MID and LIKE and a case-blind NOCASE collation as SQLite callbacks,
 * which RegisterJetFunctions installs on one connection. The callbacks first try a byte-wise path
 * for pure-ASCII text and otherwise go through QString for Unicode case rules. LIKE compiles its
 * pattern into a JetLikePattern on first use and keeps it as SQLite auxiliary data. Later rows of
 * the same statement reuse it for as long as SQLite keeps that data.
 */
#include "db/JetFunctions.h"

#include "db/EDatabaseError.h"
#include "db/JetLikePattern.h"

#include <QString>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace rudavi {

namespace {

// A byte with the high bit set belongs to a multi-byte UTF-8 sequence or is invalid, so the ASCII
// shortcuts do not apply.
bool IsAscii(const unsigned char* text, int size) {
    for (int i = 0; i < size; ++i)
        if (text[i] & 0x80) return false;
    return true;
}

// NULL in gives NULL out. On ASCII text only A-Z or a-z move by 32, so the result has exactly size
// bytes. Other text goes through QString, whose case mapping can change the length.
void ChangeCase(sqlite3_context* context, sqlite3_value* value, bool upper) {
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const unsigned char* text = sqlite3_value_text(value);
    const int size = sqlite3_value_bytes(value);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    if (IsAscii(text, size)) {
        // The buffer is reused per thread to spare an allocation per row. SQLITE_TRANSIENT makes
        // SQLite copy it before the next call overwrites it.
        thread_local std::string buffer;
        buffer.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
        for (char& c : buffer) {
            if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
        sqlite3_result_text(context, buffer.data(), size, SQLITE_TRANSIENT);
        return;
    }
    const QString converted = upper ? QString::fromUtf8(reinterpret_cast<const char*>(text), size).toUpper()
                                    : QString::fromUtf8(reinterpret_cast<const char*>(text), size).toLower();
    const QByteArray utf8 = converted.toUtf8();
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void UCaseFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    ChangeCase(context, argv[0], true);
}
void LCaseFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    ChangeCase(context, argv[0], false);
}

// Byte offset of the character at position index (from 0) of UTF-8 text, or size when beyond the end.
int Utf8Offset(const unsigned char* text, int size, qint64 index) {
    int offset = 0;
    while (offset < size && index > 0) {
        ++offset;
        while (offset < size && (text[offset] & 0xC0) == 0x80) ++offset;
        --index;
    }
    return offset;
}

// MID(text, start[, length]): the characters from position start (from 1); Jet refuses a start below 1
// or a negative length.
void MidFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL ||
        (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
        sqlite3_result_error(context, "Invalid use of Null", -1);
        return;
    }
    // Text that is not a number converts to 0 here, and the start < 1 check then refuses it.
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 length = argc == 3 ? sqlite3_value_int64(argv[2]) : -1;
    if (start < 1 || (argc == 3 && length < 0)) {
        sqlite3_result_error(context, "Invalid procedure call or argument (MID)", -1);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    int from = 0;
    int to = size;
    if (IsAscii(text, size)) {
        // In ASCII, bytes are characters. Comparing in qint64 before casting keeps huge arguments
        // from overflowing. Example: MID("abcdef", 3, 2) gives from 2 and to 4, so the result is
        // "cd". A start past the end gives empty text, not NULL.
        from = start - 1 >= size ? size : static_cast<int>(start - 1);
        if (argc == 3) to = length >= size - from ? size : from + static_cast<int>(length);
    } else {
        from = Utf8Offset(text, size, start - 1);
        // The length is counted in characters from `from`, so a length past the end stops at size.
        if (argc == 3) to = from + Utf8Offset(text + from, size - from, length);
    }
    sqlite3_result_text(context, reinterpret_cast<const char*>(text) + from, to - from, SQLITE_TRANSIENT);
}

// Given to sqlite3_set_auxdata, so SQLite frees the compiled pattern whenever it discards the
// cached value.
void DeletePattern(void* pattern) {
    delete static_cast<JetLikePattern*>(pattern);
}

// "x LIKE y" reaches SQLite's like(y, x). The compiled pattern is kept with the statement while the
// pattern argument stays the same (a literal or a bound parameter).
void LikeFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Binary data is no text to match (as SQLite's own LIKE has it here): the prefix conditions put
    // beside a LIKE (JetSqlTranslator) hold for text only.
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB) {
        sqlite3_result_int(context, 0);
        return;
    }
    // Slot 0 is argv[0], the pattern, because SQLite calls like(pattern, subject).
    auto* pattern = static_cast<JetLikePattern*>(sqlite3_get_auxdata(context, 0));
    if (!pattern) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const int size = sqlite3_value_bytes(argv[0]);
        try {
            pattern = new JetLikePattern(std::string_view(text ? text : "", static_cast<size_t>(size)));
        } catch (const EDatabaseError& error) {
            // what() holds the message in UTF-8, and -1 lets SQLite read up to its NUL.
            sqlite3_result_error(context, error.what(), -1);
            return;
        }
        sqlite3_set_auxdata(context, 0, pattern, DeletePattern);
        // SQLite may run DeletePattern before sqlite3_set_auxdata even returns, so the pointer
        // just set must not be used. It is read back, and null is reported as out of memory.
        pattern = static_cast<JetLikePattern*>(sqlite3_get_auxdata(context, 0));
        if (!pattern) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    const auto* subject = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int size = sqlite3_value_bytes(argv[1]);
    // The bool from Matches becomes 1 or 0.
    sqlite3_result_int(context,
                       pattern->Matches(std::string_view(subject ? subject : "", static_cast<size_t>(size))));
}

// Text order without regard to case: ASCII text compares exactly as SQLite's own NOCASE; other text is
// folded as Qt folds it, which agrees with the ASCII rule on ASCII letters.
int CompareNoCase(void*, int size1, const void* data1, int size2, const void* data2) {
    const auto* a = static_cast<const unsigned char*>(data1);
    const auto* b = static_cast<const unsigned char*>(data2);
    if (IsAscii(a, size1) && IsAscii(b, size2)) {
        const int common = size1 < size2 ? size1 : size2;
        for (int i = 0; i < common; ++i) {
            unsigned char x = a[i];
            unsigned char y = b[i];
            if (x >= 'A' && x <= 'Z') x += 32;
            if (y >= 'A' && y <= 'Z') y += 32;
            if (x != y) return x < y ? -1 : 1;
        }
        return size1 - size2;
    }
    return QString::compare(QString::fromUtf8(reinterpret_cast<const char*>(a), size1),
                            QString::fromUtf8(reinterpret_cast<const char*>(b), size2), Qt::CaseInsensitive);
}

} // namespace

void RegisterJetFunctions(sqlite3* db) {
    // DETERMINISTIC lets SQLite use these in indexes and constant expressions. INNOCUOUS allows
    // them in views and triggers when the schema is not trusted.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "UCASE", 1, flags, nullptr, UCaseFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "LCASE", 1, flags, nullptr, LCaseFunction, nullptr, nullptr, nullptr);
    // MID is registered twice, for two and for three arguments, and one callback tells them apart
    // by argc.
    sqlite3_create_function_v2(db, "MID", 2, flags, nullptr, MidFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "MID", 3, flags, nullptr, MidFunction, nullptr, nullptr, nullptr);
    // Only the two-argument like is replaced, so "LIKE ... ESCAPE", which calls like with three
    // arguments, stays SQLite's own.
    sqlite3_create_function_v2(db, "LIKE", 2, flags, nullptr, LikeFunction, nullptr, nullptr, nullptr);
    // This replaces SQLite's built-in NOCASE on this connection, so columns declared COLLATE
    // NOCASE order and compare through CompareNoCase.
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, CompareNoCase, nullptr);
}

} // namespace rudavi
