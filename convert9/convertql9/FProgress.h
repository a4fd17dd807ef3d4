#pragma once
// The conversion window: empties the new database, copies the old database's tables into it in
// the order of the old version, updates the bank clearing numbers, reports the outcome and,
// when asked, migrates the old postal videotex contracts.
//
// The run yields to the event loop between steps; those are the only moments a close of the
// window (the user's abort) takes effect. A step error ends the run with a message that names
// the table being converted and the error number.

#include "ConversionState.h"
#include "ConversionSteps.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

namespace ConvertQL9 {

class FProgress : public QDialog {
    Q_OBJECT
public:
    explicit FProgress(ConversionState& state, QWidget* parent = nullptr);
    ~FProgress() override;

    // Shows the window modally, which runs the conversion; 1 converted, 2 not started, 3
    // aborted or stopped by an error.
    int Execute(bool vblnMigrateToCitronia);
    // Sets the item being processed and repaints it at once.
    void ShowTableName(const QString& vstrTableName);
    int Result() const { return m_result; }
    // Builds the migration report from the migration's counters (texts 56 to 60).
    static QString MigrationReport(const std::array<long, 3>& payments,
                                   const std::array<long, 3>& templates);

    QLabel* lblTitle;
    QLabel* lblTableName;
    QProgressBar* aniCopy; // a busy indicator in place of the copy animation

signals:
    // After step vintStep of the old version's branch, while the window yields.
    void StepFinished(int vintStep);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RunConversion();
    bool EmptyNewDatabase();
    // Migrates the working copy; its report is kept for after the announcement of success.
    bool MigrateToCitronia();
    void olderBranch();
    void clientBranch();
    void commonEnding();
    void abortEnding();
    void yield();
    bool aborted() const { return m_result == 3; }
    // Runs one step of the branch unless the run was aborted (always: regardless), then yields.
    void step(int number, const std::function<void()>& body, bool always = false);

    ConversionState& m_state;
    ConversionSteps m_steps;
    int m_result = 2;
    bool m_migrate = false;
    bool m_firstActivation = true;
    bool m_running = false;
    long m_contractOffset = 0;
    QString m_migrationReport;
};

} // namespace ConvertQL9
