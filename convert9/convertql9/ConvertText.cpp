#include "ConvertText.h"

#include "modResourceString.h"

#include <array>
#include <map>

namespace {

using Texts = std::array<const char*, 4>; // German, French, Italian, English

const std::map<int, Texts>& table() {
    static const std::map<int, Texts> texts = {
        {30,
         {"Datenbankfehler", "Erreur dans la banque de données", "Errore banca dati",
          "Data base error"}},
        {34, {"Warnung", "Attention", "Attenzione", "Attention"}},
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
    };
    return texts;
}

} // namespace

QString ConvertText::GetText(int vintNumber) {
    const auto it = table().find(vintNumber);
    if (it == table().end())
        return {};
    int block = 0;
    switch (modResourceString::GetLanguage()) {
    case 12:
        block = 1;
        break;
    case 16:
        block = 2;
        break;
    case 9:
        block = 3;
        break;
    default:
        break;
    }
    return QString::fromUtf8(it->second[size_t(block)]);
}
