/*
 * Holds the function table that key codes index and the two preset F1..F12 code sets of the
 * function-key form.
 */
#include "console/FunctionKeys.h"

namespace rudavi::function_keys {

// Code v names entry v - 1, so code 1 is "Atcompu1". Inserting or reordering entries changes what
// stored codes mean.
const std::array<const char*, kFunctionCount> kFunctionItems = {
    "Atcompu1",      "ausente1", "buscapessoa1", "cadeado1", "cancela1", "captura1",   "despertador1",
    "desvio1",       "Agenda1",  "estaciona1",   "Gancho1",  "hora1",    "conferenc1", "intercala1",
    "mute1",         "msgaux1",  "msgsaud1",     "noturno1", "rele1",    "ouvecp1",    "musica1",
    "pendulo1",      "rmovint1", "rmovext1",     "rocup1",   "rechama1", "sigame1",    "telesaldo1",
    "transbordo1",   "transf1",  "trexec1",      "ultimo1",  "volume1",  "tsttron1",   "FonedeCabeca1",
    "RestauraTela1", "grava1",
};

// F1's code 5 names entry 4, "cancela1"; each set holds one code per key, F1 first.
const KeyCodes kFirstDefaultSet = {5, 6, 22, 18, 36, 10, 29, 14, 26, 15, 33, 11};
const KeyCodes kSecondDefaultSet = {5, 6, 22, 20, 36, 2, 15, 4, 26, 27, 33, 11};

} // namespace rudavi::function_keys
