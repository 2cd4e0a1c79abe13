/*
 * Builds the main window's notice about a held command from GMss texts 150 to 154. The command is
 * named by its number and, for a facility command, by the caption the facilities window gives its
 * first data byte.
 */
#include "shell/HeldCommandText.h"

#include "console/FacilityCodes.h"
#include "link/PabxCommands.h"
#include "settings/LangSection.h"
#include "settings/LangText.h"

#include <utility>

namespace rudavi {

namespace {

// Each facility sub-code and the caption the facilities window gives it ([Facilidades]).
constexpr std::pair<uint8_t, int> kFacilityCaptions[] = {
    {kFacilityRecall, 89},       {kFacilityFollowMe, 46},        {kFacilityDivert, 43},
    {kFacilityLockPassword, 39}, {kFacilityMobileExtension, 52}, {kFacilityWakeUpTime, 34},
    {kFacilityWakeUpKind, 34},   {kFacilityOverflow, 47},        {kFacilityReset, 6},
    {kFacilityNightService, 10}, {kFacilityExecutiveTrunk, 27},  {kFacilityCompulsoryAttendance, 30},
    {kFacilityPassword, 20},     {kFacilityPhoneMessage, 24},    {kFacilityMusicMessage, 26},
    {kFacilitySetClock, 9},      {kFacilityDefaultMessages, 7},  {kFacilityAbsent, 64},
    {kFacilityBusyRecall, 65},   {kFacilityHelpTreatment, 68},
};

} // namespace

// lang-texts: Facilidades 6, 7, 9, 10, 20, 24, 26, 27, 30, 34, 39, 43, 46, 47, 52, 64, 65, 68, 89
QString HeldCommandName(const HeldCommand& held, const LangText& lang) {
    // Only facility commands get a caption; a sub-code missing from the table, like any other
    // command, keeps the bare number.
    const QString number = QString::number(held.command);
    if (held.command != kCmdFacility) return number;
    for (const auto& [subCode, caption] : kFacilityCaptions)
        if (held.firstDataByte == subCode)
            return QStringLiteral("%1 (%2)").arg(number, lang.GetLangText(caption, LangSection::Facilidades));
    return number;
}

// lang-texts: GMss 150..154
QString HeldCommandText(const HeldCommand& held, const LangText& lang) {
    // Text 150 when the exchange refused the command, 151 otherwise; its placeholder takes the
    // command's name.
    QString text =
        lang.GetLangText(held.refused ? 150 : 151, LangSection::GMss).arg(HeldCommandName(held, lang));
    // No sentence is added when nothing waits; one waiting command adds text 152, and 3 waiting
    // add text 153 with 3 filled in.
    if (held.waiting == 1)
        text += u' ' + lang.GetLangText(152, LangSection::GMss);
    else if (held.waiting > 1)
        text += u' ' + lang.GetLangText(153, LangSection::GMss).arg(held.waiting);
    // The closing sentence, text 154, ends every notice.
    return text + u' ' + lang.GetLangText(154, LangSection::GMss);
}

} // namespace rudavi
