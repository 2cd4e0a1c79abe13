// The parts of Jet's SQL that SQLite answers through functions registered on every connection:
// UCASE, LCASE and MID; LIKE with Jet's wildcards and without regard to case; and the NOCASE collation
// of the text columns made to ignore case beyond ASCII as Jet does ("JOÃO" = "joão").
#pragma once

struct sqlite3;

namespace rudavi {

void RegisterJetFunctions(sqlite3* db);

} // namespace rudavi
