#include "billing/ListPrintSave.h"

#include "billing/BillingList.h"
#include "billing/BillingListPrint.h"
#include "billing/BillingWindowHost.h"
#include "config/Prompts.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"
#include "widgets/WaitCursor.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPrinter>
#include <QWidget>

namespace rudavi {

void PrintListOnChosenPrinter(BillingWindowHost& host, QWidget* window, const QString& header,
                              const QStringList& lines, const QLoggingCategory& log) {
    QPrinter printer;
    if (!host.ChoosePrinter(printer, window)) return;
    WaitCursor wait;
    if (PrintBillingList(printer, header, lines) == 0)
        qCWarning(log) << "the printer did not start:" << printer.printerName();
}

void SaveListToChosenFile(BillingWindowHost& host, QWidget* window, const QStringList& lines,
                          const QLoggingCategory& log) {
    const QString caption = window->windowTitle();
    QString path =
        host.SaveFileName(caption, QStringLiteral("*.txt|*.txt"), caption + QStringLiteral(".txt"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".txt");
    QString error;
    if (!SaveListFile(path, caption, lines, &error)) {
        qCWarning(log).noquote() << error;
        host.Boxes().Error(host.Lang().GetLangText(52, LangSection::Bilhetagem).arg(path), kProgramCaption);
    }
}

} // namespace rudavi
