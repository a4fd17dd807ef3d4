#pragma once
// Dial-up before a bank's page is opened in the browser. Callers (the e-banking page of an
// order, the bank-connector plug-ins) ask GetDialUpSettings first; when it gives True with
// an entry, DialUp(entry) before the browser starts or the bank is contacted; False from
// either means nothing is opened or sent.

#include <QString>

namespace MRAS {

// The registry root of the dial-up settings; empty (the default) is the program's own
// "SOFTWARE\vandel\Quillora\9.0\". A plug-in sets its base before the first call.
void SetRegistryBase(const QString& vstrRegistryBase);
QString RegistryBase();
// The root actually used, with a trailing backslash.
QString RegistryRoot();

// True: the settings are usable; the entry is the one to dial, or "" when the computer
// reaches the Internet through its network (dialling is switched off, or no entry is set and
// the phone book has none). False: dialling is wanted but no entry is set although the phone
// book has entries (text 1675), or the entry set is not in the phone book; the user has been
// told and the entry is left unchanged.
bool GetDialUpSettings(QString& rstrEntry);

// True when a connection through the entry is up (already, or newly dialled). False when
// the user cancelled or the dialling failed; its messages have been shown.
bool DialUp(const QString& vstrEntry);

// The hang-up wait of the connect window gives up after this long.
constexpr int HangUpWaitMs = 10000;

} // namespace MRAS
