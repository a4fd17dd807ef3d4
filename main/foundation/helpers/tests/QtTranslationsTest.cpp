// Qt's own texts follow the program's language, also when it changes while the program runs:
// the standard buttons of the one message helper's box and the file dialog. Screenshots of
// both in every language are written for a look.

#include "MQLGlobal.h"
#include "ProgramLanguage.h"
#include "ShownWindows.h"
#include "TempHome.h"
#include "modResourceString.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

#include <functional>

#include <gtest/gtest.h>

namespace {

QString plain(QString text) {
    return text.remove(u'&');
}

void screenshot(QWidget* window, const QString& name) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    EXPECT_TRUE(window->grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/") + name))
        << name.toStdString();
}

// Runs act on the first top-level widget of type T that shows.
template <typename T> void whenShown(std::function<void(T*)> act) {
    ShownWindows::next<T>(std::move(act));
}

struct Language {
    int16_t code;
    const char* letter;
    const char* yes;
    const char* no;
    const char* cancel;
    const char* save; // the file dialog's accept button
    const char* folder; // the type column of a folder
};

const Language kLanguages[] = {
    {modResourceString::LanguageGerman, "de", "Ja", "Nein", "Abbrechen", "Speichern", "Verzeichnis"},
    {modResourceString::LanguageFrench, "fr", "Oui", "Non", "Annuler", "Enregistrer", "Dossier"},
    {modResourceString::LanguageItalian, "it", "S\u00ec", "No", "Annulla", "Salva", "Cartella"},
    {modResourceString::LanguageEnglish, "en", "Yes", "No", "Cancel", "Save", "Folder"},
    // Back from English: the translations come back too.
    {modResourceString::LanguageGerman, "de", "Ja", "Nein", "Abbrechen", "Speichern", "Verzeichnis"},
};

class QtTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillora"));
        MQLGlobal::setRealMessageBoxesInTests(true);
    }
    void TearDown() override {
        MQLGlobal::setRealMessageBoxesInTests(false);
        ProgramLanguage::Apply(modResourceString::LanguageGerman);
    }
    TempHome home;
};

} // namespace

TEST_F(QtTranslationsTest, MessageBoxButtonsSpeakTheProgramsLanguage) {
    for (const Language& l : kLanguages) {
        SCOPED_TRACE(l.letter);
        ProgramLanguage::Apply(l.code);
        EXPECT_EQ(ProgramLanguage::QtTranslationsInstalled(),
                  l.code != modResourceString::LanguageEnglish);
        QStringList buttons;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                buttons << plain(box->button(b)->text());
            screenshot(box, QStringLiteral("question_%1.png").arg(QLatin1String(l.letter)));
            box->button(QMessageBox::No)->click();
        });
        // The archive's question, as it asks before moving an order away.
        EXPECT_EQ(MQLGlobal::ShowMessage(modResourceString::GetResText(1111),
                                         modResourceString::GetResText(1561), MQLGlobal::vbQuestion,
                                         MQLGlobal::vbYesNoCancel),
                  MQLGlobal::vbNo);
        EXPECT_EQ(buttons, QStringList({QString::fromUtf8(l.yes), QString::fromUtf8(l.no),
                                        QString::fromUtf8(l.cancel)}));
    }
}

TEST_F(QtTranslationsTest, FileDialogSpeaksTheProgramsLanguage) {
    // The dialog opens on a folder of the test's own, with what the order folder holds.
    const QString folder = home.file(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Archiv")));
    for (const char* name : {"Auftrag1.dta", "Post.ezag", "Liste.txt"}) {
        QFile file(folder + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0");
    }
    for (const Language& l : kLanguages) {
        SCOPED_TRACE(l.letter);
        ProgramLanguage::Apply(l.code);
        // Set up as the order file is chosen: saving, with the order and all-files filters.
        QFileDialog dialog(nullptr, modResourceString::GetResText(1698));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(
            {modResourceString::GetResText(1529), modResourceString::GetResText(1433)});
        dialog.setDirectory(folder);
        dialog.selectFile(QStringLiteral("Auftrag.dta"));
        dialog.setViewMode(QFileDialog::Detail); // at the size Qt gives it, as the program shows it
        QStringList buttons, labels, cutHeaders;
        whenShown<QFileDialog>([&](QFileDialog* shown) {
            QApplication::processEvents();
            // Every column but the name shows its header whole ("Dernière modification").
            auto* list = shown->findChild<QTreeView*>();
            QHeaderView* header = list->header();
            if (header->length() > list->viewport()->width())
                cutHeaders << QStringLiteral("beyond the edge");
            for (int section = 1; section < header->count(); ++section) {
                if (header->sectionSize(section) < header->sectionSizeHint(section))
                    cutHeaders << header->model()->headerData(section, Qt::Horizontal).toString();
            }
            auto* places = shown->findChild<QListView*>(QStringLiteral("sidebar"));
            if (places->width() < places->sizeHintForColumn(0) + 2 * places->frameWidth())
                cutHeaders << QStringLiteral("places");
            for (QAbstractButton* b : shown->findChild<QDialogButtonBox*>()->buttons())
                buttons << plain(b->text());
            for (QLabel* label : shown->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    labels << plain(label->text());
            screenshot(shown, QStringLiteral("filedialog_%1.png").arg(QLatin1String(l.letter)));
            shown->reject();
        });
        dialog.exec();
        EXPECT_EQ(buttons, QStringList({QString::fromUtf8(l.save), QString::fromUtf8(l.cancel)}));
        EXPECT_TRUE(cutHeaders.isEmpty()) << cutHeaders.join(u'|').toStdString();
        EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(folder)),
                  QString::fromUtf8(l.folder));
        if (l.code != modResourceString::LanguageEnglish) {
            for (const char* english : {"Look in:", "File name:", "Files of type:"})
                EXPECT_FALSE(labels.contains(QLatin1String(english))) << english;
        }
    }
}

TEST(QtTimeLocale, SwissFormatsWhereTheSystemHasNone) {
    struct Case {
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", "", "de_CH.UTF-8"},              // nothing set: a plain session
        {"", "", "C.UTF-8", "de_CH.UTF-8"},       // C
        {"", "", "en_US.UTF-8", "de_CH.UTF-8"},   // no Swiss settings
        {"", "", "fr_CH.UTF-8", ""},              // Swiss already
        {"", "it_CH.UTF-8", "C", ""},             // Swiss time locale, whatever LANG says
        {"", "C", "de_CH.UTF-8", "de_CH.UTF-8"},  // LC_TIME wins over LANG
        {"C", "", "", ""},                        // the user's LC_ALL is left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcTime + "|" + c.lang);
        EXPECT_EQ(ProgramLanguage::SwissTimeLocaleFor(c.lcAll, c.lcTime, c.lang),
                  QByteArray(c.expected));
    }
}
