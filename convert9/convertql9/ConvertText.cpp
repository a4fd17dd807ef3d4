/*
 * Supplies the messages, labels and questions of the database conversion in German, French,
 * Italian or English, looked up by number. The texts sit in one constant map whose entries hold
 * the four languages in a fixed column order. A lookup first finds the entry for the number, then
 * asks the resource string module for the current language and turns that code into a column
 * index. The chosen column comes back as a QString with its %1, %2 and %3 markers still in place,
 * so filling them in is left to the caller. Apart from the map, which is built once, nothing is
 * kept between calls.
 */
#include "ConvertText.h"

#include "modResourceString.h"

#include <array>
#include <map>

namespace {

using Texts = std::array<const char*, 4>; // German, French, Italian, English

// Hands out the map through a function-local static instead of a namespace-level object. It is
// built on the first call, so a lookup made while other static objects are still being constructed
// already finds it complete, and C++ guarantees that concurrent first calls build it only once.
// Every call returns a reference to the same object, and GetText depends on that: it compares an
// iterator from one call with the end() of another, which is only valid within a single container.
// Returning by value would break that comparison and copy the whole map on each lookup.
const std::map<int, Texts>& table() {
    // An entry needs four strings, in the order German, French, Italian, English, because the
    // position alone decides the language. Long texts are split into adjacent literals that the
    // compiler joins, so only a comma separates two languages. If one is lost, two languages
    // merge, the later ones move up a column and the last pointer becomes null, all without a
    // compile error; a fifth string would be rejected. A number must be used once: of two entries
    // with the same key the map keeps one and drops the other silently. Markers such as %1 have to
    // appear in all four columns.
    static const std::map<int, Texts> texts = {
        {2, {"&Durchsuchen...", "&Parcourir...", "&Sfoglia...", "&Browse..."}},
        {3, {"Abbrechen", "Annuler", "Annulla", "Abort"}},
        {4, {"Hilfe", "Aide", "Aiuto", "Help"}},
        {5, {"OK", "OK", "OK", "OK"}},
        {6, {"Fehler", "Erreur", "Errore", "Error"}},
        {7,
         {"Die Datenkonversion ist nicht vollständig.",
          "La conversion des données n'est pas complète.", "La conversione dati non è completa.",
          "Conversion not complete."}},
        {8, {"Start", "Démarrer", "Avvio", "Start"}},
        {9,
         {"Datenbankkonversion", "Conversion de la banque de données",
          "Conversione della banca dati", "Database conversion"}},
        {10,
         {"Zu konvertierende Datei:", "Fichier à convertir:", "File da convertire:",
          "File to be converted:"}},
        {11,
         {"Hinweis: Nach der Konversion kann das neue QUILLORA Datenbankformat nicht mehr von "
          "älteren Quillora Versionen (3.x/7.x/8.x) verwendet werden.",
          "Remarque: après la conversion, le nouveau format de la banque de données QUILLORA ne "
          "peut plus être utilisé par les anciennes versions de Quillora (3.x/7.x/8.x).",
          "Nota: dopo la conversione, il nuovo formato della banca dati QUILLORA non può più "
          "essere utilizzato dalle versioni precedenti di Quillora (3.x/7.x/8.x).",
          "Note: After the conversion, the new QUILLORA data base format can no longer be used "
          "by older Quillora versions (3.x/7.x/8.x)."}},
        {12,
         {"Um Ihre alte QUILLORA Datenbank in das neue Format zu konvertieren, geben Sie den Pfad "
          "und den Dateinamen Ihrer alten Datenbank ein und klicken Sie auf Start.",
          "Pour convertir votre ancienne banque de données QUILLORA dans le nouveau format, "
          "indiquez le chemin et le nom de fichier de votre ancienne banque de données et "
          "cliquez sur Démarrer.",
          "Per convertire la vostra vecchia banca dati QUILLORA nel nuovo formato, indicate il "
          "percorso e il nome del file della vecchia banca dati e cliccate su Avvio.",
          "To convert your old QUILLORA database into the new format, enter the path and file "
          "name of your old database and click the start button."}},
        {15,
         {"Konversionsfortschritt", "Conversion", "Progresso conversione", "Conversion progress"}},
        {16, {"DBTable", "DBTable", "DBTable", "Item"}},
        {18, {"Mandantenliste", "Liste des mandants", "Lista dei mandanti", "List of Clients"}},
        {19, {"Mandanten", "Mandants", "Mandanti", "Clients"}},
        {21, {"Name", "Nom", "Nome", "Name"}},
        {22, {"Beschreibung", "Description", "Descrizione", "Description"}},
        {23,
         {"Datenkonversion", "Conversion des données", "Conversione die dati", "Data conversion"}},
        {24,
         {"Es sind %1 Banken hinzugefügt worden.", "%1 banques ont été ajoutées.",
          "%1 banche sono state aggiunte.", "%1 banks have been added."}},
        {25,
         {"Es sind %1 Banken gelöscht worden.", "%1 banques ont été effacées.",
          "%1 banche sono state cancellate.", "%1 banks have been deleted."}},
        {26,
         {"Eventuell in den Stammdaten vorhandene Zahlungen mit grünen Einzahlungsscheinen wurden "
          "in rote Einzahlungsscheine konvertiert, da die grünen nicht mehr verwendet werden.",
          "Les données de base correspondant à des BV verts ont été converties en BV rouges, car "
          "les BV verts ne sont plus utilisés.",
          "I dati di base correspondenti ai BV verdi sono stati convertiti in BV rossi, perchè i "
          "BV verdi non sono più utilizati.",
          "The payment templates corresponding to ES green has been converted in ES red, because "
          "the ES green are obsolete."}},
        {27,
         {"Es sind %1 Banken ungültig geworden.", "%1 banques ont été marquées comme invalides.",
          "%1 banche sono state invalidate.", "%1 banks were marked as invalid"}},
        {28,
         {"Die Daten sind erfolgreich konvertiert worden.",
          "Les données ont été converties avec succès.",
          "I dati sono stati convertiti con successo.", "The data was successfully converted."}},
        {29,
         {"Es sind %1 Banken aufdatiert worden.", "%1 banques ont été mises à jour.",
          "%1 banche sono state aggiornate.", "%1 banks have been updated."}},
        {30,
         {"Datenbankfehler", "Erreur dans la banque de données", "Errore banca dati",
          "Data base error"}},
        {31,
         {"Quillora Datenbank (*.mdb)|*.mdb", "Banque de données Quillora (*.mdb)|*.mdb",
          "Banca dati Quillora (*.mdb)|*.mdb", "Quillora database (*.mdb)|*.mdb"}},
        {32,
         {"Im nächsten Schritt werden Ihre bisherigen Videotex-Verträge der Post auf Citronia "
          "umgestellt.",
          "L'étape suivante transfère vos anciens contrats vidéotex de la Poste vers Citronia.",
          "Il prossimo passo trasferisce i vostri vecchi contratti videotex della Posta a "
          "Citronia.",
          "The next step migrates your old postal videotex contracts to Citronia."}},
        {33,
         {"Umstellung von Videotex auf Citronia", "Migration de vidéotex vers Citronia",
          "Migrazione da videotex a Citronia", "Migration from videotex to Citronia"}},
        {34, {"Warnung", "Attention", "Attenzione", "Attention"}},
        {35,
         {"Die Datenbank kann nicht geschlossen werden.",
          "La banque de données ne peut pas être fermée.", "La banca dati non può essere chiusa.",
          "Data base cannot be closed."}},
        {36,
         {"Die Datenbank kann nicht reorganisiert werden.",
          "La banque de données ne peut pas être réorganisée.",
          "La banca dati non può essere riorganizzata.", "Data base cannot be re-organised."}},
        {38,
         {"Sie sind dabei, die QUILLORA %1 Datenbank %2 in das neue Format zu konvertieren. Wenn "
          "Sie fortfahren möchten, bestätigen Sie bitte mit OK.",
          "Vous allez convertir la banque de données QUILLORA %1 %2 dans le nouveau format. Si "
          "vous voulez continuer, veuillez confirmer avec OK.",
          "State per convertire la banca dati QUILLORA %1 %2 nel nuovo formato. Se volete "
          "continuare, confermate con OK.",
          "You are going to convert the QUILLORA %1 database %2 into the new format. If you want "
          "to continue, please confirm with Ok."}},
        {39,
         {"Beim konvertieren der Tabelle '%1' ist ein Fehler aufgetreten.\n\nrc = %2",
          "Une erreur est survenue lors de la conversion de la table '%1'.\n\nrc = %2",
          "Nella conversione della tabella '%1' c'è stato un errore.\n\nrc = %2",
          "An error occured whilst converting table '%1'.\n\nrc = %2"}},
        {40,
         {"Ihre neue QUILLORA Datenbank ist nicht leer! Wenn Sie fortfahren, wird sie "
          "überschrieben.",
          "Votre nouvelle banque de données QUILLORA n'est pas vide! Si vous continuez, elle "
          "sera écrasée.",
          "La vostra nuova banca dati QUILLORA non è vuota! Se continuate, sarà sovrascritta.",
          "Your new QUILLORA database is not empty! If you continue, it will be overwritten."}},
        {41,
         {"Die neue QUILLORA Datenbank konnte nicht initialisiert werden. Überprüfen Sie, ob "
          "QUILLORA korrekt installiert wurde.",
          "La nouvelle banque de données de PQUILLORA n'a pas pu être initialisée. Contrôlez si "
          "QUILLORA a été correctement installé.",
          "La banca dati di QUILLORA non poteva essere inizializata. Controllate se QUILLORA è "
          "stato installato correttamente.",
          "The initialization of the new data base was not successful. Check if QUILLORA has "
          "been installed correctly."}},
        {42,
         {"Die neue QUILLORA Datenbank konnte nicht geöffnet werden.",
          "La nouvelle banque de données de QUILLORA n'a pas pu être ouverte.",
          "La banca dati di QUILLORA non poteva essere aperta.",
          "The new QUILLORA data base could not be opened."}},
        {43,
         {"Reorganisiere Datenbank.", "Réorganisation de la banque de données.",
          "Riorganizzazione banca dati.", "Reorganising database."}},
        {44, {"Konvertiere Tabelle:", "Conversion:", "Converta:", "Converting:"}},
        {45, {"Lösche Tabelle:", "Efface table:", "Cancella la tabella:", "Delete Table:"}},
        {46,
         {"Die Migration ist nicht möglich, weil Postaufträge mit Zahlungen noch vorhanden sind.",
          "La migration n'est pas possible car des ordres postaux avec des paiements existent "
          "encore.",
          "La migrazione non è possibile perchè ordini postali con pagamenti esistono ancora.",
          "The migration is not possible because post orders with payments still exist."}},
        {47,
         {"Eine Zahlung wurde gelöscht.", "Un paiement a été effacé.",
          "Un pagamento è stato cancellato.", "One payment has been deleted."}},
        {48,
         {"%1 Zahlungen wurden gelöscht.", "%1 paiements ont été effacés.",
          "%1 pagamenti sono stati cancellati.", "%1 payments have been deleted."}},
        {49,
         {"Eine Zahlung aus den Stammdaten wurde gelöscht.",
          "Un paiement des données de base a été effacé.",
          "Un pagamento dei dati di base è stato cancellato.",
          "One payment form the payment templates has been deleted."}},
        {50,
         {"%1 Zahlungen aus den Stammdaten wurden gelöscht.",
          "%1 paiements des données de base ont été effacés.",
          "%1 pagamenti dei dati di base sono stati cancellati.",
          "%1 payments form the payment templates have been deleted."}},
        {51,
         {"Fehler Nr. %1 während der Migration.", "Erreur %1 pendant la migration.",
          "Errore %1 durante la migrazione.", "Error %1 during the migration."}},
        {52,
         {"Eine Zahlung wurde geändert.", "Un paiement a été modifié.",
          "Un pagamento è stato modificato.", "One payment has been modified."}},
        {53,
         {"%1 Zahlungen wurden geändert.", "%1 paiements ont été modifiés.",
          "%1 pagamenti sono stati modificati.", "%1 payments have been modified."}},
        {54,
         {"Eine Zahlung aus Stammdaten wurde geändert.",
          "Un paiement des données de base a été modifié.",
          "Un pagamento dei dati di base è stato modificato.",
          "One payment form the payment templates has been modified.."}},
        {55,
         {"%1 Zahlungen aus den Stammdaten wurden geändert.",
          "%1 paiements des données de base ont été modifiés.",
          "%1 pagamenti dei dati di base sono stati modificati.",
          "%1 payments form the payment templates have been modified."}},
        {56,
         {"Migration erfolgreich durchgeführt.", "Migration effectuée avec succès.",
          "Migrazione effettuata con successo.", "Migration successfull completed."}},
        {57,
         {"Eine Zahlung wurde verarbeitet.", "Un paiement a été traité.",
          "Un pagamento è stato elaborato.", "One payment has been processed."}},
        {58,
         {"%1 Zahlungen wurden verarbeitet.", "%1 paiements ont été traités.",
          "%1 pagamenti sono stati elaborati.", "%1 payments processed."}},
        {59,
         {"Eine Zahlung aus Stammdaten wurde verarbeitet.",
          "Un paiement des données de base a été traité.",
          "Un pagamenti dei dati di base è stato elaborato.",
          "One payment form the payment templates has been processed."}},
        {60,
         {"%1 Zahlungen aus Stammdaten wurden verarbeitet.",
          "%1 paiements des données de base ont été traités.",
          "%1 pagamenti dei dati di base sono stati elaborati.",
          "%1 payments form the payment templates have been processed."}},
        {61,
         {"Ihre alte Datenbank enthält eine Zahlung in einem Zahlungsauftrag, welche nicht "
          "importiert werden kann. Möchten Sie die Konvertierung trotzdem durchführen?",
          "Votre ancienne banque de données contient un paiement dans un ordre de paiement qui "
          "ne peut pas être importé. Voulez-vous effectuer la conversion quand même?",
          "La vostra vecchia banca dati contiene un pagamento in un ordine di pagamento che non "
          "può essere importato. Continuare con la conversione?",
          "Your old data base contains one payment in one payment order which cannot be "
          "imported. Du you wish to convert anyway?"}},
        {62,
         {"Ihre alte Datenbank enthält %1 Zahlungen in Zahlungsaufträgen, welche nicht "
          "importiert werden können. Möchten Sie die Konvertierung trotzdem durchführen?",
          "Votre ancienne banque de données contient %1 de paiements dans des ordres de paiement "
          "qui ne peuvent pas être importés. Voulez-vous effectuer la conversion quand même?",
          "La vostra vecchia banca dati contiene %1 pagamenti in ordini di pagamento che non "
          "possono essere importati. Continuare con la conversione?",
          "Your old database contains %1 payments in payment orders which cannot be imported. "
          "Du you wish to  convert anyway?"}},
        {63,
         {"Ihre alte Datenbank enthält %1 Zahlungen in Zahlungsaufträgen, welche nicht "
          "importiert werden können!",
          "Votre ancienne banque de données contient %1 paiements dans des ordres qui ne "
          "peuvent pas être importés.",
          "La vostra banca dati contiene %1 pagamenti in ordini che non possono essere "
          "importati.",
          "Your database contains %1 payments in orders which cannot be imported."}},
        {64,
         {"Ihre alte Datenbank enthält eine Zahlung in einem Zahlungsauftrag, welche nicht "
          "importiert werden kann!",
          "Votre ancienne banque de données contient un paiement dans un ordre qui ne peut pas "
          "être importé.",
          "La vostra banca dati contiene un pagamento in un ordine che non può essere "
          "importato.",
          "Your database contains a payment in an order which cannot be imported."}},
        {65,
         {"Inizialisierung der alten Quillora-Datenbank war nicht erfolgreich. Überprüfen Sie, "
          "ob eine alte Version Quillora (früher als 2000) installiert ist.",
          "L'ancienne banque de données de Quillora n'a pas pu être initialisée. Contrôlez si "
          "une ancienne version antérieure à Quillora 2000 est installée.",
          "Inizialisazione della vecchia banca dati senza successo. Controllate se una vecchia "
          "versione di Quillora (precedente della 2000) è installata.",
          "The initialization of the current data base was not successful. Check if a previous "
          "Quillora version (before 2000) is installed."}},
        {66,
         {"Die alte Quillora Datenbank konnte nicht geöffnet werden",
          "L'ancienne banque de données de Quillora ne peut être ouverte.",
          "La vecchia banca dati non poteva essere aperta.",
          "The current Quillora data base could not be opened."}},
        {67,
         {"Sie haben eine aktuelle Datenbank zur Konversion gewählt! Bitte wählen Sie eine "
          "Datenbank im älteren Format.",
          "Vous avez choisi de convertir une banque de données actuelle! Veuillez choisir une "
          "banque de données dans un ancien format.",
          "Avete scelto di convertire una banca dati attuale! Scegliete una banca dati in un "
          "formato precedente.",
          "You have selected to convert a current database! Please select a database with an "
          "older format."}},
        // The program's own texts beyond the earlier versions' table.
        {100,
         {"Die Datei %1 ist keine Datenbank einer früheren QUILLORA Version. Es wurde nichts "
          "verändert.",
          "Le fichier %1 n'est pas une banque de données d'une ancienne version de QUILLORA. "
          "Rien n'a été modifié.",
          "Il file %1 non è una banca dati di una versione precedente di QUILLORA. Non è stato "
          "modificato nulla.",
          "The file %1 is not a database of an earlier QUILLORA version. Nothing has been "
          "changed."}},
        {101,
         {"Die Datenkonversion kann nicht gestartet werden (%1).",
          "La conversion des données ne peut pas être démarrée (%1).",
          "La conversione dei dati non può essere avviata (%1).",
          "The data conversion cannot be started (%1)."}},
        {102,
         {"Die Datei %1 ist beschädigt oder unvollständig und kann nicht konvertiert werden. Es "
          "wurde nichts verändert.",
          "Le fichier %1 est endommagé ou incomplet et ne peut pas être converti. Rien n'a été "
          "modifié.",
          "Il file %1 è danneggiato o incompleto e non può essere convertito. Non è stato "
          "modificato nulla.",
          "The file %1 is damaged or incomplete and cannot be converted. Nothing has been "
          "changed."}},
        {103,
         {"Die konvertierte Datenbank konnte die aktuelle Datenbank %1 nicht ersetzen. Die "
          "aktuelle Datenbank wurde nicht verändert.",
          "La banque de données convertie n'a pas pu remplacer la banque de données actuelle %1. "
          "La banque de données actuelle n'a pas été modifiée.",
          "La banca dati convertita non ha potuto sostituire la banca dati attuale %1. La banca "
          "dati attuale non è stata modificata.",
          "The converted database could not replace the current database %1. The current "
          "database has not been changed."}},
        {104,
         {"Lese alte Datenbank:", "Lecture de l'ancienne banque de données:",
          "Lettura della vecchia banca dati:", "Reading the old database:"}},
        {105,
         {"Die Datei \"%1\" kann nicht geöffnet werden oder ist keine Datenbank. Es wurde nichts "
          "verändert.",
          "Le fichier \"%1\" ne peut pas être ouvert ou n'est pas une banque de données. Rien "
          "n'a été modifié.",
          "Il file \"%1\" non può essere aperto o non è una banca dati. Non è stato modificato "
          "nulla.",
          "The file \"%1\" cannot be opened or is not a database. Nothing has been changed."}},
        {106,
         {"Die Datei %1 hat die Datenversion %2, die die Datenkonversion nicht kennt. Sie kann "
          "nicht konvertiert werden. Es wurde nichts verändert.",
          "Le fichier %1 a la version de données %2, que la conversion ne connaît pas. Il ne "
          "peut pas être converti. Rien n'a été modifié.",
          "Il file %1 ha la versione dati %2, che la conversione non conosce. Non può essere "
          "convertito. Non è stato modificato nulla.",
          "The file %1 has the data version %2, which the conversion does not know. It cannot be "
          "converted. Nothing has been changed."}},
        {107,
         {"Die Datei %1 hat die Datenversion %2, die die Datenkonversion nicht kennt. Sie wird "
          "wie eine Datenbank der Version %3 konvertiert.",
          "Le fichier %1 a la version de données %2, que la conversion ne connaît pas. Il est "
          "converti comme une banque de données de la version %3.",
          "Il file %1 ha la versione dati %2, che la conversione non conosce. Viene convertito "
          "come una banca dati della versione %3.",
          "The file %1 has the data version %2, which the conversion does not know. It is "
          "converted as a database of version %3."}},
        {108,
         {"Die Datei \"%1\" wird von einem anderen Programm verwendet. Beenden Sie dieses "
          "Programm und versuchen Sie es erneut. Es wurde nichts verändert.",
          "Le fichier \"%1\" est utilisé par un autre programme. Fermez ce programme et "
          "réessayez. Rien n'a été modifié.",
          "Il file \"%1\" è utilizzato da un altro programma. Chiudete questo programma e "
          "riprovate. Non è stato modificato nulla.",
          "The file \"%1\" is in use by another program. Close that program and try again. "
          "Nothing has been changed."}},
        {109,
         {"Die Datei \"%1\" kann nicht gelesen werden: Der Ordner für temporäre Dateien \"%2\" "
          "ist voll, ihre Arbeitskopie hat darin keinen Platz. Schaffen Sie dort Platz und "
          "versuchen Sie es erneut. Es wurde nichts verändert.",
          "Le fichier \"%1\" ne peut pas être lu : le dossier des fichiers temporaires \"%2\" "
          "est plein, sa copie de travail n'y trouve pas de place. Libérez de la place et "
          "réessayez. Rien n'a été modifié.",
          "Il file \"%1\" non può essere letto: la cartella dei file temporanei \"%2\" è "
          "piena, la sua copia di lavoro non vi trova posto. Liberate spazio e riprovate. Non "
          "è stato modificato nulla.",
          "The file \"%1\" cannot be read: the folder for temporary files \"%2\" is full, "
          "there is no room for its working copy. Make room there and try again. Nothing has "
          "been changed."}},
        {110,
         {"Die Datei \"%1\" kann nicht gelesen werden: Im Ordner für temporäre Dateien \"%2\" "
          "kann keine Arbeitskopie angelegt werden (%3). Es wurde nichts verändert.",
          "Le fichier \"%1\" ne peut pas être lu : aucune copie de travail ne peut être créée "
          "dans le dossier des fichiers temporaires \"%2\" (%3). Rien n'a été modifié.",
          "Il file \"%1\" non può essere letto: nella cartella dei file temporanei \"%2\" "
          "non può essere creata una copia di lavoro (%3). Non è stato modificato nulla.",
          "The file \"%1\" cannot be read: no working copy can be made in the folder for "
          "temporary files \"%2\" (%3). Nothing has been changed."}},
        {111,
         {"Die Datenbank \"%1\" kann nicht geöffnet werden (%2). Es wurde nichts verändert.",
          "La banque de données \"%1\" ne peut pas être ouverte (%2). Rien n'a été modifié.",
          "La banca dati \"%1\" non può essere aperta (%2). Non è stato modificato nulla.",
          "The database \"%1\" cannot be opened (%2). Nothing has been changed."}},
        {112,
         {"Die Arbeitskopie der Datenbank kann nicht angelegt werden. Es wurde nichts "
          "verändert.",
          "La copie de travail de la banque de données ne peut pas être créée. Rien n'a été "
          "modifié.",
          "La copia di lavoro della banca dati non può essere creata. Non è stato modificato "
          "nulla.",
          "The working copy of the database cannot be made. Nothing has been changed."}},
        {120,
         {"Die Datei \"%1\" kann nicht gelesen werden, weil der Ordner für temporäre Dateien "
          "\"%2\" voll ist. Schaffen Sie dort Platz und versuchen Sie es erneut. Es wurde "
          "nichts verändert.",
          "Le fichier \"%1\" ne peut pas être lu, car le dossier des fichiers temporaires "
          "\"%2\" est plein. Libérez de la place et réessayez. Rien n'a été modifié.",
          "Il file \"%1\" non può essere letto perché la cartella dei file temporanei \"%2\" è "
          "piena. Liberate spazio e riprovate. Non è stato modificato nulla.",
          "The file \"%1\" cannot be read because the folder for temporary files \"%2\" is "
          "full. Make room there and try again. Nothing has been changed."}},
        {121,
         {"Das Lesen der Datei \"%1\" kam nicht voran und wurde abgebrochen (der Vorgang wurde "
          "angehalten oder das Laufwerk antwortet nicht). Versuchen Sie es erneut. Es wurde "
          "nichts verändert.",
          "La lecture du fichier \"%1\" n'avançait plus et a été interrompue (le processus a été "
          "suspendu ou le lecteur ne répond pas). Réessayez. Rien n'a été modifié.",
          "La lettura del file \"%1\" non procedeva ed è stata interrotta (il processo è stato "
          "sospeso o l'unità non risponde). Riprovate. Non è stato modificato nulla.",
          "Reading the file \"%1\" made no progress and was stopped (the process was suspended or "
          "the drive does not answer). Try again. Nothing has been changed."}},
    };
    // The numbers are not contiguous: 1, 13, 14, 17, 20 and 37 have no entry, nor do 68 to 99 and
    // 113 to 119. Several messages come as a pair, one for a single item without a marker and one
    // for a count with %1, such as 47 and 48 or 61 and 62. The singular usually has the lower
    // number, but 63 is the plural and 64 the singular, so the number for one cannot be computed
    // from the other. The returned reference stays valid until static objects are destroyed at
    // program exit.
    return texts;
}

} // namespace

// Returns the text for a number in the current language, unformatted. With language code 16,
// GetText(24) finds the entry for 24, selects column 2 and returns "%1 banche sono state
// aggiunte."; the caller then puts the count in place of %1. For texts with several markers, such
// as 107 with %1, %2 and %3, the values must be supplied in the order of the marker numbers, which
// is the same for all languages even where a sentence places them differently. Mnemonic signs (&)
// in 2, line breaks in 39 and the '|' between label and pattern in 31 are passed on as they are.
QString ConvertText::GetText(int vintNumber) {
    // find() is used because the map is const and must not grow: operator[] would not compile
    // here, and on a mutable map it would insert an entry of four null pointers for each unknown
    // number. at() would throw for a gap in the numbering, whereas the iterator lets the next line
    // treat a gap as an ordinary result.
    const auto it = table().find(vintNumber);
    // An unknown number, for instance 13 or a negative one, gives a null QString, for which
    // isNull() and isEmpty() are both true. No exception is raised and nothing is logged, so a
    // mistyped number shows up only as a blank label or message. The check has to come before the
    // return at the end, since dereferencing the end iterator is undefined behaviour. Leaving here
    // also means that the language is not asked for when there is no text to choose from.
    if (it == table().end())
        return {};
    // Column index into the entry, starting at German. The switch below changes it only for the
    // three other languages, so it ends as 0, 1, 2 or 3 and can never leave the four-element
    // array. That matters because the array's operator[] at the end does no range check. Adding a
    // language means widening the array type, adding a string to each entry and adding a case
    // here; an entry left at four strings would hold a null pointer in the new column.
    int block = 0;
    // The language is asked for on every call and not remembered here, so a lookup follows
    // whatever code the module reports at that moment. Texts returned earlier are independent
    // QStrings and keep their language. The codes are not column numbers and do not follow the
    // column order (12, 16 and 9 lead to 1, 2 and 3), which is why they are mapped case by case
    // and not by arithmetic.
    switch (modResourceString::GetLanguage()) {
    // Code 12 selects the French column. For text 28 this gives "Les données ont été converties
    // avec succès.", the second string of the entry, as the index counts from 0. The break is
    // needed: without it control would run on into the next case and the result would be Italian.
    case 12:
        block = 1;
        break;
    // Code 16 selects the Italian column, the third string; text 34 becomes "Attenzione".
    case 16:
        block = 2;
        break;
    // Code 9 selects the English column, the last of the four. It is also the one that suffers
    // first when an entry has too few strings, because the missing pointer is always at the end:
    // such an entry would look right in German and come out empty in English.
    case 9:
        block = 3;
        break;
    // Any other code, whatever its value, keeps column 0, so German is both a language of its own
    // and the fallback for languages without a column. Text 34 then reads "Warnung". A known
    // number therefore yields a text for every possible language code, and an empty result points
    // to the number or the entry, not to the language setting.
    default:
        break;
    }
    // The literals contain accented letters and umlauts, so they are decoded explicitly as UTF-8.
    // This holds only while the source is saved as UTF-8 and the compiler keeps narrow literals in
    // that encoding; otherwise "vollständig" or "données" would come out garbled, while plain
    // ASCII texts such as "OK" would still look right and hide the problem. fromUtf8 copies the
    // bytes into a new QString, so the caller may change the result, for example by filling in
    // markers, without touching the table. A null pointer in the column would produce a null
    // QString and not a crash. The cast converts the int index to the array's unsigned index type.
    return QString::fromUtf8(it->second[size_t(block)]);
}
