#include "JetFileReader.h"

#include "DescriptorPath.h"

#include <QDate>
#include <QFileInfo>

#include <bitset>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include <mdbtools.h>

namespace {

// Large enough for any text column and for memos of a payment program; a longer memo is
// refused rather than cut short.
constexpr size_t BindSize = 256 * 1024;

// Jet's date range: 1 January 100 to 31 December 9999.
constexpr double FirstJetDay = -657434.0;
constexpr double LastJetDay = 2958465.0;

struct TableCloser {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using TablePtr = std::unique_ptr<MdbTableDef, TableCloser>;

template <typename T> T readLe(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v); // the files are little-endian, as is every target we build for
    return v;
}

// The long-value rows the values of one table use, page by page: each live row of such a page
// belongs to exactly one value. A row that two values use, or that none uses, means a value
// was pointed at another's data (of the same length, else the length check tells) or lost.
class LongValueRows {
public:
    // False when the row is not a live row of its page or another value already uses it.
    bool use(const unsigned char* page, int pageSize, int rowCountOffset, uint32_t pointer,
             int column) {
        const uint32_t pageNumber = pointer >> 8;
        const unsigned row = pointer & 0xffu;
        auto [it, added] = m_pages.try_emplace(pageNumber);
        Rows& rows = it->second;
        if (added) {
            rows.column = column;
            const unsigned count = readLe<uint16_t>(page + rowCountOffset);
            if (rowCountOffset + 2 + 2 * qint64(count) > pageSize)
                return false;
            rows.extra = count > Limit;
            for (unsigned r = 0; r < count && r < Limit; ++r)
                if (!(readLe<uint16_t>(page + rowCountOffset + 2 + 2 * r) & DeletedRow))
                    rows.live.set(r);
        }
        if (!rows.live.test(row) || rows.used.test(row))
            return false;
        rows.used.set(row);
        return true;
    }
    // The column of a value on a page with a live row no value uses; -1 when there is none.
    int columnWithUnusedRow() const {
        for (const auto& [page, rows] : m_pages)
            if (rows.extra || rows.used != rows.live)
                return rows.column;
        return -1;
    }

private:
    static constexpr unsigned Limit = 256; // a pointer names a row in one byte
    static constexpr uint16_t DeletedRow = 0x8000;
    struct Rows {
        std::bitset<Limit> live, used;
        int column = -1;    // of the first value found on the page
        bool extra = false; // rows beyond what a pointer can name
    };
    std::unordered_map<uint32_t, Rows> m_pages;
};

// A memo or OLE value is a 12-byte header in the row (its length, flags, and where its
// long-value pages begin) and, unless it is held in the row itself, one long-value page or a
// chain of them. libmdb reads a chain until it breaks and gives what it got as the whole value;
// here the pages are walked and what they hold must be exactly the length the header states,
// and each row of them must be one no other value of the table uses.
bool longValueIsWhole(MdbHandle* mdb, const unsigned char* field, int fieldLength, qint64 pageCount,
                      qint64* stated, LongValueRows& rows, int column) {
    *stated = -1;
    if (fieldLength < MDB_MEMO_OVERHEAD)
        return false;
    const uint32_t head = readLe<uint32_t>(field);
    *stated = head & 0x3fffffffu;
    if (head & 0x80000000u) // in the row itself
        return (head & 0x40000000u) == 0 && *stated == fieldLength - MDB_MEMO_OVERHEAD;
    const bool onePage = (head & 0x40000000u) != 0;
    uint32_t next = readLe<uint32_t>(field + 4);
    qint64 stored = 0;
    for (qint64 n = 0; next != 0; ++n) {
        if (n >= pageCount || qint64(next >> 8) >= pageCount)
            return false; // a chain that loops or leaves the file
        void* buf = nullptr;
        int start = 0;
        size_t length = 0;
        if (mdb_find_pg_row(mdb, int(next), &buf, &start, &length) != 0)
            return false;
        const auto* page = static_cast<const unsigned char*>(buf);
        if (page[0] != MDB_PAGE_DATA || std::memcmp(page + 4, "LVAL", 4) != 0)
            return false; // lost or overwritten
        if (!rows.use(page, mdb->fmt->pg_size, mdb->fmt->row_count_offset, next, column))
            return false;
        if (onePage)
            return qint64(length) == *stated;
        if (length < 4)
            return false;
        stored += qint64(length) - 4;
        if (stored > *stated)
            return false;
        next = readLe<uint32_t>(page + (start & 0x1fff)); // without the row's flags
    }
    return stored == *stated;
}

// The database's properties are one long value: "KKD\0" (Jet 3) or "MR2\0" (Jet 4), then
// chunks of a 32-bit length (its 6-byte head included) and a type: 0x80 the list of property
// names (each a 16-bit length and the name), 0x00 to 0x02 a block of properties (a 32-bit
// length and a 16-bit length of the block's name, the name, then entries of a 16-bit length
// (8 + the value's), a flag byte, the type, the index of the name and the value's length).
// libmdb stops quietly at a chunk it cannot make sense of and gives what it read before; here
// every byte must belong to a chunk, every entry to its block and name an existing property
// once.
bool propertyBlocksAreWhole(const unsigned char* kkd, qint64 size) {
    if (size < 4 || (std::memcmp(kkd, "KKD\0", 4) != 0 && std::memcmp(kkd, "MR2\0", 4) != 0))
        return false;
    qint64 names = -1;
    for (qint64 pos = 4; pos < size;) {
        if (size - pos < 6)
            return false;
        const qint64 length = readLe<uint32_t>(kkd + pos);
        const uint16_t type = readLe<uint16_t>(kkd + pos + 4);
        if (length < 6 || length > size - pos)
            return false;
        const unsigned char* chunk = kkd + pos + 6;
        const qint64 end = length - 6;
        if (type == 0x80) {
            names = 0;
            for (qint64 at = 0; at < end; ++names) {
                if (end - at < 2 || readLe<uint16_t>(chunk + at) > end - at - 2)
                    return false;
                at += 2 + readLe<uint16_t>(chunk + at);
            }
        } else if (type <= 0x02) {
            if (names < 0 || end < 6)
                return false;
            const qint64 nameLength = readLe<uint16_t>(chunk + 4);
            if (readLe<uint32_t>(chunk) != 6 + nameLength || nameLength > end - 6)
                return false;
            std::vector<bool> named(size_t(names), false);
            for (qint64 at = 6 + nameLength; at < end;) {
                if (end - at < 8)
                    return false;
                const qint64 entry = readLe<uint16_t>(chunk + at);
                const unsigned valueType = chunk[at + 3];
                const qint64 name = readLe<uint16_t>(chunk + at + 4);
                const qint64 valueLength = readLe<uint16_t>(chunk + at + 6);
                if (entry != 8 + valueLength || entry > end - at || name >= names ||
                    named[size_t(name)])
                    return false;
                static constexpr int least[] = {0, 1, 1, 2, 4, 8, 4, 8, 8, 0, 0, 0, 0, 0, 0, 16};
                const bool known = valueType >= MDB_BOOL && valueType <= MDB_REPID &&
                                   valueType != 0x0d && valueType != 0x0e;
                if (!known || valueLength < least[valueType] ||
                    (valueType == MDB_DATETIME && valueLength != 8))
                    return false;
                named[size_t(name)] = true;
                at += entry;
            }
        } else {
            return false;
        }
        pos += length;
    }
    return true;
}

QString ownPropertiesDamaged(const QString& path) {
    return QStringLiteral("The file \"%1\" is incomplete or damaged: the properties of the "
                          "database cannot be read whole.")
        .arg(path);
}

enum class OwnProperties { None, Whole, Damaged };

// The database's own properties: the long value "LvProp" of the catalogue's row "UserDefined",
// read as the rows' objects are (a broken chain would lose properties without a word) and
// checked byte by byte. With blocks, a whole one is also parsed by libmdb.
OwnProperties readOwnProperties(MdbHandle* mdb, MdbTableDef* sysObjects, qint64 pageCount,
                                GPtrArray** blocks = nullptr) {
    if (!mdb_read_columns(sysObjects))
        return OwnProperties::Damaged;
    mdb_rewind_table(sysObjects);
    std::vector<char> name(BindSize), prop(BindSize);
    char nameCol[] = "Name", propCol[] = "LvProp";
    mdb_bind_column_by_name(sysObjects, nameCol, name.data(), nullptr);
    const int propNum = mdb_bind_column_by_name(sysObjects, propCol, prop.data(), nullptr);
    if (propNum < 1)
        return OwnProperties::None;
    while (mdb_fetch_row(sysObjects)) {
        if (std::strcmp(name.data(), "UserDefined") != 0)
            continue;
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(sysObjects->columns, propNum - 1));
        if (col->cur_value_len == 0)
            return OwnProperties::None;
        qint64 stated = -1;
        LongValueRows rows; // the page holds other objects' properties as well
        if (!longValueIsWhole(mdb, mdb->pg_buf + col->cur_value_start, col->cur_value_len,
                              pageCount, &stated, rows, propNum - 1))
            return OwnProperties::Damaged;
        size_t size = 0;
        void* kkd = mdb_ole_read_full(mdb, col, &size);
        const bool whole = kkd && qint64(size) == stated &&
                           propertyBlocksAreWhole(static_cast<const unsigned char*>(kkd), stated);
        if (whole && blocks)
            *blocks = mdb_kkd_to_props(mdb, kkd, size);
        g_free(kkd);
        if (!whole || (blocks && !*blocks))
            return OwnProperties::Damaged;
        return OwnProperties::Whole;
    }
    return OwnProperties::None;
}

} // namespace

JetFileReader::JetFileReader() = default;

// libmdb's handle type has no name to declare in the header.
#define m_mdb (*reinterpret_cast<MdbHandle**>(&m_handle))

JetFileReader::~JetFileReader() {
    Close();
}

void JetFileReader::PrepareEnvironment() {
    // The earlier versions ran on Windows with the ANSI code page. Set once, before a reading
    // child is forked, so that the child never has to take the environment's lock.
    if (!std::getenv("MDB_JET3_CHARSET"))
        qputenv("MDB_JET3_CHARSET", "CP1252");
}

bool JetFileReader::Open(const QString& path) {
    Close();
    m_lastError.clear();
    m_path = path;
    m_name = shownPath(path);
    PrepareEnvironment();
    const QByteArray native = path.toLocal8Bit();
    m_mdb = mdb_open(native.constData(), MDB_NOFLAGS);
    if (!m_mdb) {
        m_lastError = QStringLiteral("The file \"%1\" is not a readable Jet database.").arg(m_name);
        return false;
    }
    // A copy cut short (or grown by a broken transfer) is not made of whole pages; libmdb
    // would take the missing pages for the end of a table and give fewer rows without a word.
    const qint64 size = QFileInfo(path).size();
    const qint64 pageSize = m_mdb->fmt->pg_size;
    if (pageSize <= 0 || size < 3 * pageSize || size % pageSize != 0) {
        m_lastError = QStringLiteral("The file \"%1\" is incomplete or damaged: its %2 bytes "
                                     "are not whole pages of %3 bytes.")
                          .arg(m_name)
                          .arg(size)
                          .arg(pageSize);
        Close();
        return false;
    }
    mdb_set_bind_size(m_mdb, BindSize);
    mdb_set_boolean_fmt_numbers(m_mdb);
    // libmdb parses every object's properties while it reads the catalogue, and on some damaged
    // blocks never ends; the database's own block is checked before, from the catalogue table
    // read as libmdb reads it (page 2).
    MdbCatalogEntry catalogueTable;
    std::memset(&catalogueTable, 0, sizeof catalogueTable);
    catalogueTable.mdb = m_mdb;
    catalogueTable.object_type = MDB_TABLE;
    catalogueTable.table_pg = 2;
    std::strcpy(catalogueTable.object_name, "MSysObjects");
    TablePtr catalogueRows(mdb_read_table(&catalogueTable));
    if (!catalogueRows) {
        m_lastError = QStringLiteral("The catalogue of \"%1\" cannot be read.").arg(m_name);
        Close();
        return false;
    }
    const bool ownWhole =
        readOwnProperties(m_mdb, catalogueRows.get(), size / pageSize) != OwnProperties::Damaged;
    catalogueRows.reset();
    if (!ownWhole) {
        m_lastError = ownPropertiesDamaged(m_name);
        Close();
        return false;
    }
    if (!mdb_read_catalog(m_mdb, MDB_ANY)) {
        m_lastError = QStringLiteral("The catalogue of \"%1\" cannot be read.").arg(m_name);
        Close();
        return false;
    }
    // The catalogue is itself a table: every row it counts must have been read.
    char sysObjects[] = "MSysObjects";
    TablePtr catalogue(mdb_read_table_by_name(m_mdb, sysObjects, MDB_ANY));
    if (!catalogue || catalogue->num_rows != m_mdb->num_catalog) {
        m_lastError = QStringLiteral("The file \"%1\" is incomplete or damaged: its catalogue "
                                     "cannot be read whole.")
                          .arg(m_name);
        Close();
        return false;
    }
    return true;
}

void JetFileReader::Close() {
    if (m_mdb) {
        mdb_close(m_mdb);
        m_mdb = nullptr;
    }
}

int JetFileReader::JetVersion() const {
    if (!m_handle)
        return 0;
    return static_cast<MdbHandle*>(m_handle)->f->jet_version == MDB_VER_JET3 ? 3 : 4;
}

QStringList JetFileReader::TableNames() {
    QStringList names;
    if (!m_mdb)
        return names;
    for (unsigned i = 0; i < m_mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

bool JetFileReader::Columns(const QString& table, QList<Column>& columns) {
    columns.clear();
    if (!m_mdb) {
        m_lastError = QStringLiteral("No Jet database is open.");
        return false;
    }
    QByteArray name = table.toUtf8();
    TablePtr t(mdb_read_table_by_name(m_mdb, name.data(), MDB_TABLE));
    if (!t || !mdb_read_columns(t.get())) {
        m_lastError =
            QStringLiteral("The table \"%1\" of \"%2\" cannot be read.").arg(table, m_name);
        return false;
    }
    for (unsigned i = 0; i < t->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        Column c;
        c.name = QString::fromUtf8(col->name);
        c.type = col->col_type;
        c.size = col->col_size;
        c.autoNumber = col->is_long_auto != 0;
        columns << c;
    }
    return true;
}

bool JetFileReader::ReadRows(const QString& table, const std::function<bool(const Row&)>& onRow) {
    if (!m_mdb) {
        m_lastError = QStringLiteral("No Jet database is open.");
        return false;
    }
    QByteArray name = table.toUtf8();
    TablePtr t(mdb_read_table_by_name(m_mdb, name.data(), MDB_TABLE));
    if (!t || !mdb_read_columns(t.get())) {
        m_lastError =
            QStringLiteral("The table \"%1\" of \"%2\" cannot be read.").arg(table, m_name);
        return false;
    }
    mdb_rewind_table(t.get());
    const unsigned n = t->num_cols;
    std::vector<std::vector<char>> buffers(n, std::vector<char>(BindSize));
    std::vector<int> lengths(n, 0);
    for (unsigned i = 0; i < n; ++i)
        mdb_bind_column(t.get(), int(i + 1), buffers[i].data(), &lengths[i]);

    const auto damaged = [&](const QString& what) {
        m_lastError =
            QStringLiteral("The file \"%1\" is incomplete or damaged: %2").arg(m_name, what);
        return false;
    };
    const auto notWhole = [&](unsigned column) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, column));
        return damaged(QStringLiteral("%1 of the column \"%2\" in the table \"%3\" "
                                      "cannot be read whole.")
                           .arg(col->col_type == MDB_MEMO ? QStringLiteral("a memo")
                                                          : QStringLiteral("an object"),
                                QString::fromUtf8(col->name), table));
    };
    const qint64 pageCount = QFileInfo(m_path).size() / m_mdb->fmt->pg_size;
    std::vector<qint64> stated(n, -1); // of the memos and objects of the current row
    LongValueRows longValueRows;
    Row row;
    row.resize(int(n));
    unsigned long fetched = 0;
    bool stopped = false;
    while (mdb_fetch_row(t.get())) {
        ++fetched;
        // Fixed-size values straight from the row's page, before an OLE read moves it.
        for (unsigned i = 0; i < n; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            const auto* raw = m_mdb->pg_buf + col->cur_value_start;
            const int len = col->cur_value_len;
            QVariant& v = row[int(i)];
            v = QVariant();
            stated[i] = -1;
            if (col->col_type == MDB_BOOL) {
                v = qint64(buffers[i][0] == '1' ? 1 : 0);
                continue;
            }
            if ((col->col_type == MDB_MEMO || col->col_type == MDB_OLE) && len > 0 &&
                !longValueIsWhole(m_mdb, raw, len, pageCount, &stated[i], longValueRows, int(i)))
                return notWhole(i);
            if (col->col_type == MDB_MEMO && lengths[i] == 0 && stated[i] > 0)
                return damaged(QStringLiteral("a memo of the column \"%1\" in the table \"%2\" "
                                              "cannot be read.")
                                   .arg(QString::fromUtf8(col->name), table));
            if (lengths[i] == 0 && len == 0)
                continue; // Null (an empty text reads as Null too)
            switch (col->col_type) {
            case MDB_BYTE:
                v = qint64(raw[0]);
                break;
            case MDB_INT:
                v = qint64(readLe<int16_t>(raw));
                break;
            case MDB_LONGINT:
                v = qint64(readLe<int32_t>(raw));
                break;
            case MDB_MONEY:
                v = qint64(readLe<int64_t>(raw));
                break;
            case MDB_FLOAT:
                v = double(readLe<float>(raw));
                break;
            case MDB_DOUBLE:
                v = readLe<double>(raw);
                break;
            case MDB_DATETIME: {
                const QString text = DateText(readLe<double>(raw));
                if (text.isEmpty()) {
                    m_lastError =
                        QStringLiteral("A date of the table \"%1\" of \"%2\" is out of range.")
                            .arg(table, m_name);
                    return false;
                }
                v = text;
                break;
            }
            case MDB_BINARY:
                v = QByteArray(reinterpret_cast<const char*>(raw), len);
                break;
            case MDB_OLE:
                break; // below
            default:
                if (size_t(lengths[i]) >= BindSize - 1) {
                    m_lastError = QStringLiteral("A value of the column \"%1\" in the table "
                                                 "\"%2\" of \"%3\" is too long to be read.")
                                      .arg(QString::fromUtf8(col->name), table, m_name);
                    return false;
                }
                v = QString::fromUtf8(buffers[i].data(), lengths[i]);
                break;
            }
        }
        for (unsigned i = 0; i < n; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            if (col->col_type != MDB_OLE || lengths[i] == 0)
                continue;
            size_t size = 0;
            void* data = mdb_ole_read_full(m_mdb, col, &size);
            if (data && qint64(size) != stated[i]) {
                g_free(data);
                data = nullptr;
            }
            if (!data)
                return damaged(QStringLiteral("an object of the column \"%1\" in the table "
                                              "\"%2\" cannot be read.")
                                   .arg(QString::fromUtf8(col->name), table));
            row[int(i)] = QByteArray(static_cast<const char*>(data), qsizetype(size));
            g_free(data);
        }
        if (!onRow(row)) {
            stopped = true;
            break;
        }
    }
    // libmdb ends a table quietly at a page it cannot read; the table's own count tells.
    if (!stopped && fetched != t->num_rows)
        return damaged(QStringLiteral("only %1 of the %2 rows of the table \"%3\" can be read.")
                           .arg(fetched)
                           .arg(t->num_rows)
                           .arg(table));
    if (const int column = longValueRows.columnWithUnusedRow(); !stopped && column >= 0)
        return notWhole(unsigned(column));
    return true;
}

bool JetFileReader::UserDefinedProperties(QMap<QString, QString>* properties) {
    properties->clear();
    if (!m_mdb) {
        m_lastError = QStringLiteral("No Jet database is open.");
        return false;
    }
    char sysObjects[] = "MSysObjects";
    TablePtr t(mdb_read_table_by_name(m_mdb, sysObjects, MDB_ANY));
    GPtrArray* blocks = nullptr;
    const OwnProperties own =
        t ? readOwnProperties(m_mdb, t.get(), QFileInfo(m_path).size() / m_mdb->fmt->pg_size,
                              &blocks)
          : OwnProperties::Damaged;
    if (own == OwnProperties::Damaged) {
        m_lastError = ownPropertiesDamaged(m_name);
        return false;
    }
    if (own == OwnProperties::None)
        return true;
    for (unsigned b = 0; b < blocks->len; ++b) {
        auto* props = static_cast<MdbProperties*>(g_ptr_array_index(blocks, b));
        if (props->name || !props->hash)
            continue; // blocks of single columns: not the database's own
        GHashTableIter it;
        gpointer key, value;
        g_hash_table_iter_init(&it, props->hash);
        while (g_hash_table_iter_next(&it, &key, &value))
            properties->insert(QString::fromUtf8(static_cast<const char*>(key)),
                               QString::fromUtf8(static_cast<const char*>(value)));
    }
    for (unsigned b = 0; b < blocks->len; ++b)
        mdb_free_props(static_cast<MdbProperties*>(g_ptr_array_index(blocks, b)));
    g_ptr_array_free(blocks, TRUE);
    return true;
}

QString JetFileReader::DateText(double jetDate) {
    if (!std::isfinite(jetDate) || jetDate < FirstJetDay || jetDate >= LastJetDay + 1.0)
        return {};
    // The whole part counts days (towards zero), the fraction is the time of that day
    // whatever the sign.
    const double whole = std::trunc(jetDate);
    long long seconds = std::llround(std::fabs(jetDate - whole) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    if (seconds >= 86400) { // rounded up to midnight: the next day
        seconds -= 86400;
        date = date.addDays(1);
    }
    if (!date.isValid() || date.year() > 9999)
        return {};
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(date.year(), 4, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

#undef m_mdb
