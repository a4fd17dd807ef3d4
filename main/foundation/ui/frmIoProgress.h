#pragma once
// Progress window of the backup. Its caller shows it, moves progressBar() itself, reads
// Aborted between steps and closes it.

#include "CancellableProgressDialog.h"

class frmIoProgress : public CancellableProgressDialog {
    Q_OBJECT
public:
    explicit frmIoProgress(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};
