#pragma once
// "PSR receipts": the ESR credits of one ESR account of the current client at a time, by file
// date or all, with their totals and a booking text per credit; reads and downloads V11
// files, defines the reference sub-fields, deletes and prints credits. Modal towards the
// window that opened it.

#include "ESRCreditColumns.h"
#include "ESRCreditSums.h"
#include "PrintFill.h"

#include "Currency.h"

#include <QDate>
#include <QMainWindow>

#include <functional>
#include <memory>

class JetRecordset;
class ListGrid;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class RecordsetComboBox;
class clsDatabase;
class clsGridView;

class FESRManager : public QMainWindow, public PrintRecordExtender {
    Q_OBJECT
public:
    using Recordset = std::shared_ptr<JetRecordset>;

    static constexpr long HelpContext = 256;
    static constexpr long HelpFirstSteps = 1202;

    // Opens the window for the current client's ESR accounts and returns when it has closed;
    // without an ESR account it says so (message 1545) and opens nothing.
    static void Execute(QWidget* rfrmParentForm);
    // The window that Execute shows while it is open (tests drive it), else null.
    static FESRManager* Current();

    // Answers the open-file dialog in place of the user (tests); returns the previous one.
    using FileChooser = std::function<QString(const QString& vstrFolder)>;
    static FileChooser setFileChooser(FileChooser chooser);
    // Opens a URL in place of the browser (tests); returns the previous one.
    using UrlOpener = std::function<void(const QString&)>;
    static UrlOpener setUrlOpener(UrlOpener opener);

    explicit FESRManager(QWidget* parent = nullptr);
    ~FESRManager() override;

    // Opens the ESR accounts; false when there is none.
    bool OpenAccounts();
    // Form_Load: account, sub-fields, list, file dates, captions.
    void Load();
    void LoadCaptions();

    // Procedures the commands share.
    void RefreshCreditList(long vlngESRId = 0);
    void FillFileDates();
    void ShowTotals();
    void EnableCreditCommands();
    void ApplyReferenceFields();
    // Reads one V11 file; an empty name lets the user choose it. False when cancelled, the
    // file could not be opened or the user pressed Cancel in the reader.
    bool OpenESRFile(const QString& vstrFileName, bool vblnMultiFiles);
    void DownloadESRFiles();
    void DeleteCredits();
    // Prints the credits of the account and file date into the report ESRAvis.
    void PrintCredits(const QString& vstrPdfFile = QString());
    void CopyRecordExtended(PrintTableRows& rdsDest) override;
    // The export wizard is started here once it exists; until then the entry stays off.
    void StartExportWizard();
    // Stores the booking text of the credit shown in the box when it was changed.
    void CommitBookingText();
    void ChooseAccount(const QString& vstrAccountNr);
    void ChooseFileDate(int vintIndex);
    void DefineReferenceNumber();
    // Type-ahead in the column of sub-field n (1 to 3) while the list is sorted by it.
    void SearchReferenceField(int vintKeyAscii, int n);
    // Seconds since midnight for the type-ahead (tests); returns the previous clock.
    using Clock = std::function<double()>;
    static Clock setClock(Clock clock);
    QString SearchText() const { return m_searchText; }

    // State and controls, for tests.
    long CurrentDebitorId() const { return m_currentDebitorId; }
    Recordset& CreditList() { return m_credits; }
    const ESRSubFields& SubFields() const { return m_fields; }
    Currency ESRPlusCosts() const { return m_esrPlusCosts; }
    RecordsetComboBox* cbosUserDebitors() const { return m_accountBox; }
    QComboBox* cbosFileDate() const { return m_fileDateBox; }
    QLineEdit* txtAccountDetail() const { return m_accountDetail; }
    QLineEdit* txtBookingtext() const { return m_bookingText; }
    ListGrid* grdsESR() const { return m_grid; }
    QTableWidget* grdsTotals() const { return m_totals; }
    clsGridView* gridView() const { return m_view; }
    QPushButton* cmdDownload() const { return m_cmdDownload; }
    QPushButton* cmdRead() const { return m_cmdRead; }
    QPushButton* cmdView() const { return m_cmdView; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    QAction* action(const QString& vstrName) const;
    // The date chosen in the file-date box; invalid for "ALL".
    QDate ChosenFileDate() const;

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenus();
    void buildBody();
    QAction* addEntry(class QMenu* menu, const char* name, const std::function<void()>& run);
    void GetAccountDetail(const QString& vstrAccountNr, QString& rstrDescription,
                          QString& rstrESRNumber);
    void ShowAccountDetail(const QString& vstrAccountNr);
    void OpenESRInfo();
    Recordset openCredits();
    void currentRowChanged();
    void selectFileDate(const QDate& vdatDate);
    void Unload();

    clsDatabase* m_db = nullptr;
    Recordset m_accounts;
    Recordset m_banks;
    Recordset m_credits;
    ESRSubFields m_fields;
    long m_currentDebitorId = 0;
    Currency m_esrPlusCosts;
    // The account's credits summed per file date and kind, kept while the database is
    // unchanged: the file dates and the totals of all dates.
    ESRCreditSums m_sums;
    clsGridView* m_view = nullptr;
    long m_bookingId = 0;    // ESR_Id of the credit whose text the box shows
    QString m_bookingStored; // its text as stored
    bool m_unloaded = false;
    QString m_searchText;

    RecordsetComboBox* m_accountBox;
    QLineEdit* m_accountDetail;
    QComboBox* m_fileDateBox;
    QLabel* m_lblAccount;
    QLabel* m_lblFileFrom;
    QLabel* m_lblBookingText;
    QLineEdit* m_bookingText;
    ListGrid* m_grid;
    QTableWidget* m_totals;
    QPushButton* m_cmdDownload;
    QPushButton* m_cmdRead;
    QPushButton* m_cmdView;
    QPushButton* m_cmdHelp;
    QPushButton* m_cmdClose;
};
