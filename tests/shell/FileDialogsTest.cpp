/*
 * Checks that QtFileFilter turns the program's bar-separated description and pattern pairs into
 * Qt's "description (patterns)" filters joined by ";;". Patterns split by ";" or spaces are
 * rejoined with single spaces, a pair with no pattern is dropped, and a lone description gives an
 * empty filter.
 */
#include "shell/FileDialogs.h"

#include <gtest/gtest.h>

namespace rudavi {
namespace {

TEST(FileDialogsTest, ProgramFiltersBecomeQtFilters) {
    const struct {
        const char* program;
        const char* qt;
    } cases[] = {
        {"Arquivo de Configuração|*.e2p", "Arquivo de Configuração (*.e2p)"},
        {"Arquivo da Flash|*.sum|Todos|*.*", "Arquivo da Flash (*.sum);;Todos (*.*)"},
        {"Mensagens| *.msg ; *.MSG", "Mensagens (*.msg *.MSG)"},
        {"Sem padrão||Texto|*.txt", "Texto (*.txt)"},
        // A description that names its patterns already shows them once.
        {"Config. do Pabx (*.e2p)|*.e2p", "Config. do Pabx (*.e2p)"},
        {"Mensagens (*.msg *.MSG)|*.msg;*.MSG", "Mensagens (*.msg *.MSG)"},
        {"Config. (antiga)|*.cfg", "Config. (antiga) (*.cfg)"},
        {"Só descrição", ""},
        {"", ""},
    };
    // The streamed program filter names the failing row, so each case reports on its own.
    for (const auto& c : cases)
        EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.program)), QString::fromUtf8(c.qt)) << c.program;
}

} // namespace
} // namespace rudavi
