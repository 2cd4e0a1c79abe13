/*
 * Sets the main window's menu captions, tool hints and open monitoring-window captions from the
 * language texts. Two constant tables drive it: menu item names keyed by their number in section
 * Menu, and controls paired with a key and section. TranslateMenuCaptions walks the menu table,
 * then calls SetToolHints and TranslateViewCaptions, so one call refreshes every translated text.
 * SetToolHints and TranslateViewCaptions can also run alone.
 */
#include "shell/MenuCaptions.h"

#include <array>

namespace rudavi {

namespace {

// lang-texts: Menu 0..43, 45..90, 92..106, 108
constexpr std::array<MenuCaptionEntry, 106> kMenuCaptions{{
    {0, "arquivo1"},
    {1, "ConfiguraRudavi1"},
    {2, "Programa1"},
    {3, "ConfiguraodoPabx1"},
    {4, "ConfiguraPlacas1"},
    {5, "TroncoseFeixes1"},
    {6, "RamaiseGrupos1"},
    {7, "Opes1"},
    {8, "Operadora1"},
    {9, "Visualiza1"},
    {10, "CfgTroncos1"},
    {11, "CfgFeixes1"},
    {12, "CfgRamais1"},
    {13, "CfgGrupos1"},
    {14, "CfgGeralPabx1"},
    {15, "CfgOperadora1"},
    {16, "Relatrios1"},
    {17, "Abre1"},
    {18, "Fecha1"},
    {19, "Salva1"},
    {20, "SalvaComo1"},
    {21, "TroncosporFeixe1"},
    {22, "TodosodTroncos1"},
    {23, "RamaisporGrupo1"},
    {24, "TodosRamais1"},
    {25, "TodosGrupos1"},
    {26, "FiladoAtendedor1"},
    {27, "JanelasPadroes1"},
    {28, "LConfigurao1"},
    {29, "Gravaconfigurao1"},
    {30, "AbreComunicacao1"},
    {31, "saida1"},
    {32, "opera1"},
    {33, "Gancho1"},
    {34, "RestauraTela1"},
    {35, "Mensagens1"},
    {36, "Agenda1"},
    {37, "ResetGeral1"},
    {38, "Mensagenspartida1"},
    {39, "cargadaflash1"},
    {40, "faciliades1"},
    {41, "mensagens2"},
    {42, "envia1"},
    {43, "recebe1"},
    {45, "bilhetagem1"},
    {46, "consulta1"},
    {47, "ajuda1"},
    {48, "sobre1"},
    {49, "Novo1"},
    {50, "FonedeCabeca1"},
    {51, "discagem1"},
    {52, "transf1"},
    {53, "Funes1"},
    {54, "Operao1"},
    {55, "Programao1"},
    {56, "Atcompu1"},
    {57, "ausente1"},
    {58, "buscapessoa1"},
    {59, "cadeado1"},
    {60, "cancela1"},
    {61, "captura1"},
    {62, "despertador1"},
    {63, "desvio1"},
    {64, "estaciona1"},
    {65, "hora1"},
    {66, "conferenc1"},
    {67, "intercala1"},
    {68, "mute1"},
    {69, "msgaux1"},
    {70, "msgsaud1"},
    {71, "noturno1"},
    {72, "rele1"},
    {73, "ouvecp1"},
    {74, "musica1"},
    {75, "pendulo1"},
    {76, "rmovint1"},
    {77, "rmovext1"},
    {78, "rocup1"},
    {79, "rechama1"},
    {80, "sigame1"},
    {81, "telesaldo1"},
    {82, "transbordo1"},
    {83, "trexec1"},
    {84, "ultimo1"},
    {85, "volume1"},
    {86, "tsttron1"},
    {87, "Jan1"},
    {88, "TileV1"},
    {89, "TileH1"},
    {90, "Cascade1"},
    {92, "Default1"},
    {93, "FechaTudo1"},
    {94, "Import1"},
    {95, "kavoold1"},
    {96, "TodosFeixes1"},
    {97, "Ks1"},
    {98, "Kavo1"},
    {99, "Histograma1"},
    {100, "Ligaes1"},
    {101, "grava1"},
    {102, "N64to651"},
    {103, "internet1"},
    {104, "BilOld1"},
    {105, "CfgFull1"},
    {106, "Placas1"},
    {108, "N20to211"},
}};

// Each tool button runs the command of a menu item and takes that item's caption as its hint.
// lang-texts: GMss 16, 17, 58
constexpr std::array<ControlHintEntry, 13> kControlHints{{
    {"ToolButton1", 49, LangSection::Menu},
    {"ToolButton2", 17, LangSection::Menu},
    {"ToolButton3", 18, LangSection::Menu},
    {"ToolButton4", 19, LangSection::Menu},
    {"ToolButton6", 33, LangSection::Menu},
    {"ToolButton8", 34, LangSection::Menu},
    {"ToolButton14", 36, LangSection::Menu},
    {"ToolButton12", 1, LangSection::Menu},
    {"ToolButton11", 3, LangSection::Menu},
    {"ToolButton15", 40, LangSection::Menu},
    {"Image2", 16, LangSection::GMss},
    {"Image3", 17, LangSection::GMss},
    {"ImageInternet", 58, LangSection::GMss},
}};

// Local copies of the board counts. The loops below check each board number from 0 to count minus
// one.
constexpr int kHuntGroupBoards = kHuntGroupBoardCount;
constexpr int kTrunkGroupBoards = kTrunkGroupBoardCount;

} // namespace

// Hands out the constant table without copying it. The entries are listed in ascending key order.
std::span<const MenuCaptionEntry> MenuCaptionTable() {
    return kMenuCaptions;
}
std::span<const ControlHintEntry> ControlHintTable() {
    return kControlHints;
}

// Strips every '&' from the text. For example, "&Abre" becomes "Abre", so a hint shows no
// access-key mark.
QString RemoveAccessKeys(const QString& caption) {
    QString hint = caption;
    hint.remove(u'&');
    return hint;
}

// Each item is found by its Latin-1 object name and takes the Menu text of its own key.
void TranslateMenuCaptions(MainWindowCaptions& window, const LangText& texts) {
    for (const MenuCaptionEntry& entry : kMenuCaptions)
        window.SetMenuCaption(QString::fromLatin1(entry.item),
                              texts.GetLangText(entry.number, LangSection::Menu));
    // Runs after the menu captions. The tool buttons read the same Menu keys as their menu items:
    // ToolButton2 uses key 17, the caption of "Abre1", with its access keys removed.
    SetToolHints(window, texts);
    TranslateViewCaptions(window, texts);
}

// The section is taken from each entry. The status images read GMss keys, while the tool buttons
// read Menu keys.
void SetToolHints(MainWindowCaptions& window, const LangText& texts) {
    for (const ControlHintEntry& entry : kControlHints)
        window.SetControlHint(QString::fromLatin1(entry.control),
                              RemoveAccessKeys(texts.GetLangText(entry.number, entry.section)));
}

// Only windows that are open get a caption. A window opened later is not covered by this pass.
void TranslateViewCaptions(MainWindowCaptions& window, const LangText& texts) {
    struct View {
        MonitoringView view;
        int number;
    };
    // Each single view is paired with its PrgStts key. Keys 5 and 6 are left for the trunk-group
    // and hunt-group boards below, and no view here uses key 5 or 6.
    static constexpr View kViews[] = {
        {MonitoringView::Ramais, 0}, {MonitoringView::Troncos, 1}, {MonitoringView::Grupos, 2},
        {MonitoringView::FilaL, 3},  {MonitoringView::Feixes, 4},  {MonitoringView::AllPlacas, 7},
    };
    // lang-texts: PrgStts 0..4, 7
    for (const View& v : kViews) {
        // The single views are always asked with board 0.
        if (window.IsViewOpen(v.view, 0))
            window.SetViewCaption(v.view, 0, texts.GetLangText(v.number, LangSection::PrgStts));
    }
    // A hunt-group board's caption is PrgStts text 6, a space and the board number. Board 3, for
    // example, gets text 6 followed by " 3". Numbers start at 0.
    for (int n = 0; n < kHuntGroupBoards; ++n) {
        if (window.IsViewOpen(MonitoringView::HuntGroupBoard, n))
            window.SetViewCaption(MonitoringView::HuntGroupBoard, n,
                                  texts.GetLangText(6, LangSection::PrgStts) + u' ' + QString::number(n));
    }
    // A trunk-group board's caption is built the same way, but from PrgStts text 5.
    for (int n = 0; n < kTrunkGroupBoards; ++n) {
        if (window.IsViewOpen(MonitoringView::TrunkGroupBoard, n))
            window.SetViewCaption(MonitoringView::TrunkGroupBoard, n,
                                  texts.GetLangText(5, LangSection::PrgStts) + u' ' + QString::number(n));
    }
}

} // namespace rudavi
