// The period part both filter dialogs share: the masked date ("dd/mm/yy") and time ("hh:nn") boxes, the
// reading of a pair with the one message for any fault, and the picker that fills a pair. A masked box
// is read from what it shows (its blanks as "_"), so a half-typed box is a fault, not a shorter value.
// User-interface thread.
#pragma once

#include "billing/BillingFilter.h"

#include <QDateTime>
#include <optional>

class QLineEdit;
class QWidget;

namespace rudavi {

class BillingQueryHost;

// A date box and a time box with their masks.
QLineEdit* MakeDateEdit(QWidget* parent);
QLineEdit* MakeTimeEdit(QWidget* parent);

// The pair read as one date-time. A fault shows text 9 of section Bilhetagem (caption "Rudavi", error
// icon), gives the focus to the box at fault and returns none.
std::optional<QDateTime> ReadDateTimeEdits(BillingQueryHost& host, QLineEdit* dateBox, QLineEdit* timeBox);
// The period message with the focus on `box` (an inverted period: the end date box).
void ShowPeriodFault(BillingQueryHost& host, QLineEdit* box);

// The picker over `owner`, starting at the pair's value (now when they cannot be read); Ok writes the
// value chosen back into the pair.
void PickDateTime(BillingQueryHost& host, QWidget* owner, QLineEdit* dateBox, QLineEdit* timeBox);

// Writes a period into the two pairs.
void ShowPeriod(const BillingPeriod& period, QLineEdit* edit1, QLineEdit* edit2, QLineEdit* edit3,
                QLineEdit* edit4);

} // namespace rudavi
