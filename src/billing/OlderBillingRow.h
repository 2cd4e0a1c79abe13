// The rows of the yearly billing databases of an older installation ("Bil20yy.mdb", "Mod20yy.mdb", Access
// files) and their conversion into rows of our billing tables. The older program kept FLAG as a number,
// TEMPO as free text and wrote calls without an extension (night service) with the number in NUMERO only.
// Pure functions; any thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace rudavi {

// One row as the older table holds it, by field name; a field the table lacks is null.
struct OlderBillingValues {
    QVariant FLAG;
    QVariant RAMAL;
    QVariant TRONCO;
    QVariant DATA;
    QVariant DURACAO;
    QVariant TEMPO;
    QVariant NUMERO;
    QVariant CONTA;
};

// One row for our billing table (the same eight fields). TEMPO is the stored small integer, which an
// older file may fill beyond the 0..255 of the exchange's records.
struct ImportedBillingRow {
    QString FLAG;
    QString RAMAL;
    QString TRONCO;
    QDateTime DATA;
    QDateTime DURACAO;
    int TEMPO = 0;
    QString NUMERO;
    QString CONTA;
};

// "X" for each set bit of the low byte, 0x80 first, "-" for each clear one.
QString OlderFlagText(uint16_t flags);
// TEMPO from the older text: empty or "-..." no value (0), "N..." not answered (255), otherwise the
// digits it holds read as one number; 0 when there are none or they do not fit a small integer.
int OlderTempoValue(const QString& text);
// The current billing file for an older one of the same year: "Bil2003.mdb" -> "B2003.mdb",
// "Mod2003.mdb" -> "M2003.mdb" (the second and third characters go).
QString ImportedBillingFileName(const QString& olderFileName);
// A Jet date-time: days since 30/12/1899, the fraction being the time of day. For a date before that
// day the whole part still counts the days back and the fraction still counts the time forward
// (-1.25 is 29/12/1899 06:00). Rounded to the millisecond. A date-time of no zone (UTC): its date and
// time of day are the file's, whatever the zone of this PC. Outside Jet's range (1/1/100 to 31/12/9999)
// and for a value that is no number: no date-time (invalid).
QDateTime JetDateTime(double raw);

// Converts one row; false with *error when FLAG is not a number. A row without an extension (RAMAL
// empty or "-...") was a night-service call: the number moves to RAMAL, NUMERO becomes "-" and the
// flags become those of a night-service record.
bool ConvertOlderBillingRow(const OlderBillingValues& in, ImportedBillingRow& out, QString* error);

} // namespace rudavi
