#include "shell/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>
#include <QTreeView>

#include <algorithm>

namespace rudavi {

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) pattern = pattern.trimmed();
        patterns.removeAll(QString());
        if (patterns.isEmpty()) continue;
        // Qt shows a filter as written and takes its patterns from the parentheses at its end: a
        // description that names its patterns already ("Config. do Pabx (*.e2p)") keeps them once.
        const QString description = parts[i].trimmed();
        const QString shown = u'(' + patterns.join(u' ') + u')';
        out << (description.endsWith(shown) ? description : description + u' ' + shown);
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

// Qt sizes the columns of its detail view for English samples ("mp3Folder", "10/29/81 02:02PM"):
// "Desconhecido" and "14/12/2026 14:38" would be cut. Each folder listed widens the size, type and
// date columns to what they show, never narrowing one the user widened; the name column takes the rest.
void FitFileColumns(QFileDialog& dialog, const QIdentityProxyModel& columns) {
    auto* files = qobject_cast<QFileSystemModel*>(columns.sourceModel());
    auto* view = dialog.findChild<QTreeView*>();
    if (!files || !view) return;
    // The name takes what the other columns leave, so that the date is not pushed out of sight.
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    QObject::connect(files, &QFileSystemModel::directoryLoaded, view, [view] {
        QHeaderView* header = view->header();
        for (int column = ProgramLocaleFileColumns::kSizeColumn;
             column <= ProgramLocaleFileColumns::kDateColumn; ++column) {
            const int wanted = std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column),
                                        header->sectionSizeHint(column));
            if (wanted > header->sectionSize(column)) header->resizeSection(column, wanted);
        }
    });
}

} // namespace

std::unique_ptr<QFileDialog> QtFileDialogs::MakeDialog(QWidget* parent, const QString& caption,
                                                       const QString& start, const QString& filter,
                                                       QFileDialog::AcceptMode mode) {
    auto dialog = std::make_unique<QFileDialog>(parent, caption, start, QtFileFilter(filter));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    auto* columns = new ProgramLocaleFileColumns(dialog.get());
    dialog->setProxyModel(columns);
    FitFileColumns(*dialog, *columns);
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
