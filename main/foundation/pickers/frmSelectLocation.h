#pragma once
// The small pick list of places under a ZIP and city box: ZIP and city of the rows of a
// recordset, chosen with Enter or a double-click, abandoned with Escape.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class JetRecordset;
class LocationTableModel;
class QLineEdit;
class QTableView;

class frmSelectLocation : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectLocation(QWidget* parent = nullptr);
    ~frmSelectLocation() override;

    // Shows the rows of rssLocations (the caller's recordset: read, not closed) under
    // rtxtText, modally. On return rnZIP and rstrCity hold the chosen row, or 0 and the empty
    // text when the choice was abandoned.
    void Execute(QLineEdit* rtxtText, const std::shared_ptr<JetRecordset>& rssLocations,
                 int16_t& rnZIP, QString& rstrCity);

    QTableView* grdsLocations() const { return m_grid; }
    LocationTableModel* locations() const { return m_model; }
    std::shared_ptr<JetRecordset> recordset() const { return m_recordset; }
    // Makes the row of the bookmark current and selected (ignored when not listed).
    void selectBookmark(const QByteArray& bookmark);
    void selectRow(int row);
    int currentRow() const;
    // The number of rows the grid shows at a time (at least 1).
    int visibleRows() const;

    // Typed characters go to the type-ahead search on the city: the picker installs the
    // program's search when it is created; a handler set here (tests) takes its place.
    using TypeAheadHandler =
        std::function<void(frmSelectLocation& window, int& rintKeyAscii, const QString& field)>;
    static TypeAheadHandler setTypeAheadHandler(TypeAheadHandler handler);

    // Design measures in twips.
    static constexpr int WidthTwips = 3855;
    static constexpr int HeightTwips = 1500;
    static constexpr int ZipColumnTwips = 800;

    // Caption message numbers.
    static constexpr int16_t MsgCaptionLocation = 655;
    static constexpr int16_t MsgCaptionZip = 656;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadForm();
    void setupGrid();
    void placeUnder(QLineEdit* box);
    void recordCurrentAndClose();
    void recordNoneAndClose();
    bool handleKey(QKeyEvent* event);

    QTableView* m_grid = nullptr;
    LocationTableModel* m_model = nullptr;
    std::shared_ptr<JetRecordset> m_recordset;
    int16_t m_zip = 0;
    QString m_city;
    TypeAheadHandler m_typeAhead;
};
