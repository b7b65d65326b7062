// A statement run once with its values as ODBC parameters, and its results read as the
// connection reads a QSqlQuery's: the columns with their declared types, NULL a null QVariant,
// dates in the form the embedded engine stores them.
#include "platform/ado/odbc_parameters.h"

#include "platform/ado/statement_cache.h"

#include <QDateTime>
#include <QScopeGuard>
#include <cstring>
#include <deque>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <vector>

// Binds the values to the question marks of the text, executes it directly and turns the answer
// into Qt values. runWithOdbcParameters leads: boundOf makes a Bound of a value, the driver is
// given the address of its buffer, and a loop then walks the results, passing one with columns to
// readResult, which asks valueOf for the cells. On a failure the helpers return false without
// another call on the handle, so that odbcDiagnostics can still read the driver's record before
// the handle is freed.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide texts are UTF-16 as QString's");

namespace ado
{

namespace
{

const SQLWCHAR* wide(const QString& text)
{
    return reinterpret_cast<const SQLWCHAR*>(text.utf16());
}

// One parameter's buffer and how it is bound; kept until the statement has run.
struct Bound {
    // The defaults describe a text one character wide; boundOf leaves them so for a missing value
    // and changes only the indicator.
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN size = 1;
    SQLSMALLINT digits = 0;
    // The length of a text in bytes, or SQL_NULL_DATA. The driver reads it when the statement
    // runs, not when it is bound, so it must live as long as the buffer.
    SQLLEN indicator = 0;
    qint64 integer = 0;
    double real = 0;
    SQL_TIMESTAMP_STRUCT stamp{};
    QString text;
    // The address of the member that `cType` names. Take it once the Bound is in its final place:
    // moving the object afterwards would leave the driver with a dangling address.
    void* data()
    {
        switch (cType) {
        case SQL_C_SBIGINT:
            return &integer;
        case SQL_C_DOUBLE:
            return &real;
        case SQL_C_TYPE_TIMESTAMP:
            return &stamp;
        default:
            return const_cast<char16_t*>(reinterpret_cast<const char16_t*>(text.utf16()));
        }
    }
};

Bound boundOf(const QVariant& v)
{
    Bound b;
    if (!v.isValid() || v.isNull()) {
        b.indicator = SQL_NULL_DATA; // a text's NULL: the server converts it to any type
        return b;
    }
    if (holdsWholeNumber(v)) {
        b.cType = SQL_C_SBIGINT;
        b.sqlType = SQL_BIGINT;
        b.size = 19;
        b.integer = v.toLongLong();
        return b;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        b.cType = SQL_C_DOUBLE;
        b.sqlType = SQL_DOUBLE;
        b.size = 15;
        b.real = v.toDouble();
        return b;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime d =
            v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        b.cType = SQL_C_TYPE_TIMESTAMP;
        b.sqlType = SQL_TYPE_TIMESTAMP;
        b.size = 23;
        b.digits = 3;
        b.stamp.year = SQLSMALLINT(d.date().year());
        b.stamp.month = SQLUSMALLINT(d.date().month());
        b.stamp.day = SQLUSMALLINT(d.date().day());
        b.stamp.hour = SQLUSMALLINT(d.time().hour());
        b.stamp.minute = SQLUSMALLINT(d.time().minute());
        b.stamp.second = SQLUSMALLINT(d.time().second());
        // ODBC counts the fraction in billionths of a second: 250 ms becomes 250000000.
        b.stamp.fraction = SQLUINTEGER(d.time().msec()) * 1000000;
        return b;
    }
    default:
        b.text = v.toString();
        // An empty text still gets size 1, as drivers may refuse 0, while its indicator of 0 says
        // that no character follows: it is bound as an empty text, not as NULL.
        b.size = SQLULEN(std::max<qsizetype>(1, b.text.size()));
        b.sqlType = b.text.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        // Bytes, not characters: `abc` gives size 3 and indicator 6.
        b.indicator = SQLLEN(b.text.size() * sizeof(SQLWCHAR));
        return b;
    }
}

// A result column as the connection reports it: its name and the declared type its ODBC type
// stands for.
struct ResultColumn {
    Column column;
    SQLSMALLINT type = SQL_WVARCHAR;
};

// Spells the driver's type code as a declared type, so that fieldTypeOfDeclared can read an ODBC
// result as it reads a table's column. A numeric of size 10 with 2 digits becomes decimal(10,2).
QString declaredTypeOf(SQLSMALLINT type, SQLULEN size, SQLSMALLINT digits)
{
    switch (type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
        return QStringLiteral("int");
    case SQL_BIGINT:
        return QStringLiteral("bigint");
    case SQL_BIT:
        return QStringLiteral("bit");
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QStringLiteral("float");
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return QStringLiteral("decimal(%1,%2)").arg(size).arg(digits);
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return QStringLiteral("datetime");
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return QStringLiteral("date");
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return QStringLiteral("varbinary");
    default:
        // A size of 0, or one from 8000 up, is no useful limit and is left out: 50 gives
        // varchar(50), 8000 gives varchar.
        return size > 0 && size < 8000 ? QStringLiteral("varchar(%1)").arg(size)
                                       : QStringLiteral("varchar");
    }
}

// The current row's value of column `c` (1-based); false when the driver fails.
bool valueOf(SQLHSTMT h, SQLUSMALLINT c, SQLSMALLINT type, QVariant& out)
{
    SQLLEN indicator = 0;
    SQLRETURN rc = SQL_SUCCESS;
    switch (type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT: {
        qint64 n = 0;
        rc = SQLGetData(h, c, SQL_C_SBIGINT, &n, sizeof n, &indicator);
        // A NULL leaves `n` untouched, so the indicator is looked at before the number. The types
        // narrower than bigint fit an int.
        out = indicator == SQL_NULL_DATA ? QVariant()
              : type == SQL_BIGINT       ? QVariant(n)
                                         : QVariant(int(n));
        return SQL_SUCCEEDED(rc);
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC: {
        double d = 0;
        rc = SQLGetData(h, c, SQL_C_DOUBLE, &d, sizeof d, &indicator);
        out = indicator == SQL_NULL_DATA ? QVariant() : QVariant(d);
        return SQL_SUCCEEDED(rc);
    }
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_DATE: {
        SQL_TIMESTAMP_STRUCT t{};
        rc = SQLGetData(h, c, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator);
        if (indicator == SQL_NULL_DATA) {
            out = QVariant();
        } else {
            // What is finer than a millisecond is cut off: a fraction of 250900000 gives 250 ms.
            out =
                storedForm(QDateTime(QDate(t.year, t.month, t.day),
                                     QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000))));
        }
        return SQL_SUCCEEDED(rc);
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        QByteArray bytes;
        char part[4096];
        for (;;) {
            // SQLGetData hands a long value over in parts, and `indicator` tells what was left
            // before the call. 10000 bytes come as 4096, 4096 and 1808, with the indicator at
            // 10000, 5904 and 1808; the last part returns SQL_SUCCESS and ends the loop.
            rc = SQLGetData(h, c, SQL_C_BINARY, part, sizeof part, &indicator);
            if (rc == SQL_NO_DATA || indicator == SQL_NULL_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                return false;
            // With more left than fits, or a total the driver does not know, the part is full;
            // otherwise the indicator is its exact length.
            const SQLLEN got = indicator == SQL_NO_TOTAL || indicator > SQLLEN(sizeof part)
                                   ? SQLLEN(sizeof part)
                                   : indicator;
            bytes.append(part, got);
            if (rc == SQL_SUCCESS)
                break;
        }
        out = indicator == SQL_NULL_DATA ? QVariant() : QVariant(bytes);
        return true;
    }
    default: {
        QString text;
        SQLWCHAR part[2048];
        // The driver closes a truncated text with a zero too, and counting it would put a stray
        // zero at each seam. 2047 characters fit, so a text of 5000 comes as 2047, 2047 and 906.
        constexpr SQLLEN room = SQLLEN(sizeof part - sizeof(SQLWCHAR)); // the closing zero
        for (;;) {
            rc = SQLGetData(h, c, SQL_C_WCHAR, part, sizeof part, &indicator);
            if (rc == SQL_NO_DATA || indicator == SQL_NULL_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                return false;
            const SQLLEN got = indicator == SQL_NO_TOTAL || indicator > room ? room : indicator;
            text.append(QStringView(reinterpret_cast<const char16_t*>(part),
                                    qsizetype(got / SQLLEN(sizeof(SQLWCHAR)))));
            if (rc == SQL_SUCCESS)
                break;
        }
        out = indicator == SQL_NULL_DATA ? QVariant() : QVariant(text);
        return true;
    }
    }
}

// The rows of the current result.
bool readResult(SQLHSTMT h, SQLSMALLINT count, QueryResult& result)
{
    QList<SQLSMALLINT> types;
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(h, c, name, SQLSMALLINT(std::size(name)), &nameLength,
                                           &type, &size, &digits, &nullable)))
            return false;
        // `nameLength` is the full length even when the name was cut to fit: a name of 300
        // characters yields the 255 that are there.
        const QString columnName(reinterpret_cast<const QChar*>(name),
                                 std::min<qsizetype>(nameLength, std::size(name) - 1));
        result.columns.append({columnName, declaredTypeOf(type, size, digits)});
        types.append(type);
    }
    for (;;) {
        const SQLRETURN rc = SQLFetch(h);
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc))
            return false;
        QList<QVariant> row;
        row.reserve(count);
        // Columns are read from left to right, the order a driver may insist on for SQLGetData.
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
            QVariant v;
            if (!valueOf(h, c, types[c - 1], v))
                return false;
            row.append(std::move(v));
        }
        result.rows.append(std::move(row));
    }
}

} // namespace

// Asks for the first record alone, and must come before another ODBC call on the handle, which
// would replace it. A null handle, or a driver with nothing to say, gives an empty EngineFailure,
// which the callers here fill with words of their own.
EngineFailure odbcDiagnostics(void* handle, bool connectionHandle)
{
    EngineFailure f;
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[2048] = {};
    SQLSMALLINT length = 0;
    if (handle && SQL_SUCCEEDED(SQLGetDiagRec(connectionHandle ? SQL_HANDLE_DBC : SQL_HANDLE_STMT,
                                              handle, 1, state, &native, message,
                                              SQLSMALLINT(sizeof message), &length))) {
        f.sqlState = QString::fromLatin1(reinterpret_cast<const char*>(state));
        f.native = native;
        f.message = QString::fromUtf8(reinterpret_cast<const char*>(message));
    }
    return f;
}

bool runWithOdbcParameters(void* connection, const QString& sql, const QVariantList& values,
                           bool server, QueryResult* result, long* affected, EngineFailure& failure)
{
    SQLHSTMT h = SQL_NULL_HSTMT;
    // Without a statement handle there is no record to ask for, so the failure is worded here,
    // under ODBC's general error state.
    if (!connection || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &h))) {
        failure.message = QStringLiteral("The connection cannot run a statement.");
        failure.sqlState = QStringLiteral("HY000");
        return false;
    }
    const auto release = qScopeGuard([h] { SQLFreeHandle(SQL_HANDLE_STMT, h); });
    const auto failed = [&] {
        failure = odbcDiagnostics(h);
        if (failure.message.isEmpty())
            failure.message = QStringLiteral("The driver failed the statement.");
        return false;
    };
    // The buffers stay where they are while the statement runs.
    std::deque<Bound> bound;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // The address bound is that of the element already in the deque, not of the temporary: a
        // deque that grows at its end does not move its elements, whereas a vector could.
        Bound& b = bound.emplace_back(boundOf(values[i]));
        const SQLLEN length = b.cType == SQL_C_WCHAR ? SQLLEN(b.size * sizeof(SQLWCHAR)) : 0;
        if (!SQL_SUCCEEDED(SQLBindParameter(h, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, b.cType,
                                            b.sqlType, b.size, b.digits, b.data(), length,
                                            &b.indicator)))
            return failed();
    }
    SQLRETURN rc = SQLExecDirectW(h, const_cast<SQLWCHAR*>(wide(sql)), SQL_NTS);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        return failed();
    // A write that changed no row.
    if (rc == SQL_NO_DATA && affected && (server || changesRows(sql)))
        *affected = 0;
    // A server answers each statement of the text in turn (its rows, its count or its error):
    // the reply is read to its end, so that an error of a later statement is not missed.
    for (;;) {
        // After SQL_NO_DATA there is no result to describe: `columns` stays 0 and neither branch
        // below runs.
        SQLSMALLINT columns = 0;
        if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(SQLNumResultCols(h, &columns)))
            return failed();
        if (columns > 0) {
            if (result && !result->returnsRows() && !readResult(h, columns, *result))
                return failed();
        } else if (rc != SQL_NO_DATA && affected) {
            // -1 is how the driver says that it has no count, and on a server it leaves `affected`
            // as it was. In a batch the last count wins: an UPDATE of 3 rows followed by a DELETE
            // of 1 leaves 1.
            SQLLEN rows = -1;
            if (SQL_SUCCEEDED(SQLRowCount(h, &rows)) && (server ? rows >= 0 : changesRows(sql)))
                *affected = long(rows);
        }
        if (!server)
            return true;
        rc = SQLMoreResults(h);
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc))
            return failed();
    }
}

} // namespace ado
