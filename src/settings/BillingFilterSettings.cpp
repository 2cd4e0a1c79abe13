/*
 * Loads and stores the call-record filter's remembered choices through TIniFile, and holds the
 * typing filters its number boxes share. Load reads each key with a default of empty text, false
 * or 0, and passes the stored numbers and area code through the same filters the dialog uses.
 * Store makes all its writes inside one Update, so the file is rewritten once. The area code has
 * its own single write. KeepNumberPattern and KeepDigits both call Keep and differ only in whether
 * '*' is kept.
 */
#include "settings/BillingFilterSettings.h"

#include "settings/IniDocument.h"

#include <algorithm>

namespace rudavi {

namespace {
const QString kFiltro = QStringLiteral("Filtro");
// The switches are numbered from 1 ("Op1" for index 0), while the numbers below start at "Fil0".
QString OpKey(int i) {
    return QStringLiteral("Op") + QString::number(i + 1);
}
QString FilKey(int i) {
    return QStringLiteral("Fil") + QString::number(i);
}
// Example: "12-34*" with caret 3 (before '3') and star on gives "1234*" with caret 2. The '-'
// before the caret is dropped, so the caret moves left one place.
QString Keep(const QString& text, int maxLength, int* caret, bool star) {
    QString kept;
    int place = caret ? *caret : 0;
    int newPlace = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool wanted = (c >= u'0' && c <= u'9') || (star && c == u'*');
        // Once maxLength characters are kept, the rest are dropped, but the loop goes on so the
        // caret is still placed.
        if (wanted && kept.size() < maxLength) kept += c;
        // newPlace counts the kept characters that lie before the caret's place in `text`. A caret
        // past the end gives the whole kept length.
        if (i < place) newPlace = static_cast<int>(kept.size());
    }
    if (caret) *caret = std::min(newPlace, static_cast<int>(kept.size()));
    return kept;
}

} // namespace

QString KeepNumberPattern(const QString& text, int maxLength, int* caret) {
    return Keep(text, maxLength, caret, true);
}

QString KeepDigits(const QString& text, int maxLength, int* caret) {
    return Keep(text, maxLength, caret, false);
}

BillingFilterSettings BillingFilterSettings::Load(const TIniFile& file) {
    BillingFilterSettings s;
    // A stored number longer than kNumberLength is cut to its first kNumberLength kept characters.
    for (int i = 0; i < kNumberCount; ++i)
        s.Fil[i] = KeepNumberPattern(file.ReadString(kFiltro, FilKey(i), QString()), kNumberLength);
    s.ddd =
        KeepDigits(file.ReadString(QStringLiteral("CFG"), QStringLiteral("ddd"), QString()), kAreaCodeLength);
    for (int i = 0; i < 5; ++i) s.Op[i] = file.ReadBool(kFiltro, OpKey(i), false);
    s.loc = file.ReadInteger(kFiltro, QStringLiteral("loc"), 0);
    s.dir = file.ReadInteger(kFiltro, QStringLiteral("dir"), 0);
    s.tip = file.ReadInteger(kFiltro, QStringLiteral("tip"), 0);
    s.or1 = file.ReadInteger(kFiltro, QStringLiteral("or1"), 0);
    s.or2 = file.ReadInteger(kFiltro, QStringLiteral("or2"), 0);
    return s;
}

void BillingFilterSettings::Store(TIniFile& file) const {
    // Every write happens inside this one Update, so the file is rewritten once.
    file.Update([this](IniDocument& doc) {
        for (int i = 0; i < 5; ++i) doc.WriteBool(kFiltro, OpKey(i), Op[i]);
        doc.WriteInteger(kFiltro, QStringLiteral("loc"), loc);
        doc.WriteInteger(kFiltro, QStringLiteral("dir"), dir);
        doc.WriteInteger(kFiltro, QStringLiteral("tip"), tip);
        doc.WriteInteger(kFiltro, QStringLiteral("or1"), or1);
        doc.WriteInteger(kFiltro, QStringLiteral("or2"), or2);
        for (int i = 0; i < kNumberCount; ++i) doc.WriteString(kFiltro, FilKey(i), Fil[i]);
    });
}

void BillingFilterSettings::StoreAreaCode(TIniFile& file, const QString& ddd) {
    // Writes `ddd` as given; only Load filters it when it is read back.
    file.WriteString(QStringLiteral("CFG"), QStringLiteral("ddd"), ddd);
}

} // namespace rudavi
