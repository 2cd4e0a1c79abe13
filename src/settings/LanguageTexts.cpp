#include "settings/LanguageTexts.h"

#include "settings/IniDocument.h"
#include "settings/IniEncoding.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <cstring>

namespace rudavi {

namespace {

// The copy each file path was last read into. A language file is some tens of kilobytes and a program
// reads one or two of them, so the copies are simply kept.
struct SharedCopies {
    QMutex lock;
    QHash<QString, std::shared_ptr<const LanguageTexts>> byPath;
};

SharedCopies& Copies() {
    static SharedCopies copies;
    return copies;
}

// The section index of a name of the file, compared as the reader compares names (ASCII without
// case); -1 for a section the program does not use.
int SectionIndexOf(const char* name, qsizetype length) {
    const QByteArray utf8 = QByteArray::fromRawData(name, length);
    for (int i = 0; i < kLangSectionCount; ++i)
        if (*LangSections[i] &&
            IniDocument::SameName(
                utf8, QByteArray::fromRawData(LangSections[i], qsizetype(qstrlen(LangSections[i])))))
            return i;
    return -1;
}

// The number a key names when it is written as GetLangText writes a number (decimal, no sign but "-",
// no leading zero): a key written otherwise ("07", "+7") is never looked up.
bool DecimalKey(const char* p, const char* end, int* number) {
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    if (p == end || *p < '0' || *p > '9' || (*p == '0' && (p + 1 != end || negative))) return false;
    long long value = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        if (value > 2147483648LL) return false;
    }
    value = negative ? -value : value;
    if (value > 2147483647LL) return false;
    *number = static_cast<int>(value);
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Every (section, key, value) of a language file, in file order, read line by line as the settings
// reader (TIniFile) reads them: blanks around names and values dropped, a line starting with ";" or
// "#" a comment, a line "[name]" opening a section (the rest of the line ignored; "[" without "]" on
// its line is a comment), a key line needing "=" after a name, a value in double quotes taken without
// them. The file is read once, straight into the table, with no index of its own.
template <typename Take> void ScanEntries(const QByteArray& utf8, Take take) {
    const char* p = utf8.constData();
    const char* const end = p + utf8.size();
    if (utf8.startsWith("\xEF\xBB\xBF")) p += 3;
    const char* section = p;
    qsizetype sectionLength = 0;
    while (p < end) {
        while (p < end && IsBlank(*p)) ++p;
        if (p == end) break;
        const char* line = p;
        while (p < end && !IsLineEnd(*p)) ++p;
        const char* const lineEnd = p;
        if (*line == ';' || *line == '#') continue;
        if (*line == '[') {
            const char* close = static_cast<const char*>(std::memchr(line, ']', size_t(lineEnd - line)));
            if (!close) continue;
            const char* name = line + 1;
            while (name < close && IsBlank(*name)) ++name;
            const char* nameEnd = close;
            while (nameEnd > name && IsBlank(nameEnd[-1])) --nameEnd;
            section = name;
            sectionLength = nameEnd - name;
            continue;
        }
        const char* equals = static_cast<const char*>(std::memchr(line, '=', size_t(lineEnd - line)));
        if (!equals || equals == line) continue;
        const char* keyEnd = equals;
        while (keyEnd > line && IsBlank(keyEnd[-1])) --keyEnd;
        const char* value = equals + 1;
        while (value < lineEnd && IsBlank(*value)) ++value;
        const char* valueEnd = lineEnd;
        while (valueEnd > value && IsBlank(valueEnd[-1])) --valueEnd;
        if (valueEnd - value >= 2 && *value == '"' && valueEnd[-1] == '"') {
            ++value;
            --valueEnd;
        }
        take(section, sectionLength, line, keyEnd, value, valueEnd);
    }
}

} // namespace

LanguageTexts::LanguageTexts(const QByteArray& fileBytes)
    : bytes_(fileBytes), utf8_(IniBytesToUtf8(fileBytes)) {
    // A file damaged by a crash can hold NUL bytes, which the reader takes for blanks.
    if (utf8_.contains('\0')) utf8_.replace('\0', ' ');
    const char* lastSection = nullptr;
    int index = -1;
    ScanEntries(utf8_, [&](const char* section, qsizetype sectionLength, const char* key, const char* keyEnd,
                           const char* value, const char* valueEnd) {
        // The keys before any section, or under an empty name, are in no section.
        if (sectionLength == 0) return;
        holdsAnyKey_ = true;
        if (section != lastSection) {
            lastSection = section;
            index = SectionIndexOf(section, sectionLength);
        }
        int number = 0;
        // The first value of a key is the one the file gives. The text is made when it is looked up:
        // a run asks for a few hundred of the file's texts.
        if (index >= 0 && DecimalKey(key, keyEnd, &number) && !sections_[index].contains(number))
            sections_[index].insert(number, Span{static_cast<int>(value - utf8_.constData()),
                                                 static_cast<int>(valueEnd - value)});
    });
}

std::shared_ptr<const LanguageTexts> LanguageTexts::Read(const QString& path, bool* readable) {
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray bytes = opened ? file.readAll() : QByteArray();
    if (readable) *readable = opened && file.error() == QFileDevice::NoError;
    SharedCopies& copies = Copies();
    {
        const QMutexLocker locker(&copies.lock);
        const auto held = copies.byPath.constFind(path);
        if (held != copies.byPath.constEnd() && (*held)->bytes_ == bytes) return *held;
    }
    auto texts = std::make_shared<const LanguageTexts>(bytes);
    const QMutexLocker locker(&copies.lock);
    copies.byPath.insert(path, texts);
    return texts;
}

bool LanguageTexts::Holds(int number, int section) const {
    return section >= 0 && section < kLangSectionCount && sections_[section].contains(number);
}

std::vector<LanguageTexts::TextKey> LanguageTexts::MissingTextsOf(const LanguageTexts& reference) const {
    std::vector<TextKey> missing;
    for (int section = 0; section < kLangSectionCount; ++section) {
        const size_t first = missing.size();
        for (auto it = reference.sections_[section].constKeyValueBegin();
             it != reference.sections_[section].constKeyValueEnd(); ++it)
            if (!sections_[section].contains(it->first)) missing.push_back({section, it->first});
        std::sort(missing.begin() + qsizetype(first), missing.end(),
                  [](const TextKey& a, const TextKey& b) { return a.number < b.number; });
    }
    return missing;
}

bool LanguageTexts::HoldsAnyTextOf(const LanguageTexts& reference) const {
    for (int section = 0; section < kLangSectionCount; ++section)
        for (auto it = reference.sections_[section].constKeyValueBegin();
             it != reference.sections_[section].constKeyValueEnd(); ++it)
            if (sections_[section].contains(it->first)) return true;
    return false;
}

QString LanguageTexts::Text(int number, int section) const {
    if (section < 0 || section >= kLangSectionCount) return {};
    const auto it = sections_[section].constFind(number);
    return it == sections_[section].constEnd()
               ? QString()
               : QString::fromUtf8(utf8_.constData() + it->offset, it->length);
}

} // namespace rudavi
