// One setting, one meaning: for every field of the configuration report that an editor sets, the value
// is set through the editor (its window, or the setter its Ok writes with), the editor is opened afresh
// on the image and read as the installer sees it, and the report must print the word that means what
// the editor shows. Each row of the table pairs the editor's captions with the report's words, so the
// table itself says which editor word is which report word; a report that reads a bit the other way, or
// a record of another group, fails its row.
//
// The texts are "<section>/<number>" in the editors (FakeEditorContext) and "<section>#<number>" in
// the report (KeyTexts). The labels, whose meaning is their wording, are checked with the program's
// Portuguese texts: the report's label for a value must name it with the editor's own words.
#include "report/ReportField.h"
#include "report/ReportSections.h"
#include "report/ReportWindowHost.h"
#include "report/TRelat.h"

#include "editors/TDiasUteis.h"
#include "editors/TFidelidade.h"
#include "editors/TOpcoes.h"
#include "editors/TPrgSupDac.h"
#include "editors/TPrgTd.h"
#include "editors/TPrgTdBase.h"
#include "editors/TRamGrup.h"
#include "editors/TRegiaoCel.h"
#include "editors/TTroncoFeixe.h"

#include "EditorTestSupport.h"
#include "FakeEditorContext.h"
#include "PortugueseEditorContext.h"
#include "ReportTestSupport.h"
#include "settings/TIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rudavi {
namespace {

using test::FakeEditorContext;
using test::KeyTexts;
using test::NumberedConfig;
using DacEdit = DacSettingsEdit;
using S = LangSection;

// ---- texts ----------------------------------------------------------------------------------------

// An editor's caption as FakeEditorContext gives it.
QString Ed(S section, int number) {
    // The cast turns the section into its enum integer, so a section whose value is 4 with number
    // 13 gives "4/13". The Words tables below use these strings as keys and look them up by exact
    // equality, so this format must stay the same as the captions the fake editor context hands
    // out.
    return QStringLiteral("%1/%2").arg(static_cast<int>(section)).arg(number);
}
// A report's word as KeyTexts gives it.
QString Cfg(int number) {
    // A report word for number 12 reads "Config#12". The report field is compared to it character
    // for character, so any padding the report adds shows up as a failure.
    return QStringLiteral("Config#%1").arg(number);
}
QString Rel(int number) {
    // The same form for the report's own section. Only the dial-option row uses it; every other
    // row expects "Config#" words.
    return QStringLiteral("Relat#%1").arg(number);
}

// The program's Portuguese texts, for the labels.
class PortugueseTexts {
public:
    // Looks up key `number` in the INI group named after `section`, and gives an empty string when
    // the key is absent. The number-then-section order is the one LangText in the report host
    // below forwards unchanged.
    QString operator()(int number, S section) const {
        return file_->ReadString(LangSectionName(static_cast<int>(section)), QString::number(number),
                                 QString());
    }

private:
    // A shared_ptr, so every copy of a PortugueseTexts (one per ReportContext, one in the report
    // host) shares one TIniFile instead of opening the file again. The path is fixed when the test
    // is compiled, from RUDAVI_SOURCE_DIR.
    std::shared_ptr<TIniFile> file_ =
        std::make_shared<TIniFile>(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/lang_por.ini"));
};

// ---- what an editor shows -------------------------------------------------------------------------

// The caption of the checked radio button among `any` and its siblings; empty when none is checked.
QString CheckedText(const QAbstractButton* any) {
    // Only direct children of `any`'s parent are scanned, so the caller must pass a button that
    // sits beside its alternatives rather than one in a nested box. The first checked button wins.
    // An empty result makes the parameterised test stop the row with "the editor shows nothing".
    for (const QRadioButton* b : any->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (b->isChecked()) return b->text();
    return QString();
}

// The other radio button of a pair.
QRadioButton* Other(const QRadioButton* one) {
    // Gives the first direct sibling radio that is not `one`. For a pair that is the other button;
    // with three or more siblings it is whichever comes first in child order. Callers click the
    // result at once, so they depend on a second button being there.
    for (QRadioButton* b : one->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (b != one) return b;
    return nullptr;
}

// Replaces whatever the editable combo's line edit holds with `text`, typed through the line edit
// rather than picked from the list, so values that are not items can be entered. The box must be
// editable or lineEdit() has nothing to give.
void Type(QComboBox* box, const QString& text) {
    box->lineEdit()->selectAll();
    box->lineEdit()->insert(text);
}

// Clicks a button and then Ok: the editor's own write, which must pass its checks.
template <class Dialog> void ClickAndOk(FakeEditorContext& context, Dialog& dialog, QAbstractButton* button) {
    // The button is clicked first so that Ok writes the new choice. Any message box the editor
    // raised is collected in prompts.boxes, so a non-empty list means one of its checks turned the
    // value down. EXPECT rather than ASSERT lets the row still read back what the editor kept.
    button->click();
    dialog.OkButton()->click();
    EXPECT_TRUE(context.prompts.boxes.empty()) << "the editor refused the write";
}

// The editors, each opened on one record as the installer opens it.
QString OnTrunk(FakeEditorContext& c, int t, const std::function<QString(TTroncoFeixe&)>& read) {
    // Every On... helper builds its dialog on the stack over the shared context, shows it, selects
    // one record and runs `read` while the dialog is alive. Only the returned QString outlives the
    // dialog. The selector is typed one higher than the index the setters take, so kTrunk 2 is
    // typed as "3".
    TTroncoFeixe d(nullptr, c);
    d.show();
    Type(d.TrunkSelector(), QString::number(t + 1));
    return read(d);
}
// Unlike the trunk selector, the group selector is given `g` itself. The page is switched before
// typing, so the group page's widgets are the ones read.
QString OnTrunkGroup(FakeEditorContext& c, int g, const std::function<QString(TTroncoFeixe&)>& read) {
    TTroncoFeixe d(nullptr, c);
    d.show();
    d.Pages()->setCurrentWidget(d.TrunkGroupPage());
    Type(d.TrunkGroupSelector(), QString::number(g));
    return read(d);
}
// The extension is chosen by its dialled number, not its slot. kNumber "204" must keep pointing at
// kSlot in the numbered image for the setters and the editor to touch the same record.
QString OnExtension(FakeEditorContext& c, const QString& number,
                    const std::function<QString(TRamGrup&)>& read) {
    TRamGrup d(nullptr, c);
    d.show();
    d.NumberBox()->lineEdit()->setText(number);
    return read(d);
}
// The group page is made current before the group number is set, so the group's controls are
// loaded for group `x`.
QString OnHuntGroup(FakeEditorContext& c, int x, const std::function<QString(TRamGrup&)>& read) {
    TRamGrup d(nullptr, c);
    d.show();
    d.Pages()->setCurrentIndex(TRamGrup::kGroupPage);
    d.GroupSelector()->lineEdit()->setText(QString::number(x));
    return read(d);
}
// The outgoing-group page is selected by the same kind of number. The time-limit row passes
// kHuntGroup here, so the setter's index and the typed number agree.
QString OnOutgoingGroup(FakeEditorContext& c, int k, const std::function<QString(TRamGrup&)>& read) {
    TRamGrup d(nullptr, c);
    d.show();
    d.Pages()->setCurrentIndex(TRamGrup::kOutgoingPage);
    d.OutgoingSelector()->lineEdit()->setText(QString::number(k));
    return read(d);
}
// HuntGroup is assigned before show(), the order every use of this dialog in this file keeps, so
// the dialog opens on group `x` rather than a default.
QString OnDac(FakeEditorContext& c, int x, const std::function<QString(TPrgSupDac&)>& read) {
    TPrgSupDac d(nullptr, c);
    d.HuntGroup = static_cast<uint8_t>(x);
    d.show();
    return read(d);
}
// One interface is declared before showing, and the page of interface 0 is read. This matches the
// digital-trunk setters, which all write record 0.
QString OnE1(FakeEditorContext& c, const std::function<QString(const TPrgTd::Page&)>& read) {
    TPrgTd d(nullptr, c);
    d.SetE1Count(1);
    d.show();
    return read(d.InterfacePage(0));
}
// The page is chosen after show(). `page` is a TOpcoes::Page value used directly as the tab index.
QString OnOptions(FakeEditorContext& c, TOpcoes::Page page, const std::function<QString(TOpcoes&)>& read) {
    TOpcoes d(nullptr, c);
    d.show();
    d.Pages()->setCurrentIndex(page);
    return read(d);
}
// No record to select: the routing dialog covers the whole image.
QString OnRouting(FakeEditorContext& c, const std::function<QString(TFidelidade&)>& read) {
    TFidelidade d(nullptr, c);
    d.show();
    return read(d);
}
// SetCell picks cellular service 0 or 1 before show(), in step with the cellular index the routing
// setters and report fields take.
QString OnCellDdd(FakeEditorContext& c, int cell, const std::function<QString(TRegiaoCel&)>& read) {
    TRegiaoCel d(nullptr, c);
    d.SetCell(cell);
    d.show();
    return read(d);
}

// ---- the images -----------------------------------------------------------------------------------

constexpr int kTwelveExtensions = 8; // board types
// Board type codes, passed to NumberedConfig in slot order; the constants are named after the
// extensions or trunks their boards hold.
constexpr int kEightTrunks = 2;
constexpr int kEightExtensions = 1;
constexpr int kE1 = 4;

// Model 130: twelve and eight extensions, eight trunks; every slot numbered (slot e has code e, so
// slot 5 dials 204).
PabxConfig Plain() {
    // A model 130 image with three boards, every slot numbered. The loop then marks every
    // call-distribution record as owned by no group, so a hunt group is served by call
    // distribution only when a row's image says so (the served and Distribution images).
    PabxConfig config = NumberedConfig(130, {kTwelveExtensions, kEightTrunks, kEightExtensions});
    for (int d = 0; d < layout::kDacRecordMax; ++d) config.SetDacGroupOwner(d, 0, PabxConfig::kNone);
    return config;
}
// kSlot and kNumber must change together: per the comment above, slot 5 dials 204, and the
// extension rows write by slot but open the editor by number.
constexpr int kSlot = 5;
const QString kNumber = QStringLiteral("204");
constexpr int kTrunk = 2;
constexpr int kTrunkGroup = 2;
constexpr int kHuntGroup = 2;

// Routing on and preferential, carriers 21 and 31 on trunk groups 0 and 1, every basic region numbered,
// and both cellular services routed locally and by DDD over trunk group 4 with complete patterns: every
// switch of the routing dialogs can be flipped and written.
PabxConfig Routing() {
    // Starts from Plain, turns routing on and preferential, and gives the four carrier slots codes
    // 21, 31, 255 and 255. Trunk group 0 gets mask 0x01 (bit 0) and group 1 gets 0x02 (bit 1).
    PabxConfig config = Plain();
    config.SetRoutingEnabled(1);
    config.SetRoutingPreferential(1);
    config.SetCarrierCode(0, 21);
    config.SetCarrierCode(1, 31);
    config.SetCarrierCode(2, 255);
    config.SetCarrierCode(3, 255);
    config.SetTrunkGroupMask(0, 0x01);
    config.SetTrunkGroupMask(1, 0x02);
    config.SetTrunkGroupMask(4, 0x60);
    // Regions 0 to 9 get codes 100 to 109, so region 3 is code 103, as the day-class tests use.
    // Regions 10 to 24 all get 127.
    for (int r = 0; r < 10; ++r) config.SetRegionRecord(r, 100 + r, 0, 0, 0, 0, 0);
    for (int r = 10; r < 25; ++r) config.SetRegionRecord(r, 127, 0, 0, 0, 0, 0);
    // Both cellular services (0 and 1) get local and DDD routing on and preferential, plus digit
    // patterns for local and for each of regions 1 to 9. This gives the routing and DDD dialogs
    // full records, so clicking a switch and pressing Ok passes their checks.
    for (int c = 0; c < 2; ++c) {
        config.SetCellLocalEnabled(c, 1);
        config.SetCellLocalPreferential(c, 1);
        config.SetCellLocalDigits(c, 0, 9, 6, 9);
        config.SetCellDddEnabled(c, 1);
        config.SetCellDddPreferential(c, 1);
        for (int k = 1; k <= 9; ++k) {
            config.SetCellRegionCode(c, k, QStringLiteral("21"));
            config.SetCellRegionDigits(c, k, 0, 9, 6, 9);
        }
    }
    return config;
}

// Hunt group 7 holds call-distribution record 0, so that hunt group 3's settings go to record 1: a
// report that took record 3 for hunt group 3 would show another group's settings.
PabxConfig Distribution(int model = 130) {
    // The default model 130 reuses Plain. Any other model gets only the twelve-extension and
    // eight-trunk boards. The clearing loop is repeated because the non-130 image has not been
    // through Plain's.
    PabxConfig config = model == 130 ? Plain() : NumberedConfig(model, {kTwelveExtensions, kEightTrunks});
    for (int d = 0; d < layout::kDacRecordMax; ++d) config.SetDacGroupOwner(d, 0, PabxConfig::kNone);
    // Record 0 is given to group 7 with supervisor 9 and message 60. The supervisor rows type
    // "205" then "9" for group 3, so a report that read record 0 for group 3 would print 9 in both
    // states and fail state 0.
    config.SetDacGroupOwner(0, 0, 7);
    config.SetDacGroupSupervisor(0, 0, 9);
    config.SetDacGroupMessage(0, 0, 60);
    return config;
}
constexpr int kDacGroup = 3;

// The report's field, with texts that name their keys.
QString Field(const PabxConfig& config, ReportFieldId id, int index) {
    // KeyTexts makes every word the report looks up come back as its key, so a field prints
    // "Config#n" where the installer would read a word. `index` picks the record: a trunk, a
    // group, a slot or a cellular service.
    const ReportContext window(config, KeyTexts());
    return FormatReportField(window, id, index);
}

// The field of the call-distribution block that names hunt group x as its group.
QString DacBlockField(const PabxConfig& config, ReportFieldId id, int x, int service = 0) {
    // Walks the call-distribution records. The group-mode field at index d * 16 gives record d's
    // group, and the first record naming `x` supplies field `id` at d * 16 + service. With group 7
    // in record 0 and group 3 in record 1, group 3's supervisor is read at index 16.
    const ReportContext window(config, KeyTexts());
    for (int d = 0; d < layout::kDacRecordMax; ++d)
        if (FormatReportField(window, kFieldDacGroupMode, d * 16) == QString::number(x))
            return FormatReportField(window, id, d * 16 + service);
    // Text that no editor shows, so a missing block fails the row with a readable message instead
    // of matching by chance.
    return QStringLiteral("(no block of group %1)").arg(x);
}

// ---- the table ------------------------------------------------------------------------------------

using Words = std::map<QString, QString>;

// One parameterised case. For each state, `image` builds a fresh image, `set` writes the state,
// `shown` reads it back through a fresh editor and `said` reads the report. `translate`, when set,
// wins over `words`; when both are empty the editor's text must equal the report's verbatim, as
// for numbers.
struct Shared {
    std::string name;
    std::function<PabxConfig()> image;
    std::vector<int> states;                          // each is set in turn on a fresh image
    std::function<void(FakeEditorContext&, int)> set; // the editor's setter, or its window and Ok
    std::function<QString(FakeEditorContext&)> shown; // the editor opened afresh, as it shows the value
    std::function<QString(const PabxConfig&)> said;   // the report's text
    Words words;                                      // the editor's text -> the report's; empty: the same
    std::function<QString(const QString&)> translate; // instead of words, for texts with a prefix
};

// A setting of a bit or a small number: the states are the values passed to the setter.
template <class Setter> std::function<void(FakeEditorContext&, int)> BySetter(Setter setter) {
    // Wraps a plain setter on the image: the state is written directly into context.config without
    // opening an editor, and the editor is only used to read the value back.
    return [setter](FakeEditorContext& c, int v) { setter(c.config, v); };
}

std::vector<Shared> Trunks() {
    // TrunkRadio(o, 0) is only an entry point into one option's group. CheckedText then scans that
    // button's siblings, so the text read is whichever caption of the group is checked.
    const auto radio = [](TrunkEdit::Option o) {
        return [o](FakeEditorContext& c) {
            return OnTrunk(c, kTrunk, [o](TTroncoFeixe& d) { return CheckedText(d.TrunkRadio(o, 0)); });
        };
    };
    // Every trunk field is read at index kTrunk, the record the setters write.
    const auto field = [](ReportFieldId id) {
        return [id](const PabxConfig& config) { return Field(config, id, kTrunk); };
    };
    const auto tf = [](int n) { return Ed(S::PrgCfgTf, n); };
    // A Words map pairs each caption of a group with the report's word. The test looks up whatever
    // the editor shows, so the map need not say which state gives which caption, but each state
    // must show a different caption or the count check at the end of the row fails.
    return {
        {"0 trunk enabled",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetTrunkEnabled(kTrunk, v); }),
         radio(TrunkEdit::State),
         field(0),
         {{tf(5), Cfg(1)}, {tf(6), Cfg(0)}}},
        {"1 dial type",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetTrunkDialType(kTrunk, v); }),
         radio(TrunkEdit::DialType),
         field(1),
         {{tf(11), Cfg(3)}, {tf(12), Cfg(2)}}},
        {"2 trunk BCC",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetTrunkBcc(kTrunk, v); }),
         radio(TrunkEdit::Bcc),
         field(2),
         {{tf(8), Cfg(6)}, {tf(9), Cfg(5)}}},
        {"3 trunk caller id",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetTrunkCallerId(kTrunk, v); }),
         radio(TrunkEdit::CallerId),
         field(3),
         {{tf(8), Cfg(6)}, {tf(9), Cfg(5)}}},
        {"4 trunk group of the trunk",
         Plain,
         {0, 3, 10},
         BySetter([](PabxConfig& p, int v) { p.SetTrunkAssociatedGroup(kTrunk, v); }),
         [](FakeEditorContext& c) {
             // No Words: the combo's current text, for example "10" for state 10, must equal the
             // report's text.
             return OnTrunk(c, kTrunk, [](TTroncoFeixe& d) { return d.TrunkGroupField()->currentText(); });
         },
         field(4)},
    };
}

std::vector<Shared> TrunkGroups() {
    using E = TrunkGroupEdit;
    const auto radio = [](E::Option o) {
        return [o](FakeEditorContext& c) {
            return OnTrunkGroup(c, kTrunkGroup,
                                [o](TTroncoFeixe& d) { return CheckedText(d.TrunkGroupRadio(o, 0)); });
        };
    };
    const auto field = [](ReportFieldId id) {
        return [id](const PabxConfig& config) { return Field(config, id, kTrunkGroup); };
    };
    const auto tf = [](int n) { return Ed(S::PrgCfgTf, n); };
    // A destination: extension 204, hunt group 2, or none; shown as the report's getter names it, "G"
    // before a hunt group's number.
    const auto destination = [](E::Destination d, void (*setter)(PabxConfig&, int)) {
        // Builds the setter and the reader for one destination of trunk group kTrunkGroup. Both
        // are returned together so each destination row gets a matching pair.
        return std::make_pair(
            std::function<void(FakeEditorContext&, int)>([setter](FakeEditorContext& c, int state) {
                // State 0 targets the extension in slot kSlot, state 1 the code of hunt group
                // kHuntGroup (first group code plus 2), and state 2 no destination.
                const int values[] = {kSlot, c.config.FirstGroupCode() + kHuntGroup, PabxConfig::kNone};
                setter(c.config, values[state]);
            }),
            std::function<QString(FakeEditorContext&)>([d](FakeEditorContext& c) {
                return OnTrunkGroup(c, kTrunkGroup, [d](TTroncoFeixe& dialog) {
                    // A destination shows as "G" followed by the combo text when its group button
                    // is checked, and as the bare text otherwise. Having no Words, the report must
                    // print that same string for each of the three states.
                    const auto& field = dialog.Destination(d);
                    return (field.grupo->isChecked() ? QStringLiteral("G") : QString()) +
                           field.field->currentText();
                });
            }));
    };
    std::vector<Shared> rows;
    // One entry per destination control, with the setter that writes it and the report field that
    // must print it.
    const struct {
        const char* name;
        E::Destination d;
        void (*setter)(PabxConfig&, int);
        ReportFieldId id;
    } destinations[] = {
        {"5 day attendant", E::DayAtt,
         [](PabxConfig& p, int v) { p.SetTrunkGroupDayAttendant(kTrunkGroup, v); }, 5},
        {"6 day alternate 1", E::DayAlt0,
         [](PabxConfig& p, int v) { p.SetTrunkGroupDayAlternate(kTrunkGroup, 0, v); }, 6},
        {"7 day alternate 2", E::DayAlt1,
         [](PabxConfig& p, int v) { p.SetTrunkGroupDayAlternate(kTrunkGroup, 1, v); }, 7},
        {"8 night attendant", E::NightAtt,
         [](PabxConfig& p, int v) { p.SetTrunkGroupNightAttendant(kTrunkGroup, v); }, 8},
        {"9 night alternate", E::NightAlt,
         [](PabxConfig& p, int v) { p.SetTrunkGroupNightAlternate(kTrunkGroup, v); }, 9},
    };
    // Each destination becomes a row on the Plain image with states 0, 1 and 2, the indexes into
    // the destination's values.
    for (const auto& d : destinations) {
        auto [set, shown] = destination(d.d, d.setter);
        rows.push_back({d.name, Plain, {0, 1, 2}, set, shown, field(d.id)});
    }
    // Day and night answer modes share one setter each, and both DISA and pre-answer rows write
    // the whole mode through it. A DISA row's states 0 and 2 flip only bit 1 (2 is 0b10,
    // pre-answer off); a pre-answer row's states 0 and 1 flip only bit 0.
    const auto answer = [](bool night) {
        return BySetter([night](PabxConfig& p, int v) {
            night ? p.SetTrunkGroupNightAnswerMode(kTrunkGroup, v)
                  : p.SetTrunkGroupDayAnswerMode(kTrunkGroup, v);
        });
    };
    // The with/without captions mapped to Cfg(6) and Cfg(5). The via 0 and polarity rows map the
    // same tf(8)/tf(9) captions to other report words, so the map is not shared there.
    const Words withWithout = {{tf(8), Cfg(6)}, {tf(9), Cfg(5)}};
    // Answer mode: bit 1 DISA, bit 0 pre-answer.
    rows.push_back({"10 direction",
                    Plain,
                    {0, 1, 2},
                    BySetter([](PabxConfig& p, int v) { p.SetTrunkGroupDirection(kTrunkGroup, v); }),
                    radio(E::Direction),
                    field(10),
                    {{tf(27), Cfg(19)}, {tf(28), Cfg(20)}, {tf(29), Cfg(21)}}});
    // State 2 alone sets DISA. The editor's DISA group must show different captions for 0 and 2
    // for the distinct-states check to pass.
    rows.push_back({"11 day DISA", Plain, {0, 2}, answer(false), radio(E::DayDisa), field(11), withWithout});
    rows.push_back(
        {"12 night DISA", Plain, {0, 2}, answer(true), radio(E::NightDisa), field(12), withWithout});
    rows.push_back(
        {"13 day pre-answer", Plain, {0, 1}, answer(false), radio(E::DayPreAnswer), field(13), withWithout});
    rows.push_back({"14 night pre-answer",
                    Plain,
                    {0, 1},
                    answer(true),
                    radio(E::NightPreAnswer),
                    field(14),
                    withWithout});
    rows.push_back({"15 via 0",
                    Plain,
                    {0, 1},
                    BySetter([](PabxConfig& p, int v) { p.SetTrunkGroupVia0(kTrunkGroup, v); }),
                    radio(E::Via0),
                    field(15),
                    {{tf(31), Cfg(7)}, {tf(32), Cfg(8)}}});
    rows.push_back({"17 polarity reversal",
                    Plain,
                    {0, 1},
                    BySetter([](PabxConfig& p, int v) { p.SetTrunkGroupPolarityReversal(kTrunkGroup, v); }),
                    radio(E::Polarity),
                    field(17),
                    {{tf(8), Cfg(7)}, {tf(9), Cfg(8)}}});
    // Hold: "Tom" 0, "Música Externa" 1, "Institucional" 2, "Institucional c/Mus." 3; three report
    // tables say yes or no to the tone, the music and the message.
    const auto hold = BySetter([](PabxConfig& p, int v) { p.SetTrunkGroupHoldMode(kTrunkGroup, v); });
    // The four captions of the one hold group. All three hold rows share the same setter and
    // reader and differ only in how they map captions to yes or no: the "both" caption expects
    // Cfg(5) in the tone row but Cfg(6) in the music and message rows.
    const QString tone = tf(23), message = tf(24), music = tf(25), both = tf(26);
    rows.push_back({"18 hold tone",
                    Plain,
                    {0, 1, 2, 3},
                    hold,
                    radio(E::Hold),
                    field(18),
                    {{tone, Cfg(6)}, {music, Cfg(5)}, {message, Cfg(5)}, {both, Cfg(5)}}});
    rows.push_back({"19 hold with music",
                    Plain,
                    {0, 1, 2, 3},
                    hold,
                    radio(E::Hold),
                    field(19),
                    {{tone, Cfg(5)}, {music, Cfg(6)}, {message, Cfg(5)}, {both, Cfg(6)}}});
    rows.push_back({"20 hold with a message",
                    Plain,
                    {0, 1, 2, 3},
                    hold,
                    radio(E::Hold),
                    field(20),
                    {{tone, Cfg(5)}, {music, Cfg(5)}, {message, Cfg(6)}, {both, Cfg(6)}}});
    return rows;
}

std::vector<Shared> Extensions() {
    // Options may have no button at some positions, so the first position 0 to 3 that returns a
    // button is used to reach the group. If none does, the empty result stops the row.
    const auto radio = [](int option) {
        return [option](FakeEditorContext& c) {
            return OnExtension(c, kNumber, [option](TRamGrup& d) {
                for (int v = 0; v < 4; ++v)
                    if (QRadioButton* b = d.OptionButton(option, v)) return CheckedText(b);
                return QString();
            });
        };
    };
    // All extension fields are read at kSlot, while the editor reaches the same record through
    // kNumber.
    const auto field = [](ReportFieldId id) {
        return [id](const PabxConfig& config) { return Field(config, id, kSlot); };
    };
    const auto rg = [](int n) { return Ed(S::PrgCfgRg, n); };
    // The extension page's with/without captions, for rows whose report words are Cfg(6)/Cfg(5).
    const Words withWithout = {{rg(13), Cfg(6)}, {rg(14), Cfg(5)}};
    // Group rows 21 and 116 compare combo text verbatim for group numbers 0, 3 and 14. The radio
    // rows each pair their captions with report words; the internal-ring row expects the bare
    // digits "1" and "2" instead of a Config word.
    std::vector<Shared> rows = {
        {"21 hunt group of the extension",
         Plain,
         {0, 3, 14},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionGroup(kSlot, v); }),
         [](FakeEditorContext& c) {
             return OnExtension(c, kNumber, [](TRamGrup& d) { return d.GroupBox()->currentText(); });
         },
         field(21)},
        {"116 outgoing group of the extension",
         Plain,
         {0, 3, 14},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionOutGroup(kSlot, v); }),
         [](FakeEditorContext& c) {
             return OnExtension(c, kNumber, [](TRamGrup& d) { return d.OutGroupBox()->currentText(); });
         },
         field(116)},
        {"45 caller id",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionCallerId(kSlot, v); }),
         radio(kExtCallerId),
         field(45),
         withWithout},
        {"46 hold tone",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionHoldTone(kSlot, v); }),
         radio(kExtHoldTone),
         field(46),
         {{rg(13), Cfg(7)}, {rg(14), Cfg(8)}}},
        {"47 hot line",
         Plain,
         {0, 1, 2, 3},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionHotLine(kSlot, v); }),
         radio(kExtHotLine),
         field(47),
         {{rg(22), Cfg(8)}, {rg(23), Cfg(17)}, {rg(71), Cfg(84)}, {rg(24), Cfg(18)}}},
        {"48 voice mail",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionVoiceMail(kSlot, v); }),
         radio(kExtVoiceMail),
         field(48),
         {{rg(13), Cfg(7)}, {rg(14), Cfg(8)}}},
        {"49 internal ring",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionInternalRing(kSlot, v); }),
         radio(kExtInternalRing),
         field(49),
         {{rg(19), QStringLiteral("1")}, {rg(20), QStringLiteral("2")}}},
        {"50 DDR wait",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionDdrWait(kSlot, v); }),
         radio(kExtDdrWait),
         field(50),
         withWithout},
        {"51 call timing",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionTiming(kSlot, v); }),
         radio(kExtTiming),
         field(51),
         {{rg(26), Cfg(6)}, {rg(27), Cfg(5)}}},
        {"52 intrusion",
         Plain,
         {0, 2, 3},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionIntrusion(kSlot, v); }),
         radio(kExtIntrusion),
         field(52),
         {{rg(30), Cfg(8)}, {rg(31), Cfg(13)}, {rg(32), Cfg(14)}}},
        {"53 receives intrusion",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionReceivesIntrusion(kSlot, v); }),
         radio(kExtReceivesIntrusion),
         field(53),
         {{rg(26), Cfg(7)}, {rg(27), Cfg(8)}}},
        {"54 flash",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionFlash(kSlot, v); }),
         radio(kExtFlash),
         field(54),
         {{rg(57), Cfg(15)}, {rg(58), Cfg(16)}}},
        {"117 extension BCC",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionBcc(kSlot, v); }),
         radio(kExtBcc),
         field(117),
         {{rg(26), Cfg(7)}, {rg(27), Cfg(8)}}},
        // The DDR buttons keep their fixed words.
        {"118 receives DDR calls",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetExtensionReceivesDdr(kSlot, v); }),
         radio(kExtReceivesDdr),
         field(118),
         {{QStringLiteral("Sim"), Cfg(6)}, {QStringLiteral("Não"), Cfg(5)}}},
    };
    // The categories towards trunk groups 0 and 10, by day and by night; 4 is the grid switched off.
    const QString gridOff = QStringLiteral("grid off");
    // gridOff is a token of this test, not a caption: it is what the reader returns when the
    // grid's off box is checked, and it maps to Cfg(85).
    const Words categories = {
        {rg(8), Cfg(9)}, {rg(9), Cfg(10)}, {rg(10), Cfg(11)}, {rg(11), Cfg(12)}, {gridOff, Cfg(85)}};
    // Four rows: day and night, towards trunk groups 0 and 10.
    for (const bool night : {false, true})
        for (const int g : {0, 10}) {
            // Field ids run 23 upward for day and 34 upward for night, offset by the group: group
            // 0 by day is 23, group 10 by day 33, group 0 by night 34, group 10 by night 44.
            const ReportFieldId id = (night ? 34 : 23) + g;
            rows.push_back({std::to_string(id) + (night ? " night" : " day") +
                                " category towards trunk group " + std::to_string(g),
                            Plain,
                            {0, 1, 2, 3, 4},
                            BySetter([night, g](PabxConfig& p, int v) {
                                // State 4 only switches the grid off and writes no category.
                                // States 0 to 3 switch it back on, with the disabled flag false,
                                // before writing category v for group g, so a state never inherits
                                // the disabled flag.
                                if (night) {
                                    p.SetExtensionNightCategoryDisabled(kSlot, v == 4);
                                    if (v < 4) p.SetExtensionNightCategory(kSlot, g, v);
                                } else {
                                    p.SetExtensionDayCategoryDisabled(kSlot, v == 4);
                                    if (v < 4) p.SetExtensionDayCategory(kSlot, g, v);
                                }
                            }),
                            [night, g, gridOff](FakeEditorContext& c) {
                                // The night button is clicked before anything is read, so the grid
                                // shows night categories. The off box is checked first; otherwise
                                // the checked box in column g names its row, whose label must be
                                // one of rg(8) to rg(11).
                                return OnExtension(c, kNumber, [night, g, gridOff](TRamGrup& d) {
                                    if (night) d.NightButton()->click();
                                    if (d.GridOffBox()->isChecked()) return gridOff;
                                    for (int k = 0; k < 4; ++k)
                                        if (d.CategoryBox(g, k)->isChecked()) return d.RowLabel(k)->text();
                                    return QString();
                                });
                            },
                            field(id),
                            categories});
        }
    return rows;
}

std::vector<Shared> HuntGroups() {
    // Hunt group fields are read at kHuntGroup, the index the setters write.
    const auto field = [](ReportFieldId id) {
        return [id](const PabxConfig& config) { return Field(config, id, kHuntGroup); };
    };
    const auto rg = [](int n) { return Ed(S::PrgCfgRg, n); };
    // The mode group is reached through its first button; CheckedText reports whichever mode is
    // checked.
    const auto mode = [](FakeEditorContext& c) {
        return OnHuntGroup(c, kHuntGroup, [](TRamGrup& d) { return CheckedText(d.ModeButton(0)); });
    };
    // A hunt group served by call distribution hunts for the extension free the longest.
    const auto served = [] {
        // Plain with call-distribution record 4 given to hunt group kHuntGroup, so that group
        // counts as served when the editor and report look for an owner.
        PabxConfig config = Plain();
        config.SetDacGroupOwner(4, 0, kHuntGroup);
        return config;
    };
    // One mode setter serves both mode rows. Only the image differs, and with it the caption and
    // word expected for state 1: rg(46) and Cfg(87) for a served group instead of rg(47) and
    // Cfg(28).
    const auto setMode = BySetter([](PabxConfig& p, int v) { p.SetGroupMode(kHuntGroup, v); });
    return {
        {"55 overflow",
         Plain,
         {0, 7, 255},
         BySetter([](PabxConfig& p, int v) { p.SetGroupOverflow(kHuntGroup, v); }),
         [](FakeEditorContext& c) {
             return OnHuntGroup(c, kHuntGroup, [](TRamGrup& d) { return d.OverflowBox()->currentText(); });
         },
         field(55)},
        {"56 return of a transferred call",
         Plain,
         {0, 1, 2},
         BySetter([](PabxConfig& p, int v) { p.SetGroupTransferReturn(kHuntGroup, v); }),
         [](FakeEditorContext& c) {
             return OnHuntGroup(c, kHuntGroup, [](TRamGrup& d) { return CheckedText(d.TransferButton(0)); });
         },
         field(56),
         {{rg(49), Cfg(22)}, {rg(50), Cfg(23)}, {rg(51), Cfg(8)}}},
        {"57 hunt mode", Plain, {0, 1}, setMode, mode, field(57), {{rg(45), Cfg(27)}, {rg(47), Cfg(28)}}},
        {"57 hunt mode of a group with call distribution",
         served,
         {0, 1},
         setMode,
         mode,
         field(57),
         {{rg(45), Cfg(27)}, {rg(46), Cfg(87)}}},
        {"59 pickup",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetGroupPickup(kHuntGroup, v); }),
         [](FakeEditorContext& c) {
             return OnHuntGroup(c, kHuntGroup, [](TRamGrup& d) { return CheckedText(d.PickupButton(0)); });
         },
         field(59),
         {{rg(53), Cfg(30)}, {rg(54), Cfg(31)}}},
        // The phone book: the editor lists entry n as "n-<number>"; the report's list names it too.
        {"75.. phone book entry",
         Plain,
         {0, 3, 9},
         [](FakeEditorContext& c, int n) {
             // State n is the phone book entry index. The same number goes into a different entry
             // for each state, so the row checks that entry n is named n in both places.
             c.config.SetGroupAgendaNumber(kHuntGroup, n, QStringLiteral("1133224455"));
         },
         [](FakeEditorContext& c) {
             return OnHuntGroup(c, kHuntGroup, [](TRamGrup& d) {
                 // Exactly one list item is expected. Any other count gives an empty string, which
                 // stops the row.
                 return d.AgendaNumberList()->count() == 1 ? d.AgendaNumberList()->item(0)->text()
                                                           : QString();
             });
         },
         [](const PabxConfig& config) {
             // "  <nn>-  <number> " in the list of the group.
             const QString report =
                 QString::fromUtf8(BuildReportText(ReportContext(config, KeyTexts()), ReportKind::Groups));
             // Multiline mode lets ^ and $ match at each line. Report lines end in "\r\n", so "\r"
             // sits just before $. The two captured digits are converted to an integer, so a line
             // "  03-  1133224455 " gives "3-1133224455", which the editor's list must show for
             // entry 3.
             const QRegularExpression entry(QStringLiteral(R"(^  (\d\d)-  1133224455 \r$)"),
                                            QRegularExpression::MultilineOption);
             const auto m = entry.match(report);
             return m.hasMatch() ? QString::number(m.captured(1).toInt()) + QStringLiteral("-1133224455")
                                 : QString();
         }},
        {"120 time limit of an outgoing group",
         Plain,
         {1, 30, 0},
         BySetter([](PabxConfig& p, int v) { p.SetOutGroupTimeLimit(kHuntGroup, v); }),
         [](FakeEditorContext& c) {
             return OnOutgoingGroup(c, kHuntGroup,
                                    [](TRamGrup& d) { return d.TimeLimitBox()->currentText(); });
         },
         field(120)},
    };
}

// The call-distribution dialog of hunt group 3: a value typed into one of its fields and written with
// Ok, then the dialog opened again.
std::vector<Shared> CallDistribution() {
    // Each state opens the dialog for group kDacGroup, types the state's value into one control
    // and presses Ok. The reader then opens a second dialog and reads that control. `values` needs
    // one entry per state, and the two entries must differ for the distinct-states check.
    const auto typed = [](DacEdit::Control control, std::vector<QString> values) {
        return std::make_pair(
            std::function<void(FakeEditorContext&, int)>([control, values](FakeEditorContext& c, int state) {
                TPrgSupDac d(nullptr, c);
                d.HuntGroup = kDacGroup;
                d.show();
                Type(d.Field(control), values[static_cast<size_t>(state)]);
                d.OkButton()->click();
                EXPECT_TRUE(c.prompts.boxes.empty()) << "the editor refused the write";
            }),
            std::function<QString(FakeEditorContext&)>([control](FakeEditorContext& c) {
                return OnDac(c, kDacGroup,
                             [control](TPrgSupDac& d) { return d.Field(control)->currentText(); });
            }));
    };
    // Reads the field from whichever record names kDacGroup, not from record kDacGroup.
    const auto block = [](ReportFieldId id) {
        return [id](const PabxConfig& config) { return DacBlockField(config, id, kDacGroup); };
    };
    std::vector<Shared> rows;
    const struct {
        const char* name;
        DacEdit::Control control;
        std::vector<QString> values;
        ReportFieldId id;
    } texts[] = {
        {"61 supervisor",
         DacEdit::Supervisor,
         {QStringLiteral("205"), QStringLiteral("9")},
         kFieldDacSupervisor},
        {"62 message", DacEdit::Message, {QStringLiteral("47"), QStringLiteral("95")}, kFieldDacMessage},
        {"63 night message",
         DacEdit::NightMessage,
         {QStringLiteral("50"), QStringLiteral("90")},
         kFieldDacNightMessage},
        {"64 pre-answer message",
         DacEdit::PreAnswerMessage,
         {QStringLiteral("48"), QStringLiteral("80")},
         kFieldDacPreAnswerMessage},
        {"67 priority", DacEdit::Priority, {QStringLiteral("1"), QStringLiteral("7")}, kFieldDacPriority},
        {"68 waiting time",
         DacEdit::WaitTime,
         {QStringLiteral("0"), QStringLiteral("50")},
         kFieldDacWaitTime},
        {"72 service message",
         DacEdit::ServiceMessage,
         {QStringLiteral("47"), QStringLiteral("60")},
         kFieldDacServiceMessage},
        {"73 service code digits",
         DacEdit::ServiceDigits,
         {QStringLiteral("1"), QStringLiteral("16")},
         kFieldDacServiceDigits},
    };
    // `[] { return Distribution(); }` is needed because Distribution takes an int, even with its
    // default, and so cannot be stored directly as a std::function<PabxConfig()>.
    for (const auto& t : texts) {
        auto [set, shown] = typed(t.control, t.values);
        rows.push_back({t.name, [] { return Distribution(); }, {0, 1}, set, shown, block(t.id)});
    }
    {
        // The hunt groups' table names each group's supervisor: the record the group holds.
        auto [set, shown] = typed(DacEdit::Supervisor, {QStringLiteral("205"), QStringLiteral("9")});
        // The same supervisor write, checked this time in the hunt groups' table at index
        // kDacGroup. That table must follow the group to the record it holds, just as the block
        // lookup does.
        rows.push_back({"58 supervisor of the hunt group",
                        [] { return Distribution(); },
                        {0, 1},
                        set,
                        shown,
                        [](const PabxConfig& config) { return Field(config, 58, kDacGroup); }});
    }
    {
        // The setter needs the dialog to see a model 200 link. Because the same context is then
        // handed to `shown`, the reopened dialog sees the same link.
        auto [set, shown] =
            typed(DacEdit::InstitutionalMessage, {QStringLiteral("96"), QStringLiteral("99")});
        // The model 200 on line at version 4 offers the institutional message; the context keeps the link
        // for the dialog opened again.
        const auto version4 = [set = set](FakeEditorContext& c, int state) {
            c.link.present = true;
            c.link.onLine = 1;
            c.link.variant = 4;
            set(c, state);
        };
        rows.push_back({"65 institutional message",
                        [] { return Distribution(200); },
                        {0, 1},
                        version4,
                        shown,
                        block(kFieldDacInstitutionalMessage)});
    }
    // A key is an extension or a trunk group: "Ramal" or "Feixe" beside the number.
    const auto key = [](bool service) {
        // State 0 checks the extension button and types "205". State 1 checks its sibling and
        // types "3". The reader returns the checked caption, a space and the field's text, for
        // example the extension caption followed by " 205".
        return std::make_pair(
            std::function<void(FakeEditorContext&, int)>([service](FakeEditorContext& c, int state) {
                TPrgSupDac d(nullptr, c);
                d.HuntGroup = kDacGroup;
                d.show();
                QRadioButton* extension = service ? d.ServiceNumberExtension() : d.GeneralKeyExtension();
                (state == 0 ? extension : Other(extension))->click();
                Type(d.Field(service ? DacEdit::ServiceNumber : DacEdit::GeneralKey),
                     state == 0 ? QStringLiteral("205") : QStringLiteral("3"));
                d.OkButton()->click();
                EXPECT_TRUE(c.prompts.boxes.empty()) << "the editor refused the write";
            }),
            std::function<QString(FakeEditorContext&)>([service](FakeEditorContext& c) {
                return OnDac(c, kDacGroup, [service](TPrgSupDac& d) {
                    QRadioButton* extension = service ? d.ServiceNumberExtension() : d.GeneralKeyExtension();
                    return CheckedText(extension) + u' ' +
                           d.Field(service ? DacEdit::ServiceNumber : DacEdit::GeneralKey)->currentText();
                });
            }));
    };
    // Replaces the fake captions PrgCfgSp 13 and 14 with the literal words "Ramal" and "Feixe" and
    // keeps the number, so the report must print for example "Ramal 205".
    const auto kind = [](const QString& text) {
        QString out = text;
        out.replace(Ed(S::PrgCfgSp, 13), QStringLiteral("Ramal"))
            .replace(Ed(S::PrgCfgSp, 14), QStringLiteral("Feixe"));
        return out;
    };
    {
        auto [set, shown] = key(false);
        rows.push_back({"66 general key",
                        [] { return Distribution(); },
                        {0, 1},
                        set,
                        shown,
                        block(kFieldDacGeneralKey),
                        {},
                        kind});
    }
    {
        auto [set, shown] = key(true);
        rows.push_back({"71 service number",
                        [] { return Distribution(); },
                        {0, 1},
                        set,
                        shown,
                        block(kFieldDacServiceNumber),
                        {},
                        kind});
    }
    // The yes/no pairs.
    const auto pair = [](std::function<QRadioButton*(TPrgSupDac&)> yes) {
        // State 0 clicks `yes`, state 1 the other button of its pair. The reader returns the
        // checked caption of that pair.
        return std::make_pair(
            std::function<void(FakeEditorContext&, int)>([yes](FakeEditorContext& c, int state) {
                TPrgSupDac d(nullptr, c);
                d.HuntGroup = kDacGroup;
                d.show();
                (state == 0 ? yes(d) : Other(yes(d)))->click();
                d.OkButton()->click();
                EXPECT_TRUE(c.prompts.boxes.empty()) << "the editor refused the write";
            }),
            std::function<QString(FakeEditorContext&)>([yes](FakeEditorContext& c) {
                return OnDac(c, kDacGroup, [yes](TPrgSupDac& d) { return CheckedText(yes(d)); });
            }));
    };
    // The dialog's yes/no captions mapped to Cfg(7) and Cfg(8), shared by the three pair rows
    // below.
    const Words yesNo = {{Ed(S::PrgCfgSp, 4), Cfg(7)}, {Ed(S::PrgCfgSp, 5), Cfg(8)}};
    {
        auto [set, shown] = pair([](TPrgSupDac& d) { return d.DefaultPaYes(); });
        rows.push_back({"69 default pre-answer",
                        [] { return Distribution(); },
                        {0, 1},
                        set,
                        shown,
                        block(kFieldDacDefaultPa),
                        yesNo});
    }
    {
        auto [set, shown] = pair([](TPrgSupDac& d) { return d.FaxYes(); });
        rows.push_back({"70 fax detection",
                        [] { return Distribution(); },
                        {0, 1},
                        set,
                        shown,
                        block(kFieldDacFaxDetection),
                        yesNo});
    }
    {
        auto [set, shown] = pair([](TPrgSupDac& d) { return d.ServicePriorityYes(); });
        rows.push_back({"74 service priority",
                        [] { return Distribution(); },
                        {0, 1},
                        set,
                        shown,
                        block(kFieldDacServicePriority),
                        yesNo});
    }
    return rows;
}

std::vector<Shared> DigitalTrunks() {
    // A model 130 image with the twelve-extension board and one E1 board. Every digital-trunk
    // setter here writes record 0, matching the single interface OnE1 opens.
    const auto e1 = [] { return NumberedConfig(130, {kTwelveExtensions, kE1}); };
    const auto field = [](ReportFieldId id) {
        return [id](const PabxConfig& config) { return Field(config, id, 0); };
    };
    // `choice` is a pointer to one of the page's ChoicePair members, so one helper reads any pair.
    // Its `.first` button leads CheckedText to the pair's checked caption.
    const auto pair = [](ChoicePair TPrgTd::Page::*choice) {
        return [choice](FakeEditorContext& c) {
            return OnE1(c, [choice](const TPrgTd::Page& p) { return CheckedText((p.*choice).first); });
        };
    };
    const auto td = [](int n) { return Ed(S::PrgCfgTd, n); };
    const auto base = [](int n) { return Ed(S::PrgCfgTdBase, n); };
    // Line signalling uses states 0 and 2, register signalling states 0 and 1. Each pair needs its
    // two states to show different captions.
    const Words line = {{td(5), Cfg(38)}, {td(6), Cfg(39)}};
    const Words reg = {{td(7), Cfg(40)}, {td(8), Cfg(41)}};
    const Words yesNo = {{base(10), Cfg(6)}, {base(11), Cfg(5)}};
    return {
        {"91 line signalling in",
         e1,
         {0, 2},
         BySetter([](PabxConfig& p, int v) { p.SetDigitalTrunkLineSignalling(0, 1, v); }),
         pair(&TPrgTd::Page::lineIncoming),
         field(91),
         line},
        {"92 line signalling out",
         e1,
         {0, 2},
         BySetter([](PabxConfig& p, int v) { p.SetDigitalTrunkLineSignalling(0, 0, v); }),
         pair(&TPrgTd::Page::lineOutgoing),
         field(92),
         line},
        {"93 register signalling in",
         e1,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetDigitalTrunkRegisterSignalling(0, 1, v); }),
         pair(&TPrgTd::Page::registerIncoming),
         field(93),
         reg},
        {"94 register signalling out",
         e1,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetDigitalTrunkRegisterSignalling(0, 0, v); }),
         pair(&TPrgTd::Page::registerOutgoing),
         field(94),
         reg},
        // The dialog reads any count but 4 as 3 digits.
        {"95 DDR digits",
         e1,
         {3, 4},
         BySetter([](PabxConfig& p, int v) { p.SetDigitalTrunkDigitCount(0, v); }),
         pair(&TPrgTd::Page::digits),
         field(95)},
        {"95 DDR digits of a count other than 3 and 4",
         e1,
         {0},
         BySetter([](PabxConfig& p, int v) { p.SetDigitalTrunkDigitCount(0, v); }),
         pair(&TPrgTd::Page::digits),
         field(95)},
        {"97 DDR",
         e1,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetDigitalTrunkDdr(0, v); }),
         pair(&TPrgTd::Page::ddr),
         field(97),
         yesNo},
        {"98 caller id",
         e1,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetDigitalTrunkCallerId(0, v); }),
         pair(&TPrgTd::Page::callerId),
         field(98),
         yesNo},
        {"119 own trunk group",
         e1,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetDigitalTrunkOwnGroup(0, v); }),
         [](FakeEditorContext& c) {
             return OnE1(c, [](const TPrgTd::Page& p) {
                 // A checkbox, not a radio pair, so the reader makes its own tokens "checked" and
                 // "clear" and maps them to Cfg(7) and Cfg(8).
                 return p.ownGroup->isChecked() ? QStringLiteral("checked") : QStringLiteral("clear");
             });
         },
         field(119),
         {{QStringLiteral("checked"), Cfg(7)}, {QStringLiteral("clear"), Cfg(8)}}},
        {"96 channels of a base",
         e1,
         {0b101, 1 << 29, 0},
         BySetter([](PabxConfig& p, int v) { p.SetDigitalTrunkChannelMask(0, 1, static_cast<uint32_t>(v)); }),
         [](FakeEditorContext& c) {
             // Channel checkboxes are collected in ascending order as "n " with a trailing space,
             // and no checked box gives "none". The report field must produce the same string,
             // trailing space included.
             TPrgTdCanais d(nullptr, c);
             d.SetBase(0, 1);
             d.show();
             QString channels;
             for (int n = 1; n <= TPrgTdCanais::kChannels; ++n)
                 if (d.Channel(n)->isChecked()) channels += QString::number(n) + u' ';
             return channels.isEmpty() ? QStringLiteral("none") : channels;
         },
         [](const PabxConfig& config) {
             // Index 0 * 16 + 1 packs interface 0 and base 1, the same pair the setter and SetBase
             // use. An empty field becomes "none" so it can match the dialog's empty case.
             const QString channels = Field(config, 96, 0 * 16 + 1);
             return channels.isEmpty() ? QStringLiteral("none") : channels;
         }},
    };
}

std::vector<Shared> Options() {
    const auto field = [](ReportFieldId id) {
        return [id](const PabxConfig& config) { return Field(config, id, 0); };
    };
    const auto op = [](int n) { return Ed(S::PrgCfgOp, n); };
    // Opens the options dialog on page `p` and gives the checked caption of the group that `any`
    // belongs to.
    const auto page = [](TOpcoes::Page p, std::function<QRadioButton*(TOpcoes&)> any) {
        return [p, any](FakeEditorContext& c) {
            return OnOptions(c, p, [any](TOpcoes& d) { return CheckedText(any(d)); });
        };
    };
    return {
        {"99 modem",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetModemDisabled(v); }),
         page(TOpcoes::FaxModem, [](TOpcoes& d) { return d.ModemDisabled(); }),
         field(99),
         {{op(3), Cfg(42)}, {op(4), Cfg(43)}}},
        {"100 relay",
         Plain,
         {0, 1, 2, 3, 4, 5, 6, 7},
         [](FakeEditorContext& c, int state) {
             // The relay targets are computed from the image: five codes starting at the extension
             // count, then none, the extension in kSlot and hunt group kHuntGroup's code. State 6
             // writes 5, so the editor shows op(11) and " 204", and the report must give
             // "Config#49 204".
             const int n = c.config.ExtensionCount();
             const int values[] = {n,     n + 1,
                                   n + 2, n + 3,
                                   n + 4, PabxConfig::kNone,
                                   kSlot, c.config.FirstGroupCode() + kHuntGroup};
             c.config.SetRelayActivation(values[state]);
         },
         [](FakeEditorContext& c) {
             return OnOptions(c, TOpcoes::RelayMailbox, [](TOpcoes& d) {
                 // Starts from the checked caption of the Off group. When Ringing is checked, that
                 // caption is replaced by the target-kind caption plus the target's text, so both
                 // extension and group targets carry their number.
                 QString shown = CheckedText(d.Relay(RelayChoice::Off));
                 if (d.Relay(RelayChoice::Ringing)->isChecked())
                     shown = CheckedText(d.RelayToExtension()) + u' ' + d.RelayTarget()->currentText();
                 return shown;
             });
         },
         field(100),
         {{op(16), Cfg(44)},
          {op(17), Cfg(45)},
          {op(18), Cfg(46)},
          {op(19), Cfg(47)},
          {op(61), Cfg(83)},
          {op(20), Cfg(48)},
          {op(11) + u' ' + kNumber, Cfg(49) + u' ' + kNumber},
          {op(12) + QStringLiteral(" 2"), Cfg(50) + QStringLiteral(" 2")}}},
        {"101 calls locked while the billing store is full",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetBillingFullLock(v); }),
         page(TOpcoes::Billing, [](TOpcoes& d) { return d.FullLock(); }),
         field(101),
         {{op(23), Cfg(52)}, {op(24), Cfg(51)}}},
        {"102 billing of incoming calls",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetIncomingBilling(v); }),
         page(TOpcoes::Billing, [](TOpcoes& d) { return d.IncomingBilling(); }),
         field(102),
         {{op(27), Cfg(54)}, {op(26), Cfg(53)}}},
        {"103 serial output",
         Plain,
         {0, 1, 2},
         BySetter([](PabxConfig& p, int v) { p.SetSerialOutput(v); }),
         page(TOpcoes::Billing, [](TOpcoes& d) { return d.SerialOutput(0); }),
         field(103),
         {{op(31), Cfg(55)}, {op(29), Cfg(56)}, {op(30), Cfg(57)}}},
        {"104 collision protection",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetCollisionProtection(v); }),
         page(TOpcoes::Misc, [](TOpcoes& d) { return d.CollisionProtection(); }),
         field(104),
         {{op(35), Cfg(59)}, {op(34), Cfg(58)}}},
        {"105 default messages",
         Plain,
         {0, 1},
         BySetter([](PabxConfig& p, int v) { p.SetNoDefaultMessages(v); }),
         page(TOpcoes::Misc, [](TOpcoes& d) { return d.DefaultMessages(); }),
         field(105),
         {{op(37), Cfg(60)}, {op(38), Cfg(61)}}},
        {"107 optional serial outputs",
         Plain,
         {0, 1, 2, 3},
         BySetter([](PabxConfig& p, int v) {
             // The two-bit state is split: bit 0 is the DAC output and bit 1 the log output, so
             // states 0 to 3 cover every combination.
             p.SetDacOutput(v & 1);
             p.SetLogOutput(v >> 1);
         }),
         [](FakeEditorContext& c) {
             return OnOptions(c, TOpcoes::Misc, [](TOpcoes& d) {
                 // Checked outputs are listed DAC first, then log, joined by a space, with "none"
                 // when neither is on. The report side trims its text, so for state 3 it must read
                 // "Config#65 Config#66".
                 QStringList on;
                 if (d.DacOutput()->isChecked()) on << d.DacOutput()->text();
                 if (d.LogOutput()->isChecked()) on << d.LogOutput()->text();
                 return on.isEmpty() ? QStringLiteral("none") : on.join(u' ');
             });
         },
         [](const PabxConfig& config) {
             const QString text = Field(config, 107, 0);
             return text.isEmpty() ? QStringLiteral("none") : text.trimmed();
         },
         {{QStringLiteral("none"), QStringLiteral("none")},
          {op(41), Cfg(65)},
          {op(43), Cfg(66)},
          {op(41) + u' ' + op(43), Cfg(65) + u' ' + Cfg(66)}}},
    };
}

// Carrier routing: each switch is clicked in its dialog and written with Ok.
std::vector<Shared> CarrierRouting() {
    // The cellular rows pass their service number as the index; every other routing field uses
    // index 0.
    const auto field = [](ReportFieldId id, int index = 0) {
        return [id, index](const PabxConfig& config) { return Field(config, id, index); };
    };
    const auto or_ = [](int n) { return Ed(S::PrgCfgOr, n); };
    const auto rc = [](int n) { return Ed(S::PrgCfgOrRc, n); };
    // Clicks the first button for state 0, the second for state 1.
    const auto routing = [](std::function<QRadioButton*(TFidelidade&)> first,
                            std::function<QRadioButton*(TFidelidade&)> second) {
        return std::make_pair(
            std::function<void(FakeEditorContext&, int)>([first, second](FakeEditorContext& c, int state) {
                TFidelidade d(nullptr, c);
                d.show();
                ClickAndOk(c, d, state == 0 ? first(d) : second(d));
            }),
            std::function<QString(FakeEditorContext&)>([first](FakeEditorContext& c) {
                return OnRouting(c, [first](TFidelidade& d) { return CheckedText(first(d)); });
            }));
    };
    // `output` picks the DDD dialog's preferential/exclusive pair; otherwise its DDD on/off pair
    // is used. Both are written with Ok on cellular service `cell`.
    const auto ddd = [](int cell, bool output) {
        return std::make_pair(
            std::function<void(FakeEditorContext&, int)>([cell, output](FakeEditorContext& c, int state) {
                TRegiaoCel d(nullptr, c);
                d.SetCell(cell);
                d.show();
                QRadioButton* button = output ? (state == 0 ? d.Preferential() : d.Exclusive())
                                              : (state == 0 ? d.DddOn() : d.DddOff());
                ClickAndOk(c, d, button);
            }),
            std::function<QString(FakeEditorContext&)>([cell, output](FakeEditorContext& c) {
                return OnCellDdd(c, cell, [output](TRegiaoCel& d) {
                    return CheckedText(output ? d.Preferential() : d.DddOn());
                });
            }));
    };
    // The global switch and the cellular local switch have different dialog captions that map to
    // the same report words, Cfg(72) and Cfg(73).
    const Words onOff = {{or_(2), Cfg(72)}, {or_(3), Cfg(73)}};
    const Words localOnOff = {{or_(17), Cfg(72)}, {or_(18), Cfg(73)}};
    // "Preferencial" / "Exclusivo" of the dialogs, "Preferencial" / "Exclusiva" of the report.
    const Words output = {{or_(5), Cfg(75)}, {or_(6), Cfg(74)}};
    std::vector<Shared> rows;
    {
        auto [set, shown] = routing([](TFidelidade& d) { return d.RoutingOn(); },
                                    [](TFidelidade& d) { return d.RoutingOff(); });
        rows.push_back({"110 routing", Routing, {0, 1}, set, shown, field(110), onOff});
    }
    {
        auto [set, shown] = routing([](TFidelidade& d) { return d.Preferential(); },
                                    [](TFidelidade& d) { return d.Exclusive(); });
        rows.push_back(
            {"111 routing preferential or exclusive", Routing, {0, 1}, set, shown, field(111), output});
    }
    {
        auto [set, shown] =
            routing([](TFidelidade& d) { return d.DialYes(); }, [](TFidelidade& d) { return d.DialNo(); });
        rows.push_back({"121 dial option",
                        Routing,
                        {0, 1},
                        set,
                        shown,
                        field(121),
                        {{or_(32), Rel(132)}, {or_(33), Rel(133)}}});
    }
    // Four rows for each cellular service, named with the service counted from 1 and reading the
    // report at index c.
    for (const int c : {0, 1}) {
        const std::string cell = " of cellular " + std::to_string(c + 1);
        {
            auto [set, shown] = routing([c](TFidelidade& d) { return d.CellLocalOn(c); },
                                        [c](TFidelidade& d) { return d.CellLocalOff(c); });
            rows.push_back(
                {"112 local routing" + cell, Routing, {0, 1}, set, shown, field(112, c), localOnOff});
        }
        {
            auto [set, shown] = routing([c](TFidelidade& d) { return d.CellPreferential(c); },
                                        [c](TFidelidade& d) { return d.CellExclusive(c); });
            rows.push_back({"113 local output" + cell, Routing, {0, 1}, set, shown, field(113, c), output});
        }
        {
            auto [set, shown] = ddd(c, false);
            rows.push_back({"114 DDD routing" + cell,
                            Routing,
                            {0, 1},
                            set,
                            shown,
                            field(114, c),
                            {{rc(2), Cfg(72)}, {rc(3), Cfg(73)}}});
        }
        {
            auto [set, shown] = ddd(c, true);
            rows.push_back({"115 DDD output" + cell,
                            Routing,
                            {0, 1},
                            set,
                            shown,
                            field(115, c),
                            {{rc(5), Cfg(75)}, {rc(6), Cfg(74)}}});
        }
    }
    return rows;
}

std::vector<Shared> AllShared() {
    std::vector<Shared> rows;
    // Each group's rows are moved into one list. Every name must stay distinct after RowName
    // rewrites it, because gtest rejects two parameters with the same name.
    for (auto part : {Trunks(), TrunkGroups(), Extensions(), HuntGroups(), CallDistribution(),
                      DigitalTrunks(), Options(), CarrierRouting()})
        for (auto& row : part) rows.push_back(std::move(row));
    return rows;
}

// A row prints as its name.
void PrintTo(const Shared& row, std::ostream* out) {
    *out << row.name;
}

// The fixture adds nothing; it only gives TEST_P its parameter type.
class ReportAgreesWithEditor : public ::testing::TestWithParam<Shared> {};

TEST_P(ReportAgreesWithEditor, TheReportPrintsWhatTheEditorShows) {
    // Every state starts from a fresh image and a fresh fake context, so no state inherits
    // another's writes or collected message boxes.
    const Shared& row = GetParam();
    std::set<QString> shownStates;
    for (const int state : row.states) {
        SCOPED_TRACE("state " + std::to_string(state));
        FakeEditorContext context(row.image());
        row.set(context, state);
        // `shown` works on the same context `set` wrote to, and the report is built from
        // context.config, the image as the editor left it.
        const QString shown = row.shown(context);
        ASSERT_FALSE(shown.isEmpty()) << "the editor shows nothing";
        shownStates.insert(shown);
        QString expected = shown;
        // translate takes precedence, then Words. A caption missing from a non-empty Words map is
        // fatal for the row, because without a mapping there is nothing to compare.
        if (row.translate) {
            expected = row.translate(shown);
        } else if (!row.words.empty()) {
            const auto word = row.words.find(shown);
            ASSERT_NE(word, row.words.end())
                << "the table has no report word for the editor's " << shown.toStdString();
            expected = word->second;
        }
        EXPECT_EQ(row.said(context.config).toStdString(), expected.toStdString())
            << "the editor shows " << shown.toStdString();
    }
    // Each state the row sets shows as a state of its own: the editor took them all.
    EXPECT_EQ(shownStates.size(), row.states.size());
}

std::string RowName(const ::testing::TestParamInfo<Shared>& info) {
    // Any character that is not a letter or digit becomes an underscore, so "57 hunt mode" names
    // the case "57_hunt_mode". gtest allows only such characters in parameter names.
    std::string name;
    for (const char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// AllShared runs once, when the suite is registered, so every row's functions are built before any
// test runs and must carry their captures by value.
INSTANTIATE_TEST_SUITE_P(Fields, ReportAgreesWithEditor, ::testing::ValuesIn(AllShared()), RowName);

// ---- the labels -----------------------------------------------------------------------------------

QStringList ReportLines(const PabxConfig& config, ReportKind kind) {
    // The real Portuguese words are used, and the text is split on the report's "\r\n" line ends.
    // If the text ends in one, the list ends with an empty string.
    const ReportContext window(config, PortugueseTexts());
    return QString::fromUtf8(BuildReportText(window, kind)).split(QStringLiteral("\r\n"));
}

// The day classes of one region, as the installer typed them in the day-class dialog: for one region
// non-working days in business hours go through carrier 14 and working days outside them through 31.
// The report's line must give each carrier after a label made of the dialog's own words for its class:
// its column (working or non-working days) and its row (within or outside the business hours).
TEST(ReportLabels, EachDayClassIsNamedAsTheDayClassDialogNamesIt) {
    PabxConfig config = Routing();
    // Four distinct carriers, one per day class, so every carrier printed in the report can be
    // traced back to exactly one class.
    const int codes[] = {21, 14, 31, 15};
    for (int i = 0; i < 4; ++i) config.SetCarrierCode(i, codes[i]);
    test::PortugueseContext context(std::move(config));
    constexpr int kRegion = 3; // basic region 3: code 103, record 3
    {
        // The dialog writes region 3 (code 103) through its own Ok. A result of 1 means it
        // accepted the write, and the test stops if it did not.
        TDiasUteis d(nullptr, context);
        d.SetRegion(100 + kRegion, kRegion);
        d.show();
        // Edit k is the editor's class k: working days in business hours, non-working days in business
        // hours, working days outside them, non-working days outside them.
        for (int k = 0; k < 4; ++k) d.DayClass(k)->setText(QString::number(codes[k]));
        d.OkButton()->click();
        ASSERT_EQ(d.result(), 1);
    }
    // What the dialog shows, opened again: the carrier of each cell with its column and row titles.
    struct Class {
        QString carrier, days, hours;
    };
    std::vector<Class> classes;
    {
        TDiasUteis d(nullptr, context);
        d.SetRegion(100 + kRegion, kRegion);
        d.show();
        // Class k sits in column k % 2 and row k / 2, so class 2 gives column 0 and row 1. Titles
        // are lower-cased so the label check below ignores case.
        for (int k = 0; k < 4; ++k)
            classes.push_back({d.DayClass(k)->text(), d.ColumnTitle(k % 2)->text().toLower(),
                               d.RowTitle(k / 2)->text().toLower()});
    }
    ASSERT_EQ(classes[1].carrier, "14");
    ASSERT_EQ(classes[2].carrier, "31");

    const QStringList lines = ReportLines(context.config, ReportKind::Carrier);
    // A region line starts with the region word, the number and ": ". Only the first line with
    // that prefix is checked.
    const QString region = PortugueseTexts()(116, S::Relat) + QStringLiteral(" %1: ").arg(kRegion);
    const auto line =
        std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(region); });
    ASSERT_NE(line, lines.end()) << "no line for region " << kRegion;
    // "<label> <carrier><label> <carrier>...": each label is what stands before its carrier.
    const QString routing = line->mid(region.size());
    // Each match is a lazy run of non-digit, non-'#' text (the label), optional spaces, then a
    // carrier number or '#', which must be followed by a comma or the line end. In "abc 21," the
    // label is "abc" and the carrier "21".
    static const QRegularExpression labelled(QStringLiteral(R"(([^0-9#]*?)\s*(\d+|#)(?=,|$))"));
    int found = 0;
    for (auto it = labelled.globalMatch(routing); it.hasNext();) {
        const auto m = it.next();
        const QString label = m.captured(1).toLower();
        const QString carrier = m.captured(2);
        for (const Class& c : classes) {
            if (c.carrier != carrier) continue;
            ++found;
            // XOR on the class index flips one axis: ^1 changes the column and keeps the row, ^2
            // changes the row and keeps the column. Class 1 is compared with class 0 for days and
            // class 3 for hours, so a label that names the wrong column or row fails.
            const Class& otherDays = classes[(&c - classes.data()) ^ 1];
            const Class& otherHours = classes[(&c - classes.data()) ^ 2];
            EXPECT_TRUE(label.contains(c.days) && !label.contains(otherDays.days) &&
                        label.contains(c.hours) && !label.contains(otherHours.hours))
                << "carrier " << carrier.toStdString() << " is printed after \"" << label.toStdString()
                << "\", the dialog shows it under \"" << c.days.toStdString() << "\" and \""
                << c.hours.toStdString() << "\"";
        }
    }
    // Each class must be matched exactly once: a carrier printed twice or left out moves the count
    // away from 4.
    EXPECT_EQ(found, 4) << line->toStdString();
}

// The labels of values the report prints and an editor shows: each names the value with the words of
// the editor's control, so that the installer finds it under the same name in both. Each case makes
// one line of the report stand out by its value and reads the label before it.
TEST(ReportLabels, TheReportNamesAValueWithItsEditorsWords) {
    const PortugueseTexts texts;
    // The label of the only line that ends with `value`.
    const auto labelOf = [](const QStringList& lines, const QString& value) {
        // Collects the text before `value` on every line ending with it. Any count but one returns
        // a message, and the word checks then fail on that message.
        QStringList labels;
        for (const QString& line : lines)
            if (line.endsWith(value)) labels << line.left(line.size() - value.size());
        return labels.size() == 1 ? labels.front()
                                  : QStringLiteral("(%1 lines end with it)").arg(labels.size());
    };
    struct Case {
        const char* name;
        std::function<void(PabxConfig&)> image;
        ReportKind report;
        std::function<QString(const QStringList&)> label;
        QString editorWords; // the caption of the editor's control
    };
    const QString preferential = texts(75, S::Config);
    // Clears the global flag and both cellular flags, so the single flag a case turns back on is
    // the only one printing the preferential word.
    const auto onlyOnePreferential = [](PabxConfig& p) {
        p.SetRoutingPreferential(0);
        for (int c = 0; c < 2; ++c) {
            p.SetCellLocalPreferential(c, 0);
            p.SetCellDddPreferential(c, 0);
        }
    };
    const Case cases[] = {
        // The routing grid's row of local calls (mask bit 7), here trunk group 6 alone.
        {"trunk groups of local calls",
         [](PabxConfig& p) {
             // Bit 7 of every trunk group's mask is cleared except for group 6, whose mask becomes
             // 0x80. This leaves "6 " ending a single line of the carrier report.
             for (int g = 0; g < 11; ++g) p.SetTrunkGroupMask(g, g == 6 ? 0x80 : 0);
         },
         ReportKind::Carrier, [&](const QStringList& lines) { return labelOf(lines, QStringLiteral("6 ")); },
         texts(13, S::PrgCfgOr)},
        // The local output of cellular 1: "Saída Local".
        {"local output of a cellular service",
         [&](PabxConfig& p) {
             onlyOnePreferential(p);
             p.SetCellLocalPreferential(0, 1);
         },
         ReportKind::Carrier, [&](const QStringList& lines) { return labelOf(lines, preferential); },
         texts(19, S::PrgCfgOr)},
        // The DDD output of cellular 2: "Saída DDD".
        {"DDD output of a cellular service",
         [&](PabxConfig& p) {
             onlyOnePreferential(p);
             p.SetCellDddPreferential(1, 1);
         },
         ReportKind::Carrier, [&](const QStringList& lines) { return labelOf(lines, preferential); },
         texts(4, S::PrgCfgOrRc)},
        // The table that gives, under each number, the position that dials it: "Posição física". Number
        // 200 is dialled by position 7, whose own number is 206: the table is the one whose row 200
        // begins with 206, and its title stands three lines above that row.
        {"position of each number", [](PabxConfig& p) { p.SetExtensionCode(1, 7); }, ReportKind::Extensions,
         [](const QStringList& lines) {
             // The scan starts at 3 so that lines[i - 3] always exists.
             for (int i = 3; i < lines.size(); ++i)
                 if (lines[i].startsWith(QStringLiteral("  200  206 "))) return lines[i - 3];
             return QStringLiteral("(no table shows 206 for number 200)");
         },
         texts(34, S::PrgCfgRg)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the routing image, and the code index is rebuilt after the case's
        // changes, since the position case moves an extension's code.
        PabxConfig config = Routing();
        c.image(config);
        config.RebuildCodeIndex();
        // Both the label and the caption are lower-cased, and each space-separated word of the
        // caption must appear somewhere in the label, in any order.
        const QString label = c.label(ReportLines(config, c.report)).toLower();
        // Every word of the editor's caption ("Saída", "Local") is in the label of the value.
        for (const QString& word : c.editorWords.toLower().split(u' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(label.contains(word)) << "the label \"" << label.toStdString() << "\" does not say \""
                                              << c.editorWords.toStdString() << "\"";
    }
}

// The call-distribution settings of hunt group 3 live in the record the group took (record 1 here,
// record 0 serving group 7): the block that shows them names group 3 as its group, and its heading
// names no other group.
TEST(ReportLabels, TheCallDistributionBlockOfAGroupNamesNoOtherGroup) {
    const PortugueseTexts texts;
    // The supervisor is written through the dialog, so the editor itself decides which record
    // group 3 takes; with record 0 held by group 7 that is record 1.
    FakeEditorContext context(Distribution());
    {
        TPrgSupDac d(nullptr, context);
        d.HuntGroup = kDacGroup;
        d.show();
        Type(d.Field(DacEdit::Supervisor), QStringLiteral("205"));
        d.OkButton()->click();
        ASSERT_TRUE(context.prompts.boxes.empty());
    }
    const QStringList lines = ReportLines(context.config, ReportKind::Groups);
    // The line that names the group must equal the options' group caption plus ": 3" exactly, and
    // it must not be the first line, so a line above it exists to read as the heading.
    const QString group = texts(12, S::PrgCfgOp) + QStringLiteral(": %1").arg(kDacGroup);
    const auto line = std::find(lines.begin(), lines.end(), group);
    ASSERT_NE(line, lines.end()) << "no block names group " << kDacGroup;
    ASSERT_NE(line, lines.begin());
    const QString heading = *(line - 1);
    // A heading that names no group passes. One that names a group must name group 3, not the
    // record's number or group 7.
    static const QRegularExpression namedGroup(QStringLiteral(R"(grupo\s+(\d+))"),
                                               QRegularExpression::CaseInsensitiveOption);
    const auto m = namedGroup.match(heading);
    EXPECT_TRUE(!m.hasMatch() || m.captured(1).toInt() == kDacGroup)
        << "the block of group " << kDacGroup << " is headed \"" << heading.toStdString() << "\"";
}

// ---- a crafted image, in the windows -----------------------------------------------------------------

// The report window over an image, with the program's Portuguese texts.
class PortugueseReportHost : public ReportWindowHost {
public:
    // Keeps a reference to `config`, so the image must outlive the host; the test passes
    // context.config, which lives for the whole test.
    PortugueseReportHost(const PabxConfig& config, QString folder)
        : config_(config), folder_(std::move(folder)) {}
    const PabxConfig& Config() const override { return config_; }
    QString LangText(int number, LangSection section) const override { return texts_(number, section); }
    // No board types are reported, so the report relies on the image alone.
    std::optional<ReportContext::BoardTypes> ReportedBoardTypes() const override { return std::nullopt; }
    // Report files go into the given folder, a temporary directory in the test.
    QString ReportFilePath(const QString& fileName) const override {
        return QDir(folder_).filePath(fileName);
    }
    // Scripted prompts stand in for message boxes, so the window can raise one without blocking
    // the test.
    Prompts& Boxes() override { return boxes_; }
    void ReportWindowClosed() override {}
    void ReportKeyPress(const QString&) override {}

private:
    const PabxConfig& config_;
    QString folder_;
    PortugueseTexts texts_;
    test::ScriptedPrompts boxes_;
};

// Every disputed bit set in the image's bytes, as a file from elsewhere holds them: byte 3460 bits 1, 3
// and 6 (the routing's and each cellular service's local way out), byte 3461 bits 0 and 1 (each cellular
// service's DDD way out), and region 3 routed by day class (carriers 21, 14, 31, 15). The routing dialog,
// both cellular DDD dialogs, the day-class dialog and the report window are opened on it and show the
// same: preferential everywhere, carrier 14 for non-working days in business hours and 31 for working
// days outside them. RUDAVI_GRAB_DIR=<folder> keeps the pictures.
TEST(CraftedImage, EveryDisputedBitReadsTheSameInTheEditorsAndInTheReport) {
    PabxConfig config = Routing();
    const int codes[] = {21, 14, 31, 15};
    // Unlike the routing image's setters, the bytes are written straight into the image, as a file
    // written elsewhere would hold them, so the editors and the report must decode them
    // themselves.
    for (int i = 0; i < 4; ++i) config.Image()[layout::kCarrierCodes + i] = static_cast<uint8_t>(codes[i]);
    config.Image()[layout::kRoutingFlags] = 0xFF; // every switch on, every way out's bit set
    config.Image()[layout::kRoutingFlags2] = 0x03;
    // The code 103 is shifted left one bit and the low bit set: 103 << 1 is 206, and with the bit
    // the byte is 207.
    config.Image()[layout::kRegions + 2 * 3] = (103 << 1) | 1; // basic region 3, by day class
    config.Image()[layout::kRegions + 2 * 3 + 1] = 0b00011011; // selectors 0, 1, 2, 3
    test::PortugueseContext context(std::move(config));
    const PortugueseTexts texts;
    // The routing dialog's own preferential caption: the checked button must carry exactly that
    // text, not just be checked.
    const QString preferential = texts(5, S::PrgCfgOr);

    {
        TFidelidade d(nullptr, context);
        d.show();
        EXPECT_TRUE(d.Preferential()->isChecked());
        EXPECT_EQ(d.Preferential()->text(), preferential);
        for (const int c : {0, 1}) EXPECT_TRUE(d.CellPreferential(c)->isChecked()) << c;
        test::Grab(d, QStringLiteral("crafted-fidelidade"));
    }
    for (const int c : {0, 1}) {
        TRegiaoCel d(nullptr, context);
        d.SetCell(c);
        d.show();
        EXPECT_TRUE(d.Preferential()->isChecked()) << c;
        test::Grab(d, QStringLiteral("crafted-regiaocel-%1").arg(c + 1));
    }
    {
        TDiasUteis d(nullptr, context);
        d.SetRegion(103, 3);
        d.show();
        // Classes 1 and 2 are the ones whose place in the dialog is checked, matching the report's
        // labels checked below.
        EXPECT_EQ(d.DayClass(1)->text(), "14"); // non-working days, business hours
        EXPECT_EQ(d.DayClass(2)->text(), "31"); // working days, outside them
        test::Grab(d, QStringLiteral("crafted-diasuteis"));
    }
    // QTemporaryDir removes the folder and any report file the window wrote when the test ends.
    QTemporaryDir folder;
    PortugueseReportHost host(context.config, folder.path());
    // The report window runs over the host, so it reads the same image and Portuguese texts as the
    // dialogs above.
    TRelat window(host);
    window.resize(760, 560);
    window.show();
    window.PressReportButton(6);
    // The window's text is split on "\n", since its plain text carries no "\r". Each expected line
    // must be present as a whole line.
    const QStringList lines = window.ListBox1()->toPlainText().split(u'\n');
    const QString word = texts(75, S::Config);
    const QString cellOutput = texts(143, S::Relat);
    // One line each for the routing, cellular 1 local and DDD, cellular 2 local and DDD, all
    // followed by the preferential word. The region line gives the carriers in class order 21, 14,
    // 31, 15 after their labels.
    const QStringList expected = {
        texts(93, S::Relat) + u' ' + word,
        cellOutput + QStringLiteral(" 1 ") + texts(95, S::Relat) + u' ' + word,
        cellOutput + QStringLiteral(" 1 ") + texts(102, S::Relat) + u' ' + word,
        cellOutput + QStringLiteral(" 2 ") + texts(95, S::Relat) + u' ' + word,
        cellOutput + QStringLiteral(" 2 ") + texts(102, S::Relat) + u' ' + word,
        texts(116, S::Relat) + QStringLiteral(" 3: ") + texts(138, S::Relat) + QStringLiteral(" 21") +
            texts(139, S::Relat) + QStringLiteral(" 14") + texts(140, S::Relat) + QStringLiteral(" 31") +
            texts(141, S::Relat) + QStringLiteral(" 15"),
    };
    for (const QString& line : expected) EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // Pictures of the window at the lines concerned: the routing's and cellular 1's at the top, cellular
    // 2's further down, and the region's, which is long, in a wide window.
    window.ListBox1()->moveCursor(QTextCursor::Start);
    test::Grab(window, QStringLiteral("crafted-relatorio"));
    // For each anchor the window is widened, searched from the start, and the found line is
    // brought to the centre before the picture is taken. A failed find stops the test, since there
    // would be nothing to show.
    for (const auto& [at, name] :
         {std::pair{cellOutput + QStringLiteral(" 2 "), "crafted-relatorio-celular-2"},
          std::pair{texts(116, S::Relat) + QStringLiteral(" 3:"), "crafted-relatorio-regiao"}}) {
        window.resize(1400, 560);
        window.ListBox1()->moveCursor(QTextCursor::Start);
        ASSERT_TRUE(window.ListBox1()->find(at)) << at.toStdString();
        window.ListBox1()->moveCursor(QTextCursor::StartOfLine);
        window.ListBox1()->centerCursor();
        test::Grab(window, QString::fromLatin1(name));
    }
}

} // namespace
} // namespace rudavi
