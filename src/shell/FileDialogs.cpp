#include "shell/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>

namespace rudavi {

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) pattern = pattern.trimmed();
        patterns.removeAll(QString());
        if (patterns.isEmpty()) continue;
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

namespace {

// Qt's file model writes a file's size and date in the system's locale ("13 Dec 2026" under "C")
// whatever the program's language; these columns are written again in the program's locale (Qt's
// default one), as the rest of the dialog is.
class ProgramLocaleFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale locale;
        if (index.column() == kSizeColumn && !files->isDir(source))
            return locale.formattedDataSize(files->size(source));
        if (index.column() == kDateColumn)
            return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

std::unique_ptr<QFileDialog> QtFileDialogs::MakeDialog(QWidget* parent, const QString& caption,
                                                       const QString& start, const QString& filter,
                                                       QFileDialog::AcceptMode mode) {
    auto dialog = std::make_unique<QFileDialog>(parent, caption, start, QtFileFilter(filter));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setProxyModel(new ProgramLocaleFileColumns(dialog.get()));
    return dialog;
}

QString QtFileDialogs::OpenFileName(const QString& caption, const QString& filter, const QString& folder) {
    const auto dialog = MakeDialog(parent_, caption, folder, filter, QFileDialog::AcceptOpen);
    if (dialog->exec() != QDialog::Accepted) return QString();
    return dialog->selectedFiles().value(0);
}

QString QtFileDialogs::SaveFileName(const QString& caption, const QString& filter, const QString& folder,
                                    const QString& proposed, bool askOverwrite) {
    const QString start = proposed.isEmpty() ? folder : QDir(folder).filePath(proposed);
    const auto dialog = MakeDialog(parent_, caption, start, filter, QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !askOverwrite);
    if (dialog->exec() != QDialog::Accepted) return QString();
    return dialog->selectedFiles().value(0);
}

} // namespace rudavi
