/*
 * Picks the program folder's root, maps relative names onto it and seeds it from shipped data.
 * ChooseRoot chooses the root from the option and the environment. FilePath turns a relative name
 * into a path under the root unless ReadInstead has redirected that name. Prepare calls Create,
 * then walks the shipped tree and copies each file whose FilePath target does not exist yet, with
 * an AtomicFileWriter that never replaces a file. Because Prepare resolves targets through
 * FilePath, a redirection made beforehand also changes where a shipped file would be copied.
 */
#include "settings/ProgramFolder.h"

#include "settings/AtomicFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

namespace rudavi {

// The root is made absolute and cleaned here, once, so a relative root depends on the current
// folder only at construction.
ProgramFolder::ProgramFolder(QString root) : root_(QDir::cleanPath(QDir(root).absolutePath())) {}

QString ProgramFolder::ChooseRoot(const QString& dataOption, const QProcessEnvironment& env) {
    if (!dataOption.isEmpty()) return QDir::cleanPath(QDir(dataOption).absolutePath());
    const QString home = env.value(QStringLiteral("RUDAVI_HOME"));
    if (!home.isEmpty()) return QDir::cleanPath(QDir(home).absolutePath());
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const QString xdg = env.value(QStringLiteral("XDG_DATA_HOME"));
    // Example: XDG_DATA_HOME="/x/" gives "/x//rudavi", which cleanPath turns into "/x/rudavi".
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg + QStringLiteral("/rudavi"));
    // QDir::homePath is used only when HOME is absent from env.
    const QString userHome = env.value(QStringLiteral("HOME"), QDir::homePath());
    return QDir::cleanPath(userHome + QStringLiteral("/.local/share/rudavi"));
}

QString ProgramFolder::ShippedDataDir() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data");
}

// Normalises the keys of readInstead_, so "ini\\rudavi.ini" and "ini/./rudavi.ini" both become
// "ini/rudavi.ini" and find the same entry.
QString ProgramFolder::Relative(const QString& relative) {
    QString name = relative;
    name.replace(u'\\', u'/');
    return QDir::cleanPath(name);
}

QString ProgramFolder::FilePath(const QString& relative) const {
    if (!readInstead_.isEmpty()) {
        const auto instead = readInstead_.constFind(Relative(relative));
        if (instead != readInstead_.constEnd()) return *instead;
    }
    QString name = relative;
    name.replace(u'\\', u'/');
    // Example: "ini\\rudavi.ini" becomes root_ + "/ini/rudavi.ini"; a ".." component is folded by
    // cleanPath.
    return QDir::cleanPath(root_ + u'/' + name);
}

QString ProgramFolder::ShippedDir() const {
    return shippedDir_.isEmpty() ? ShippedDataDir() : shippedDir_;
}

void ProgramFolder::ReadInstead(const QString& relative, const QString& path) {
    // The replacement path is cleaned but not made absolute.
    readInstead_.insert(Relative(relative), QDir::cleanPath(path));
}

bool ProgramFolder::Create(QString* error) const {
    // An existing folder is accepted as it is; its permissions are not changed.
    if (QFileInfo(root_).isDir()) return true;
    if (!QDir().mkpath(root_)) {
        if (error) *error = QStringLiteral("Cannot create the program folder \"%1\"").arg(root_);
        return false;
    }
    // The folder holds the station's settings and databases: the user's own.
    ::chmod(QFile::encodeName(root_).constData(), 0700);
    return true;
}

ProgramFolder::PrepareResult ProgramFolder::Prepare(const QString& shippedDir) const {
    PrepareResult result;
    if (!Create(&result.error)) return result;
    const QDir shipped(shippedDir);
    if (!shipped.exists()) {
        result.ok = true;
        return result;
    }
    // A file inside a dot-named folder is also skipped by the component check below: ".git/config"
    // splits into ".git" and "config".
    QDirIterator it(shipped.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = shipped.relativeFilePath(source);
        const QStringList parts = relative.split(u'/');
        const bool hidden =
            std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.startsWith(u'.'); });
        // The comparison is with the whole relative name, so only a CMakeLists.txt at the top of
        // the shipped tree is skipped; "sub/CMakeLists.txt" is copied.
        if (hidden || relative == QStringLiteral("CMakeLists.txt")) continue;
        const QString target = FilePath(relative);
        // Skipping existing targets keeps the user's edits and lets a later Prepare copy only
        // newly shipped files.
        if (QFileInfo::exists(target)) continue;
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            result.error = QStringLiteral("Cannot create the folder of \"%1\"").arg(target);
            return result;
        }
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("Cannot read the shipped file \"%1\"").arg(source);
            return result;
        }
        AtomicFileWriter out(target, AtomicFileWriter::kPrivateFileMode, AtomicFileWriter::Replace::Never);
        // Each step runs only if the one before it succeeded. Any error returns with ok false, and
        // copied lists the files already written.
        if (!(out.Open() && out.Write(in.readAll()) && out.Commit())) {
            if (out.AlreadyExists()) continue; // appeared meanwhile: the existing file wins
            result.error = out.ErrorText();
            return result;
        }
        result.copied.append(relative);
    }
    // Sorted so the list does not depend on the order of the directory walk.
    result.copied.sort();
    result.ok = true;
    return result;
}

} // namespace rudavi
