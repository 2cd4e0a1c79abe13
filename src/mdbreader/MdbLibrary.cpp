#include "mdbreader/MdbLibrary.h"

#include <QFile>
#include <dlfcn.h>
#include <map>

namespace rudavi {

namespace {

struct Loaded {
    MdbFunctions functions;
    QString error; // empty when the functions are there
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function, QString* missing) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function && missing->isEmpty()) *missing = QString::fromLatin1(name);
    return function != nullptr;
}

Loaded Load(const QString& file) {
    Loaded loaded;
    // The library stays loaded for the run: nothing of it is ever unloaded while a handle may be open.
    void* library = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        loaded.error = reason ? QString::fromLocal8Bit(reason) : file;
        return loaded;
    }
    MdbFunctions& f = loaded.functions;
    QString missing;
    Resolve(library, "mdb_open", f.open, &missing);
    Resolve(library, "mdb_close", f.close, &missing);
    Resolve(library, "mdb_read_catalog", f.readCatalog, &missing);
    Resolve(library, "mdb_is_user_table", f.isUserTable, &missing);
    Resolve(library, "mdb_read_table", f.readTable, &missing);
    Resolve(library, "mdb_free_tabledef", f.freeTableDef, &missing);
    Resolve(library, "mdb_read_columns", f.readColumns, &missing);
    Resolve(library, "mdb_bind_column", f.bindColumn, &missing);
    Resolve(library, "mdb_rewind_table", f.rewindTable, &missing);
    Resolve(library, "mdb_fetch_row", f.fetchRow, &missing);
    Resolve(library, "mdb_pg_get_double", f.pageDouble, &missing);
    if (!missing.isEmpty()) loaded.error = QStringLiteral("%1: %2 missing").arg(file, missing);
    return loaded;
}

} // namespace

const MdbFunctions* LoadMdbLibrary(const QString& file, QString* error) {
    // Only a library that loaded is kept: one installed while the program runs is found at the next try.
    static std::map<QString, MdbFunctions> libraries;
    if (const auto found = libraries.find(file); found != libraries.end()) return &found->second;
    Loaded loaded = Load(file);
    if (!loaded.error.isEmpty()) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &libraries.emplace(file, loaded.functions).first->second;
}

} // namespace rudavi
