// TIniFile: one settings or language file in the Windows profile format ("ini"), with the semantics
// of the Windows profile functions the program was built around:
// - section and key names match without regard to case;
// - the file is opened for each read or write and closed again; nothing is held between calls, so a
//   change made by another writer is seen by the next read;
// - a write changes only the line of its key; every other line and comment is kept in order;
//   the file is rewritten whole through a temporary file and a rename, so it is never half-written;
// - integers are decimal text; booleans are written "1"/"0" and read as integers (non-zero is true);
//   a missing key, or an integer key whose text is not a number, reads as the default;
// - the file is UTF-8; a file whose bytes are not valid UTF-8 is read as Windows-1252.
// A file that does not exist reads as an empty one. Reads never fail; a write that cannot be done
// throws EIniFileException. A file that a write creates gets mode 0600 (the settings may hold
// credentials of the network database); an existing file keeps its mode. A write goes to the disk
// through the FileSteps the object is given (the real calls unless a test gives failing ones).
// QtCore only; used on the user-interface thread.
#pragma once

#include "settings/FileSteps.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace rudavi {

class IniDocument;

class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // A file that could not be read or written: its name and the system's error number (0: none),
    // from which a box words the failure in the program's language.
    EIniFileException(const QString& text, QString fileName, int systemError)
        : std::runtime_error(text.toStdString()), fileName_(std::move(fileName)), systemError_(systemError) {}
    const QString& FileName() const { return fileName_; }
    int SystemError() const { return systemError_; }

private:
    QString fileName_;
    int systemError_ = 0;
};

class TIniFile {
public:
    // `steps` outlive the object.
    explicit TIniFile(QString fileName, FileSteps& steps = RealFileSteps());
    ~TIniFile();
    TIniFile(TIniFile&&) noexcept;
    TIniFile& operator=(TIniFile&&) noexcept;

    const QString& FileName() const { return fileName_; }
    bool Exists() const;

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    bool ReadBool(const QString& section, const QString& ident, bool def) const;
    // Key names of a section, in file order (empty when the section is missing).
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSections() const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);
    void DeleteKey(const QString& section, const QString& ident);
    void EraseSection(const QString& section);
    // Several writes as one rewrite of the file: all of them reach the file or none does.
    void Update(const std::function<void(IniDocument&)>& edit);

    // The integer reading of a text: optional sign, then decimal digits, or "$"/"0x" and hexadecimal
    // digits (a 32-bit hexadecimal pattern wraps to a negative number); false for anything else.
    static bool ParseInteger(const QString& text, int* value);

private:
    struct Snapshot;
    std::shared_ptr<const Snapshot> Load() const;

    QString fileName_;
    // Never null; a pointer so that the object stays movable.
    FileSteps* steps_;
    mutable std::shared_ptr<const Snapshot> cache_;
};

} // namespace rudavi
