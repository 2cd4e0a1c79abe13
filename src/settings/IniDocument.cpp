#include "settings/IniDocument.h"

namespace rudavi {

namespace {

// A NUL byte (a file damaged by a crash) is a blank to the reader as well (TIniFile).
bool IsBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\0';
}

QByteArray TrimBlanks(const QByteArray& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsBlankChar(s[b])) ++b;
    while (e > b && IsBlankChar(s[e - 1])) --e;
    return s.mid(b, e - b);
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A value is one line: a line break inside it would end the line early and turn the rest into a key
// of its own, so line breaks are written as blanks.
QByteArray OneLine(const QString& value) {
    QByteArray bytes = value.toUtf8();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

} // namespace

bool IniDocument::SameName(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

IniDocument IniDocument::FromBytes(const QByteArray& utf8) {
    IniDocument doc;
    bool eolChosen = false;
    qsizetype pos = 0;
    if (utf8.startsWith("\xEF\xBB\xBF")) {
        doc.bom_ = utf8.left(3);
        pos = 3;
    }
    while (pos < utf8.size()) {
        qsizetype end = pos;
        while (end < utf8.size() && utf8[end] != '\n' && utf8[end] != '\r') ++end;
        Line line{utf8.mid(pos, end - pos), {}};
        if (end < utf8.size()) {
            const bool crlf = utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n';
            line.eol = utf8.mid(end, crlf ? 2 : 1);
            if (!eolChosen) {
                doc.eol_ = line.eol;
                eolChosen = true;
            }
            end += line.eol.size();
        }
        doc.lines_.append(line);
        pos = end;
    }
    return doc;
}

QByteArray IniDocument::ToBytes() const {
    QByteArray out = bom_;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

// The same reading of a line as the parser of the reading side: leading blanks skipped; ';' or '#'
// starts a comment; "[name]" is a section (anything after ']' ignored, no ']' makes the line
// invalid); otherwise "key=value" with a non-empty key, and a line without '=' is ignored.
IniDocument::Kind IniDocument::Classify(const QByteArray& text, QByteArray* name) {
    qsizetype i = 0;
    while (i < text.size() && IsBlankChar(text[i])) ++i;
    if (i == text.size()) return Kind::Blank;
    if (text[i] == ';' || text[i] == '#') return Kind::Comment;
    if (text[i] == '[') {
        const qsizetype close = text.indexOf(']', i + 1);
        if (close < 0) return Kind::Other;
        if (name) *name = TrimBlanks(text.mid(i + 1, close - i - 1));
        return Kind::Section;
    }
    const qsizetype eq = text.indexOf('=', i);
    if (eq < 0 || eq == i) return Kind::Other;
    if (name) *name = TrimBlanks(text.mid(i, eq - i));
    return Kind::Key;
}

qsizetype IniDocument::FindSection(const QByteArray& section, qsizetype* end) const {
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        QByteArray name;
        if (Classify(lines_[i].text, &name) != Kind::Section) continue;
        if (header >= 0) {
            *end = i;
            return header;
        }
        if (SameName(name, section)) header = i;
    }
    *end = lines_.size();
    return header;
}

qsizetype IniDocument::FindKey(qsizetype begin, qsizetype end, const QByteArray& key) const {
    for (qsizetype i = begin; i < end; ++i) {
        QByteArray name;
        if (Classify(lines_[i].text, &name) == Kind::Key && SameName(name, key)) return i;
    }
    return -1;
}

void IniDocument::WriteString(const QString& section, const QString& key, const QString& value) {
    const QByteArray sec = OneLine(section);
    const QByteArray k = OneLine(key);
    const QByteArray v = OneLine(value);
    qsizetype end = 0;
    const qsizetype header = FindSection(sec, &end);
    if (header < 0) {
        // A new section goes at the end, after a blank line when the file has text.
        if (!lines_.isEmpty() && lines_.last().eol.isEmpty()) lines_.last().eol = eol_;
        if (!lines_.isEmpty() && Classify(lines_.last().text, nullptr) != Kind::Blank)
            lines_.append({QByteArray(), eol_});
        lines_.append({'[' + sec + ']', eol_});
        lines_.append({k + '=' + v, eol_});
        return;
    }
    const qsizetype at = FindKey(header + 1, end, k);
    if (at >= 0) {
        // The key keeps the spelling the file gives it.
        QByteArray fileKey;
        Classify(lines_[at].text, &fileKey);
        lines_[at].text = fileKey + '=' + v;
        return;
    }
    qsizetype insertAt = header + 1;
    for (qsizetype i = header + 1; i < end; ++i) {
        if (Classify(lines_[i].text, nullptr) == Kind::Key) insertAt = i + 1;
    }
    if (lines_[insertAt - 1].eol.isEmpty()) lines_[insertAt - 1].eol = eol_;
    lines_.insert(insertAt, {k + '=' + v, eol_});
}

void IniDocument::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniDocument::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// A file edited by hand can hold a section or a key twice, and the reader takes every copy: a deletion
// removes them all, so that no older copy comes back in place of the one deleted.
bool IniDocument::DeleteKey(const QString& section, const QString& key) {
    const QByteArray sec = OneLine(section);
    const QByteArray k = OneLine(key);
    bool inSection = false;
    bool deleted = false;
    for (qsizetype i = 0; i < lines_.size();) {
        QByteArray name;
        const Kind kind = Classify(lines_[i].text, &name);
        if (kind == Kind::Section) inSection = SameName(name, sec);
        if (inSection && kind == Kind::Key && SameName(name, k)) {
            lines_.removeAt(i);
            deleted = true;
            continue;
        }
        ++i;
    }
    return deleted;
}

bool IniDocument::EraseSection(const QString& section) {
    const QByteArray sec = OneLine(section);
    bool inSection = false;
    bool erased = false;
    for (qsizetype i = 0; i < lines_.size();) {
        QByteArray name;
        if (Classify(lines_[i].text, &name) == Kind::Section) inSection = SameName(name, sec);
        if (inSection) {
            lines_.removeAt(i);
            erased = true;
            continue;
        }
        ++i;
    }
    return erased;
}

} // namespace rudavi
