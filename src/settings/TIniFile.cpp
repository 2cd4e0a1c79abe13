#include "settings/TIniFile.h"

#include "settings/AtomicFileWriter.h"
#include "settings/FileStamp.h"
#include "settings/IniDocument.h"
#include "settings/IniEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
// Values are handed over as UTF-8 already, so the library needs no converter of its own; its template
// code is compiled here, in the one file that uses it. CSimpleIniA compares names without ASCII case.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <list>

namespace rudavi {

namespace {

QByteArray ReadFileBytes(const QString& fileName, bool* ok) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return {};
    }
    *ok = true;
    return file.readAll();
}

QByteArray Utf8(const QString& s) {
    return s.toUtf8();
}

// A line that opens a section and does not close it ("[Relat" cut short) names no section, and the
// lines after it stay in the section before it: that is how the editor (IniDocument) reads it. The
// parser would instead take the rest of the file up to the next key as a section name, line breaks
// included, so that a key written there is never read back. Such a line is made a comment for it.
void CommentOutUnclosedSections(QByteArray& utf8) {
    char* const data = utf8.data();
    const qsizetype size = utf8.size();
    qsizetype i = 0;
    while (i < size) {
        qsizetype end = i;
        while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        qsizetype first = i;
        while (first < end && (data[first] == ' ' || data[first] == '\t')) ++first;
        if (first < end && data[first] == '[' &&
            std::memchr(data + first, ']', size_t(end - first)) == nullptr)
            data[first] = ';';
        i = end + 1;
    }
}

// The file's bytes given to the parser, the way every reader here takes them.
void LoadBytes(CSimpleIniA& ini, const QByteArray& fileBytes) {
    QByteArray utf8 = IniBytesToUtf8(fileBytes);
    // A file damaged by a crash can hold NUL bytes. The parser would end the file at the first one
    // while the editor (IniDocument) keeps every line after it, so that a key written there would be
    // written and never read: both take a NUL for a blank.
    utf8.replace('\0', ' ');
    CommentOutUnclosedSections(utf8);
    ini.LoadData(utf8.constData(), static_cast<size_t>(utf8.size()));
}

} // namespace

struct TIniFile::Snapshot {
    FileStamp stamp;
    CSimpleIniA ini{/*isUtf8=*/true, /*multiKey=*/true, /*multiLine=*/false};
};

TIniFile::TIniFile(QString fileName, FileSteps& steps) : fileName_(std::move(fileName)), steps_(&steps) {}
TIniFile::~TIniFile() = default;
TIniFile::TIniFile(TIniFile&&) noexcept = default;
TIniFile& TIniFile::operator=(TIniFile&&) noexcept = default;

bool TIniFile::Exists() const {
    return FileStamp::Of(fileName_).exists;
}

std::shared_ptr<const TIniFile::Snapshot> TIniFile::Load() const {
    const FileStamp stamp = FileStamp::Of(fileName_);
    if (cache_ && cache_->stamp == stamp) return cache_;
    auto snap = std::make_shared<Snapshot>();
    snap->stamp = stamp;
    snap->ini.SetQuotes(true); // the profile functions strip the quotes around a value
    if (stamp.exists) {
        bool ok = false;
        const QByteArray bytes = ReadFileBytes(fileName_, &ok);
        if (ok)
            LoadBytes(snap->ini, bytes);
        else
            snap->stamp = FileStamp{}; // unreadable now: read it again next time
    }
    cache_ = snap;
    return snap;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const {
    const auto snap = Load();
    const char* value = snap->ini.GetValue(Utf8(section).constData(), Utf8(ident).constData(), nullptr);
    return value ? IniTextToString(value) : def;
}

bool TIniFile::ParseInteger(const QString& text, int* value) {
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return false;
    unsigned long long magnitude = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0 || digit >= base) return false;
        magnitude = magnitude * base + digit;
        if (magnitude > 0xFFFFFFFFULL) return false;
    }
    long long result = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (base == 16 && result > 0x7FFFFFFFLL) result -= 0x100000000LL; // "$FFFFFFFF" is -1
    if (result < INT32_MIN || result > INT32_MAX) return false;
    *value = static_cast<int>(result);
    return true;
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const {
    int value = 0;
    return ParseInteger(ReadString(section, ident, QString()), &value) ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    const auto snap = Load();
    CSimpleIniA::TNamesDepend keys;
    snap->ini.GetAllKeys(Utf8(section).constData(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList names;
    QList<QByteArray> seen;
    for (const auto& key : keys) {
        const QByteArray name(key.pItem);
        bool duplicate = false;
        for (const QByteArray& s : seen) duplicate = duplicate || IniDocument::SameName(s, name);
        if (duplicate) continue;
        seen.append(name);
        names.append(IniTextToString(name));
    }
    return names;
}

QStringList TIniFile::ReadSections() const {
    const auto snap = Load();
    CSimpleIniA::TNamesDepend sections;
    snap->ini.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList names;
    for (const auto& s : sections) {
        if (*s.pItem) names.append(IniTextToString(s.pItem));
    }
    return names;
}

bool TIniFile::SectionExists(const QString& section) const {
    return Load()->ini.GetSection(Utf8(section).constData()) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const {
    return Load()->ini.GetValue(Utf8(section).constData(), Utf8(ident).constData(), nullptr) != nullptr;
}

void TIniFile::Update(const std::function<void(IniDocument&)>& edit) {
    QByteArray bytes;
    if (FileStamp::Of(fileName_).exists) {
        bool ok = false;
        bytes = ReadFileBytes(fileName_, &ok);
        if (!ok) throw EIniFileException(QStringLiteral("Cannot read \"%1\"").arg(fileName_), fileName_, 0);
    }
    IniDocument doc = IniDocument::FromBytes(IniBytesToUtf8(bytes));
    edit(doc);
    const QByteArray out = doc.ToBytes();
    cache_.reset();
    if (out == bytes) return; // nothing changed: the file stays as it is (or absent)
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    QString error;
    int systemError = 0;
    if (!AtomicFileWriter::WriteWhole(fileName_, out, &error, AtomicFileWriter::kPrivateFileMode,
                                      &systemError, *steps_))
        throw EIniFileException(error, fileName_, systemError);
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    Update([&](IniDocument& doc) { doc.WriteString(section, ident, value); });
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    Update([&](IniDocument& doc) { doc.WriteInteger(section, ident, value); });
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    Update([&](IniDocument& doc) { doc.WriteBool(section, ident, value); });
}

void TIniFile::DeleteKey(const QString& section, const QString& ident) {
    Update([&](IniDocument& doc) { doc.DeleteKey(section, ident); });
}

void TIniFile::EraseSection(const QString& section) {
    Update([&](IniDocument& doc) { doc.EraseSection(section); });
}

} // namespace rudavi
