#pragma once
// The texts of the serial-port settings as the port-selection lists show them and stored settings hold
// them, and their parsing. Parsing ignores case; a text that is not recognised gives the value noted.
#include "link/SerialTypes.h"

#include <QString>
#include <QStringList>

namespace rudavi {

// "Custom", "110", "300", ..., "256000"; unrecognised: br9600.
QStringList BaudRateTexts();
QString BaudRateToStr(TBaudRate value);
TBaudRate StrToBaudRate(const QString& text);

// "1", "1.5", "2"; unrecognised: sbOneStopBit.
QStringList StopBitsTexts();
QString StopBitsToStr(TStopBits value);
TStopBits StrToStopBits(const QString& text);

// "5", "6", "7", "8"; unrecognised: dbEight.
QStringList DataBitsTexts();
QString DataBitsToStr(TDataBits value);
TDataBits StrToDataBits(const QString& text);

// "None", "Odd", "Even", "Mark", "Space"; unrecognised: prNone.
QStringList ParityTexts();
QString ParityToStr(TParityBits value);
TParityBits StrToParity(const QString& text);

// "Hardware", "Software", "None", "Custom"; unrecognised: fcCustom.
QStringList FlowControlTexts();
QString FlowControlToStr(TFlowControl value);
TFlowControl StrToFlowControl(const QString& text);

// "Disable", "Enable", "Handshake"; unrecognised: dtrDisable.
QString DTRToStr(TDTRFlowControl value);
TDTRFlowControl StrToDTR(const QString& text);

// "Disable", "Enable", "Handshake", "Toggle"; unrecognised: rtsDisable.
QString RTSToStr(TRTSFlowControl value);
TRTSFlowControl StrToRTS(const QString& text);

// "Yes"/"No"; only "yes" in any case reads as true.
QString BoolToStr(bool value);
bool StrToBool(const QString& text);

// A character with a code of 33..127 as itself, any other as "#" and its decimal code; "#" followed by a
// number reads back as that code (kept to 0..255), an empty text as 0.
QString CharToStr(char value);
char StrToChar(const QString& text);

} // namespace rudavi
