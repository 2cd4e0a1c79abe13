/*
 * Holds the main window's menu tree as one fixed table of 106 entries, each naming its parent by
 * form name, with an empty parent for the menu bar. The table is in display order, and each parent
 * comes before its children, so one pass in table order meets every menu before the items under
 * it. Two further lookups hang off it: the seven console commands hidden while the model is 72,
 * and the object names of the numbered items made at run time under the two group menus.
 */
#include "shell/MainMenuItems.h"

#include <array>

namespace rudavi {

namespace {

constexpr std::array<MainMenuItem, 106> kItems{{
    // File
    {"arquivo1", "", false},
    {"Novo1", "arquivo1", true},
    {"Abre1", "arquivo1", true},
    {"Salva1", "arquivo1", true},
    {"SalvaComo1", "arquivo1", true},
    {"Import1", "arquivo1", false},
    {"N64to651", "Import1", true},
    {"kavoold1", "Import1", true},
    {"N20to211", "Import1", true},
    {"BilOld1", "Import1", true},
    {"ConfiguraRudavi1", "arquivo1", true},
    {"saida1", "arquivo1", true},
    // Programming of the exchange
    {"Programa1", "", false},
    // The editors are in the program and the default image is loaded at the start: their menu opens
    // from the start, each editor in it once its opener is registered.
    {"ConfiguraodoPabx1", "Programa1", true},
    {"ConfiguraPlacas1", "ConfiguraodoPabx1", true},
    {"TroncoseFeixes1", "ConfiguraodoPabx1", true},
    {"RamaiseGrupos1", "ConfiguraodoPabx1", true},
    {"Opes1", "ConfiguraodoPabx1", true},
    {"Operadora1", "ConfiguraodoPabx1", true},
    {"LConfigurao1", "Programa1", true},
    {"Gravaconfigurao1", "Programa1", true},
    {"cargadaflash1", "Programa1", true},
    {"mensagens2", "Programa1", true},
    {"envia1", "mensagens2", true}, // behind the console's password dialog
    {"recebe1", "mensagens2", true},
    {"ResetGeral1", "Programa1", true},
    {"Mensagenspartida1", "Programa1", true},
    // Operator console
    {"opera1", "", false},
    {"AbreComunicacao1", "opera1", true},
    {"Fecha1", "opera1", true},
    {"Gancho1", "opera1", true},
    {"FonedeCabeca1", "opera1", true},
    {"discagem1", "opera1", true},
    {"faciliades1", "opera1", true},
    {"Agenda1", "opera1", true},
    {"Mensagens1", "opera1", true},
    {"Funes1", "opera1", false},
    {"Operao1", "Funes1", false},
    {"buscapessoa1", "Operao1", true},
    {"cancela1", "Operao1", true},
    {"captura1", "Operao1", true},
    {"estaciona1", "Operao1", true},
    {"hora1", "Operao1", true},
    {"conferenc1", "Operao1", true},
    {"intercala1", "Operao1", true},
    {"grava1", "Operao1", true},
    {"mute1", "Operao1", true},
    {"rele1", "Operao1", true},
    {"ouvecp1", "Operao1", true},
    {"musica1", "Operao1", true},
    {"pendulo1", "Operao1", true},
    {"rmovint1", "Operao1", true},
    {"rmovext1", "Operao1", true},
    {"rechama1", "Operao1", true},
    {"transf1", "Operao1", true},
    {"telesaldo1", "Operao1", true},
    {"ultimo1", "Operao1", true},
    {"Programao1", "Funes1", false},
    {"Atcompu1", "Programao1", true},
    {"ausente1", "Programao1", true},
    {"cadeado1", "Programao1", true},
    {"despertador1", "Programao1", true},
    {"desvio1", "Programao1", true},
    {"msgaux1", "Programao1", true},
    {"msgsaud1", "Programao1", true},
    {"noturno1", "Programao1", true},
    {"rocup1", "Programao1", true},
    {"sigame1", "Programao1", true},
    {"transbordo1", "Programao1", true},
    {"trexec1", "Programao1", true},
    {"tsttron1", "Programao1", true},
    {"volume1", "opera1", true},
    {"RestauraTela1", "opera1", true},
    // Views
    {"Visualiza1", "", false},
    {"TodosRamais1", "Visualiza1", false},
    {"Ks1", "TodosRamais1", true},
    {"Kavo1", "TodosRamais1", true},
    {"TodosodTroncos1", "Visualiza1", true},
    {"TodosGrupos1", "Visualiza1", true},
    {"TodosFeixes1", "Visualiza1", true},
    {"FiladoAtendedor1", "Visualiza1", true},
    {"RamaisporGrupo1", "Visualiza1", false},
    {"TroncosporFeixe1", "Visualiza1", false},
    {"Placas1", "Visualiza1", true},
    {"JanelasPadroes1", "Visualiza1", true},
    {"internet1", "Visualiza1", true},
    {"Relatrios1", "Visualiza1", true},
    {"CfgFull1", "Relatrios1", true},
    {"CfgTroncos1", "Relatrios1", true},
    {"CfgFeixes1", "Relatrios1", true},
    {"CfgRamais1", "Relatrios1", true},
    {"CfgGrupos1", "Relatrios1", true},
    {"CfgGeralPabx1", "Relatrios1", true},
    {"CfgOperadora1", "Relatrios1", true},
    // Call accounting
    {"bilhetagem1", "", false},
    {"consulta1", "bilhetagem1", true},
    {"Ligaes1", "bilhetagem1", true},
    {"Histograma1", "bilhetagem1", false},
    // Windows
    {"Jan1", "", false},
    {"TileV1", "Jan1", true},
    {"TileH1", "Jan1", true},
    {"Cascade1", "Jan1", true},
    {"Default1", "Jan1", true},
    {"FechaTudo1", "Jan1", true},
    // Help
    {"ajuda1", "", true},
    {"sobre1", "ajuda1", true},
}};

// Each of these seven names is also an entry of kItems, four under "Operao1" and three under
// "Programao1", so a rename in one table has to be made in the other.
constexpr std::array<const char*, 7> kModel72Hidden{"buscapessoa1", "msgaux1", "rocup1", "msgsaud1",
                                                    "rele1",        "hora1",   "ouvecp1"};

} // namespace

// The span views a namespace-scope constexpr array, so it stays valid for the whole run and
// callers can keep it.
std::span<const MainMenuItem> MainMenuTable() {
    return kItems;
}

// Same lifetime as MainMenuTable: a view of a static array, in the order written above.
std::span<const char* const> Model72HiddenItems() {
    return kModel72Hidden;
}

// The parent name is taken as Latin-1 and the number is written in decimal after an underscore, so
// ("TroncosporFeixe1", 7) gives "TroncosporFeixe1_7". n is not checked against the ranges in the
// header, and a negative n keeps its minus sign.
QString GroupItemName(const char* parent, int n) {
    return QString::fromLatin1(parent) + u'_' + QString::number(n);
}

} // namespace rudavi
