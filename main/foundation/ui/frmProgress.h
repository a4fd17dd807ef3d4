#pragma once
// Progress window shown modeless while a long piece of work runs; Cancel may be offered.

#include "CancellableProgressDialog.h"

#include <QString>
#include <cstdint>

class frmProgress : public CancellableProgressDialog {
    Q_OBJECT
public:
    explicit frmProgress(QWidget* parent = nullptr);

    // Clears Aborted, captions the window and shows it modeless; without Cancel the button
    // is hidden and the window shorter. The caller closes the window when its work ends.
    void Execute(const QString& rstrCaption, bool vbCancelActive);

    void SetMax(int32_t vlMax);
    void SetMin(int32_t vlMin);
    // Out-of-range positions are held at the nearest end rather than dropped.
    void SetValue(int32_t vlValue);
    int32_t Value() const;

private:
    QString m_caption;
    bool m_cancelActive = true;
};
