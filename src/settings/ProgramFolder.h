// ProgramFolder: the program folder (ProgramDir), where "ini/rudavi.ini", the language files, the
// configuration images, the databases and the files written from the exchange's data live. It is
// chosen once at start: "--data DIR" on the command line, else the environment variable RUDAVI_HOME,
// else $XDG_DATA_HOME/rudavi (~/.local/share/rudavi). On first use it is created (private to the user)
// and seeded from the defaults shipped beside the program ("data/"); a file that already exists in
// the program folder is never overwritten. Every file name of the program is resolved against it,
// never against the current folder. QtCore only.
#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace rudavi {

class ProgramFolder {
public:
    explicit ProgramFolder(QString root);

    // The folder to use: dataOption (the value of --data, empty when not given), else RUDAVI_HOME,
    // else $XDG_DATA_HOME/rudavi when XDG_DATA_HOME is an absolute path, else ~/.local/share/rudavi.
    static QString ChooseRoot(const QString& dataOption,
                              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    // The shipped defaults: the "data" folder beside the program.
    static QString ShippedDataDir();

    const QString& Root() const { return root_; }
    // A file of the program folder by its relative name, such as "ini/rudavi.ini". The Windows
    // separator "\" is accepted and means "/".
    QString FilePath(const QString& relative) const;

    // The shipped defaults this folder is held against: ShippedDataDir() unless set.
    QString ShippedDir() const;
    void SetShippedDir(const QString& dir) { shippedDir_ = dir; }
    // From now on FilePath(relative) names `path`: a damaged file that the program only reads (a
    // language file) is read from its shipped copy for this run, and the user's file is left as it is.
    // The folder's copies made from now on read the same.
    void ReadInstead(const QString& relative, const QString& path);

    struct PrepareResult {
        bool ok = false;
        QStringList copied; // relative names of the files seeded now
        QString error;      // what failed, naming the file
    };
    // Creates the folder (private to the user) when missing; false with `error` naming it when it
    // cannot be made.
    bool Create(QString* error) const;
    // Creates the folder when missing and copies every shipped file that it does not hold yet.
    // Hidden files and the build's CMakeLists.txt are not shipped data and are skipped. A shipped
    // folder that does not exist seeds nothing (the folder is still created).
    PrepareResult Prepare(const QString& shippedDir) const;

private:
    static QString Relative(const QString& relative);
    QString root_;
    QString shippedDir_;
    QHash<QString, QString> readInstead_; // relative name -> the file read in its place
};

} // namespace rudavi
