/*
 * Builds a new Qt file dialog from the caller's properties on each call and writes back only
 * FileName, so Cancel leaves them all as they were set.
 */
#include "CommonDialog.h"

#include "FileDialogFilters.h"

#include <QFileDialog>
#include <QStringList>

bool CommonDialog::choose(QWidget* parent, bool save) {
    QFileDialog dialog(parent, DialogTitle);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The overwrite question is the caller's, with its own texts.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = FileDialogNameFilters(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1: 2 selects filters[1], while 0 or a number past the end falls
        // back to the first.
        dialog.selectNameFilter(filters.value(FilterIndex - 1, filters.first()));
    }
    if (!DefaultExt.isEmpty())
        dialog.setDefaultSuffix(DefaultExt);
    if (!InitDir.isEmpty())
        dialog.setDirectory(InitDir);
    // A FileName holding '*' is a pattern and is not preselected.
    if (!FileName.isEmpty() && !FileName.contains(QLatin1Char('*')))
        dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().first();
    return true;
}
