#pragma once
// The conversion entry as a component: created by its ProgID "ConvertQL9.CMain" and called by
// name, as the conversion program and the restore of an old backup set do.

#include "CMain.h"

#include <QObject>
#include <QString>

class QWidget;

class CMainComponent : public QObject {
    Q_OBJECT
public:
    explicit CMainComponent(QWidget* parent = nullptr);
    // 1 converted, 2 not completed, 3 aborted or failed, 10 a database failed to open or the
    // user declined.
    Q_INVOKABLE int Execute(const QString& vstrVersion, const QString& vstrDatabaseName);

private:
    QWidget* m_parent;
};

namespace ConvertQL9 {
inline const QString ProgId = QStringLiteral("ConvertQL9.CMain");
// The run that shows the conversion window over the opened databases.
CMain::Run WindowRun(QWidget* parent = nullptr);
// Enters the component's factory under its ProgID.
void RegisterComponent();
} // namespace ConvertQL9
