// The serial port's messages follow the language the program chose, not the system's locale: under the
// "C" locale, where gettext translates nothing, a chosen Portuguese still gives the Portuguese texts.
// Also the reader of the compiled catalogue, on the real catalogue and on damaged ones.
#include "link/ESerialPort.h"
#include "link/SerialPortCatalogue.h"
#include "support/CLocaleMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rudavi {
namespace {

// Catalogues are looked for under the build tree's locale directory as
// <language>/LC_MESSAGES/serialport.mo, the path each test here checks, reads or copies.
const QString kBuiltLocaleDir = QStringLiteral(RUDAVI_BIN_DIR) + QStringLiteral("/locale");

// The texts of code 1, failing to open the port, in both languages; ESerialPort(1).Message() is
// compared with one of them after each change of language.
const QString kOpenPortuguese = QString::fromUtf8("Não foi possível abrir a porta serial");
const QString kOpenEnglish = QStringLiteral("Unable to open com port");

TEST(SerialPortLanguage, TheChosenLanguageWinsOverTheCLocale) {
    ASSERT_TRUE(QFile::exists(kBuiltLocaleDir + "/pt_BR/LC_MESSAGES/serialport.mo"));
    // Kept alive to the end of the test; the check below shows that under it, with no language
    // chosen, code 1 still comes out in English.
    test::CLocaleMessages english(kBuiltLocaleDir);
    // Left to gettext, the "C" locale gives the English texts.
    EXPECT_EQ(ESerialPort(1).Message(), kOpenEnglish);

    // Each case selects a language, then checks both whether it was taken and the text code 1 then
    // gives; "pt" alone is refused although "pt_BR.UTF-8@euro" is taken.
    struct Case {
        const char* name;
        const char* locale;
        bool taken;
        QString text;
    } cases[] = {
        {"Brazilian Portuguese", "pt_BR", true, kOpenPortuguese},
        {"with a codeset and a modifier", "pt_BR.UTF-8@euro", true, kOpenPortuguese},
        {"no language", "", false, kOpenEnglish},
        {"a language without a catalogue", "de_DE", false, kOpenEnglish},
        {"the language alone, without the country", "pt", false, kOpenEnglish},
    };
    // A refused language does not leave the one before it in force: after pt_BR is taken, the
    // empty name and de_DE both give English again.
    for (const Case& c : cases) {
        EXPECT_EQ(SelectSerialPortLanguage(QString::fromLatin1(c.locale)), c.taken) << c.name;
        EXPECT_EQ(ESerialPort(1).Message(), c.text) << c.name;
    }

    ASSERT_TRUE(SelectSerialPortLanguage("pt_BR"));
    // The whole message: the code's text, the detail and the system error's own words.
    const QString message = ESerialPort(3, EIO, "\"COM2\"").Message();
    // EIO is error 5 on Linux, so the message ends with the system's own words for that number
    // after this prefix.
    EXPECT_TRUE(message.startsWith(QString::fromUtf8("Falha na leitura da porta serial: \"COM2\" (erro do "
                                                     "sistema 5: ")))
        << message.toStdString();
    // Each code from first to last must have a translation that differs from its msgid, so no code
    // quietly shows the English text.
    for (int code = ESerialPort::kFirstCode; code <= ESerialPort::kLastCode; ++code)
        EXPECT_NE(ESerialPort::CodeText(code), QString::fromUtf8(ESerialPort::CodeMsgid(code))) << code;

    // Following the system again drops the chosen language, and the "C" locale gives English.
    FollowSystemSerialPortLanguage();
    EXPECT_EQ(ESerialPort(1).Message(), kOpenEnglish);
}

// A small catalogue in either byte order: the header, the two tables and the strings after them.
QByteArray BuildCatalogue(const std::vector<std::pair<std::string, std::string>>& entries, bool bigEndian) {
    // Layout: a 28-byte header of seven words, the English table at 28, the translated table 8
    // bytes per entry later, then every string with a NUL; with two entries the tables sit at 28
    // and 44 and the strings begin at 60.
    QByteArray bytes;
    // Writes a 32-bit value in the chosen order: 0x01020304 becomes 01 02 03 04 big-endian and 04
    // 03 02 01 little-endian.
    auto word = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            bytes.append(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    const auto count = static_cast<uint32_t>(entries.size());
    const uint32_t originals = 28;
    const uint32_t translations = originals + 8 * count;
    uint32_t next = translations + 8 * count;
    // Magic, revision 0, count, the two table offsets, then a hash table of size 0 whose offset
    // word holds the strings' start.
    word(0x950412de);
    word(0);
    word(count);
    word(originals);
    word(translations);
    word(0);
    word(next);
    std::string strings;
    std::vector<std::pair<uint32_t, uint32_t>> table[2];
    // All English strings come first, then all translations; a stored length leaves out the NUL,
    // which next steps over.
    for (int side = 0; side < 2; ++side) {
        for (const auto& entry : entries) {
            const std::string& text = side == 0 ? entry.first : entry.second;
            table[side].emplace_back(static_cast<uint32_t>(text.size()), next);
            strings += text;
            strings += '\0';
            next += static_cast<uint32_t>(text.size() + 1);
        }
    }
    // The tables are written only now because their offsets were known only once every string had
    // been placed.
    for (const auto& side : table) {
        for (const auto& [length, offset] : side) {
            word(length);
            word(offset);
        }
    }
    bytes.append(strings.data(), static_cast<qsizetype>(strings.size()));
    return bytes;
}

TEST(MoCatalogue, EitherByteOrderIsRead) {
    // The empty msgid is the header; the plural pair holds an embedded NUL, so its lengths 17 and
    // 22 are given explicitly; "untranslated" has an empty translation.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"},
        {"Unable to open com port", "Não foi possível abrir a porta serial"},
        {std::string("one file\0%1 files", 17), std::string("um arquivo\0%1 arquivos", 22)},
        {"untranslated", ""},
    };
    // Both byte orders must give the same map.
    for (const bool bigEndian : {false, true}) {
        const std::optional<MoCatalogue> catalogue = ParseMoCatalogue(BuildCatalogue(entries, bigEndian));
        ASSERT_TRUE(catalogue) << bigEndian;
        // No header entry and no empty translation; a plural entry by its first form.
        EXPECT_EQ(*catalogue,
                  (MoCatalogue{{"Unable to open com port", "Não foi possível abrir a porta serial"},
                               {"one file", "um arquivo"}}))
            << bigEndian;
    }
}

TEST(MoCatalogue, TheBuiltCatalogueIsReadWholeAndEveryShorterCopyIsRefused) {
    QFile file(kBuiltLocaleDir + "/pt_BR/LC_MESSAGES/serialport.mo");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::optional<MoCatalogue> catalogue = ParseMoCatalogue(bytes);
    ASSERT_TRUE(catalogue);
    // The real catalogue holds at least one entry for each code up to the last.
    EXPECT_GE(catalogue->size(), size_t{ESerialPort::kLastCode});
    EXPECT_EQ(catalogue->at("Unable to open com port"), kOpenPortuguese.toStdString());
    // The strings lie at the end of the file: a copy cut anywhere loses at least the last one's NUL.
    for (qsizetype size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(ParseMoCatalogue(bytes.left(size))) << size;
}

TEST(MoCatalogue, DamagedCataloguesLeaveTheEnglishTexts) {
    const QByteArray good = BuildCatalogue({{"Unable to open com port", "Porta fechada"}}, false);
    // Overwrites one little-endian word of the good catalogue: 4 is the revision, 8 the count, 12
    // and 16 the table offsets, 36 and 40 the first translation's length and offset.
    auto patched = [&](int at, uint32_t value) {
        QByteArray bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"not a catalogue", QByteArray("msgid \"Unable to open com port\"\nmsgstr \"x\"\n")},
        {"a revision we do not know", patched(4, 0x00020000)},
        {"more strings than the tables hold", patched(8, 0x10000000)},
        {"an English table past the end", patched(12, 0xFFFFFFF0)},
        {"a translated table past the end", patched(16, static_cast<uint32_t>(good.size()))},
        {"a string past the end", patched(28 + 8 + 4, static_cast<uint32_t>(good.size()))},
        {"a string longer than the file", patched(28 + 8, 0xFFFFFFFF)},
    };
    test::CLocaleMessages english(kBuiltLocaleDir);
    // Each damaged file is put where a real catalogue would be found; selecting pt_BR must then
    // fail and code 1 stay English.
    for (const Case& c : cases) {
        EXPECT_FALSE(ParseMoCatalogue(c.bytes)) << c.name;
        QTemporaryDir dir;
        ASSERT_TRUE(QDir().mkpath(dir.filePath("pt_BR/LC_MESSAGES")));
        QFile mo(dir.filePath("pt_BR/LC_MESSAGES/serialport.mo"));
        ASSERT_TRUE(mo.open(QIODevice::WriteOnly));
        mo.write(c.bytes);
        mo.close();
        BindSerialPortCatalogue(dir.path());
        EXPECT_FALSE(SelectSerialPortLanguage("pt_BR")) << c.name;
        EXPECT_EQ(ESerialPort(1).Message(), kOpenEnglish) << c.name;
    }
    // The good catalogue from the same place is taken, which shows the place was right.
    QTemporaryDir dir;
    // The same steps with the good catalogue must succeed, which shows the refusals above came
    // from the damage and not from the place.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("pt_BR/LC_MESSAGES")));
    QFile mo(dir.filePath("pt_BR/LC_MESSAGES/serialport.mo"));
    ASSERT_TRUE(mo.open(QIODevice::WriteOnly));
    mo.write(good);
    mo.close();
    BindSerialPortCatalogue(dir.path());
    EXPECT_TRUE(SelectSerialPortLanguage("pt_BR"));
    EXPECT_EQ(ESerialPort(1).Message(), "Porta fechada");
}

} // namespace
} // namespace rudavi
