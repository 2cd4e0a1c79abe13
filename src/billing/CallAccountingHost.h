// CallAccountingHost: what call capture needs of the main window, handed over once when the main window
// builds its call-accounting object: the clock, the program's month names, the state of the link that
// names the billing files, the language texts of call accounting and the operator's indication of
// records that could not be stored. Tests give a fixed clock and record the rest.
//
// Called from inside the byte-receive path: `ShowFailure` must not open a box or draw at once; the main
// window defers it to the event loop.
#pragma once

#include "billing/BillingFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

namespace rudavi {

// Texts of section [Bilhetagem] of the language file.
constexpr int kTextNightServiceLabel = 21;    // shown in night-service lines in place of a number
constexpr int kTextRecordsNotStored = 50;     // "%1" records since start kept only in log.txt
constexpr int kTextRecordsNotLogged = 51;     // "%1" records since start; log.txt could not be written
constexpr int kTextDamagedSpool = 54;         // the damaged spool of held records kept as "%1"
constexpr int kTextRecordsHeld = 55;          // log.txt at close: "%1" records stay held
constexpr int kTextDamagedBillingFile = 56;   // "%1" is damaged: its calls cannot be read, and what to do
constexpr int kTextDamagedFileTakesNone = 57; // the records that arrive for it are held meanwhile
constexpr int kTextDamagedFileEntry = 58;     // the chooser's entry of a damaged "%1"
constexpr int kTextRecordsWaiting = 59;       // status bar: "%1" records held, not stored yet
constexpr int kTextDiskFull = 61;             // the disk of folder "%1" is full: what to free
constexpr int kTextRecordsWaitingFor = 80;    // status bar: "%1" records held, not stored yet, for cause "%2"
constexpr int kTextRecordsRefusedFor = 81;    // status bar: records refused, for cause "%1"
constexpr int kTextNoPermissionHeld = 89;     // "%1" (owner, mode) cannot be written: records are held
constexpr int kTextNoPermissionRefused = 90;  // "%1" (owner, mode) cannot be written: records are refused
constexpr int kTextTooManyFiles = 91;         // the limit of "%1" open files is reached
constexpr int kTextSpoolReadOnly = 92;        // the spool "%1" (owner, mode) is read, kept, not written
constexpr int kTextSpoolUnreadable = 93;      // the spool "%1" (owner, mode) cannot be read: kept as it is
constexpr int kTextHeldFileEntry = 94;        // the chooser's entry of "%1", held by another program
constexpr int kTextHeldFileMonths = 95;       // ... and its month list: in use, what to do
constexpr int kTextCheckingFileEntry = 70;    // the chooser's entry of "%1" whose pages are being checked
constexpr int kTextPrintingPage = 71;         // print in progress: page "%1" of "%2"
constexpr int kTextSavingLine = 72;           // save in progress: line "%1" of "%2"

struct CallAccountingHost {
    std::function<QDateTime()> Now;
    // The long month names of the program's language (never of the locale of this start).
    MonthNameProvider LongMonthName;
    // The link runs through the modem: the "M" files.
    std::function<bool()> ModemMode;
    // First data byte of the last command 51; 255 until one came.
    std::function<uint32_t()> RemoteIdByte;
    // Text `number` of section [Bilhetagem].
    std::function<QString(int number)> Text;
    // A record was not stored: `failures` since the start, `logged` false when "log.txt" failed too.
    std::function<void(int failures, bool logged)> ShowFailure;
    // One line for the error output (stderr when not given), without its line end.
    std::function<void(const QByteArray& line)> ErrorOutput;
    // A year file called damaged has changed since (restored from a backup, replaced): its pages are to
    // be read again, and the verdict given to the capture (FileChecked, or CallDamaged).
    std::function<void(const QString& fileName)> CheckAgain;
    // The capture found the year file `fileName` damaged itself: the operator is told, once.
    std::function<void(const QString& fileName)> NameDamaged;
};

} // namespace rudavi
