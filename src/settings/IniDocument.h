// IniDocument: the lines of a settings file in the Windows profile format, edited key by key the way
// the Windows profile functions edit a file: a write replaces only the line of its key (or inserts one
// line after the last key of its section, or appends the section at the end); every other line,
// comment, blank line and line ending stays as it was, byte for byte and in order. Section and key
// names match without regard to ASCII case. Owned by whoever edits; no thread affinity.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace rudavi {

class IniDocument {
public:
    IniDocument() = default;
    // utf8: the file's bytes, already UTF-8 (see IniBytesToUtf8).
    static IniDocument FromBytes(const QByteArray& utf8);
    QByteArray ToBytes() const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Booleans are stored as "1" and "0".
    void WriteBool(const QString& section, const QString& key, bool value);
    bool DeleteKey(const QString& section, const QString& key);
    bool EraseSection(const QString& section);

    // ASCII case-insensitive name comparison, the same rule the reader applies.
    static bool SameName(const QByteArray& a, const QByteArray& b);

private:
    struct Line {
        QByteArray text; // without its line ending
        QByteArray eol;  // "\r\n", "\n", "\r" or empty for a last line without one
    };
    enum class Kind { Blank, Comment, Section, Key, Other };
    static Kind Classify(const QByteArray& text, QByteArray* name);
    // Index of the section header line, or -1; *end receives the index after the section's last line.
    qsizetype FindSection(const QByteArray& section, qsizetype* end) const;
    qsizetype FindKey(qsizetype begin, qsizetype end, const QByteArray& key) const;

    QList<Line> lines_;
    QByteArray bom_;        // a UTF-8 byte-order mark the file starts with, kept
    QByteArray eol_ = "\n"; // the file's own line ending, used for lines we add
};

} // namespace rudavi
