// A language file as an installation keeps it from an older version: the shipped file without the texts
// added since, here some keys of a section taken out line by line, everything else byte for byte.
#pragma once

#include <QByteArray>
#include <QList>
#include <initializer_list>

namespace rudavi::test {

inline QByteArray WithoutTexts(const QByteArray& file, const QByteArray& section,
                               std::initializer_list<int> numbers) {
    QByteArray kept;
    bool inside = false;
    const QList<QByteArray> lines = file.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) inside = line.startsWith('[' + section + ']');
        bool taken = false;
        for (const int number : numbers)
            if (inside && line.startsWith(QByteArray::number(number) + '=')) taken = true;
        if (taken) continue;
        kept += lines[i];
        if (i + 1 < lines.size()) kept += '\n';
    }
    return kept;
}

// The shipped file as the version before the latest texts: no [Relat] 138 to 145, no [Config] 87.
inline QByteArray OlderLanguageFile(const QByteArray& shipped) {
    return WithoutTexts(WithoutTexts(shipped, "Relat", {138, 139, 140, 141, 142, 143, 144, 145}), "Config",
                        {87});
}

} // namespace rudavi::test
