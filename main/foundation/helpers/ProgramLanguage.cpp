#include "ProgramLanguage.h"

#include "MLocale.h"
#include "modResourceString.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLayout>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QListView>
#include <QPointer>
#include <QSplitter>
#include <QTranslator>
#include <QTreeView>

namespace ProgramLanguage {

namespace {

QPointer<QTranslator>& installed() {
    static QPointer<QTranslator> translator;
    return translator;
}

QPointer<QTranslator>& installedFallback() {
    static QPointer<QTranslator> translator;
    return translator;
}

// Texts the file dialog shows that Qt's translations lack (some contexts were renamed in Qt 6),
// so that "Folder" does not stand English in a French list.
class QtTextFallback : public QTranslator {
public:
    QtTextFallback(int16_t language, QObject* parent) : QTranslator(parent), m_language(language) {}

    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override {
        struct Text {
            const char* context;
            const char* english;
            const char* german;
            const char* french;
            const char* italian;
        };
        // An empty text leaves the word to Qt's own translation.
        static const Text kTexts[] = {
            {"QAbstractFileIconProvider", "Folder", "", "Dossier", "Cartella"},
            {"QAbstractFileIconProvider", "File Folder", "", "Dossier", "Cartella"},
            {"QAbstractFileIconProvider", "Drive", "", "Lecteur", "Unit\u00e0"},
            {"QAbstractFileIconProvider", "Shortcut", "", "Raccourci", "Collegamento"},
            {"QAbstractFileIconProvider", "Unknown", "", "Inconnu", "Sconosciuto"},
            {"QFileDialog", "Directories:", "Verzeichnisse:", "Dossiers :", "Cartelle:"},
        };
        if (!context || !sourceText)
            return QString();
        for (const Text& t : kTexts) {
            if (qstrcmp(context, t.context) != 0 || qstrcmp(sourceText, t.english) != 0)
                continue;
            QString text;
            if (m_language == modResourceString::LanguageFrench)
                text = QString::fromUtf8(t.french);
            else if (m_language == modResourceString::LanguageItalian)
                text = QString::fromUtf8(t.italian);
            else if (m_language != modResourceString::LanguageEnglish)
                text = QString::fromUtf8(t.german);
            return text;
        }
        return QString();
    }

    bool isEmpty() const override { return false; }

private:
    int16_t m_language;
};

// Qt sizes the file dialog's detail columns for English headers; "Dernière modification"
// and "Data di modifica" were cut. Each column is widened to its header when a dialog shows.
class FileDialogColumnFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                FitFileDialogColumns(dialog);
        }
        return false;
    }
};

void installFileDialogColumnFit(QCoreApplication* app) {
    static QPointer<FileDialogColumnFit> filter;
    if (filter || !qobject_cast<QApplication*>(app))
        return;
    filter = new FileDialogColumnFit(app);
    app->installEventFilter(filter);
}

} // namespace

QString QtTranslationName(int16_t vintLanguage) {
    switch (vintLanguage) {
    case modResourceString::LanguageEnglish:
        return QString();
    case modResourceString::LanguageFrench:
        return QStringLiteral("qtbase_fr");
    case modResourceString::LanguageItalian:
        return QStringLiteral("qtbase_it");
    default:
        return QStringLiteral("qtbase_de");
    }
}

void FitFileDialogColumns(QFileDialog* dialog) {
    if (!dialog)
        return;
    // The places on the left ("Ordinateur", "Computer") are cut as well; they come first,
    // since the room they take is the list's.
    auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
    if (sidebar && splitter && splitter->count() == 2) {
        const int needed = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + 4;
        QList<int> sizes = splitter->sizes();
        if (sizes.size() == 2 && sizes[0] < needed) {
            sizes[1] -= needed - sizes[0];
            sizes[0] = needed;
            splitter->setSizes(sizes);
        }
    }
    for (QTreeView* view : dialog->findChildren<QTreeView*>()) {
        QHeaderView* header = view->header();
        if (header->count() < 2)
            continue;
        // The columns after the name must show their headers whole.
        int others = 0;
        // The type column also has room for a file type's name ("document texte brut").
        const int typeMinimum = view->fontMetrics().horizontalAdvance(QString(21, u'n'));
        for (int section = 1; section < header->count(); ++section) {
            const int needed =
                std::max(header->sectionSizeHint(section), section == 2 ? typeMinimum : 0);
            if (header->sectionSize(section) < needed)
                header->resizeSection(section, needed);
            others += header->sectionSize(section);
        }
        // The name column takes what is left of the list, down to room for a long name; only
        // then does the window grow, so that no column ends behind the list's edge. The
        // splitter may give part of the growth to the places on the left, hence a few rounds.
        const int nameMinimum = view->fontMetrics().horizontalAdvance(QString(18, u'w'));
        for (int round = 0; round < 4; ++round) {
            const int available = view->viewport()->width();
            const int name = std::max(nameMinimum, available - others);
            if (header->sectionSize(0) != name)
                header->resizeSection(0, name);
            const int missing = name + others - available;
            if (missing <= 0 || !dialog->isWindow())
                break;
            dialog->resize(dialog->width() + missing, dialog->height());
            if (QLayout* layout = dialog->layout())
                layout->activate();
        }
    }
}

void Apply(int16_t vintLanguage) {
    modResourceString::SetLanguage(vintLanguage);
    MLocale::ApplyDefaultLocale();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    installFileDialogColumnFit(app);
    for (QPointer<QTranslator>* slot : {&installed(), &installedFallback()}) {
        if (QTranslator* old = slot->data()) {
            QCoreApplication::removeTranslator(old);
            delete old;
        }
    }
    const QString name = QtTranslationName(modResourceString::GetLanguage());
    if (name.isEmpty())
        return;
    auto* fallback = new QtTextFallback(modResourceString::GetLanguage(), app);
    QCoreApplication::installTranslator(fallback);
    installedFallback() = fallback;
    auto* translator = new QTranslator(app);
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator; // Qt's texts stay English
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed() = translator;
}

QByteArray SwissTimeLocaleFor(const QByteArray& lcAll, const QByteArray& lcTime,
                              const QByteArray& lang) {
    if (!lcAll.isEmpty())
        return QByteArray();
    const QByteArray effective = !lcTime.isEmpty() ? lcTime : lang;
    if (effective.contains("_CH"))
        return QByteArray();
    return QByteArrayLiteral("de_CH.UTF-8");
}

QByteArray PrepareSystemTimeLocale() {
    const QByteArray value =
        SwissTimeLocaleFor(qgetenv("LC_ALL"), qgetenv("LC_TIME"), qgetenv("LANG"));
    if (!value.isEmpty())
        qputenv("LC_TIME", value);
    return value;
}

bool QtTranslationsInstalled() {
    return !installed().isNull();
}

} // namespace ProgramLanguage
