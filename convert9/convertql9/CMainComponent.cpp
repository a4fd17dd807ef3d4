/*
 * Runs a conversion for callers that know only the ProgID: each Execute builds its own CMain,
 * whose run opens the conversion window.
 */
#include "CMainComponent.h"

#include "ComRuntime.h"
#include "FProgress.h"

#include <QPointer>
#include <QWidget>

CMainComponent::CMainComponent(QWidget* parent) : m_parent(parent) {}

int CMainComponent::Execute(const QString& vstrVersion, const QString& vstrDatabaseName) {
    CMain main(ConvertQL9::WindowRun(m_parent));
    return main.Execute(vstrVersion, vstrDatabaseName);
}

CMain::Run ConvertQL9::WindowRun(QWidget* parent) {
    // The owner may be gone when the run starts; the window then opens without a parent.
    QPointer<QWidget> owner(parent);
    return [owner](ConversionState& state, bool migrate) {
        FProgress window(state, owner.data());
        return window.Execute(migrate);
    };
}

void ConvertQL9::RegisterComponent() {
    ComRuntime::registerFactory(ProgId, [](QWidget* parent) { return new CMainComponent(parent); });
}
