// LanguageTexts: the texts of one language file, read once and held in memory, so that a lookup costs
// no file access. A lookup gives what TIniFile would read from the file as it was read: the value of a
// key in one of the 39 sections (settings/LangSection.h), the section's name matched without regard to
// case, a repeated key giving its first value.
//
// A file is read whenever a reader asks for it (the holder's opening, a lookup after the file changed on
// disk, the splash), and one copy of its texts serves every reader while the file's bytes stay the same:
// the splash and the main window share it, and a file that changed on disk is taken anew at its next
// reading. The copy is never changed
// once made, so a holder that keeps one reads it safely whatever another reader does. QtCore only;
// read on the user-interface thread, shared under a lock.
#pragma once

#include "settings/LangSection.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace rudavi {

class LanguageTexts {
public:
    // The texts of the file at `path` as it is now; a file that does not exist or cannot be read
    // holds no text (`readable`, when given, tells whether the file could be read).
    static std::shared_ptr<const LanguageTexts> Read(const QString& path, bool* readable = nullptr);
    // The texts of a file's bytes, shared with no other reader.
    explicit LanguageTexts(const QByteArray& fileBytes);

    // The text of key `number` in section index `section`; empty when the key or the section is
    // missing or the index is outside 0..38.
    QString Text(int number, int section) const;
    // Some section of the file holds a key (one of the 39 or any other): a file without one is no
    // language file.
    bool HoldsAnyKey() const { return holdsAnyKey_; }
    // The file gives key `number` in section index `section` (its text may be empty).
    bool Holds(int number, int section) const;
    // A text by its section index and number.
    struct TextKey {
        int section;
        int number;
        bool operator==(const TextKey&) const = default;
    };
    // The texts of `reference` (each number of each of the 39 sections it holds) that are not here, by
    // section index and then by number.
    std::vector<TextKey> MissingTextsOf(const LanguageTexts& reference) const;
    // Some text of `reference` is here too, with whatever wording.
    bool HoldsAnyTextOf(const LanguageTexts& reference) const;
    // The file's bytes as they were read.
    const QByteArray& Bytes() const { return bytes_; }

private:
    QByteArray bytes_; // what the file held: a reader of the same bytes shares this copy
    QByteArray utf8_;  // the same as UTF-8 (the same bytes when the file is UTF-8 already)
    // Where each text is in `utf8_`.
    struct Span {
        int offset;
        int length;
    };
    std::array<QHash<int, Span>, kLangSectionCount> sections_;
    bool holdsAnyKey_ = false;
};

} // namespace rudavi
