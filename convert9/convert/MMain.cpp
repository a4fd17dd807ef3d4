/*
 * Sets up language and conversion component before building the window that relies on them.
 */
#include "MMain.h"

#include "CMainComponent.h"
#include "FMain.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <memory>

namespace {
// Owns the window; another StartConvert call would destroy the previous one.
std::unique_ptr<FMain> frmMain;
}

FMain* MMain::StartConvert() {
    modResourceString::SetLanguage(modRegistryApp::GetLanguageSetting(7));
    ConvertQL9::RegisterComponent();
    frmMain = std::make_unique<FMain>();
    frmMain->Execute();
    return frmMain.get();
}
