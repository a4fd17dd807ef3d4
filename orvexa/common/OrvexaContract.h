#pragma once
// What a bank-connector plug-in offers the program, for plug-in authors.
//
// A plug-in is a shared library in the program's plug-in folder (or the home's "plugins"
// folder) that exports the two component entry points of platform/com (QlComClassNames,
// QlComCreateObject) and serves one ProgID, "<library>.Corvexa" ("talvex.Corvexa",
// "norvell_corvanto.Corvexa", "citronia.Corvexa", "XRBLink.Corvexa"). The host (COrvexa)
// creates the object by that ProgID, keeps one object alive, and calls its members by name
// through the meta-object system: member names below are exact, letter case is ignored by the
// caller, and the order of the members does not matter.
//
// Members (all on the object the factory returns):
//   property LanguageId  (qint16, written)  7 German, 12 French, 16 Italian, 9 English; any other
//                        value counts as 7. Picks the plug-in's string-table block and help file.
//   property ClientId (qint32), UserId (qint32), Administrator (bool)   written before each call
//   property HaveHelp (bool, read)          always true
//   property ValidityHandler (QObject*, read)  a NEW object without parent on every read, with
//                        Check(QString) -> QString and Event_KeyPress(qint16&); the caller owns it
//                        (the host refuses an object that has a parent).
//   Initialize(std::shared_ptr<JetWorkspace> vwrkDB, qint16 vintLanguageId, qint32 vlngClientId,
//              qint32 vlngUserId, bool vblnAdministrator, QString vstrAppPath)
//                        called once, right after creation. vwrkDB is the program's open
//                        workspace: the plug-in attaches its own clsDatabase to it with Clone and
//                        never opens a database itself. vstrAppPath is the folder that stands in
//                        for the program folder: the home folder, which holds "UserData",
//                        the plug-in's INI file "<library>.ini" and its log "<library>.log".
//   Configure() -> qint32
//   Transmit(qint32 vlngOrderid [, QString vstrInstituteKey]) -> qint32
//   Customize(QWidget* vfrmDlg [, QString vstrInstituteKey])  the create-order dialog: its Name is
//                        the widget's objectName() ("FCreateOrder"), its Caption the windowTitle().
//   ESRDownload(QString& rstrFilename [, QString vstrInstituteKey]) -> qint32
//   AccountTotals(std::shared_ptr<JetRecordset>& rrecAccounts [, QString vstrInstituteKey]) ->
//   qint32 EditContract(qint32& rlngContractId), EditAccount(qint32 vlngContractId) -> qint32,
//   GetContractType(QString vstrType) -> QString                   (postal plug-in only)
//   CreateOrder / TransmitOrder(QVariant& rvntCurrencyAmount, qint16 vnTotPayments,
//              QString& rstrDescription, QString& rstrFilename, QDateTime& rdatDueDate,
//              qint32& rlngOptions) -> qint32, always 2
// A parameter declared as a non-const reference is passed by reference: what the plug-in
// leaves there reaches the caller. The institute key is passed only when the plug-in's entry in
// the program's list names an institute; a plug-in without the key parameter is registered
// without one. A member that is missing or called with the wrong number of arguments is an
// error, which the host turns into the member's failure result.
//
// Results: 1 done (the only value the host acts on: Transmit's 1 marks the order accepted),
// 2 cancelled, not supported or ended by the plug-in's own error handling, 10 the bank dialogue
// failed after the login was confirmed, 0 Configure with nothing to configure (and the XRB
// plug-in's failed upload or download after a good login).
//
// What a transfer tells the user at its end, and its result, come from one TransferOutcome that the
// session feeds with every step (the worst first: may have arrived, refused, nothing sent,
// success; a later step such as the logout only adds its words). The words of each outcome are
// its own: a step hands over only its outcome and what the bank said, which follows them. The
// order's payment file is read once, through OrderFile, before the login (an empty one is
// refused), and what was read is what is sent. Both live in orvexa/common; a new connector uses
// them.
//
// Widths of windows and controls are kept in twips (1440 per inch at the screen's logical DPI)
// where the program stores them; a plug-in's own windows use Qt's pixels.
//
// A plug-in links no copy of the program's foundation or platform (settings store, log, message
// helper, database layer, string-table runtime): its references to them are resolved against
// the program that loads it, so there is one settings store, one message helper and one
// database workspace in the process. Its own module state (profile path, log switch, language,
// its string table) is compiled into it with hidden symbols.

#include "OrvexaTypes.h"
