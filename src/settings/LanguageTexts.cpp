#include "settings/LanguageTexts.h"

#include "settings/IniDocument.h"
#include "settings/TIniFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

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
int SectionIndexOf(const char* name) {
    const QByteArray utf8 = QByteArray::fromRawData(name, qsizetype(qstrlen(name)));
    for (int i = 0; i < kLangSectionCount; ++i)
        if (*LangSections[i] &&
            IniDocument::SameName(
                utf8, QByteArray::fromRawData(LangSections[i], qsizetype(qstrlen(LangSections[i])))))
            return i;
    return -1;
}

// The number a key names when it is written as GetLangText writes a number (decimal, no sign but "-",
// no leading zero): a key written otherwise ("07", "+7") is never looked up.
bool DecimalKey(const char* key, int* number) {
    const char* p = key;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (*p < '0' || *p > '9' || (*p == '0' && (p[1] != '\0' || negative))) return false;
    long long value = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        if (value > 2147483648LL) return false;
    }
    value = negative ? -value : value;
    if (value > 2147483647LL) return false;
    *number = static_cast<int>(value);
    return true;
}

} // namespace

LanguageTexts::LanguageTexts(const QByteArray& fileBytes) : bytes_(fileBytes) {
    const char* lastSection = nullptr;
    int index = -1;
    TIniFile::ParseValues(fileBytes, [&](const char* section, const char* key, const char* value) {
        holdsAnyKey_ = true;
        if (section != lastSection) {
            lastSection = section;
            index = SectionIndexOf(section);
        }
        int number = 0;
        // The first value of a key is the one the file gives.
        if (index >= 0 && DecimalKey(key, &number) && !sections_[index].contains(number))
            sections_[index].insert(number, QString::fromUtf8(value));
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

QString LanguageTexts::Text(int number, int section) const {
    if (section < 0 || section >= kLangSectionCount) return {};
    return sections_[section].value(number);
}

} // namespace rudavi
