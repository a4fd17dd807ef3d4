/*
 * Turns the outcome of a bank transfer into a message in German, French, Italian or English. A
 * caller names the outcome as a Lead; told() has words() pick its text and fill in the one
 * argument, then sets the bank's message below it. Three of the cancelled outcomes have no text of
 * their own: words() joins cancelledPrefix() with the words of the matching failure, which it gets
 * by calling itself. The functions are inline and keep no state, so they may be called in any
 * order, and a language id that is not known gives English.
 */
#pragma once
// What every connector tells at the end of a transfer, as the user reads it: the outcome's own
// words first, then what the bank said. The same words in every connector's table.

#include <QString>

namespace outcomewords {

// Each value has its own case in words(), which goes by the name, so the order here carries no
// meaning. A new value needs a case there with all four languages; without one its text would come
// out empty. Where no %1 is noted, an argument passed along has no effect.
enum class Lead {
    UploadDone,           // %1 the payment file
    UploadNotSent,        //
    UploadRefused,        //
    UploadMayHaveArrived, //
    UploadPartlyTaken,    //
    AnsweredWithStatus,   // %1 the status
    TakenElsewhere,       // %1 the other address
    NotTakenWithStatus,   // %1 the status
    // Kept apart from Cancelled because the file may already be at the bank: the user is told to
    // check before sending again, while Cancelled says plainly that nothing was sent.
    CancelledAfterSending,
    Cancelled,      // before an upload was sent
    ESRDone,        // %1 where the data were saved
    ESRFailed,      //
    ESRCancelled,   //
    BalancesDone,   // %1 the accounts
    BalancesPartly, //
    BalancesFailed, //
    BalancesCancelled,
    LaterStep, // %1 what the later step said
};

// "The transfer was cancelled." in a language by the program's language id.
inline QString cancelledPrefix(qint16 language) {
    // The ids must match those that words() tests for its index, or a cancelled outcome would mix
    // two languages. The default takes 9 and every id not listed.
    switch (language) {
    case 7:
        return QStringLiteral("Der Vorgang wurde abgebrochen.");
    case 12:
        return QStringLiteral("L'opération a été interrompue.");
    case 16:
        return QStringLiteral("L'operazione è stata interrotta.");
    default:
        return QStringLiteral("The transfer was cancelled.");
    }
}

// The words in a language by the program's language id: 7 German, 12 French, 16 Italian,
// 9 English.
inline QString words(Lead lead, qint16 language = 9, const QString& arg = QString()) {
    // The index into the four texts of pick(): 12 gives 1, the French one; 9 gives 3, and so does
    // an id not listed, such as 5.
    const int k = language == 7 ? 0 : language == 12 ? 1 : language == 16 ? 2 : 3;
    // The order German, French, Italian, English is tied to k by position alone. Two texts swapped
    // in a call still compile and would reach readers of the wrong language.
    auto pick = [k](const char* de, const char* fr, const char* it, const char* en) {
        const char* all[] = {de, fr, it, en};
        // The texts hold accents and umlauts as UTF-8 bytes, so they are read as UTF-8; read as
        // Latin-1, each such letter would turn into two.
        return QString::fromUtf8(all[k]);
    };
    // Stays empty unless a case fills it. The switch has no default, so a compiler that warns
    // about switches over an enum can point out a value without a case.
    QString text;
    switch (lead) {
    case Lead::UploadDone:
        // Neighbouring literals without a comma join into one text, and a comma starts the next
        // language. As pick() takes exactly four, a comma lost between two languages does not
        // compile.
        text = pick("Die Zahlungsdatei '%1' wurde erfolgreich übermittelt.",
                    "Le fichier de paiements '%1' a été transmis avec succès.",
                    "Il file dei pagamenti '%1' è stato trasmesso con successo.",
                    "Transmission of the payments file '%1' successfull.");
        break;
    case Lead::UploadNotSent:
        text = pick("Die Zahlungsdatei wurde nicht an die Bank gesendet.",
                    "Le fichier de paiements n'a pas été envoyé à la banque.",
                    "Il file dei pagamenti non è stato inviato alla banca.",
                    "The payment file was not sent to the bank.");
        break;
    case Lead::UploadRefused:
        // A definite no, so there is no advice to look in the e-banking first. It suits only an
        // answer that rules out that the file was taken.
        text = pick("Die Bank hat die Zahlungsdatei nicht angenommen.",
                    "La banque n'a pas accepté le fichier de paiements.",
                    "La banca non ha accettato il file dei pagamenti.",
                    "The bank did not take the payment file.");
        break;
    case Lead::UploadMayHaveArrived:
        // Claims neither success nor failure. The advice to check comes before any resending,
        // since a file that did arrive would otherwise reach the bank twice; a translation must
        // keep that part.
        text = pick("Die Zahlungsdatei ist möglicherweise bei der Bank angekommen: Prüfen Sie im "
                    "E-Banking, ob sie angekommen ist, bevor Sie sie nochmals senden.",
                    "Le fichier de paiements est peut-être arrivé à la banque : vérifiez dans "
                    "votre e-banking s'il est arrivé avant de l'envoyer à nouveau.",
                    "Il file dei pagamenti potrebbe essere arrivato alla banca: verifichi nel suo "
                    "e-banking se è arrivato prima di inviarlo di nuovo.",
                    "The payment file may have reached the bank: check in your e-banking whether "
                    "it arrived before you send it again.");
        break;
    case Lead::UploadPartlyTaken:
        // For an answer that says two things at once about one file. Neither the words of success
        // nor those of refusal would be true for all its payments, so the user is sent to look at
        // them one by one.
        text = pick("Die Antwort der Bank sagt zugleich, dass Zahlungen der Datei bei der Bank "
                    "warten, und dass andere fehlerhaft sind oder abgelehnt wurden: Die "
                    "Zahlungsdatei wurde möglicherweise zum Teil angenommen. Prüfen Sie im "
                    "E-Banking, welche Zahlungen angekommen sind, bevor Sie die Datei nochmals "
                    "senden.",
                    "La réponse de la banque indique à la fois que des paiements du fichier "
                    "attendent à la banque et que d'autres sont erronés ou ont été refusés : le "
                    "fichier de paiements a peut-être été accepté en partie. Vérifiez dans votre "
                    "e-banking quels paiements sont arrivés avant d'envoyer le fichier à nouveau.",
                    "La risposta della banca indica sia che pagamenti del file attendono presso la "
                    "banca sia che altri sono errati o sono stati rifiutati: il file dei pagamenti "
                    "potrebbe essere stato accettato in parte. Verifichi nel suo e-banking quali "
                    "pagamenti sono arrivati prima di inviare di nuovo il file.",
                    "The bank's answer says both that payments of the file wait at the bank and "
                    "that others are erroneous or were refused: the payment file may have been "
                    "taken in part. Check in your e-banking which payments arrived before you "
                    "send the file again.");
        break;
    case Lead::AnsweredWithStatus:
        // The status comes in as text, so the caller turns a number into a string first: "500"
        // gives "answered the upload with status 500".
        text = pick("Der Server der Bank hat auf die Übermittlung mit dem Status %1 geantwortet, "
                    "statt sie zu bestätigen. Die Zahlungsdatei ist möglicherweise angekommen: "
                    "Prüfen Sie im E-Banking, ob sie angekommen ist, bevor Sie sie nochmals "
                    "senden.",
                    "Le serveur de la banque a répondu à l'envoi avec le statut %1 au lieu de le "
                    "confirmer. Le fichier de paiement est peut-être arrivé : vérifiez dans votre "
                    "e-banking s'il est arrivé avant de l'envoyer à nouveau.",
                    "Il server della banca ha risposto all'invio con lo stato %1 invece di "
                    "confermarlo. Il file di pagamento potrebbe essere arrivato: verifichi nel suo "
                    "e-banking se è arrivato prima di inviarlo di nuovo.",
                    "The bank's server answered the upload with status %1 instead of confirming "
                    "it. The payment file may have arrived: check in your e-banking whether it "
                    "did before you send it again.");
        break;
    case Lead::TakenElsewhere:
        // The 303 is part of the text; the argument is the address alone.
        text = pick("Der Server der Bank hat die Zahlungsdatei entgegengenommen (Status 303) und "
                    "verweist für seine Antwort an eine andere Adresse (%1); diese Antwort wurde "
                    "nicht gelesen. Die Zahlungsdatei ist möglicherweise angekommen: Prüfen Sie im "
                    "E-Banking, ob sie angenommen wurde, bevor Sie sie nochmals senden.",
                    "Le serveur de la banque a reçu le fichier de paiement (statut 303) et renvoie "
                    "pour sa réponse à une autre adresse (%1) ; cette réponse n'a pas été lue. Le "
                    "fichier de paiement est peut-être arrivé : vérifiez dans votre e-banking s'il "
                    "a été accepté avant de l'envoyer à nouveau.",
                    "Il server della banca ha ricevuto il file di pagamento (stato 303) e rinvia "
                    "per la sua risposta a un altro indirizzo (%1); questa risposta non è stata "
                    "letta. Il file di pagamento potrebbe essere arrivato: verifichi nel suo "
                    "e-banking se è stato accettato prima di inviarlo di nuovo.",
                    "The bank's server took the payment file (status 303) and points to its answer "
                    "at another address (%1); that answer was not read. The payment file may have "
                    "arrived: check in your e-banking whether it was accepted before you send it "
                    "again.");
        break;
    case Lead::NotTakenWithStatus:
        // Takes a status as AnsweredWithStatus does, but says the file was not taken. The caller
        // decides between the two by whether the status leaves any doubt about that.
        text = pick("Der Server der Bank hat die Übermittlung mit dem Status %1 abgelehnt; die "
                    "Zahlungsdatei wurde nicht angenommen.",
                    "Le serveur de la banque a refusé l'envoi avec le statut %1 ; le fichier de "
                    "paiement n'a pas été accepté.",
                    "Il server della banca ha rifiutato l'invio con lo stato %1; il file di "
                    "pagamento non è stato accettato.",
                    "The bank's server refused the upload with status %1; the payment file was not "
                    "taken.");
        break;
    case Lead::CancelledAfterSending:
        text = pick("Der Vorgang wurde abgebrochen, nachdem die Datei gesendet war. Sie ist "
                    "möglicherweise bei der Bank angekommen: Prüfen Sie im E-Banking, ob sie "
                    "angekommen ist, bevor Sie sie nochmals senden.",
                    "L'opération a été interrompue après l'envoi du fichier. Il est peut-être "
                    "arrivé à la banque : vérifiez dans votre e-banking s'il est arrivé avant de "
                    "l'envoyer à nouveau.",
                    "L'operazione è stata interrotta dopo l'invio del file. Potrebbe essere "
                    "arrivato alla banca: verifichi nel suo e-banking se è arrivato prima di "
                    "inviarlo di nuovo.",
                    "The transfer was cancelled after the file had been sent. It may have reached "
                    "the bank: check in your e-banking whether it arrived before you send it "
                    "again.");
        break;
    case Lead::Cancelled:
        // Returns at once, past the replacement at the end, as neither sentence has a %1. The
        // inner call ends in a plain case, so it goes one level deep. Language 9 gives "The
        // transfer was cancelled. The payment file was not sent to the bank."
        return cancelledPrefix(language) + u' ' + words(Lead::UploadNotSent, language);
    case Lead::ESRDone:
        // The French text has a space before its colon and the other three have none; keep that
        // when changing them.
        text = pick("Die ESR-Daten wurden erfolgreich heruntergeladen und gespeichert: %1",
                    "Les données BVR ont été téléchargées avec succès et enregistrées : %1",
                    "I dati PVR sono stati scaricati con successo e salvati: %1",
                    "The PSR data have been downloaded with success and saved: %1");
        break;
    case Lead::ESRFailed:
        text = pick("Die ESR-Daten wurden nicht oder nicht vollständig heruntergeladen.",
                    "Les données BVR n'ont pas été téléchargées, ou pas entièrement.",
                    "I dati PVR non sono stati scaricati, o non completamente.",
                    "The PSR data were not downloaded, or not all of them.");
        break;
    case Lead::ESRCancelled:
        // The failure's words also cover a download stopped halfway, since they say "not
        // downloaded, or not all of them".
        return cancelledPrefix(language) + u' ' + words(Lead::ESRFailed, language);
    case Lead::BalancesDone:
        // Several accounts come as one string, already joined by the caller.
        text = pick("Der Saldo der Konten %1 wurde erfolgreich aktualisiert.",
                    "Le solde du/des compte(s) %1 a été mis à jour avec succès.",
                    "Il saldo del/dei conto/i %1 è stato aggiornato con successo.",
                    "The balance of the account(s) %1 has been updated with success.");
        break;
    case Lead::BalancesPartly:
        // Ends in a colon and leads into the text that told() sets below it, so this outcome needs
        // a said that is not empty to read as a whole.
        text = pick("Nicht alle Kontosaldi konnten aktualisiert werden! Folgender Fehler ist "
                    "aufgetreten:",
                    "Tous les soldes n'ont pas pu être mis à jour ! L'erreur suivante s'est "
                    "produite :",
                    "Non tutti i saldi sono stati aggiornati! Si è verificato il seguente errore:",
                    "Not all the account balances have been updated successfully! The following "
                    "error occured:");
        break;
    case Lead::BalancesFailed:
        text = pick("Die Kontosaldi wurden nicht aktualisiert.",
                    "Les soldes des comptes n'ont pas été mis à jour.",
                    "I saldi dei conti non sono stati aggiornati.",
                    "The account balances were not updated.");
        break;
    case Lead::BalancesCancelled:
        return cancelledPrefix(language) + u' ' + words(Lead::BalancesFailed, language);
    case Lead::LaterStep:
        // Speaks of the outcome "above", so it belongs after the words of another outcome and
        // cannot stand as a message of its own.
        text = pick("Danach ist ein weiterer Schritt fehlgeschlagen (Abmelden oder Aufräumen); am "
                    "Ergebnis oben ändert das nichts: %1",
                    "Une étape suivante (la déconnexion ou le nettoyage) a ensuite échoué ; cela "
                    "ne change rien au résultat ci-dessus : %1",
                    "Un passo successivo (la disconnessione o la pulizia) è poi fallito; ciò non "
                    "cambia il risultato sopra: %1",
                    "A later step (the logout or clean-up) failed afterwards; this does not change "
                    "the outcome above: %1");
        break;
    }
    // Text without a %1 passes unchanged, whatever arg holds. What is put in is not searched
    // again, so an address or a path that itself contains "%1" comes through as it is.
    return text.replace(QStringLiteral("%1"), arg);
}

// The outcome's words, then what the bank said (left out when it said nothing).
inline QString told(Lead lead, const QString& said, qint16 language = 9,
                    const QString& arg = QString()) {
    // The argument is filled in before said is added, so a "%1" in the bank's message is left
    // alone.
    const QString first = words(lead, language, arg);
    return said.isEmpty() ? first : first + QStringLiteral("\r\n\r\n") + said;
}

} // namespace outcomewords
