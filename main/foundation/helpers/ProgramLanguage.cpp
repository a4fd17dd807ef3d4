#include "ProgramLanguage.h"

#include "MLocale.h"
#include "modResourceString.h"

namespace ProgramLanguage {

void Apply(int16_t vintLanguage) {
    modResourceString::SetLanguage(vintLanguage);
    MLocale::ApplyDefaultLocale();
}

} // namespace ProgramLanguage
